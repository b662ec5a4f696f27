// The bare tray program: the least a tray companion does to show a printer's icon and its popup
// menu. One hidden window, one icon added with the tray program's record and callback message, and
// on a right click a popup of the same items, owner-drawn the same way (a 16 x 16 picture and a
// text). Nothing else: no setup data, spooler, registry or table. The tray benchmark compares
// our instance with it.
//
//   bench_bare_tray PRINTER [/SPOOLER] [/WAITS] [/WATCH MS]
//
// Each option adds one thing our instance does, for the benchmarks that compare with it:
//   /SPOOLER  opens the printer once after the icon is shown;
//   /WAITS    takes the start-up's pause before it makes its window, by the instances' rule
//             (app/start_wait.h), with another bare program's window in the place of another
//             instance's; the milliseconds it waited are its window's user data (GWLP_USERDATA);
//   /WATCH MS makes the watch timers' spooler checks on their timers: the printer opened and
//             closed every MS milliseconds (none for 0), and opened with its mask value read
//             every 3000 ms, both one-shot timers started again after each tick.
#include "bare_tray_win.h"

#include <windows.h>
#include <shellapi.h>
#include <winspool.h>

#include <cstdint>
#include <cwchar>
#include <string>

#include "app/start_wait.h"
#include "base/unique_handle_win.h"
#include "base/wide_text_win.h"
#include "watch/presence_watch_win.h"

namespace {

constexpr int kPictureSize = 16;
constexpr int kBitmapLeft = 4;
constexpr int kTextGap = 10;
constexpr int kShieldInset = 5;
constexpr int kShieldShrink = 4;
constexpr UINT kRightButtonDown = WM_RBUTTONDOWN;

struct BareTray {
  HWND window = nullptr;
  std::wstring printer;
  // The printer check's interval with /WATCH; 0: no printer check.
  UINT printerCheckMs = 0;
  tq::UniqueIcon icon;
  tq::UniqueMenu menu;
  tq::UniqueBitmap pictures[bench::BareOwnerDrawnCount()];
  tq::UniqueIcon shield;
  NOTIFYICONDATAW record = {};
};

BareTray* g_tray = nullptr;

// A 16 x 16 picture of one colour.
HBITMAP MakePicture(COLORREF colour) {
  const tq::UniqueWindowDc screen(nullptr);
  HBITMAP picture = CreateCompatibleBitmap(screen.Get(), kPictureSize, kPictureSize);
  const tq::UniqueCreatedDc memory(CreateCompatibleDC(screen.Get()));
  if (picture != nullptr && memory) {
    const tq::SelectedObject selected(memory.Get(), picture);
    const tq::UniqueBrush brush(CreateSolidBrush(colour));
    const RECT all = {0, 0, kPictureSize, kPictureSize};
    FillRect(memory.Get(), &all, brush.Get());
  }
  return picture;
}

HICON MakeIcon() {
  const tq::UniqueBitmap colour(MakePicture(RGB(0, 96, 192)));
  const tq::UniqueBitmap mask(CreateBitmap(kPictureSize, kPictureSize, 1, 1, nullptr));
  ICONINFO info = {};
  info.fIcon = TRUE;
  info.hbmColor = colour.Get();
  info.hbmMask = mask.Get();
  return CreateIconIndirect(&info);
}

bool BuildMenu(BareTray& tray) {
  tray.menu.Reset(CreatePopupMenu());
  if (!tray.menu) {
    return false;
  }
  int picture = 0;
  for (const bench::BareItem& item : bench::kBareItems) {
    BOOL added = FALSE;
    if (item.id == 0) {
      added = AppendMenuW(tray.menu.Get(), MF_SEPARATOR, 0, nullptr);
    } else if (!item.ownerDrawn) {
      const wchar_t* text = item.text != nullptr ? item.text : tray.printer.c_str();
      added = AppendMenuW(tray.menu.Get(), MF_STRING, item.id, text);
    } else {
      tray.pictures[picture].Reset(MakePicture(RGB(40 * picture, 160, 255 - 30 * picture)));
      ++picture;
      // The item's data is its text, which the drawing writes.
      added = AppendMenuW(tray.menu.Get(), MF_OWNERDRAW, item.id, item.text);
    }
    if (!added) {
      return false;
    }
  }
  SetMenuDefaultItem(tray.menu.Get(), bench::kBareItems[0].id, FALSE);
  return true;
}

// The picture of an owner-drawn item, by its place among the owner-drawn items.
HBITMAP PictureOf(const BareTray& tray, UINT id) {
  int picture = 0;
  for (const bench::BareItem& item : bench::kBareItems) {
    if (item.ownerDrawn) {
      if (item.id == id) {
        return tray.pictures[picture].Get();
      }
      ++picture;
    }
  }
  return nullptr;
}

void MeasureItem(MEASUREITEMSTRUCT& item) {
  const auto* text = reinterpret_cast<const wchar_t*>(item.itemData);
  const tq::UniqueCreatedDc display(CreateICW(L"DISPLAY", nullptr, nullptr, nullptr));
  SIZE size = {};
  GetTextExtentPoint32W(display.Get(), text, static_cast<int>(std::wcslen(text)), &size);
  item.itemWidth = static_cast<UINT>(GetSystemMetrics(SM_CXMENUCHECK) + size.cx);
  item.itemHeight = static_cast<UINT>(GetSystemMetrics(SM_CYMENU));
}

void DrawItem(BareTray& tray, const DRAWITEMSTRUCT& item) {
  const auto* text = reinterpret_cast<const wchar_t*>(item.itemData);
  const int length = static_cast<int>(std::wcslen(text));
  const bool selected = (item.itemState & ODS_SELECTED) != 0;
  const COLORREF background = GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_MENU);
  const COLORREF foreground = GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT);
  {
    const tq::UniqueBrush brush(CreateSolidBrush(background));
    FillRect(item.hDC, &item.rcItem, brush.Get());
  }
  const int height = item.rcItem.bottom - item.rcItem.top;
  const int left = item.rcItem.left + kBitmapLeft;
  const int top = item.rcItem.top + (height - kPictureSize) / 2;
  {
    const tq::UniqueCreatedDc memory(CreateCompatibleDC(item.hDC));
    const tq::SelectedObject selectedPicture(memory.Get(), PictureOf(tray, item.itemID));
    BitBlt(item.hDC, left, top, kPictureSize, kPictureSize, memory.Get(), 0, 0, SRCCOPY);
  }
  if (item.itemID == bench::kBareShieldItem) {
    if (!tray.shield) {
      const int size = GetSystemMetrics(SM_CXSMICON);
      tray.shield.Reset(
          static_cast<HICON>(LoadImageW(nullptr, IDI_SHIELD, IMAGE_ICON, size, size, 0)));
    }
    DrawIconEx(item.hDC, left + kShieldInset, top + kShieldInset, tray.shield.Get(),
               kPictureSize - kShieldShrink, kPictureSize - kShieldShrink, 0, nullptr, DI_NORMAL);
  }
  SIZE size = {};
  GetTextExtentPoint32W(item.hDC, text, length, &size);
  const tq::TextColors colours(item.hDC, foreground, background);
  TextOutW(item.hDC, left + kPictureSize + kTextGap, item.rcItem.top + (height - size.cy) / 2, text,
           length);
}

