#include "e2e_window_win.h"

#include <tlhelp32.h>

#include <cstring>
#include <memory>
#include <utility>

#include "base/unique_handle_win.h"
#include "e2e_wait.h"
#include "menu_probe_win.h"

namespace tqe2e {
namespace {

constexpr DWORD kSendTimeoutMs = 5000;
constexpr UINT kGetMenuHandle = 0x01E1;  // MN_GETHMENU

template <typename Find>
HWND PollForWindow(DWORD timeoutMs, Find find) {
  HWND found = nullptr;
  tqtest::WaitUntil(timeoutMs, [&] { return (found = find()) != nullptr; });
  return found;
}

// A closed menu's window may stay, hidden.
bool WaitUntilGone(HWND window, DWORD timeoutMs) {
  return tqtest::WaitUntil(timeoutMs,
                           [window] { return !IsWindow(window) || !IsWindowVisible(window); });
}

DWORD ProcessOf(HWND window) {
  DWORD processId = 0;
  GetWindowThreadProcessId(window, &processId);
  return processId;
}

std::wstring FileNameOf(const std::wstring& path) {
  const size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

std::wstring ModulePath(HMODULE module) {
  wchar_t buffer[MAX_PATH] = {};
  const DWORD length = GetModuleFileNameW(module, buffer, MAX_PATH);
  return length > 0 && length < MAX_PATH ? std::wstring(buffer, length) : std::wstring();
}

std::wstring ProbePath() {
  wchar_t buffer[MAX_PATH] = {};
  const DWORD length = GetEnvironmentVariableW(L"TQ_E2E_MENU_PROBE", buffer, MAX_PATH);
  if (length > 0 && length < MAX_PATH) {
    return std::wstring(buffer, length);
  }
  std::wstring own = ModulePath(nullptr);
  return own.substr(0, own.find_last_of(L'\\') + 1) + kProbeModule;
}

// The base address of module NAME in PROCESS_ID, or nullptr.
BYTE* RemoteModuleBase(DWORD processId, const std::wstring& name) {
  tq::UniqueFile snapshot(
      CreateToolhelp32Snapshot(TH32CS_SNAPMODULE | TH32CS_SNAPMODULE32, processId));
  if (!snapshot) {
    return nullptr;
  }
  MODULEENTRY32W entry = {};
  entry.dwSize = sizeof entry;
  for (BOOL more = Module32FirstW(snapshot.Get(), &entry); more;
       more = Module32NextW(snapshot.Get(), &entry)) {
    if (CompareStringOrdinal(entry.szModule, -1, name.c_str(), -1, TRUE) == CSTR_EQUAL) {
      return entry.modBaseAddr;
    }
  }
  return nullptr;
}

// The address in PROCESS_ID of the function that is at LOCAL here: same module, same offset.
BYTE* RemoteAddressOf(DWORD processId, const void* local) {
  HMODULE module = nullptr;
  if (!GetModuleHandleExW(
          GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
          static_cast<LPCWSTR>(local), &module)) {
    return nullptr;
  }
  BYTE* base = RemoteModuleBase(processId, FileNameOf(ModulePath(module)));
  return base == nullptr
             ? nullptr
             : base + (static_cast<const BYTE*>(local) - reinterpret_cast<const BYTE*>(module));
}

// Memory allocated in another process, freed with its owner.
class RemoteMemory {
 public:
  RemoteMemory(HANDLE process, size_t size)
      : process_(process),
        address_(VirtualAllocEx(process, nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE)) {
  }
  RemoteMemory(const RemoteMemory&) = delete;
  RemoteMemory& operator=(const RemoteMemory&) = delete;
  ~RemoteMemory() {
    if (address_ != nullptr) {
      VirtualFreeEx(process_, address_, 0, MEM_RELEASE);
    }
  }
  void* Get() const { return address_; }

 private:
  HANDLE process_;
  void* address_;
};

// Runs START(PARAMETER) on a new thread of PROCESS and waits for it; true when it ended in time.
bool RunRemote(HANDLE process, const BYTE* start, void* parameter, DWORD& exitCode) {
  tq::UniqueKernelHandle thread(CreateRemoteThread(
      process, nullptr, 0, reinterpret_cast<LPTHREAD_START_ROUTINE>(const_cast<BYTE*>(start)),
      parameter, 0, nullptr));
  return thread && WaitForSingleObject(thread.Get(), kSendTimeoutMs) == WAIT_OBJECT_0 &&
         GetExitCodeThread(thread.Get(), &exitCode);
}

bool Failed(std::wstring& error, const std::wstring& message, DWORD code = GetLastError()) {
  error = message;
  if (code != 0) {
    error += L" (error " + std::to_wstring(code) + L")";
  }
  return false;
}

// Loads the probe into PROCESS_ID, lets it read REQUEST there and unloads it.
bool ProbeInProcess(DWORD processId, MenuProbeRequest& request, std::wstring& error) {
  const std::wstring probe = ProbePath();
  tq::UniqueModule local(LoadLibraryW(probe.c_str()));
  if (!local) {
    return Failed(error, L"cannot load the menu probe " + probe);
  }
  const auto* entry = reinterpret_cast<const BYTE*>(GetProcAddress(local.Get(), kProbeEntry));
  if (entry == nullptr) {
    return Failed(error, probe + L" lacks its entry");
  }
  const auto* load = reinterpret_cast<const void*>(
      GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "LoadLibraryW"));
  const auto* unload = reinterpret_cast<const void*>(
      GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "FreeLibrary"));
  tq::UniqueKernelHandle process(OpenProcess(PROCESS_CREATE_THREAD | PROCESS_QUERY_INFORMATION |
                                                 PROCESS_VM_OPERATION | PROCESS_VM_READ |
                                                 PROCESS_VM_WRITE,
                                             FALSE, processId));
  if (!process) {
    return Failed(error, L"cannot open process " + std::to_wstring(processId));
  }
  const BYTE* remoteLoad = RemoteAddressOf(processId, load);
  const BYTE* remoteUnload = RemoteAddressOf(processId, unload);
  if (remoteLoad == nullptr || remoteUnload == nullptr) {
    return Failed(error, L"cannot find the loader in process " + std::to_wstring(processId), 0);
  }

