/*
 * Checks the handle owners against real Windows objects: that leaving a scope frees what was held,
 * that closing preserves the thread's last error, and that a device context gets its former bitmap
 * and colours back. Raw handles or values noted beforehand are compared with what the system
 * reports afterwards.
 */
#include <windows.h>

#include "base/unique_handle_win.h"

#include <gtest/gtest.h>

namespace tq {
namespace {

TEST(HandleOwners, EachOwnerFreesItsObjectOnceAtTheEndOfItsScope) {
  // Plain copies that outlive the owners, so the handles can still be asked about after the scope
  // ends.
  HMENU menu = nullptr;
  HICON icon = nullptr;
  HBITMAP bitmap = nullptr;
  HBRUSH brush = nullptr;
  HDC memoryDc = nullptr;
  {
    UniqueMenu ownedMenu(CreatePopupMenu());
    // One bit per pixel: 32 pixels take 4 bytes a row, for 32 rows.
    const BYTE andMask[32 * 4] = {};
    const BYTE xorMask[32 * 4] = {};
    UniqueIcon ownedIcon(CreateIcon(nullptr, 32, 32, 1, 1, andMask, xorMask));
    UniqueBitmap ownedBitmap(CreateBitmap(16, 16, 1, 32, nullptr));
    UniqueBrush ownedBrush(CreateSolidBrush(RGB(1, 2, 3)));
    UniqueCreatedDc ownedDc(CreateCompatibleDC(nullptr));
    menu = ownedMenu.Get();
    icon = ownedIcon.Get();
    bitmap = ownedBitmap.Get();
    brush = ownedBrush.Get();
    memoryDc = ownedDc.Get();
    // Proves the objects alive first; otherwise the checks after the scope would also pass for
    // objects never created.
    ASSERT_TRUE(IsMenu(menu));
    ASSERT_NE(icon, nullptr);
    ASSERT_EQ(GetObjectType(bitmap), static_cast<DWORD>(OBJ_BITMAP));
    ASSERT_EQ(GetObjectType(brush), static_cast<DWORD>(OBJ_BRUSH));
    ASSERT_EQ(GetObjectType(memoryDc), static_cast<DWORD>(OBJ_MEMDC));
  }
  EXPECT_FALSE(IsMenu(menu));
  EXPECT_FALSE(DestroyIcon(icon));  // already destroyed
  EXPECT_EQ(GetObjectType(bitmap), 0u);
  EXPECT_EQ(GetObjectType(brush), 0u);
  EXPECT_EQ(GetObjectType(memoryDc), 0u);
}

TEST(HandleOwners, ClosingKeepsTheLastErrorOfTheCallBefore) {
  UniqueKey key;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\TQ Owner Test", 0, nullptr, 0,
                            KEY_ALL_ACCESS, nullptr, key.Put(), nullptr),
            ERROR_SUCCESS);
  UniqueMenu menu(CreatePopupMenu());
  // A null window gives the device context of the whole screen.
  UniqueWindowDc screen(nullptr);
  ASSERT_TRUE(screen);
  // Set immediately before the closings, so a changed value at the end can only come from them.
  SetLastError(ERROR_FILE_NOT_FOUND);
  EXPECT_TRUE(key.Reset());
  menu.Reset();
  screen.Reset();
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  // The key was closed above; this removes it from the registry.
  RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\TQ Owner Test");
}

TEST(HandleOwners, SelectionAndColoursAreRestoredSoTheObjectCanBeFreed) {
  UniqueCreatedDc dc(CreateCompatibleDC(nullptr));
  ASSERT_TRUE(dc);
  const HGDIOBJ originalBitmap = GetCurrentObject(dc.Get(), OBJ_BITMAP);
  SetTextColor(dc.Get(), RGB(10, 20, 30));
  SetBkColor(dc.Get(), RGB(40, 50, 60));
  UniqueBitmap bitmap(CreateCompatibleBitmap(dc.Get(), 16, 16));
  ASSERT_TRUE(bitmap);
  {
    // Declared after the bitmap and in an inner scope, so the selection is undone before the
    // bitmap is deleted; a bitmap still selected into a context cannot be freed properly.
    SelectedObject selected(dc.Get(), bitmap.Get());
    TextColors colors(dc.Get(), RGB(255, 255, 255), RGB(0, 0, 128));
    EXPECT_TRUE(selected.Selected());
    EXPECT_EQ(GetCurrentObject(dc.Get(), OBJ_BITMAP), bitmap.Get());
    EXPECT_EQ(GetTextColor(dc.Get()), RGB(255, 255, 255));
    EXPECT_EQ(GetBkColor(dc.Get()), RGB(0, 0, 128));
  }
  EXPECT_EQ(GetCurrentObject(dc.Get(), OBJ_BITMAP), originalBitmap);
  EXPECT_EQ(GetTextColor(dc.Get()), RGB(10, 20, 30));
  EXPECT_EQ(GetBkColor(dc.Get()), RGB(40, 50, 60));
  // No longer selected anywhere, the bitmap can be deleted.
  EXPECT_TRUE(bitmap.Reset());
}

}  // namespace
}  // namespace tq
