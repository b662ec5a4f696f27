// The frame's watch over its printer: the presence check with its clean-up, and the two one-shot
// timers. The spooler is asked on a thread of its own: a print server that does not answer holds
// the window's thread for at most tq::kSpoolerAnswerMs, and then counts as no answer.
#include "frame/main_frame_win.h"

#include <optional>
#include <string>

#include "base/log.h"
#include "driver/printer_presence_win.h"
#include "watch/presence_rules.h"
#include "watch/presence_watch_win.h"

namespace {

class FrameWatchChecks final : public tq::WatchChecks {
 public:
  FrameWatchChecks(CMainFrame& frame, tq::BoundedCall& spooler, std::u16string_view printerName)
      : frame_(frame), spooler_(spooler), printerName_(printerName) {}
  tq::MaskAnswer CheckMask() override {
    const std::optional<tq::MaskAnswer> answer = tq::AskWithin<tq::MaskAnswer>(
        spooler_, tq::kSpoolerAnswerMs,
        [printer = std::u16string(printerName_)] { return CheckPrinterMask(printer); });
    if (!answer) {
      LogWrite(u"CMainFrame::OnTimer : no answer from the spooler in time");
    }
    return answer.value_or(tq::MaskAnswer::kNoAnswer);
  }
  bool CheckPresence() override { return frame_.ChkDelPrn() != 0; }

 private:
  CMainFrame& frame_;
  tq::BoundedCall& spooler_;
  std::u16string_view printerName_;
};

}  // namespace

int CMainFrame::ChkDelPrn() {
  LogWrite(u"CMainFrame::ChkDelPrn : start");
  LogWriteStr(u"PrinterName", m_szPrinterName.CStr());
  LogWrite(u"enter : TV_OpenPrinter");
  const std::optional<tq::PrinterPresence> answer = tq::AskWithin<tq::PrinterPresence>(
      spoolerCall_, tq::kSpoolerAnswerMs,
      [printer = m_szPrinterName.Str(), port = m_szPortName.Str()] {
        return AskPrinterPresence(printer, port);
      });
  if (!answer) {
    LogWrite(u"CMainFrame::ChkDelPrn : no answer from the spooler in time");
  }
  const tq::PrinterPresence presence = answer.value_or(tq::PrinterPresence::kUnknown);
  LogWrite(u"exit : TV_OpenPrinter");
  LogWriteInt(u"result", presence == tq::PrinterPresence::kPresent ? 1 : 0);
  // Only the spooler's evidence that the printer is gone removes anything; without an answer
  // the next check asks again.
  if (presence != tq::PrinterPresence::kGone) {
    if (presence == tq::PrinterPresence::kUnknown) {
      LogWrite(u"CMainFrame::ChkDelPrn : no answer from the spooler, nothing removed");
    }
    return 1;
  }
  StopTimer(m_nPrnTimer);
  RemoveDeletedPrinter(m_szPrinterName.View(), m_szPortName.View());
  return 0;
}

void CMainFrame::OnTimer(UINT_PTR timerId) {
  const tq::WatchTimer timer = tq::ClassifyWatchTimer(timerId, m_nMaskTimer, m_nPrnTimer);
  if (timer == tq::WatchTimer::kOther) {
    return;
  }
  // Both timers are one-shot: stopped at the tick, started again when the instance goes on.
  const bool mask = timer == tq::WatchTimer::kMask;
  UINT_PTR& running = mask ? m_nMaskTimer : m_nPrnTimer;
  LogWrite(mask ? u"CMainFrame::OnTimer : Mask check" : u"CMainFrame::OnTimer : Printer check");
  StopTimer(running);
  FrameWatchChecks checks(*this, spoolerCall_, m_szPrinterName.View());
  if (tq::DecideWatchTick(timer, m_fIconInstall != 0, checks) == tq::WatchTick::kClose) {
    PostMessageW(m_hWnd.Get(), WM_CLOSE, 0, 0);
    return;
  }
  running = mask ? SetTimer(m_hWnd.Get(), TIMER_MASK_CHECK, tq::kMaskCheckInterval, nullptr)
                 : SetTimer(m_hWnd.Get(), TIMER_PRINTER_CHECK, m_nPrnTimerElapse, nullptr);
}
