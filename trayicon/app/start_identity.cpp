#include "app/start_identity.h"

#include "base/log.h"

namespace tq {

Answer CompleteStartIdentity(CCmdInfo& info, StartupHost& host) {
  return AskUntilAnswered([&] { return info.CompleteIdentity(); }, host);
}

std::uint32_t WaitBeforeStart(const CCmdInfo& info, StartupHost& host) {
  return WaitBeforeStart(info.m_IconFrom == kIconFromMachine, info.m_fRemove != 0, host);
}

int CheckStartIdentity(CCmdInfo& info, StartupHost& host) {
  info.ResolveModelID();
  if (info.m_szModelID.empty()) {
    return 0;
  }
  LogWriteStr(u"cmdInfo.m_szPrinterName", info.m_szPrinterName.c_str());
  LogWriteStr(u"cmdInfo.m_szDriverName", info.m_szDriverName.c_str());
  LogWriteStr(u"cmdInfo.m_szPortName", info.m_szPortName.c_str());
  LogWriteStr(u"cmdInfo.m_szModelID", info.m_szModelID.c_str());
  LogWriteInt(u"cmdInfo.m_IconFrom", info.m_IconFrom);
  LogWriteInt(u"cmdInfo.m_fRemove", info.m_fRemove);
  LogWriteInt(u"cmdInfo.m_fIconInstall", info.m_fIconInstall);

  WaitBeforeStart(info, host);

  // With a printer name the resolver's result alone decides, even when a port was given.
  if (!info.m_szPrinterName.empty()) {
    return info.ResolveDriverAndPort();
  }
  return info.m_szPortName.empty() ? 0 : 1;
}

}  // namespace tq
