// Owners of Windows handles: each closes its handle exactly once when it goes out of scope, and
// closing leaves the thread's last error as it was, so that an owner going out of scope between a
// failed call and GetLastError does not change the answer.
#pragma once

#include <windows.h>
#include <winspool.h>

#include <utility>

namespace tq {

template <typename Handle, typename Traits>
class UniqueHandle {
 public:
  UniqueHandle() = default;
  explicit UniqueHandle(Handle handle) : handle_(handle) {}
  UniqueHandle(const UniqueHandle&) = delete;
  UniqueHandle& operator=(const UniqueHandle&) = delete;
  UniqueHandle(UniqueHandle&& other) noexcept : handle_(other.Release()) {}
  UniqueHandle& operator=(UniqueHandle&& other) noexcept {
    if (this != &other) {
      Reset(other.Release());
    }
    return *this;
  }
  ~UniqueHandle() { Reset(); }

  Handle Get() const { return handle_; }
  explicit operator bool() const { return Traits::IsValid(handle_); }

  // For API calls that hand a new handle back through a pointer.
  Handle* Put() {
    Reset();
    return &handle_;
  }

  Handle Release() { return std::exchange(handle_, Traits::Invalid()); }

  // Closes the held handle now; true when nothing was held or closing worked.
  bool Reset(Handle handle = Traits::Invalid()) {
    bool closed = true;
    if (Traits::IsValid(handle_)) {
      const DWORD lastError = ::GetLastError();
      closed = Traits::Close(handle_);
      ::SetLastError(lastError);
    }
    handle_ = handle;
    return closed;
  }

 private:
  Handle handle_ = Traits::Invalid();
};

struct KernelHandleTraits {
  static HANDLE Invalid() { return nullptr; }
  static bool IsValid(HANDLE h) { return h != nullptr && h != INVALID_HANDLE_VALUE; }
  static bool Close(HANDLE h) { return ::CloseHandle(h) != FALSE; }
};

struct FileHandleTraits {
  static HANDLE Invalid() { return INVALID_HANDLE_VALUE; }
  static bool IsValid(HANDLE h) { return h != nullptr && h != INVALID_HANDLE_VALUE; }
  static bool Close(HANDLE h) { return ::CloseHandle(h) != FALSE; }
};

struct RegKeyTraits {
  static HKEY Invalid() { return nullptr; }
  static bool IsValid(HKEY h) { return h != nullptr; }
  static bool Close(HKEY h) { return ::RegCloseKey(h) == ERROR_SUCCESS; }
};

struct PrinterTraits {
  static HANDLE Invalid() { return nullptr; }
  static bool IsValid(HANDLE h) { return h != nullptr; }
  static bool Close(HANDLE h) { return ::ClosePrinter(h) != FALSE; }
};

struct ModuleTraits {
  static HMODULE Invalid() { return nullptr; }
  static bool IsValid(HMODULE h) { return h != nullptr; }
  static bool Close(HMODULE h) { return ::FreeLibrary(h) != FALSE; }
};

struct FindTraits {
  static HANDLE Invalid() { return INVALID_HANDLE_VALUE; }
  static bool IsValid(HANDLE h) { return h != INVALID_HANDLE_VALUE && h != nullptr; }
  static bool Close(HANDLE h) { return ::FindClose(h) != FALSE; }
};

// Every GDI object that DeleteObject frees, by its own handle type.
template <typename Object>
struct GdiObjectTraits {
  static Object Invalid() { return nullptr; }
  static bool IsValid(Object h) { return h != nullptr; }
  static bool Close(Object h) { return ::DeleteObject(h) != FALSE; }
};

struct MenuTraits {
  static HMENU Invalid() { return nullptr; }
  static bool IsValid(HMENU h) { return h != nullptr; }
  static bool Close(HMENU h) { return ::DestroyMenu(h) != FALSE; }
};

struct IconTraits {
  static HICON Invalid() { return nullptr; }
  static bool IsValid(HICON h) { return h != nullptr; }
  static bool Close(HICON h) { return ::DestroyIcon(h) != FALSE; }
};

// A device context that CreateCompatibleDC or CreateDC made.
struct CreatedDcTraits {
  static HDC Invalid() { return nullptr; }
  static bool IsValid(HDC h) { return h != nullptr; }
  static bool Close(HDC h) { return ::DeleteDC(h) != FALSE; }
};

// A window this program made, destroyed unless it is gone already.
struct WindowTraits {
  static HWND Invalid() { return nullptr; }
  static bool IsValid(HWND window) { return window != nullptr; }
  static bool Close(HWND window) { return ::DestroyWindow(window) != FALSE; }
};

struct MappingViewTraits {
  static void* Invalid() { return nullptr; }
  static bool IsValid(void* p) { return p != nullptr; }
  static bool Close(void* p) { return ::UnmapViewOfFile(p) != FALSE; }
};

using UniqueKernelHandle = UniqueHandle<HANDLE, KernelHandleTraits>;
using UniqueFile = UniqueHandle<HANDLE, FileHandleTraits>;
using UniqueKey = UniqueHandle<HKEY, RegKeyTraits>;
using UniquePrinter = UniqueHandle<HANDLE, PrinterTraits>;
using UniqueModule = UniqueHandle<HMODULE, ModuleTraits>;
using UniqueFind = UniqueHandle<HANDLE, FindTraits>;
using UniqueGdiObject = UniqueHandle<HGDIOBJ, GdiObjectTraits<HGDIOBJ>>;
using UniqueBitmap = UniqueHandle<HBITMAP, GdiObjectTraits<HBITMAP>>;
using UniqueBrush = UniqueHandle<HBRUSH, GdiObjectTraits<HBRUSH>>;
using UniqueFont = UniqueHandle<HFONT, GdiObjectTraits<HFONT>>;
using UniqueMappingView = UniqueHandle<void*, MappingViewTraits>;
using UniqueMenu = UniqueHandle<HMENU, MenuTraits>;
using UniqueIcon = UniqueHandle<HICON, IconTraits>;
using UniqueCreatedDc = UniqueHandle<HDC, CreatedDcTraits>;
using UniqueWindow = UniqueHandle<HWND, WindowTraits>;

// A window's device context from GetDC, given back with ReleaseDC to the same window.
class UniqueWindowDc {
 public:
  UniqueWindowDc() = default;
  explicit UniqueWindowDc(HWND window) : window_(window), dc_(::GetDC(window)) {}
  UniqueWindowDc(const UniqueWindowDc&) = delete;
  UniqueWindowDc& operator=(const UniqueWindowDc&) = delete;
  ~UniqueWindowDc() { Reset(); }

