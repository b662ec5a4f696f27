// Owners of Windows handles: each closes its handle exactly once when it goes out of scope.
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
      closed = Traits::Close(handle_);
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

struct GdiObjectTraits {
  static HGDIOBJ Invalid() { return nullptr; }
  static bool IsValid(HGDIOBJ h) { return h != nullptr; }
  static bool Close(HGDIOBJ h) { return ::DeleteObject(h) != FALSE; }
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
using UniqueGdiObject = UniqueHandle<HGDIOBJ, GdiObjectTraits>;
using UniqueMappingView = UniqueHandle<void*, MappingViewTraits>;

}  // namespace tq
