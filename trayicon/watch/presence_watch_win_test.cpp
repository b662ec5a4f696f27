// The presence and mask tests against printers of the sample driver in Wine's spooler, and the
// clean-up in Wine's registry and temporary folder.
#include <windows.h>
#include <winspool.h>

#include "watch/presence_watch_win.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "autostart_win.h"
#include "base/fixed_text.h"
#include "base/unique_handle_win.h"
#include "base/wide_text_win.h"
#include "driver/monitoring_targets_win.h"
#include "driver/printer_presence_win.h"
#include "kit_support_win.h"

namespace {

constexpr wchar_t kPrinter[] = L"TQ Watch Printer";
constexpr char16_t kPrinter16[] = u"TQ Watch Printer";
// A printer that never gets the value.
constexpr wchar_t kPlainPrinter[] = L"TQ Watch Plain";

// Writes the printer's data value "KVXSetting" as the printer software would (any type). Wine's
// spooler cannot delete printer data, so a case overwrites the one before.
bool SetMaskData(DWORD type, const void* data, DWORD size) {
  tq::UniquePrinter printer;
  PRINTER_DEFAULTSW defaults = {nullptr, nullptr, PRINTER_ALL_ACCESS};
  if (!OpenPrinterW(const_cast<wchar_t*>(kPrinter), printer.Put(), &defaults)) {
    return false;
  }
  return SetPrinterDataW(printer.Get(), const_cast<wchar_t*>(L"KVXSetting"), type,
                         static_cast<BYTE*>(const_cast<void*>(data)), size) == ERROR_SUCCESS;
}

class PresenceWatchTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(tqtest::RunKitInstall(L"driver"));
    for (const wchar_t* printer : {kPrinter, kPlainPrinter}) {
      ASSERT_TRUE(
          tqtest::RunKitInstall(L"printer \"" + std::wstring(printer) + L"\" LPT1: KX-1000"));
    }
  }
  static void TearDownTestSuite() {
    for (const wchar_t* printer : {kPrinter, kPlainPrinter}) {
      tqtest::RunKitInstall(L"remove \"" + std::wstring(printer) + L"\"");
    }
  }
};

// What the real spooler answers; a spooler that gives no answer is the reliability suite's case
// (tests/reliability), which puts a failing spooler in front of a running instance.
TEST_F(PresenceWatchTest, PresenceByNameOrByPort) {
  using tq::PrinterPresence;
  const struct {
    const char* what;
    std::u16string printer;
    std::u16string port;
    PrinterPresence presence;
  } cases[] = {
      {"the printer", kPrinter16, u"", PrinterPresence::kPresent},
      {"its name in other letter case", u"tq watch PRINTER", u"", PrinterPresence::kPresent},
      {"a deleted printer", u"TQ Watch No Such Printer", u"LPT1:", PrinterPresence::kGone},
      {"a port is no printer name", u"LPT1:", u"", PrinterPresence::kGone},
      // The spooler would stop at the NUL and answer for the printer named before it.
      {"a name holding a NUL", std::u16string(kPrinter16) + u'\0' + u"Other", u"",
       PrinterPresence::kUnknown},
      {"known by its port", u"", u"LPT1:", PrinterPresence::kPresent},
      {"its port in other letter case", u"", u"lpt1:", PrinterPresence::kPresent},
      {"a port no printer uses", u"", u"TQ Watch No Such Port:", PrinterPresence::kGone},
      {"neither name nor port", u"", u"", PrinterPresence::kUnknown},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(AskPrinterPresence(c.printer, c.port), c.presence);
  }
}

// A pooled printer's port field lists its ports; each of them finds it.
TEST_F(PresenceWatchTest, APooledPrinterIsFoundByEachOfItsPorts) {
  ASSERT_TRUE(tqtest::RunKitInstall(L"printer \"TQ Watch Pool\" \"LPT2:,FILE:\" KX-1000"));
  EXPECT_EQ(AskPrinterPresence(u"", u"LPT2:"), tq::PrinterPresence::kPresent);
  EXPECT_EQ(AskPrinterPresence(u"", u"FILE:"), tq::PrinterPresence::kPresent);
  EXPECT_EQ(AskPrinterPresence(u"", u"LPT2:,FILE:"), tq::PrinterPresence::kGone);
  tqtest::RunKitInstall(L"remove \"TQ Watch Pool\"");
  EXPECT_EQ(AskPrinterPresence(u"", u"LPT2:"), tq::PrinterPresence::kGone);
}

