// demoprobe: what scripts/demo reads from the Windows side of its Wine session, one fact per line
// (words separated by blanks, a text last), so that a shell script can read it.
//
//   demoprobe icons                   the notification area: "tray L T R B", "icons N", then
//                                     "icon L T R B" per icon from left to right; in the taskbar
//                                     of Wine's shell desktop, else in Wine's own tray window
//   demoprobe tooltip TIMEOUT_MS      waits for a shown tooltip: "tooltip L T R B TEXT"
//   demoprobe instances               "instance PID NAME" per running instance in the shared table
//   demoprobe menu TIMEOUT_MS         waits for a shown popup menu and reads it: "menu PID",
//                                     "popup L T R B", "item ID KIND L T R B TEXT" per item
//   demoprobe window PREFIX TIMEOUT_MS
//                                     waits for a shown top-level window whose title begins with
//                                     PREFIX: "window PID L T R B TITLE"
//
// Places are screen coordinates. Exit 0 on success; 1 with one line on stderr when what was
// waited for did not come or cannot be read; 2 for a bad command line.
#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cwchar>
#include <string>
#include <thread>
#include <vector>

#include "e2e_instance_win.h"
#include "instance_table_read_win.h"
#include "e2e_window_win.h"

namespace {

constexpr wchar_t kTrayTitle[] = L"Wine System Tray";
constexpr wchar_t kTaskbarClass[] = L"Shell_TrayWnd";
constexpr wchar_t kTooltipClass[] = L"tooltips_class32";
// Wine's taskbar draws each icon in a square of the small icon's size plus this border all round.
constexpr int kTaskbarIconBorder = 2;
constexpr DWORD kPollMs = 100;

std::string Utf8(const std::wstring& text) {
  if (text.empty()) {
    return {};
  }
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                       nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(size > 0 ? size : 0), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size,
                      nullptr, nullptr);
  return out;
}

int Fail(const std::wstring& message) {
  std::fprintf(stderr, "demoprobe: %s\n", Utf8(message).c_str());
  return 1;
}

int Usage() {
  std::fprintf(stderr,
               "demoprobe: usage: icons | instances | tooltip TIMEOUT_MS | menu TIMEOUT_MS | "
               "window PREFIX TIMEOUT_MS\n");
  return 2;
}

void PrintPlace(const char* what, const RECT& place, const std::string& tail = {}) {
  std::printf("%s %ld %ld %ld %ld%s%s\n", what, place.left, place.top, place.right, place.bottom,
              tail.empty() ? "" : " ", tail.c_str());
}

DWORD ProcessOf(HWND window) {
  DWORD processId = 0;
  GetWindowThreadProcessId(window, &processId);
  return processId;
}

bool ReadTimeout(const wchar_t* text, DWORD& timeoutMs) {
  wchar_t* end = nullptr;
  const unsigned long value = std::wcstoul(text, &end, 10);
  if (end == text || *end != L'\0') {
    return false;
  }
  timeoutMs = static_cast<DWORD>(value);
  return true;
}

BOOL CALLBACK CollectVisibleChild(HWND window, LPARAM found) {
  if (IsWindowVisible(window)) {
    reinterpret_cast<std::vector<HWND>*>(found)->push_back(window);
  }
  return TRUE;
}

bool IsClass(HWND window, const wchar_t* name) {
  wchar_t className[64] = {};
  return GetClassNameW(window, className, 64) > 0 && _wcsicmp(className, name) == 0;
}

// Wine's own tray window shows each icon in a child window of its own.
std::vector<RECT> TrayWindowIcons(HWND tray) {
  std::vector<HWND> children;
  EnumChildWindows(tray, CollectVisibleChild, reinterpret_cast<LPARAM>(&children));
  std::vector<RECT> places;
  for (HWND child : children) {
    RECT place = {};
    if (GetParent(child) == tray && GetWindowRect(child, &place) && !IsRectEmpty(&place)) {
      places.push_back(place);
    }
  }
  return places;
}

