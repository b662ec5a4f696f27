// demoprobe: what scripts/demo reads from the Windows side of its Wine session, one fact per line
// (words separated by blanks, a text last), so that a shell script can read it.
//
//   demoprobe icons                   the notification area: "tray L T R B", "icons N", then
//                                     "icon L T R B" per icon from left to right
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

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cwchar>
#include <string>
#include <thread>
#include <vector>

#include "e2e_instance_win.h"
#include "e2e_table_win.h"
#include "e2e_window_win.h"

namespace {

constexpr wchar_t kTrayTitle[] = L"Wine System Tray";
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
               "demoprobe: usage: icons | instances | menu TIMEOUT_MS | window PREFIX "
               "TIMEOUT_MS\n");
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

// Wine's notification area shows each icon in a child window of its own.
int Icons() {
  HWND tray = FindWindowW(nullptr, kTrayTitle);
  if (tray == nullptr || !IsWindowVisible(tray)) {
    std::printf("icons 0\n");
    return 0;
  }
  RECT trayPlace = {};
  GetWindowRect(tray, &trayPlace);
  std::vector<HWND> children;
  EnumChildWindows(tray, CollectVisibleChild, reinterpret_cast<LPARAM>(&children));
  std::vector<RECT> places;
  for (HWND child : children) {
    RECT place = {};
    if (GetParent(child) == tray && GetWindowRect(child, &place) && !IsRectEmpty(&place)) {
      places.push_back(place);
    }
  }
  std::sort(places.begin(), places.end(),
            [](const RECT& a, const RECT& b) { return a.left < b.left; });
  PrintPlace("tray", trayPlace);
  std::printf("icons %zu\n", places.size());
  for (const RECT& place : places) {
    PrintPlace("icon", place);
  }
  return 0;
}

int Instances() {
  tqe2e::InstanceTable table;
  DWORD error = 0;
  if (!tqe2e::ReadInstanceTable(tqe2e::DefaultTableName(), table, &error)) {
    return Fail(L"no instance table (error " + std::to_wstring(error) + L")");
  }
  for (const tqe2e::TableRecord& record : table.records) {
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