  HDC Get() const { return dc_; }
  explicit operator bool() const { return dc_ != nullptr; }

  void Reset() {
    if (dc_ != nullptr) {
      const DWORD lastError = ::GetLastError();
      ::ReleaseDC(window_, dc_);
      ::SetLastError(lastError);
    }
    window_ = nullptr;
    dc_ = nullptr;
  }

 private:
  HWND window_ = nullptr;
  HDC dc_ = nullptr;
};

// Selects an object into a device context and selects the previous one back when it goes out of
// scope, so that the object can be deleted afterwards and the context is left as it was found.
class SelectedObject {
 public:
  SelectedObject(HDC dc, HGDIOBJ object)
      : dc_(dc), previous_(object != nullptr ? ::SelectObject(dc, object) : nullptr) {}
  SelectedObject(const SelectedObject&) = delete;
  SelectedObject& operator=(const SelectedObject&) = delete;
  ~SelectedObject() {
    if (previous_ != nullptr && previous_ != HGDI_ERROR) {
      ::SelectObject(dc_, previous_);
    }
  }
  // False when the object could not be selected.
  bool Selected() const { return previous_ != nullptr && previous_ != HGDI_ERROR; }

 private:
  HDC dc_;
  HGDIOBJ previous_;
};

// Sets the text and background colours of a device context and restores both when it goes out of
// scope.
class TextColors {
 public:
  TextColors(HDC dc, COLORREF text, COLORREF background)
      : dc_(dc), text_(::SetTextColor(dc, text)), background_(::SetBkColor(dc, background)) {}
  TextColors(const TextColors&) = delete;
  TextColors& operator=(const TextColors&) = delete;
  ~TextColors() {
    if (text_ != CLR_INVALID) {
      ::SetTextColor(dc_, text_);
    }
    if (background_ != CLR_INVALID) {
      ::SetBkColor(dc_, background_);
    }
  }

 private:
  HDC dc_;
  COLORREF text_;
  COLORREF background_;
};

}  // namespace tq
