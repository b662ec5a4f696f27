// Files whose path comes from outside: a named pipe that such a path names learns who opened it
// but cannot act as the user, and deleting goes as DeleteFileW goes.
#include <windows.h>

#include "base/file_open_win.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "base/cmd_file_win.h"
#include "base/temp_folder_win.h"
#include "base/wide_text_win.h"

namespace {

std::wstring TempDir() {
  return std::wstring(tq::AsWide(tq::TempFolder()));
}

std::u16string U16(const std::wstring& text) {
  return std::u16string(tq::AsU16View(text.c_str()));
}

bool Exists(const std::wstring& path) {
  return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool MakeFile(const std::wstring& path) {
  return static_cast<bool>(tq::UniqueFile(CreateFileW(
      path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr)));
}

// One instance of a named pipe that waits for one client from its creation on, and then tries
// to act as that client.
class PipeServer {
 public:
  struct Seen {
    bool connected = false;
    // The impersonation level the server got; none when it could not impersonate at all.
    std::optional<SECURITY_IMPERSONATION_LEVEL> level;
  };

  explicit PipeServer(const std::wstring& path)
      : pipe_(CreateNamedPipeW(path.c_str(), PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED,
                               PIPE_TYPE_BYTE | PIPE_WAIT, 1, 4096, 4096, 0, nullptr)),
        connectDone_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
    connect_.hEvent = connectDone_.Get();
    if (pipe_ && !ConnectNamedPipe(pipe_.Get(), &connect_)) {
      const DWORD error = GetLastError();
      waiting_ = error == ERROR_IO_PENDING;
      alreadyConnected_ = error == ERROR_PIPE_CONNECTED;
    }
  }
  ~PipeServer() {
    if (waiting_) {
      CancelIoEx(pipe_.Get(), &connect_);
      DWORD ignored = 0;
      GetOverlappedResult(pipe_.Get(), &connect_, &ignored, TRUE);
    }
  }
  PipeServer(const PipeServer&) = delete;
  PipeServer& operator=(const PipeServer&) = delete;

  bool Ready() const { return waiting_ || alreadyConnected_; }

  // What the server saw of a client within five seconds.
  Seen Wait() {
    Seen seen;
    DWORD ignored = 0;
    seen.connected = alreadyConnected_ ||
                     (waiting_ && WaitForSingleObject(connectDone_.Get(), 5000) == WAIT_OBJECT_0 &&
                      GetOverlappedResult(pipe_.Get(), &connect_, &ignored, FALSE));
    if (seen.connected) {
      waiting_ = false;
    }
    if (seen.connected && ImpersonateNamedPipeClient(pipe_.Get())) {
      HANDLE token = nullptr;
      if (OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, TRUE, &token)) {
        SECURITY_IMPERSONATION_LEVEL level = SecurityAnonymous;
        DWORD size = 0;
        if (GetTokenInformation(token, TokenImpersonationLevel, &level, sizeof level, &size)) {
          seen.level = level;
        }
        CloseHandle(token);
      }
      RevertToSelf();
    }
    return seen;
  }

 private:
  tq::UniqueFile pipe_;
  tq::UniqueKernelHandle connectDone_;
  OVERLAPPED connect_ = {};
  bool waiting_ = false;
  bool alreadyConnected_ = false;
};

// A command file named as a pipe: every way the program opens such a path reaches the pipe but
// lets its server learn who the user is, no more. Some systems (Wine among them) give a server
// whatever level it asks for; there the limit cannot be seen, and the test says so.
TEST(FileAsIdentified, APipeServerCannotActAsTheUser) {
  const std::wstring path = L"\\\\.\\pipe\\tq-command-file-test";
  const std::u16string path16 = U16(path);
  {
    // Held open until the server has tried, so that it sees what identification gives.
    PipeServer probe(path);
    ASSERT_TRUE(probe.Ready()) << GetLastError();
    const tq::UniqueFile client(
        CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                    SECURITY_SQOS_PRESENT | SECURITY_IDENTIFICATION, nullptr));
    ASSERT_TRUE(client) << GetLastError();
    const PipeServer::Seen seen = probe.Wait();
    if (seen.level && *seen.level > SecurityIdentification) {
      GTEST_SKIP() << "this system lets a pipe server impersonate a client that allowed only "
                      "identification (level "
                   << *seen.level << ")";
    }
  }
  const struct {
    const char* what;
    std::function<void()> open;
  } cases[] = {
      {"reading a command file",
       [&] {
         CCmdFile file;
         std::span<const std::uint8_t> contents;
         file.Read(path16.c_str(), contents);
       }},
      {"trying whether it opens",
       [&] {
         tq::OpenFileAsIdentified(path16, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL);
       }},
      {"deleting it", [&] { tq::DeleteFileAsIdentified(path16); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PipeServer server(path);
    ASSERT_TRUE(server.Ready()) << GetLastError();
    c.open();
    const PipeServer::Seen seen = server.Wait();
    EXPECT_TRUE(seen.connected);
    if (seen.level) {
      EXPECT_LE(*seen.level, SecurityIdentification);
    }
  }
}

// What the callers of DeleteFileW relied on: a file goes, a folder and a missing file fail.
TEST(FileAsIdentified, DeletesAsDeleteFileDoes) {
  const std::wstring dir = TempDir() + L"tq-delete-test";
  CreateDirectoryW(dir.c_str(), nullptr);
  const std::wstring file = dir + L"\\file.tmp";
  ASSERT_TRUE(MakeFile(file));
  EXPECT_TRUE(tq::DeleteFileAsIdentified(U16(file)));
  EXPECT_FALSE(Exists(file));
  EXPECT_FALSE(tq::DeleteFileAsIdentified(U16(file)));
  EXPECT_FALSE(tq::DeleteFileAsIdentified(U16(dir)));
  EXPECT_TRUE(Exists(dir));

  RemoveDirectoryW(dir.c_str());
}

}  // namespace