  const size_t pathBytes = (probe.size() + 1) * sizeof(wchar_t);
  RemoteMemory path(process.Get(), pathBytes);
  RemoteMemory remoteRequest(process.Get(), sizeof request);
  DWORD exitCode = 0;
  if (path.Get() == nullptr || remoteRequest.Get() == nullptr ||
      !WriteProcessMemory(process.Get(), path.Get(), probe.c_str(), pathBytes, nullptr) ||
      !WriteProcessMemory(process.Get(), remoteRequest.Get(), &request, sizeof request, nullptr)) {
    return Failed(error, L"cannot write into process " + std::to_wstring(processId));
  }
  if (!RunRemote(process.Get(), remoteLoad, path.Get(), exitCode) || exitCode == 0) {
    return Failed(error, L"process " + std::to_wstring(processId) + L" cannot load " + probe, 0);
  }
  BYTE* remoteProbe = RemoteModuleBase(processId, FileNameOf(probe));
  bool read = false;
  if (remoteProbe != nullptr) {
    const BYTE* remoteEntry = remoteProbe + (entry - reinterpret_cast<const BYTE*>(local.Get()));
    read = RunRemote(process.Get(), remoteEntry, remoteRequest.Get(), exitCode) && exitCode == 1 &&
           ReadProcessMemory(process.Get(), remoteRequest.Get(), &request, sizeof request, nullptr);
    RunRemote(process.Get(), remoteUnload, remoteProbe, exitCode);
  }
  return read ? true
              : Failed(error,
                       L"the menu probe did not run in process " + std::to_wstring(processId), 0);
}

}  // namespace

HWND WaitForTopLevelWindow(const wchar_t* className, const wchar_t* title, DWORD processId,
                           DWORD timeoutMs) {
  return PollForWindow(
      timeoutMs, [&] { return tqtest::FindTopLevelWindow(className, title, processId, false); });
}

HWND WaitUntilRunning(const Process& process, const wchar_t* className, const wchar_t* title,
                      DWORD timeoutMs, const std::function<bool(HWND)>& running) {
  HWND window = nullptr;
  bool ready = false;
  tqtest::WaitUntil(timeoutMs, [&] {
    if (!process.Running()) {
      return true;
    }
    window = tqtest::FindTopLevelWindow(className, title, process.Id(), false);
    ready = window != nullptr && running(window);
    return ready;
  });
  return ready ? window : nullptr;
}

HWND WaitForPopupMenu(DWORD processId, DWORD timeoutMs) {
  return PollForWindow(
      timeoutMs, [&] { return tqtest::FindTopLevelWindow(L"#32768", nullptr, processId, true); });
}

bool ReadPopupMenu(HWND popup, std::vector<MenuItem>& items, std::wstring& error) {
  items.clear();
  error.clear();
  DWORD_PTR menu = 0;
  if (!SendMessageTimeoutW(popup, kGetMenuHandle, 0, 0, SMTO_ABORTIFHUNG, kSendTimeoutMs, &menu) ||
      menu == 0) {
    return Failed(error, L"the popup window names no menu");
  }
  auto request = std::make_unique<MenuProbeRequest>();
  std::memset(request.get(), 0, sizeof *request);
  request->menu = menu;
  const DWORD processId = ProcessOf(popup);
  if (processId == GetCurrentProcessId()) {
    ReadMenuItems(*request);
  } else if (!ProbeInProcess(processId, *request, error)) {
    return false;
  }
  if (request->count < 0) {
    return Failed(error, L"the menu of the popup window is unknown in its process", 0);
  }
  if (request->count > kProbeMaxItems) {
    return Failed(error, L"the menu has more than " + std::to_wstring(kProbeMaxItems) + L" items",
                  0);
  }
  for (int i = 0; i < request->count; ++i) {
    const MenuProbeItem& read = request->items[i];
    if (read.read == 0) {
      items.clear();
      return Failed(error, L"item " + std::to_wstring(i) + L" of the menu cannot be read", 0);
    }
    MenuItem item;
    item.id = read.id;
    item.type = read.type;
    item.state = read.state;
    item.data = static_cast<ULONG_PTR>(read.data);
    item.text = read.text;
    if (read.placed != 0) {
      item.place = RECT{read.left, read.top, read.right, read.bottom};
    }
    items.push_back(std::move(item));
  }
  return true;
}

bool OpenPopupMenu(HWND window, UINT message, WPARAM wParam, LPARAM lParam, DWORD timeoutMs,
                   HWND& popup, std::vector<MenuItem>& items, std::wstring& error) {
  popup = nullptr;
  items.clear();
  if (!PostMessageW(window, message, wParam, lParam)) {
    return Failed(error, L"cannot post the message that opens the menu");
  }
  popup = WaitForPopupMenu(ProcessOf(window), timeoutMs);
  if (popup == nullptr) {
    return Failed(error, L"no popup menu appeared within " + std::to_wstring(timeoutMs) + L" ms",
                  0);
  }
  return ReadPopupMenu(popup, items, error);
}

bool ClosePopupMenu(HWND popup, DWORD timeoutMs) {
  return PostMessageW(popup, WM_KEYDOWN, VK_ESCAPE, 0) && WaitUntilGone(popup, timeoutMs);
}

}  // namespace tqe2e
