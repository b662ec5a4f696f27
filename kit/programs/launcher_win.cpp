// TQLAUNCH.EXE, the sample driver's status-window launcher. Started as
//   "TQLAUNCH.EXE" /FU "COMMAND FILE" [/CLOSE MILLISECONDS]
// it records its command line and the command file's bytes, then shows a small window naming the
// printer, port and model of the file: the status window, or the monitoring preferences when the
// file's fourth line is "/E". The window closes by itself after /CLOSE's milliseconds, or after
// those of the environment variable TQKIT_LAUNCHER_CLOSE_MS, which reaches the launcher through
// the tray program that starts it; otherwise it stays until it is closed.
//
// The command file is UTF-16 LE up to a NUL: "/P<n> "<printer>"\n/O<n> "<port>"\n/M<n> "<model>"\n"
// followed by "/E" or nothing, each <n> the length of the quoted text that follows.
//
// Exit code 0 after the window closed; 2 without a readable, well-formed command file (recorded,
// no window); 1 when the window cannot be made.
#include <windows.h>

#include <cwchar>
#include <string>

#include "kit_program_win.h"

namespace {

constexpr wchar_t kWindowClass[] = L"TQKitLauncherWindow";
constexpr wchar_t kCloseVariable[] = L"TQKIT_LAUNCHER_CLOSE_MS";
constexpr UINT_PTR kCloseTimer = 1;

struct LaunchRequest {
  std::wstring printer;
  std::wstring port;
  std::wstring model;
  bool preferences = false;
};

// UTF-16 LE up to the first NUL; an odd last byte is ignored.
std::wstring DecodeUtf16(const std::string& bytes) {
  std::wstring text;
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const auto unit = static_cast<wchar_t>(static_cast<unsigned char>(bytes[i]) |
                                           (static_cast<unsigned char>(bytes[i + 1]) << 8));
    if (unit == L'\0') {
      break;
    }
    text += unit;
  }
  return text;
}

// Reads "/<name><length> "<value>"\n" at POS; the value may hold any character, quotes included.
bool ReadSwitch(const std::wstring& text, size_t& pos, wchar_t name, std::wstring& value) {
  if (text.compare(pos, 2, std::wstring{L'/', name}) != 0) {
    return false;
  }
  pos += 2;
  size_t length = 0;
  const size_t digitsStart = pos;
  while (pos < text.size() && text[pos] >= L'0' && text[pos] <= L'9' && pos - digitsStart < 6) {
    length = length * 10 + static_cast<size_t>(text[pos] - L'0');
    ++pos;
  }
  if (pos == digitsStart || text.compare(pos, 2, L" \"") != 0 ||
      pos + 2 + length + 2 > text.size() || text.compare(pos + 2 + length, 2, L"\"\n") != 0) {
    return false;
  }
  value = text.substr(pos + 2, length);
  pos += 2 + length + 2;
  return true;
}

bool ParseCommandFile(const std::string& bytes, LaunchRequest& request) {
  const std::wstring text = DecodeUtf16(bytes);
  size_t pos = 0;
  if (!ReadSwitch(text, pos, L'P', request.printer) || !ReadSwitch(text, pos, L'O', request.port) ||
      !ReadSwitch(text, pos, L'M', request.model)) {
    return false;
  }
  const std::wstring last = text.substr(pos);
  request.preferences = last == L"/E";
  return last.empty() || request.preferences;
}

// Milliseconds after which the window closes by itself; 0 for never.
UINT CloseAfter(const std::vector<std::wstring>& args) {
  std::wstring value = tqkit::SwitchValue(args, L"/CLOSE");
  if (value.empty()) {
    wchar_t buffer[16] = {};
    const DWORD length = GetEnvironmentVariableW(kCloseVariable, buffer, 16);
    value = length > 0 && length < 16 ? std::wstring(buffer, length) : std::wstring();
  }
  return static_cast<UINT>(std::wcstoul(value.c_str(), nullptr, 10));
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_TIMER:
      if (wParam == kCloseTimer) {
        KillTimer(window, kCloseTimer);
        DestroyWindow(window);
        return 0;
      }
      break;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      break;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

int ShowWindowFor(HINSTANCE instance, const LaunchRequest& request, UINT closeAfter) {
  WNDCLASSEXW windowClass = {};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = WindowProc;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  windowClass.lpszClassName = kWindowClass;
  if (RegisterClassExW(&windowClass) == 0) {
    return 1;
  }
  const std::wstring title =
      std::wstring(request.preferences ? L"Monitoring Preferences - " : L"Printer Status - ") +
      request.printer;
  HWND window =
      CreateWindowExW(0, kWindowClass, title.c_str(), WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU,
                      CW_USEDEFAULT, CW_USEDEFAULT, 380, 150, nullptr, nullptr, instance, nullptr);
  if (window == nullptr) {
    return 1;
  }
  const std::wstring body = L"Printer: " + request.printer + L"\r\nPort: " + request.port +
                            L"\r\nModel: " + request.model;
  HWND label = CreateWindowExW(0, L"STATIC", body.c_str(), WS_CHILD | WS_VISIBLE | SS_LEFT, 12, 12,
                               340, 80, window, nullptr, instance, nullptr);
  if (label != nullptr) {
    SendMessageW(label, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)),
                 FALSE);
  }
  ShowWindow(window, SW_SHOWNORMAL);
  if (closeAfter > 0) {
    SetTimer(window, kCloseTimer, closeAfter, nullptr);
  }
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return 0;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  const tqkit::ProgramStart start = tqkit::RecordProgramStart();
  LaunchRequest request;
  if (!start.read || !ParseCommandFile(start.fileBytes, request)) {
    return 2;
  }
  return ShowWindowFor(instance, request, CloseAfter(start.args));
}
