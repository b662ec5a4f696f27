#include <windows.h>

#include "menu/uty_call_win.h"

#include <string>

#include "base/log.h"
#include "base/module_load_win.h"
#include "base/wide_text_win.h"
#include "menu/uty_call.h"

namespace {

// The calling form of the module's functions: four texts of 260 characters; the result is not
// used.
using UtyFunction = int(WINAPI*)(wchar_t*, wchar_t*, wchar_t*, wchar_t*);

}  // namespace

int CUtyCall::IsUtyCallMenu(const tq::ProfileSources& sources, std::u16string_view driverName,
                            std::u16string_view printerName, std::u16string_view modelId,
                            std::u16string_view param) const {
  return tq::IsUtyCallEntry(sources, driverName, printerName, modelId, param);
}

void CUtyCall::StartUtyCall(std::u16string_view printerName, std::u16string_view param) {
  LogWrite(u"CUtyCall::StartUtyCall");
  if (m_fEnding) {
    return;
  }
  const std::u16string name = tq::UtySemaphoreName(printerName);
  if (!m_hUtySemaphore) {
    m_hUtySemaphore.Reset(CreateSemaphoreW(nullptr, 1, 1, tq::AsWide(name)));
    if (!m_hUtySemaphore) {
      return;
    }
  }
  // A call that runs keeps the count at 0: this click does nothing.
  if (WaitForSingleObject(m_hUtySemaphore.Get(), 0) != WAIT_OBJECT_0) {
    return;
  }
  if (!m_szUtyPrinterName.Assign(printerName) ||
      !tq::SplitUtyParam(param, m_szUtyDllPath, m_nUtyNo)) {
    GiveBackSemaphore();
    return;
  }
  // The count is ours: a worker of an earlier call has given it back and uses nothing more.
  m_hUtyThread.Reset(CreateThread(nullptr, 0, &CUtyCall::UtyCallMain, this, 0, nullptr));
  if (!m_hUtyThread) {
    GiveBackSemaphore();
  }
}

DWORD WINAPI CUtyCall::UtyCallMain(LPVOID param) {
  LogWrite(u"CUtyCall::UtyCallMain");
  auto* self = static_cast<CUtyCall*>(param);
  {
    const tq::UniqueModule module(tq::LoadDriverModule(self->m_szUtyDllPath.View()));
    if (module) {
      const char* exportName = tq::UtyExportName(self->m_nUtyNo);
      const FARPROC entry =
          exportName != nullptr ? GetProcAddress(module.Get(), exportName) : nullptr;
      if (entry != nullptr && tq::IsUtyCalled(self->m_nUtyNo)) {
        const auto function = reinterpret_cast<UtyFunction>(reinterpret_cast<void*>(entry));
        function(tq::AsWide(self->m_szUtyPrinterName.WritableData()),
                 tq::AsWide(self->m_szUtyText2.WritableData()),
                 tq::AsWide(self->m_szUtyText3.WritableData()),
                 tq::AsWide(self->m_szUtyText4.WritableData()));
        // The function may have written into any of the texts.
        for (tq::Text260* text : {&self->m_szUtyPrinterName, &self->m_szUtyText2,
                                  &self->m_szUtyText3, &self->m_szUtyText4}) {
          text->SyncLength();
        }
      }
    }
  }
  // The last use of SELF: from here on the frame may end.
  self->GiveBackSemaphore();
  return 0;
}

void CUtyCall::CheckUtyCall() {
  LogWrite(u"CUtyCall::CheckUtyCall");
  m_fEnding = true;
  WaitForOwnCall();
}

void CUtyCall::WaitForOwnCall() {
  if (m_hUtyThread) {
    WaitForSingleObject(m_hUtyThread.Get(), INFINITE);
    m_hUtyThread.Reset();
  }
}

void CUtyCall::GiveBackSemaphore() const {
  ReleaseSemaphore(m_hUtySemaphore.Get(), 1, nullptr);
}
