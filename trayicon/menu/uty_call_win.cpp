#include "menu/uty_call_win.h"

#include <windows.h>

#include <string>

#include "base/answering_wait_win.h"
#include "base/log.h"
#include "base/module_load_win.h"
#include "base/wide_text_win.h"
#include "menu/uty_call.h"

namespace {

// The calling form of the module's functions: four texts of 260 characters; the result is not
// used.
using UtyFunction = int(WINAPI*)(wchar_t*, wchar_t*, wchar_t*, wchar_t*);

// A worker that has given the count back only returns.
constexpr DWORD kUtyWorkerReturnMs = 1000;

}  // namespace

int CUtyCall::IsUtyCallMenu(const tq::ProfileSources& sources, std::u16string_view driverName,
                            std::u16string_view printerName, std::u16string_view modelId,
                            std::u16string_view param) const {
  return tq::IsUtyCallEntry(sources, driverName, printerName, modelId, param) ? 1 : 0;
}

void CUtyCall::StartUtyCall(std::u16string_view printerName, std::u16string_view param) {
  LogWrite(u"CUtyCall::StartUtyCall");
  // Another process may give the named semaphore back while this object's call runs: its own
  // worker is what keeps a second call from using the same texts.
  if (m_fEnding || m_fCallRunning) {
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
  // The count is ours. The worker of the last call is done with the texts and at most returning.
  if (!WaitForOwnCall(kUtyWorkerReturnMs)) {
    GiveBackSemaphore();
    return;
  }
  m_fCallRunning = true;
  m_hUtyThread.Reset(CreateThread(nullptr, 0, &CUtyCall::UtyCallMain, this, 0, nullptr));
  if (!m_hUtyThread) {
    m_fCallRunning = false;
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
  // The texts are free for the next call once the count is back; the end waits for this thread.
  self->m_fCallRunning = false;
  self->GiveBackSemaphore();
  return 0;
}

bool CUtyCall::CheckUtyCall(DWORD timeoutMs) {
  LogWrite(u"CUtyCall::CheckUtyCall");
  m_fEnding = true;
  const bool ended = WaitForOwnCall(timeoutMs);
  if (!ended) {
    LogWrite(u"CUtyCall::CheckUtyCall : the call still runs");
  }
  return ended;
}

bool CUtyCall::Running() const {
  return m_hUtyThread && WaitForSingleObject(m_hUtyThread.Get(), 0) == WAIT_TIMEOUT;
}

bool CUtyCall::WaitForOwnCall(DWORD timeoutMs) {
  if (!m_hUtyThread) {
    return true;
  }
  // The worker's function may send a message to every window, this thread's among them.
  if (!tq::WaitAnsweringSentMessages(m_hUtyThread.Get(), timeoutMs)) {
    return false;
  }
  m_hUtyThread.Reset();
  return true;
}

void CUtyCall::GiveBackSemaphore() const {
  ReleaseSemaphore(m_hUtySemaphore.Get(), 1, nullptr);
}