// The pause before the window exists: another bare program's window counts as another instance's.
class BareStartupHost final : public tq::StartupHost {
 public:
  void Sleep(std::uint32_t milliseconds) override { ::Sleep(milliseconds); }
  bool FrameWindowExists() override {
    return FindWindowW(bench::kBareClassName, bench::kBareTitle) != nullptr;
  }
};

// The printer opened as the watch opens it; null when it does not open.
HANDLE OpenWatchedPrinter(const BareTray& tray) {
  PRINTER_DEFAULTSW defaults = {nullptr, nullptr, PRINTER_ACCESS_USE};
  HANDLE printer = nullptr;
  return OpenPrinterW(const_cast<wchar_t*>(tray.printer.c_str()), &printer, &defaults) ? printer
                                                                                       : nullptr;
}

// One tick of a watch timer: its spooler check, then the timer once more.
void OnWatchTimer(const BareTray& tray, UINT_PTR timer) {
  if (timer != TIMER_PRINTER_CHECK && timer != TIMER_MASK_CHECK) {
    return;
  }
  KillTimer(tray.window, timer);
  const tq::UniquePrinter printer(OpenWatchedPrinter(tray));
  if (printer && timer == TIMER_MASK_CHECK) {
    DWORD value = 0;
    DWORD needed = 0;
    GetPrinterDataW(printer.Get(), const_cast<wchar_t*>(tq::AsWide(kMaskValueName)), nullptr,
                    reinterpret_cast<BYTE*>(&value), sizeof value, &needed);
  }
  SetTimer(tray.window, timer,
           timer == TIMER_MASK_CHECK ? tq::kMaskCheckInterval : tray.printerCheckMs, nullptr);
}

