#include "e2e_remote_win.h"

#include <tlhelp32.h>

#include "base/unique_handle_win.h"
#include "e2e_failure.h"

namespace tqe2e {
namespace {

// How long a thread of ours in the other process may take.
constexpr DWORD kRemoteTimeoutMs = 5000;

std::wstring FileNameOf(const std::wstring& path) {
  const size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

std::wstring ModulePath(HMODULE module) {
  wchar_t buffer[MAX_PATH] = {};
  const DWORD length = GetModuleFileNameW(module, buffer, MAX_PATH);
  return length > 0 && length < MAX_PATH ? std::wstring(buffer, length) : std::wstring();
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
  return thread && WaitForSingleObject(thread.Get(), kRemoteTimeoutMs) == WAIT_OBJECT_0 &&
         GetExitCodeThread(thread.Get(), &exitCode);
}

}  // namespace

bool RunInProcess(DWORD processId, const std::wstring& probe, const char* entryName, void* request,
                  std::size_t size, std::wstring& error) {
  tq::UniqueModule local(LoadLibraryW(probe.c_str()));
  if (!local) {
    return Failed(error, L"cannot load the probe " + probe);
  }
  const auto* entry = reinterpret_cast<const BYTE*>(GetProcAddress(local.Get(), entryName));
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
  RemoteMemory remoteRequest(process.Get(), size);
  DWORD exitCode = 0;
  if (path.Get() == nullptr || remoteRequest.Get() == nullptr ||
      !WriteProcessMemory(process.Get(), path.Get(), probe.c_str(), pathBytes, nullptr) ||
      !WriteProcessMemory(process.Get(), remoteRequest.Get(), request, size, nullptr)) {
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
           ReadProcessMemory(process.Get(), remoteRequest.Get(), request, size, nullptr);
    RunRemote(process.Get(), remoteUnload, remoteProbe, exitCode);
  }
  return read ? true
              : Failed(error, L"the probe did not run in process " + std::to_wstring(processId), 0);
}

}  // namespace tqe2e
