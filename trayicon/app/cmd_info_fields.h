// Every field of CCmdInfo by its own name, in declaration order, for tools and tests that show or
// compare the whole model. Texts are passed as std::u16string_view, flags and numbers as int64.
#pragma once

#include <cstdint>
#include <string_view>

#include "app/cmd_info.h"

namespace tq {

template <typename Visitor>
void ForEachCmdInfoField(const CCmdInfo& info, Visitor&& visit) {
  const auto text = [&visit](const char* name, const std::u16string& value) {
    visit(name, std::u16string_view(value));
  };
  const auto number = [&visit](const char* name, std::int64_t value) { visit(name, value); };
  text("m_strCmdLine", info.m_strCmdLine);
  text("m_strTempPath", info.m_strTempPath);
  number("m_fRemove", info.m_fRemove);
  number("m_fOptS", info.m_fOptS);
  number("m_fOptE", info.m_fOptE);
  number("m_fOptC", info.m_fOptC);
  number("m_fOptU", info.m_fOptU);
  text("m_szPrinterName", info.m_szPrinterName);
  text("m_szDriverName", info.m_szDriverName);
  text("m_szPortName", info.m_szPortName);
  text("m_szModelID", info.m_szModelID);
  text("m_szFUFile", info.m_szFUFile);
  text("m_szOptJ", info.m_szOptJ);
  text("m_szOptTVM", info.m_szOptTVM);
  number("m_fIconInstall", info.m_fIconInstall);
  number("m_IconFrom", info.m_IconFrom);
  number("m_fOptSPL", info.m_fOptSPL);
  number("m_nOptHWND", info.m_nOptHWND);
  number("m_fOptDP", info.m_fOptDP);
  number("m_fOptA", info.m_fOptA);
  text("m_szOptT", info.m_szOptT);
  text("m_szOptL", info.m_szOptL);
  text("m_szOptN", info.m_szOptN);
  text("m_szOptIC", info.m_szOptIC);
  number("m_fOptPPOP", info.m_fOptPPOP);
  text("m_szOptX", info.m_szOptX);
  text("m_szOptPS", info.m_szOptPS);
  number("m_fOptBSR", info.m_fOptBSR);
  text("m_szOptRP", info.m_szOptRP);
  number("m_fOptTD", info.m_fOptTD);
}

}  // namespace tq
