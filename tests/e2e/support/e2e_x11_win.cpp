#include "e2e_x11_win.h"

#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include "base/temp_folder_win.h"
#include "base/wide_text_win.h"
#include "process_start_win.h"

namespace tqe2e {
namespace {

constexpr DWORD kScreenshotTimeoutMs = 30000;
constexpr DWORD kClickTimeoutMs = 10000;

// Wine's own path conversions, exported by its kernel32; both answers come from the process heap.
using ToUnix = char*(CDECL*)(LPCWSTR);
using ToDos = WCHAR*(CDECL*)(LPCSTR);

// The exports are looked up at run time because a kernel32 outside Wine lacks them; the result is
// then null and callers must test it. The step through void* avoids compiler warnings about
// casting between unlike function types.
template <typename Function>
Function WineFunction(const char* name) {
  return reinterpret_cast<Function>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), name)));
}

std::wstring DosPath(const std::string& unixPath) {
  const auto toDos = WineFunction<ToDos>("wine_get_dos_file_name");
  WCHAR* dos = toDos != nullptr ? toDos(unixPath.c_str()) : nullptr;
  if (dos == nullptr) {
    return {};
  }
  // The text is copied before the buffer goes back to the process heap, as the pointer is dead
  // after HeapFree.
  std::wstring path = dos;
  HeapFree(GetProcessHeap(), 0, dos);
  return path;
}

// Converts UTF-8 to UTF-16 in two calls, the first only for the size. The length is passed
// explicitly, so no terminator is counted: the two bytes of "é" give a size of 1. Empty text
// returns early because MultiByteToWideChar rejects a length of 0.
std::wstring Wide(const std::string& text) {
  if (text.empty()) {
    return {};
  }
  const int size =
      MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring out(static_cast<size_t>(size > 0 ? size : 0), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size);
  return out;
}

// A file that cannot be opened reads as empty text, which RunLinuxCommand treats as a failure when
// it is the status.
std::string ReadFileText(const std::wstring& path) {
  std::ifstream in(path.c_str(), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool Exists(const std::wstring& path) {
  return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The scratch files of one command: BASE (reserved by GetTempFileNameW), its output and its
// status; deleted with their owner.
class CommandFiles {
 public:
  // GetTempFileNameW with 0 as its number creates the file, which keeps the name unique. It
  // accepts a folder of at most MAX_PATH - 14 = 246 characters. On failure base_ stays empty and
  // the destructor deletes nothing.
  bool Reserve() {
    const std::u16string folder = tq::TempFolder();
    wchar_t name[MAX_PATH] = {};
    if (folder.empty() || folder.size() > MAX_PATH - 14 ||
        GetTempFileNameW(tq::AsWide(folder), L"TQX", 0, name) == 0) {
      return false;
    }
    base_ = name;
    return true;
  }
  ~CommandFiles() {
    if (!base_.empty()) {
      // Some of these may not exist, such as the ".part" file once it was renamed; DeleteFileW
      // then just fails.
      for (const std::wstring& path : {base_, Output(), Status(), Status() + L".part"}) {
        DeleteFileW(path.c_str());
      }
    }
  }
  std::wstring Output() const { return base_ + L".out"; }
  std::wstring Status() const { return base_ + L".status"; }

 private:
  std::wstring base_;
};

}  // namespace

std::string UnixPath(const std::wstring& windowsPath) {
  const auto toUnix = WineFunction<ToUnix>("wine_get_unix_file_name");
  char* unix = toUnix != nullptr ? toUnix(windowsPath.c_str()) : nullptr;
  if (unix == nullptr) {
    return {};
  }
  std::string path = unix;
  HeapFree(GetProcessHeap(), 0, unix);
  return path;
}

// A single quote cannot be escaped inside single quotes, so the word is closed, an escaped quote
// added and the word opened again: it's becomes 'it'\''s'. Empty text becomes '', still one word.
std::string ShellQuote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) {
    quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  }
  return quoted + "'";
}