TEST_F(PresenceWatchTest, MaskedWhenKvxSettingReadsAsOne) {
  struct Case {
    const char* what;
    DWORD type;
    std::vector<BYTE> data;
    int masked;
  };
  const Case cases[] = {
      {"1", REG_DWORD, {1, 0, 0, 0}, 1},
      {"0", REG_DWORD, {0, 0, 0, 0}, 0},
      {"2", REG_DWORD, {2, 0, 0, 0}, 0},
      {"1 in a value of another type", REG_BINARY, {1, 0, 0, 0}, 1},
      // More than 4 bytes cannot be read into the 4-byte buffer.
      {"1 in 8 bytes", REG_BINARY, {1, 0, 0, 0, 0, 0, 0, 0}, 0},
      {"1 in one byte", REG_BINARY, {1}, 1},
  };
  EXPECT_EQ(IsPrinterMasked(tq::AsU16(kPlainPrinter)), 0) << "no KVXSetting";
  for (const Case& c : cases) {
    ASSERT_TRUE(SetMaskData(c.type, c.data.data(), static_cast<DWORD>(c.data.size()))) << c.what;
    EXPECT_EQ(IsPrinterMasked(kPrinter16), c.masked) << c.what;
  }
  // Only "KVXSetting" masks: a printer that does not open is the presence check's question, and
  // no name is never masked.
  EXPECT_EQ(IsPrinterMasked(u"TQ Watch No Such Printer"), 0);
  EXPECT_EQ(CheckPrinterMask(u"TQ Watch No Such Printer"), tq::MaskAnswer::kNotOpened);
  EXPECT_EQ(IsPrinterMasked(u""), 0);
  EXPECT_EQ(CheckPrinterMask(u""), tq::MaskAnswer::kNotMasked);
}

// What a deleted printer leaves behind: a Run value, the command file it names, and a target key.
class Registrations {
 public:
  Registrations(const std::wstring& entry, bool network) : autostart_(entry, network) {
    made_ = CreateTargetKey(tq::AsU16(entry.c_str()), network, target_) == kTargetCreated;
  }
  ~Registrations() { RegDeleteTreeW(HKEY_CURRENT_USER, TargetW().c_str()); }
  bool Made() const { return made_ && FileThere() && RunValueThere() && TargetThere(); }
  bool FileThere() const { return autostart_.FileThere(); }
  bool RunValueThere() const { return autostart_.RunValueThere(); }
  bool TargetThere() const {
    tq::UniqueKey key;
    return RegOpenKeyExW(HKEY_CURRENT_USER, TargetW().c_str(), 0, KEY_READ, key.Put()) ==
           ERROR_SUCCESS;
  }
  std::wstring TargetW() const { return tq::AsWide(target_.CStr()); }

 private:
  tqtest::Autostart autostart_;
  tq::Text260 target_;
  bool made_ = false;
};

TEST_F(PresenceWatchTest, RemoveDeletedPrinterTakesRunValueFileAndTarget) {
  Registrations gone(L"TQ Watch Gone", false);
  Registrations other(L"TQ Watch Other", false);
  ASSERT_TRUE(gone.Made());
  ASSERT_TRUE(other.Made());
  RemoveDeletedPrinter(u"TQ Watch Gone", u"LPT1:");
  EXPECT_FALSE(gone.FileThere());
  EXPECT_FALSE(gone.RunValueThere());
  EXPECT_FALSE(gone.TargetThere());
  EXPECT_TRUE(other.Made());
}

TEST_F(PresenceWatchTest, RemoveDeletedPrinterByPortUsesTheNetworkTarget) {
  Registrations local(L"TQ Watch Port:", false);
  Registrations network(L"TQ Watch Port:", true);
  ASSERT_TRUE(network.Made());
  ASSERT_TRUE(local.TargetThere());
  RemoveDeletedPrinter(u"", u"TQ Watch Port:");
  EXPECT_FALSE(network.RunValueThere());
  EXPECT_FALSE(network.FileThere());
  EXPECT_FALSE(network.TargetThere());
  // The local target of the same name is not the port's.
  EXPECT_TRUE(local.TargetThere());
}

TEST_F(PresenceWatchTest, RemoveDeletedPrinterLeavesATargetWithSubkeys) {
  Registrations gone(L"TQ Watch Nested", false);
  ASSERT_TRUE(gone.Made());
  tq::UniqueKey sub;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, (gone.TargetW() + L"\\Extra").c_str(), 0, nullptr, 0,
                            KEY_ALL_ACCESS, nullptr, sub.Put(), nullptr),
            ERROR_SUCCESS);
  sub.Reset();
  RemoveDeletedPrinter(u"TQ Watch Nested", u"");
  EXPECT_FALSE(gone.RunValueThere());
  EXPECT_FALSE(gone.FileThere());
  EXPECT_TRUE(gone.TargetThere());
}

}  // namespace
