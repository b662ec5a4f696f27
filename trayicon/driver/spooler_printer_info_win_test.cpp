/*
 * Checks the spooler lookups against a real printer that the suite adds beforehand and deletes
 * afterwards. One test expects the installed names back exactly; the other expects 0 and emptied
 * outputs for names that must not open a printer.
 */
#include <windows.h>
#include <winspool.h>

#include "driver/spooler_printer_info_win.h"

#include <gtest/gtest.h>

#include <string>

#include "base/temp_folder_win.h"
#include "base/wide_text_win.h"

namespace {

constexpr wchar_t kDriver[] = L"TQ Spooler Test Driver";
constexpr wchar_t kPrinter[] = L"TQ Spooler Test Printer";

// A printer of our own in the session's spooler: a driver whose files are one small stand-in file,
// and a printer on the port "FILE:".
class SpoolerPrinterInfo : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The file name is appended without a separator, so the temporary folder's text has to end in
    // a backslash.
    std::wstring file = std::wstring(tq::AsWide(tq::TempFolder())) + L"TQSPLTST.DLL";
    HANDLE handle = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(handle, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(handle, "MZ", 2, &written, nullptr);
    CloseHandle(handle);

    DRIVER_INFO_3W driver = {};
    driver.cVersion = 3;
    driver.pName = const_cast<wchar_t*>(kDriver);
    // One file fills all three roles. The structure takes non-const pointers, which data() gives
    // because the string is not const.
    driver.pDriverPath = file.data();
    driver.pDataFile = file.data();
    driver.pConfigFile = file.data();
    ASSERT_TRUE(AddPrinterDriverW(nullptr, 3, reinterpret_cast<BYTE*>(&driver)));

    PRINTER_INFO_2W info = {};
    info.pPrinterName = const_cast<wchar_t*>(kPrinter);
    info.pPortName = const_cast<wchar_t*>(L"FILE:");
    info.pDriverName = const_cast<wchar_t*>(kDriver);
    info.pPrintProcessor = const_cast<wchar_t*>(L"WinPrint");
    info.pDatatype = const_cast<wchar_t*>(L"RAW");
    HANDLE printer = AddPrinterW(nullptr, 2, reinterpret_cast<BYTE*>(&info));
    // AddPrinterW reports failure with a null handle, unlike CreateFileW above with
    // INVALID_HANDLE_VALUE.
    ASSERT_NE(printer, nullptr) << GetLastError();
    ClosePrinter(printer);
  }
  static void TearDownTestSuite() {
    HANDLE printer = nullptr;
    // Deleting needs administrative access to the printer, which has to be asked for when it is
    // opened.
    PRINTER_DEFAULTSW defaults = {nullptr, nullptr, PRINTER_ALL_ACCESS};
    if (OpenPrinterW(const_cast<wchar_t*>(kPrinter), &printer, &defaults)) {
      DeletePrinter(printer);
      ClosePrinter(printer);
    }
  }
};

TEST_F(SpoolerPrinterInfo, NamesOfAnInstalledPrinter) {
  tq::Text260 driver;
  tq::Text260 port;
  ASSERT_EQ(GetPrinterDriverAndPort(tq::AsU16(kPrinter), driver, port), 1);
  EXPECT_EQ(driver, tq::AsU16(kDriver));
  EXPECT_EQ(port, u"FILE:");

  tq::Text260 driverOnly;
  ASSERT_EQ(GetPrinterDriverName(tq::AsU16(kPrinter), driverOnly), 1);
  EXPECT_EQ(driverOnly, tq::AsU16(kDriver));
}

TEST_F(SpoolerPrinterInfo, PrintersThatCannotBeOpened) {
  // The part before the NUL is the installed printer's name. Passed on as a plain C string it
  // would open that printer and return 1, so this row fails if the NUL check is lost.
  const std::u16string withNul = std::u16string(tq::AsU16(kPrinter)) + u'\0' + u"x";
  const std::u16string names[] = {u"", u"TQ No Such Printer", withNul};
  for (const std::u16string& name : names) {
    SCOPED_TRACE(tq::AsWide(name.c_str()));
    tq::Text260 driver;
    tq::Text260 port;
    // Filled beforehand so that the checks below show the outputs are emptied on failure too.
    driver.Assign(u"stale");
    port.Assign(u"stale");
    EXPECT_EQ(GetPrinterDriverAndPort(name, driver, port), 0);
    EXPECT_TRUE(driver.Empty());
    EXPECT_TRUE(port.Empty());
    EXPECT_EQ(GetPrinterDriverName(name, driver), 0);
    EXPECT_TRUE(driver.Empty());
  }
}

}  // namespace
