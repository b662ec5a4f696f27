/*
 * Resolves optional system functions by name, because a direct import would keep the program from
 * starting where one is missing. LateBound fills its table through a static local, which C++
 * initialises once even when threads race. StockIconQueryOf stores nothing and looks up again at
 * each call.
 */
#include "base/late_bound_win.h"

namespace tq {
namespace {

template <typename Function>
void Bind(HMODULE module, const char* name, Function& function) {
  function = module != nullptr
                 ? reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)))
                 : nullptr;
}

LateBoundFunctions LookUp() {
  LateBoundFunctions functions;
  const HMODULE user32 = GetModuleHandleW(L"user32.dll");
  Bind(user32, "GetDpiForSystem", functions.getDpiForSystem);
  Bind(user32, "GetSystemMetricsForDpi", functions.getSystemMetricsForDpi);
  Bind(user32, "SystemParametersInfoForDpi", functions.systemParametersInfoForDpi);
  // A system module, searched for in the system folder only.
  const HMODULE shcore = LoadLibraryExW(L"shcore.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  Bind(shcore, "GetDpiForMonitor", functions.getDpiForMonitor);
  // Once its function is in the table the module must stay loaded, or the pointer would dangle.
  if (functions.getDpiForMonitor == nullptr && shcore != nullptr) {
    FreeLibrary(shcore);
  }
  return functions;
}

}  // namespace

const LateBoundFunctions& LateBound() {
  static const LateBoundFunctions functions = LookUp();
  return functions;
}

StockIconQuery StockIconQueryOf(HMODULE shell) {
  StockIconQuery query = nullptr;
  Bind(shell, "SHGetStockIconInfo", query);
  return query;
}

}  // namespace tq