struct TaskbarTips {
  HWND taskbar;
  int count;
};

BOOL CALLBACK CountIconTooltip(HWND window, LPARAM search) {
  auto* tips = reinterpret_cast<TaskbarTips*>(search);
  const LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
  if (GetWindow(window, GW_OWNER) == tips->taskbar && IsClass(window, kTooltipClass) &&
      (style & TTS_BALLOON) == 0) {
    ++tips->count;
  }
  return TRUE;
}

// The taskbar of Wine's shell desktop draws its icons itself, with no window each: from its right
// end leftwards, in the order they were shown, each in a square of the small icon's size plus a
// border. It keeps one tooltip window per icon (a balloon tip aside), which gives their number.
std::vector<RECT> TaskbarIcons(HWND taskbar) {
  TaskbarTips tips{taskbar, 0};
  EnumWindows(CountIconTooltip, reinterpret_cast<LPARAM>(&tips));
  RECT client = {};
  GetClientRect(taskbar, &client);
  MapWindowPoints(taskbar, nullptr, reinterpret_cast<POINT*>(&client), 2);
  const int width = GetSystemMetrics(SM_CXSMICON) + 2 * kTaskbarIconBorder;
  const int height = GetSystemMetrics(SM_CYSMICON) + 2 * kTaskbarIconBorder;
  std::vector<RECT> places;
  for (int slot = tips.count - 1; slot >= 0; --slot) {
    const LONG right = client.right - width * slot;
    places.push_back(RECT{right - width, client.top, right, client.top + height});
  }
  return places;
}

int Icons() {
  std::vector<RECT> places;
  HWND tray = FindWindowW(kTaskbarClass, nullptr);
  if (tray != nullptr && IsWindowVisible(tray)) {
    places = TaskbarIcons(tray);
  } else {
    tray = FindWindowW(nullptr, kTrayTitle);
    if (tray == nullptr || !IsWindowVisible(tray)) {
      std::printf("icons 0\n");
      return 0;
    }
    places = TrayWindowIcons(tray);
  }
  RECT trayPlace = {};
  GetWindowRect(tray, &trayPlace);
  std::sort(places.begin(), places.end(),
            [](const RECT& a, const RECT& b) { return a.left < b.left; });
  PrintPlace("tray", trayPlace);
  std::printf("icons %zu\n", places.size());
  for (const RECT& place : places) {
    PrintPlace("icon", place);
  }
  return 0;
}

BOOL CALLBACK FindShownTooltip(HWND window, LPARAM found) {
  wchar_t text[256] = {};
  // WM_GETTEXT is carried across processes; a tooltip answers with the tip it shows.
  if (IsWindowVisible(window) && IsClass(window, kTooltipClass) &&
      SendMessageTimeoutW(window, WM_GETTEXT, 256, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG,
                          1000, nullptr) != 0 &&
      text[0] != L'\0') {
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
  }
  return TRUE;
}

int Tooltip(DWORD timeoutMs) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  HWND tip = nullptr;
  while (EnumWindows(FindShownTooltip, reinterpret_cast<LPARAM>(&tip)), tip == nullptr) {
    if (std::chrono::steady_clock::now() >= end) {
      return Fail(L"no tooltip appeared within " + std::to_wstring(timeoutMs) + L" ms");
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
  }
  wchar_t text[256] = {};
  SendMessageTimeoutW(tip, WM_GETTEXT, 256, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 1000,
                      nullptr);
  RECT place = {};
  GetWindowRect(tip, &place);
  PrintPlace("tooltip", place, Utf8(text));
  return 0;
}

