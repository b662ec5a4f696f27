// The bare tray program: the least a tray companion does to show a printer's icon and its popup
// menu. One hidden window, one icon added with the tray program's record and callback message, and
// on a right click a popup of the same items, owner-drawn the same way (a 16 x 16 picture and a
// text). Nothing else: no setup data, spooler, registry or table. The tray benchmark compares
// our instance with it.
//
//   bench_bare_tray PRINTER
#include "bare_tray_win.h"

#include <windows.h>
#include <shellapi.h>
#include <winspool.h>

#include <cwchar>
#include <string>

#include "base/unique_handle_win.h"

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
  if (__argc > 2 && std::wcscmp(__wargv[2], L"/SPOOLER") == 0) {
    HANDLE printer = nullptr;
    if (OpenPrinterW(const_cast<wchar_t*>(tray.printer.c_str()), &printer, nullptr)) {
      ClosePrinter(printer);
    }
  }

  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  g_tray = nullptr;
  return 0;
}