void ShowMenu(BareTray& tray) {
  // The usual dance of a tray menu: the owner in front, so that the menu closes when the user
  // clicks elsewhere.
  SetForegroundWindow(tray.window);
  POINT cursor = {};
  GetCursorPos(&cursor);
  TrackPopupMenu(tray.menu.Get(), TPM_RIGHTBUTTON, cursor.x, cursor.y, 0, tray.window, nullptr);
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  BareTray* tray = g_tray;
  if (tray == nullptr) {
    return DefWindowProcW(window, message, wParam, lParam);
  }
  switch (message) {
    case bench::kBareTrayNotify:
      if (static_cast<UINT>(lParam) == kRightButtonDown) {
        ShowMenu(*tray);
      }
      return 0;
    case WM_MEASUREITEM:
      MeasureItem(*reinterpret_cast<MEASUREITEMSTRUCT*>(lParam));
      return TRUE;
    case WM_DRAWITEM:
      DrawItem(*tray, *reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
      return TRUE;
    case WM_TIMER:
      OnWatchTimer(*tray, wParam);
      return 0;
    case WM_DESTROY:
      Shell_NotifyIconW(NIM_DELETE, &tray->record);
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  BareTray tray;
  tray.printer = __argc > 1 ? __wargv[1] : L"Printer";
  bool spooler = false;
  bool waits = false;
  bool watch = false;
  for (int i = 2; i < __argc; ++i) {
    const std::wstring option = __wargv[i];
    if (option == L"/SPOOLER") {
      spooler = true;
    } else if (option == L"/WAITS") {
      waits = true;
    } else if (option == L"/WATCH" && i + 1 < __argc) {
      watch = true;
      tray.printerCheckMs = static_cast<UINT>(std::wcstoul(__wargv[++i], nullptr, 10));
    } else {
      return 2;
    }
  }
  // Started as from the user's Run key, never to remove an instance.
  BareStartupHost host;
  const std::uint32_t waited = waits ? tq::WaitBeforeStart(false, false, host) : 0;

  if (!BuildMenu(tray)) {
    return 1;
  }
  tray.icon.Reset(MakeIcon());

  WNDCLASSW windowClass = {};
  windowClass.lpfnWndProc = WindowProc;
  windowClass.hInstance = instance;
  windowClass.lpszClassName = bench::kBareClassName;
  if (RegisterClassW(&windowClass) == 0) {
    return 1;
  }
  g_tray = &tray;
  tray.window = CreateWindowExW(0, bench::kBareClassName, bench::kBareTitle, WS_OVERLAPPEDWINDOW,
                                CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr,
                                nullptr, instance, nullptr);
  if (tray.window == nullptr) {
    return 1;
  }
  SetWindowLongPtrW(tray.window, GWLP_USERDATA, static_cast<LONG_PTR>(waited));

  NOTIFYICONDATAW& record = tray.record;
  record.cbSize = bench::kBareTrayRecordSize;
  record.hWnd = tray.window;
  record.uID = 0;
  record.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  record.uCallbackMessage = bench::kBareTrayNotify;
  record.hIcon = tray.icon.Get();
  wcsncpy_s(record.szTip, tray.printer.c_str(), _TRUNCATE);
  if (!Shell_NotifyIconW(NIM_ADD, &record)) {
    DestroyWindow(tray.window);
    return 1;
  }

  // With /SPOOLER the program opens its printer once, as every instance of ours does: the
  // system's printing support it loads stays in the process, and the memory figures show its cost.
  if (spooler) {
    HANDLE printer = nullptr;
    if (OpenPrinterW(const_cast<wchar_t*>(tray.printer.c_str()), &printer, nullptr)) {
      ClosePrinter(printer);
    }
  }
  if (watch) {
    if (tray.printerCheckMs != 0) {
      SetTimer(tray.window, TIMER_PRINTER_CHECK, tray.printerCheckMs, nullptr);
    }
    SetTimer(tray.window, TIMER_MASK_CHECK, tq::kMaskCheckInterval, nullptr);
  }

  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  g_tray = nullptr;
  return 0;
}