int Instances() {
  tqtest::InstanceTable table;
  DWORD error = 0;
  if (!tqtest::ReadInstanceTable(tqe2e::DefaultTableName(), table, &error)) {
    return Fail(L"no instance table (error " + std::to_wstring(error) + L")");
  }
  for (const tqtest::TableRecord& record : table.records) {
    // The tray program's window is the third; a claim (all bits set) is not a window yet.
    const std::uint64_t handle = record.windows[2];
    HWND window = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(handle));
    if (record.name.empty() || handle == 0 || handle == ~std::uint64_t{0} || !IsWindow(window)) {
      continue;
    }
    std::printf("instance %lu %s\n", ProcessOf(window), Utf8(record.name).c_str());
  }
  return 0;
}

const char* KindOf(UINT type) {
  if ((type & MFT_SEPARATOR) != 0) {
    return "separator";
  }
  return (type & MFT_OWNERDRAW) != 0 ? "ownerdraw" : "text";
}

int Menu(DWORD timeoutMs) {
  HWND popup = tqe2e::WaitForPopupMenu(0, timeoutMs);
  if (popup == nullptr) {
    return Fail(L"no popup menu appeared within " + std::to_wstring(timeoutMs) + L" ms");
  }
  std::vector<tqe2e::MenuItem> items;
  std::wstring error;
  if (!tqe2e::ReadPopupMenu(popup, items, error)) {
    return Fail(L"the popup menu cannot be read: " + error);
  }
  RECT place = {};
  GetWindowRect(popup, &place);
  std::printf("menu %lu\n", ProcessOf(popup));
  PrintPlace("popup", place);
  for (const tqe2e::MenuItem& item : items) {
    const std::string head = "item " + std::to_string(item.id) + " " + KindOf(item.type);
    PrintPlace(head.c_str(), item.place, Utf8(item.text));
  }
  return 0;
}

struct TitleSearch {
  const std::wstring* prefix;
  HWND found;
};

BOOL CALLBACK FindByTitlePrefix(HWND window, LPARAM search) {
  auto* wanted = reinterpret_cast<TitleSearch*>(search);
  wchar_t title[512] = {};
  if (IsWindowVisible(window) && GetWindowTextW(window, title, 512) > 0 &&
      std::wstring(title).starts_with(*wanted->prefix)) {
    wanted->found = window;
    return FALSE;
  }
  return TRUE;
}

int Window(const std::wstring& prefix, DWORD timeoutMs) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  TitleSearch search{&prefix, nullptr};
  for (;;) {
    EnumWindows(FindByTitlePrefix, reinterpret_cast<LPARAM>(&search));
    if (search.found != nullptr) {
      break;
    }
    if (std::chrono::steady_clock::now() >= end) {
      return Fail(L"no window \"" + prefix + L"...\" appeared within " +
                  std::to_wstring(timeoutMs) + L" ms");
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
  }
  wchar_t title[512] = {};
  GetWindowTextW(search.found, title, 512);
  RECT place = {};
  GetWindowRect(search.found, &place);
  const std::string head = "window " + std::to_string(ProcessOf(search.found));
  PrintPlace(head.c_str(), place, Utf8(title));
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const std::vector<std::wstring> args(argv + 1, argv + argc);
  DWORD timeoutMs = 0;
  int result = 2;
  if (args.size() == 1 && args[0] == L"icons") {
    result = Icons();
  } else if (args.size() == 1 && args[0] == L"instances") {
    result = Instances();
  } else if (args.size() == 2 && args[0] == L"tooltip" && ReadTimeout(args[1].c_str(), timeoutMs)) {
    result = Tooltip(timeoutMs);
  } else if (args.size() == 2 && args[0] == L"menu" && ReadTimeout(args[1].c_str(), timeoutMs)) {
    result = Menu(timeoutMs);
  } else if (args.size() == 3 && args[0] == L"window" && !args[1].empty() &&
             ReadTimeout(args[2].c_str(), timeoutMs)) {
    result = Window(args[1], timeoutMs);
  } else {
    return Usage();
  }
  std::fflush(stdout);
  return result;
}
