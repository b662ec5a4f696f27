#include <windows.h>

#include "base/cmd_file_win.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "base/cmd_file_text.h"
#include "base/temp_folder_win.h"
#include "base/wide_text_win.h"

namespace {

// File names are appended directly, so the folder text has to end with a backslash.
std::wstring TempDir() {
  return std::wstring(tq::AsWide(tq::TempFolder()));
}

// The "TQC*.TMP" files of the temporary directory.
std::set<std::wstring> TempCmdFiles() {
  std::set<std::wstring> names;
  WIN32_FIND_DATAW found;
  HANDLE find = FindFirstFileW((TempDir() + L"TQC*.TMP").c_str(), &found);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      names.insert(found.cFileName);
    } while (FindNextFileW(find, &found));
    FindClose(find);
  }
  return names;
}

// Binary mode keeps line ends and zero bytes exactly as they are on disk.
std::string ReadBytes(const std::wstring& path) {
  std::ifstream in(path.c_str(), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const std::wstring& path, const std::string& bytes) {
  std::ofstream(path.c_str(), std::ios::binary) << bytes;
}

bool Exists(const std::wstring& path) {
  return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

TEST(CmdFile, WriteThenReadBack) {
  const std::string bytes("/\0P\0\n\0x", 7);  // odd length on purpose
  CCmdFile writer;
  std::uint32_t written = 0;
  ASSERT_NE(writer.Write(bytes.data(), static_cast<std::uint32_t>(bytes.size()), &written), 0);
  EXPECT_EQ(written, bytes.size());
  ASSERT_TRUE(writer.m_pszPath);
  const std::wstring path = tq::AsWide(writer.m_pszPath.get());
  EXPECT_EQ(static_cast<std::size_t>(writer.m_nPathLen), path.size());
  // The system's temporary-file name: "TQC", up to four hexadecimal digits, ".tmp".
  const std::wstring name = path.substr(TempDir().size());
  EXPECT_TRUE(path.compare(0, TempDir().size(), TempDir()) == 0) << path;
  EXPECT_EQ(name.substr(0, 3), L"TQC");
  const std::size_t digits = name.size() - 3 - 4;
  EXPECT_TRUE(digits >= 1 && digits <= 4) << name;
  EXPECT_EQ(name.find_first_not_of(L"0123456789ABCDEFabcdef", 3), 3 + digits) << name;
  EXPECT_EQ(CompareStringOrdinal(name.c_str() + 3 + digits, -1, L".tmp", -1, TRUE), CSTR_EQUAL);
  EXPECT_FALSE(writer.m_hFile);
  EXPECT_EQ(ReadBytes(path), bytes);

  CCmdFile reader;
  std::span<const std::uint8_t> contents;
  ASSERT_EQ(reader.Read(writer.m_pszPath.get(), contents), 1);
  EXPECT_EQ(std::string(contents.begin(), contents.end()), bytes);
  EXPECT_EQ(reader.m_cbData, bytes.size() + 2);
  EXPECT_EQ(reader.m_pData[bytes.size()], 0);
  EXPECT_EQ(reader.m_pData[bytes.size() + 1], 0);
  EXPECT_EQ(std::wstring(tq::AsWide(reader.m_pszPath.get())), path);
  EXPECT_FALSE(reader.m_hFile);

  EXPECT_EQ(writer.Delete(), 1);
  EXPECT_FALSE(Exists(path));
  EXPECT_EQ(writer.Delete(), 1);  // nothing left to delete
  writer.Release();
  EXPECT_FALSE(writer.m_pszPath);
  EXPECT_EQ(writer.Delete(), 1);  // no path held
}

// The new file is held from its creation on: no other file can take its name before it is
// written, and the one written is the one created.
TEST(CmdFile, NewFileIsHeldUntilClosed) {
  CCmdFile file;
  ASSERT_EQ(file.CreateTempName(), 1);
  const std::wstring path = tq::AsWide(file.m_pszPath.get());
  EXPECT_FALSE(DeleteFileW(path.c_str()));
  EXPECT_FALSE(tq::UniqueFile(CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                          CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr)));
  DWORD written = 0;
  ASSERT_TRUE(WriteFile(file.m_hFile.Get(), "new", 3, &written, nullptr));
  EXPECT_EQ(file.Close(), 1);
  EXPECT_EQ(ReadBytes(path), "new");
  EXPECT_EQ(file.Delete(), 1);
  EXPECT_FALSE(Exists(path));
}

TEST(CmdFile, FailedWriteLeavesNoFile) {
  // A buffer the system cannot read makes the write fail after the name was reserved.
  void* unreadable = VirtualAlloc(nullptr, 4096, MEM_COMMIT | MEM_RESERVE, PAGE_NOACCESS);
  ASSERT_NE(unreadable, nullptr);
  // Comparing the whole set of names reveals a reserved file that was left behind, whatever name
  // the system gave it.
  const std::set<std::wstring> before = TempCmdFiles();
  const char bytes[] = "x";
  struct Case {
    const char* what;
    const void* bytes;
    std::uint32_t count;
    bool hasWrittenOut;
  };
  // The first two cases are refused for their arguments before a name is reserved. Only the third
  // gets as far as the write, and so tests the clean-up of a file that already exists.
  const Case cases[] = {
      {"no bytes", bytes, 0, true},
      {"no bytes-written output", bytes, 1, false},
      {"unreadable buffer", unreadable, 4096, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CCmdFile file;
    std::uint32_t written = 77;
    EXPECT_EQ(file.Write(c.bytes, c.count, c.hasWrittenOut ? &written : nullptr), 0);
    EXPECT_FALSE(file.m_pszPath);
    EXPECT_EQ(TempCmdFiles(), before);
  }
  VirtualFree(unreadable, 0, MEM_RELEASE);
}

TEST(CmdFile, ReadFailuresAndTheSizeLimit) {
  const std::wstring path = TempDir() + L"tq_cmd_file_read.bin";
  struct Case {
    const char* what;
    bool present;
    std::size_t size;
    int result;
  };
  // The limit itself is allowed: 65536 bytes are read and 65537 are refused. An empty file is a
  // success with no contents and a 2-byte buffer.
  const Case cases[] = {
      {"missing file", false, 0, 0},
      {"empty file", true, 0, 1},
      {"at the size limit", true, tq::kMaxCmdFileBytes, 1},
      {"over the size limit", true, tq::kMaxCmdFileBytes + 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears the file of the previous case or of an interrupted run, so that "missing file" really
    // is missing.
    DeleteFileW(path.c_str());
    if (c.present) {
      WriteBytes(path, std::string(c.size, 'x'));
    }
    CCmdFile file;
    std::span<const std::uint8_t> contents;
    ASSERT_EQ(file.Read(tq::AsU16(path.c_str()), contents), c.result);
    // The handle must be closed on success and failure alike, or the DeleteFileW of the next round
    // would fail.
    EXPECT_FALSE(file.m_hFile);
    if (c.result == 1) {
      EXPECT_EQ(contents.size(), c.size);
      EXPECT_EQ(file.m_cbData, c.size + 2);
    } else {
      // A refused file must leave no trace in the object, neither a path nor a partly filled
      // buffer.
      EXPECT_TRUE(contents.empty());
      EXPECT_FALSE(file.m_pszPath);
      EXPECT_FALSE(file.m_pData);
    }
  }
  DeleteFileW(path.c_str());

  CCmdFile file;
  std::span<const std::uint8_t> contents;
  EXPECT_EQ(file.Read(nullptr, contents), 0);
}

// The first read fills the object and the second fails at the open. As Read releases before it
// opens, the failure must leave the object empty and not with the data of the first file.
TEST(CmdFile, ReadReleasesWhatWasHeld) {
  CCmdFile writer;
  std::uint32_t written = 0;
  ASSERT_NE(writer.Write("ab", 2, &written), 0);
  CCmdFile file;
  std::span<const std::uint8_t> contents;
  ASSERT_EQ(file.Read(writer.m_pszPath.get(), contents), 1);
  EXPECT_EQ(file.Read(u"Z:\\no\\such\\file.tmp", contents), 0);
  EXPECT_FALSE(file.m_pszPath);
  EXPECT_FALSE(file.m_pData);
  EXPECT_EQ(file.m_cbData, 0u);
  // The reader holds no handle by now, so the writer's file can be deleted.
  EXPECT_EQ(writer.Delete(), 1);
}

}  // namespace