bool RunLinuxCommand(const std::string& command, DWORD timeoutMs, std::string& output,
                     std::wstring& error) {
  output.clear();
  error.clear();
  if (command.find('"') != std::string::npos) {
    error = L"a Linux command line cannot hold double quotes: " + Wide(command);
    return false;
  }
  const std::wstring shell = DosPath("/bin/sh");
  if (shell.empty()) {
    error = L"not running under Wine: it names no path for /bin/sh";
    return false;
  }
  wchar_t display[256] = {};
  if (GetEnvironmentVariableW(L"DISPLAY", display, 256) == 0) {
    error = L"no X display: DISPLAY is not set";
    return false;
  }
  CommandFiles files;
  if (!files.Reserve()) {
    error = L"cannot reserve a scratch file in the temporary folder";
    return false;
  }
  const std::string out = UnixPath(files.Output());
  const std::string status = UnixPath(files.Status());
  if (out.empty() || status.empty()) {
    error = L"Wine gives no Unix path for the temporary folder";
    return false;
  }
  // The status file appears whole (renamed into place) once the command has ended.
  const std::string script = "( " + command + " ) >" + ShellQuote(out) + " 2>&1; echo $? >" +
                             ShellQuote(status + ".part") + "; mv " + ShellQuote(status + ".part") +
                             " " + ShellQuote(status);
  std::wstring line = L"\"" + shell + L"\" -c \"" + Wide(script) + L"\"";
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info = {};
  DWORD failed = 0;
  if (!tqtest::CreateProcessRetried(line, false, 0, startup, info, &failed)) {
    error = L"cannot start " + shell + L" (error " + std::to_wstring(failed) + L")";
    return false;
  }
  // Wine's handles of a Unix process can be neither waited for nor closed: closing them was seen
  // to close other, unrelated handles of this process. They are left to the process's end.
  (void)info.hProcess;
  (void)info.hThread;

  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!Exists(files.Status())) {
    if (std::chrono::steady_clock::now() >= end) {
      error = L"the Linux command did not end within " + std::to_wstring(timeoutMs) + L" ms: " +
              Wide(command);
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  output = ReadFileText(files.Output());
  const std::string code = ReadFileText(files.Status());
  if (code.empty() || code[0] != '0' || (code.size() > 1 && code[1] != '\n')) {
    std::string shown = code;
    while (!shown.empty() && (shown.back() == '\n' || shown.back() == '\r')) {
      shown.pop_back();
    }
    error = L"the Linux command ended with status " + Wide(shown) + L": " + Wide(command) + L"\n" +
            Wide(output);
    return false;
  }
  return true;
}

bool SaveScreenshot(const std::wstring& pngPath, std::wstring& error) {
  const std::string target = UnixPath(pngPath);
  if (target.empty()) {
    error = L"Wine gives no Unix path for " + pngPath;
    return false;
  }
  // An old picture goes first, or the check after the command could take it for the new one.
  DeleteFileW(pngPath.c_str());
  std::string output;
  // The "png:" prefix sets the format whatever the file's extension is.
  if (!RunLinuxCommand("import -window root png:" + ShellQuote(target), kScreenshotTimeoutMs,
                       output, error)) {
    return false;
  }
  if (!Exists(pngPath)) {
    error = L"import wrote no file " + pngPath;
    return false;
  }
  return true;
}

namespace {

// Converts IMAGE (an ImageMagick input, quoted) cropped to PART into raw RGB and reads it.
bool ConvertPart(const std::string& command, const std::string& image, const RECT& part,
                 Pixels& pixels, std::wstring& error) {
  const std::wstring rawPath = std::wstring(tq::AsWide(tq::TempFolder())) + L"tq_e2e_part.rgb";
  const std::string raw = UnixPath(rawPath);
  if (raw.empty()) {
    error = L"Wine gives no Unix path for " + rawPath;
    return false;
  }
  pixels.width = part.right - part.left;
  pixels.height = part.bottom - part.top;
  const std::string crop = std::to_string(pixels.width) + "x" + std::to_string(pixels.height) +
                           "+" + std::to_string(part.left) + "+" + std::to_string(part.top);
  std::string output;
  if (!RunLinuxCommand(command + " " + image + " -crop " + crop + " +repage -depth 8 " +
                           ShellQuote("rgb:" + raw),
                       kScreenshotTimeoutMs, output, error)) {
    return false;
  }
  const std::string bytes = ReadFileText(rawPath);
  DeleteFileW(rawPath.c_str());
  pixels.rgb.assign(bytes.begin(), bytes.end());
  if (pixels.rgb.size() != static_cast<std::size_t>(pixels.width) * pixels.height * 3) {
    error = L"the cropped screenshot has the wrong size";
    return false;
  }
  return true;
}

}  // namespace

bool ReadScreenshotPart(const std::wstring& pngPath, const RECT& part, Pixels& pixels,
                        std::wstring& error) {
  return ConvertPart("convert", ShellQuote(UnixPath(pngPath)), part, pixels, error);
}

bool CaptureScreenPart(const RECT& part, Pixels& pixels, std::wstring& error) {
  return ConvertPart("import -window root", "", part, pixels, error);
}

bool ClickAt(int x, int y, MouseButton button, int count, std::wstring& error) {
  if (count < 1) {
    error = L"a click count must be at least 1";
    return false;
  }
  std::string output;
  // The short pause lets the window under the pointer see it arrive before the button.
  const std::string command = "xdotool mousemove " + std::to_string(x) + " " + std::to_string(y) +
                              " sleep 0.2 click --repeat " + std::to_string(count) +
                              " --delay 100 " + std::to_string(static_cast<int>(button));
  // A double left click at 50, 60 runs "xdotool mousemove 50 60 sleep 0.2 click --repeat 2 --delay
  // 100 1". The enum's values are the X button numbers, so they must not be renumbered.
  return RunLinuxCommand(command, kClickTimeoutMs, output, error);
}

bool MoveTo(int x, int y, std::wstring& error) {
  std::string output;
  return RunLinuxCommand(
      "xdotool mousemove " + std::to_string(x) + " " + std::to_string(y) + " sleep 0.05",
      kClickTimeoutMs, output, error);
}

bool PressKeys(const std::string& keys, std::wstring& error) {
  std::string output;
  return RunLinuxCommand("xdotool key --delay 150 " + keys, kClickTimeoutMs, output, error);
}

}  // namespace tqe2e
