// The single-instance table in Wine's real shared memory, with real windows, and its name from the
// setup data of printers that the kit's installer registers.
#include <windows.h>

#include "frame/instance_table_win.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "base/log.h"
#include "base/log_file_win.h"
#include "base/temp_folder_win.h"
#include "base/text_util.h"
#include "base/wide_text_win.h"
#include "windows_win.h"
#include "frame/main_frame_win.h"
#include "frame/served_printer_win.h"
#include "kit_support_win.h"
#include "test_driver_win.h"
#include "test_text.h"

namespace {

using tqtest::U8;
using tqtest::W;

// Hands every test the same setup-data question, the one from the real profile sources, so table
// names come from the printers installed below.
const tq::SetupDataQuestion& SetupData() {
  return tqtest::RealProfileSources().setupData;
}

// The table's name as the start-up asks it for the printer (or port) before the check.
std::u16string TableNameOf(std::u16string_view printer, std::u16string_view port) {
  tq::Text260 name;
  GetMapFileName(SetupData(), tq::PrinterKeyOf(printer, port).name, name);
  return name.Str();
}

// The check as the start-up makes it, in the table the setup data names.
int Check(std::u16string_view printer, std::u16string_view port, tq::UniqueKernelHandle& mapping,
          HWND& found, tq::InstanceTableLock* lock = nullptr) {
  return MultiExecuteCheck(TableNameOf(printer, port), printer, port, mapping, found, lock);
}

// The window entered through the mapping a check kept, as the start-up enters it.
int Enter(HANDLE mapping, std::u16string_view printer, std::u16string_view port, HWND window) {
  return SethWindow(mapping, TableNameOf(printer, port), printer, port, window, 3);
}

// The table name expected whenever the printer name is empty or has no driver behind it. SetUp and
// TearDown watch this name alone.
constexpr char16_t kDefaultTable[] = u"KvxV5MapFile_Ink";
constexpr char16_t kSamplePrinter[] = u"TQ Table Sample Printer";
constexpr char16_t kTestDriver[] = u"TOLVA KX Table Test Driver";
constexpr char16_t kTestPrinter[] = u"TQ Table Test Printer";
constexpr char16_t kTestTable[] = u"TQ Table Test Map";
// All 64 bits set: what a window cell holds after MultiExecuteCheck has claimed the record and
// before SethWindow stores the real window.
constexpr std::uint64_t kClaimed = ~std::uint64_t{0};

// Callers append a bare file name to the result, so the path has to end with its separator.
std::wstring TempDir() {
  return std::wstring(tq::AsWide(tq::TempFolder()));
}

// Binary mode keeps the "\r\n" ends exactly as given, and trunc drops what an earlier write left
// in the file.
void WriteBytes(const std::wstring& path, const std::string& bytes) {
  std::ofstream out(path.c_str(), std::ios::binary | std::ios::trunc);
  out << bytes;
}

// The MapFileName entry is the part the tests vary: ReadMapFileName is expected to give back
// exactly what is passed here.
std::string SetupDataNaming(const std::string& mapName) {
  return "[Install]\r\n"
         "REGPATH=Drv,\"HKEY_LOCAL_MACHINE\\Software\\TOLVA\\KVX3\\Driver\\TOLVA KX Table Test "
         "Driver\"\r\n"
         "REGENTER=Drv,\"MapFileName\",\"" +
         mapName + "\"\r\n";
}

// A named mapping lives only while a handle or view of it is open, so a successful open proves
// that someone still holds the table. The handle opened here closes on return and does not prolong
// that life.
bool TableExists(std::u16string_view name) {
  tq::UniqueKernelHandle mapping(OpenFileMappingW(FILE_MAP_READ, FALSE, W(name).c_str()));
  return static_cast<bool>(mapping);
}

// The whole table as another program of the product sees it: opened by name, mapped at once.
class SharedTable {
 public:
  // When the mapping cannot be opened, both members stay empty and Open() is false. While it
  // exists, the object itself keeps the table alive, so tests confine it to a block or a temporary
  // before they expect the table to be gone.
  explicit SharedTable(std::u16string_view name = kDefaultTable)
      : mapping_(OpenFileMappingW(FILE_MAP_ALL_ACCESS, FALSE, W(name).c_str())) {
    if (mapping_) {
      view_.Reset(MapViewOfFile(mapping_.Get(), FILE_MAP_ALL_ACCESS, 0, 0, tq::MAP_TABLE_SIZE));
    }
  }
  bool Open() const { return static_cast<bool>(view_); }
  // Needs Open() to be true: the length is fixed and says nothing about whether the view exists.
  std::span<std::uint8_t> Bytes() const {
    return {static_cast<std::uint8_t*>(view_.Get()), tq::MAP_TABLE_SIZE};
  }
  std::u16string Name(int k) const { return tq::ReadMapName(Bytes(), k); }
  char16_t First(int k) const { return tq::MapFirstUnit(Bytes(), k); }
  std::uint64_t Window(int k, int slot) const { return tq::ReadMapWindow(Bytes(), k, slot); }

 private:
  // Declared before the view, so it is destroyed after it: the view is unmapped first, then the
  // handle closes.
  tq::UniqueKernelHandle mapping_;
  tq::UniqueMappingView view_;
};

// A window of the frame's class, as a running instance has, marked as serving PRINTER_KEY; or a
// window of another program's class.
class TestWindow {
 public:
  explicit TestWindow(std::u16string_view printerKey)
      : window_(tqtest::MakeWindowOfClass(tq::kFrameClassName)) {
    tq::MarkServedPrinter(window_, printerKey);
  }
  explicit TestWindow(const wchar_t* className) : window_(tqtest::MakeWindowOfClass(className)) {}
  ~TestWindow() { Destroy(); }
  TestWindow(const TestWindow&) = delete;
  TestWindow& operator=(const TestWindow&) = delete;
  HWND Get() const { return window_; }
  std::uint64_t Value() const { return tq::MapValueFromWindow(window_); }
  void Destroy() {
    if (window_ != nullptr) {
      tq::UnmarkServedPrinter(window_);
      DestroyWindow(window_);
      window_ = nullptr;
    }
  }

 private:
  HWND window_;
};

class InstanceTableWinTest : public ::testing::Test {
 protected:
  // Runs once for the whole suite, so all tests share these two printers: one with the kit's own
  // driver on LPT1:, one with the test driver on LPT2:.
  static void SetUpTestSuite() {
    ASSERT_TRUE(tqtest::RunKitInstall(L"driver"));
    ASSERT_TRUE(tqtest::RunKitInstall(L"printer \"" + W(kSamplePrinter) + L"\" LPT1: KX-1000"));
    // A driver of our own whose setup data names another table.
    const std::wstring data = TempDir() + L"TQKXTTBL.INI";
    const std::wstring setup = TempDir() + L"TQKXTTBL.INF";
    // The data file refers to the setup file by bare name, so this name has to match the file
    // written next.
    WriteBytes(data, "[User Mode Printer Driver Information]\r\nSADatI=TQKXTTBL.INF\r\n");
    WriteBytes(setup, SetupDataNaming(U8(kTestTable)));
    ASSERT_TRUE(tqtest::RunKitInstall(L"driver \"" + W(kTestDriver) + L"\" \"" + data + L"\" \"" +
                                      setup + L"\""));
    ASSERT_TRUE(tqtest::RunKitInstall(L"printer \"" + W(kTestPrinter) + L"\" LPT2: KX-2000 \"" +
                                      W(kTestDriver) + L"\""));
  }
  // The results are ignored, so a first removal that fails does not keep the second from running.
  static void TearDownTestSuite() {
    tqtest::RunKitInstall(L"remove \"" + W(kSamplePrinter) + L"\"");
    tqtest::RunKitInstall(L"remove \"" + W(kTestPrinter) + L"\"");
  }

  // Every test starts without a table: the last handle of the one before has been closed.
  void SetUp() override { ASSERT_FALSE(TableExists(kDefaultTable)); }
  // Runs after the test body's locals are destroyed, so a table still present here means that a
  // handle outlived its test.
  void TearDown() override { EXPECT_FALSE(TableExists(kDefaultTable)); }
};

TEST_F(InstanceTableWinTest, ClaimEnterFindTakeOverRelease) {
  const std::u16string port = u"TQ Table Port 1";
  tq::UniqueKernelHandle first;
  HWND found = reinterpret_cast<HWND>(1);
  ASSERT_EQ(Check(u"", port, first, found), 0);
  EXPECT_TRUE(first);
  EXPECT_EQ(found, nullptr);
  {
    // Created with its end mark, which the claim moved on to record 1.
    SharedTable table;
    ASSERT_TRUE(table.Open());
    EXPECT_EQ(U8(table.Name(0)), U8(port));
    EXPECT_EQ(table.Window(0, 2), kClaimed);
    EXPECT_EQ(table.First(1), tq::MAP_END_MARK);
  }

  TestWindow window(port);
  ASSERT_NE(window.Get(), nullptr);
  EXPECT_EQ(Enter(first.Get(), u"", port, window.Get()), 0);
  EXPECT_EQ(SharedTable().Window(0, 2), window.Value());

  // A second start for the printer, in other letter case, finds the live window.
  tq::UniqueKernelHandle second;
  EXPECT_EQ(Check(u"", u"tq table PORT 1", second, found), 1);
  EXPECT_EQ(found, window.Get());
  EXPECT_TRUE(second);
  second.Reset();

  // Another program's window under the record's handle (a handle given again after a crash) is no
  // instance: the record is taken over, and that window is not returned to be sent anything.
  TestWindow foreign(L"STATIC");
  ASSERT_NE(foreign.Get(), nullptr);
  ASSERT_EQ(Enter(first.Get(), u"", port, foreign.Get()), 0);
  tq::UniqueKernelHandle takeover;
  EXPECT_EQ(Check(u"", port, takeover, found), 0);
  EXPECT_EQ(found, nullptr);
  EXPECT_EQ(SharedTable().Window(0, 2), kClaimed);
  takeover.Reset();

  // So is the frame of another printer's instance: a handle given again to one of our own frames.
  TestWindow otherPrinters(u"TQ Table Other Printer");
  ASSERT_EQ(Enter(first.Get(), u"", port, otherPrinters.Get()), 0);
  EXPECT_EQ(Check(u"", port, takeover, found), 0);
  EXPECT_EQ(found, nullptr);
  EXPECT_EQ(SharedTable().Window(0, 2), kClaimed);
  takeover.Reset();
  ASSERT_EQ(Enter(first.Get(), u"", port, window.Get()), 0);

  // Its window gone, the record is taken over.
  window.Destroy();
  tq::UniqueKernelHandle third;
  EXPECT_EQ(Check(u"", port, third, found), 0);
  EXPECT_EQ(found, nullptr);
  EXPECT_EQ(SharedTable().Window(0, 2), kClaimed);
  TestWindow next(port);
  EXPECT_EQ(Enter(first.Get(), u"", port, next.Get()), 0);
  EXPECT_EQ(SharedTable().Window(0, 2), next.Value());

  // A release by another window than the record's frees nothing.
  ReleaseMapPrinter(third.Get(), u"", port, otherPrinters.Get());
  EXPECT_EQ(SharedTable().Window(0, 2), next.Value());
  ReleaseMapPrinter(third.Get(), u"", port, next.Get());
  {
    SharedTable table;
    EXPECT_EQ(table.First(0), 0);
    EXPECT_EQ(table.Window(0, 2), 0u);
    EXPECT_EQ(table.First(1), tq::MAP_END_MARK);
  }
  third.Reset();
  first.Reset();
  EXPECT_FALSE(TableExists(kDefaultTable));
  // No table, no entry.
  EXPECT_EQ(Enter(first.Get(), u"", port, next.Get()), -1);
}

// A printer key matches its record as the system compares names, ignoring the case of every
// letter and not only of A to Z: a second start in other letter case finds the running instance.
TEST_F(InstanceTableWinTest, ASecondStartInOtherLetterCaseFindsTheRunningOne) {
  struct Case {
    const char16_t* entered;
    const char16_t* asked;
  };
  const Case cases[] = {
      {u"TQ Tabelle \u00C4rger \u00D6l", u"tq tabelle \u00E4RGER \u00F6L"},
      {u"TQ \u0422\u0430\u0431\u043B\u0438\u0446\u0430",
       u"tq \u0442\u0410\u0411\u041B\u0418\u0426\u0410"},
      {u"TQ \u0395\u03BB\u03BB\u03AC\u03B4\u03B1", u"tq \u03B5\u039B\u039B\u0386\u0394\u0391"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(U8(c.entered));
    tq::UniqueKernelHandle first;
    HWND found = nullptr;
    ASSERT_EQ(Check(u"", c.entered, first, found), 0);
    TestWindow window(c.entered);
    ASSERT_EQ(Enter(first.Get(), u"", c.entered, window.Get()), 0);

    tq::UniqueKernelHandle second;
    EXPECT_EQ(Check(u"", c.asked, second, found), 1);
    EXPECT_EQ(found, window.Get());
    ReleaseMapPrinter(first.Get(), u"", c.entered, window.Get());
  }
}

TEST_F(InstanceTableWinTest, FullTableIsUnusableAndClosesTheMapping) {
  tq::UniqueKernelHandle held;
  HWND found = nullptr;
  ASSERT_EQ(Check(u"", u"TQ Table Port 0", held, found), 0);
  {
    // Another program fills the table up to its last record.
    SharedTable table;
    ASSERT_TRUE(table.Open());
    for (int k = 1; k < tq::MAP_RECORD_COUNT - 1; ++k) {
      ASSERT_TRUE(tq::WriteMapName(table.Bytes(), k, u"Other " + tq::ToDecimal(k)));
    }
    tq::WriteMapFirstUnit(table.Bytes(), tq::MAP_RECORD_COUNT - 1, tq::MAP_END_MARK);
  }
  tq::UniqueKernelHandle refused;
  EXPECT_EQ(Check(u"", u"TQ Table Port New", refused, found), 2);
  EXPECT_FALSE(refused);
  // Records up to the last one are reached through views.
  EXPECT_EQ(Enter(held.Get(), u"", u"Other 498", reinterpret_cast<HWND>(0x1234)), 0);
  EXPECT_EQ(SharedTable().Window(498, 2), 0x1234u);
  EXPECT_EQ(Enter(held.Get(), u"", u"TQ Table Port New", reinterpret_cast<HWND>(0x1234)), -2);
}

TEST_F(InstanceTableWinTest, TableNameFromTheDriversSetupData) {
  tq::Text260 name;
  // The sample driver names the default table itself.
  EXPECT_NE(ReadMapFileName(SetupData(), kSamplePrinter, name), 0);
  EXPECT_EQ(U8(name.View()), U8(kDefaultTable));
  EXPECT_NE(ReadMapFileName(SetupData(), kTestPrinter, name), 0);
  EXPECT_EQ(U8(name.View()), U8(kTestTable));
  EXPECT_EQ(GetMapFileName(SetupData(), kTestPrinter, name), 17);
  EXPECT_EQ(U8(name.View()), U8(kTestTable));

  // A port name and an unknown printer have no driver to ask.
  for (const char16_t* key : {u"LPT2:", u"TQ Table No Such Printer", u""}) {
    EXPECT_EQ(ReadMapFileName(SetupData(), key, name), 0);
    EXPECT_EQ(GetMapFileName(SetupData(), key, name), 16);
    EXPECT_EQ(U8(name.View()), U8(kDefaultTable));
  }

  // The check and the entry use the driver's table.
  tq::UniqueKernelHandle mapping;
  HWND found = nullptr;
  ASSERT_EQ(Check(kTestPrinter, u"LPT2:", mapping, found), 0);
  EXPECT_TRUE(TableExists(kTestTable));
  EXPECT_FALSE(TableExists(kDefaultTable));
  TestWindow window(kTestPrinter);
  EXPECT_EQ(Enter(mapping.Get(), kTestPrinter, u"LPT2:", window.Get()), 0);
  EXPECT_EQ(SharedTable(kTestTable).Window(0, 2), window.Value());
  ReleaseMapPrinter(mapping.Get(), kTestPrinter, u"LPT2:", window.Get());
  mapping.Reset();
  EXPECT_FALSE(TableExists(kTestTable));
}

TEST_F(InstanceTableWinTest, NoTableWhenItCannotBeMade) {
  // A name in a namespace that does not exist cannot be created: the instance runs unprotected.
  std::wstring directory(MAX_PATH, L'\0');
  DWORD needed = 0;
  ASSERT_TRUE(GetPrinterDriverDirectoryW(nullptr, nullptr, 1,
                                         reinterpret_cast<BYTE*>(&directory[0]),
                                         MAX_PATH * sizeof(wchar_t), &needed));
  directory.resize(wcslen(directory.c_str()));
  const std::wstring setup = directory + L"\\3\\TQKXTTBL.INF";
  WriteBytes(setup, SetupDataNaming("TQNoSuchNamespace\\TQ Table"));
  struct Restore {
    std::wstring path;
    ~Restore() { WriteBytes(path, SetupDataNaming(U8(kTestTable))); }
  } restore{setup};
  tq::Text260 name;
  ASSERT_NE(ReadMapFileName(SetupData(), kTestPrinter, name), 0);
  EXPECT_EQ(U8(name.View()), "TQNoSuchNamespace\\TQ Table");

  tq::UniqueKernelHandle mapping;
  HWND found = reinterpret_cast<HWND>(1);
  EXPECT_EQ(Check(kTestPrinter, u"LPT2:", mapping, found), 0);
  EXPECT_FALSE(mapping);
  EXPECT_EQ(found, nullptr);
  TestWindow window(kTestPrinter);
  EXPECT_EQ(Enter(mapping.Get(), kTestPrinter, u"LPT2:", window.Get()), -1);
}

// Runs `work` on a thread of its own and waits for it: a mutex belongs to the thread that took it.
template <typename Work>
void OnOtherThread(Work work) {
  // CreateThread takes a plain function, so the static Run receives the address of `work`. That
  // object lives in this call's frame, which is why the thread has to end before the function
  // returns.
  struct Call {
    static DWORD WINAPI Run(void* argument) {
      (*static_cast<Work*>(argument))();
      return 0;
    }
  };
  tq::UniqueKernelHandle thread(CreateThread(nullptr, 0, &Call::Run, &work, 0, nullptr));
  // A failing ASSERT leaves only this helper, not the test that called it.
  ASSERT_TRUE(thread);
  ASSERT_EQ(WaitForSingleObject(thread.Get(), 30000), WAIT_OBJECT_0);
}

TEST_F(InstanceTableWinTest, LockMakesASecondHolderWait) {
  tq::InstanceTableLock lock;
  ASSERT_TRUE(lock.Acquire(u"TQ Lock Test"));
  // Both events are manual-reset and start unsignalled, so a signal stays set for a wait that
  // begins later.
  tq::UniqueKernelHandle taken(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  tq::UniqueKernelHandle release(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  // Written by the waiter before it signals `taken` and read here only after that signal, so the
  // event orders the two accesses.
  bool held = false;
  struct Waiter {
    static DWORD WINAPI Run(void* argument) {
      auto* self = static_cast<Waiter*>(argument);
      tq::InstanceTableLock second;
      *self->held = second.Acquire(u"TQ Lock Test");
      SetEvent(self->taken);
      // Keeps the lock until the test allows it to go; the time limit ends the thread even if the
      // test never signals.
      WaitForSingleObject(self->release, 30000);
      return 0;
    }
    bool* held;
    HANDLE taken;
    HANDLE release;
  } waiter{&held, taken.Get(), release.Get()};
  tq::UniqueKernelHandle thread(CreateThread(nullptr, 0, &Waiter::Run, &waiter, 0, nullptr));
  ASSERT_TRUE(thread);
  // Still waiting while the first holder has it.
  EXPECT_EQ(WaitForSingleObject(taken.Get(), 300), static_cast<DWORD>(WAIT_TIMEOUT));
  lock.Release();
  EXPECT_EQ(WaitForSingleObject(taken.Get(), 10000), WAIT_OBJECT_0);
  EXPECT_TRUE(held);
  // Now the second holder has it, and the first waits in turn.
  tq::InstanceTableLock brief(100);
  EXPECT_FALSE(brief.Acquire(u"TQ Lock Test"));
  SetEvent(release.Get());
  // The event only lets the waiter go on. Its lock is a local of Run, so the test waits for the
  // thread to end before trying again.
  ASSERT_EQ(WaitForSingleObject(thread.Get(), 30000), WAIT_OBJECT_0);
  EXPECT_TRUE(brief.Acquire(u"TQ Lock Test"));
}

TEST_F(InstanceTableWinTest, CheckGoesOnWhenTheLockTimesOutOrWasAbandoned) {
  // The lock of the default table, held by this thread while another instance starts.
  tq::InstanceTableLock holder;
  ASSERT_TRUE(holder.Acquire(kDefaultTable));
  tq::UniqueKernelHandle named(OpenMutexW(SYNCHRONIZE, FALSE, L"TQTrayTableLock_KvxV5MapFile_Ink"));
  EXPECT_TRUE(named);
  named.Reset();

  int result = -1;
  bool held = true;
  OnOtherThread([&] {
    tq::InstanceTableLock lock(100);
    tq::UniqueKernelHandle mapping;
    HWND found = nullptr;
    result = Check(u"", u"TQ Table Port L", mapping, found, &lock);
    held = lock.Held();
  });
  EXPECT_EQ(result, 0);
  EXPECT_FALSE(held);
  holder.Release();

  // An instance that died holding the lock does not block the next one.
  tq::UniqueKernelHandle abandoned;
  OnOtherThread(
      [&] { abandoned.Reset(CreateMutexW(nullptr, TRUE, L"TQTrayTableLock_KvxV5MapFile_Ink")); });
  ASSERT_TRUE(abandoned);
  tq::InstanceTableLock next(5000);
  tq::UniqueKernelHandle mapping;
  HWND found = nullptr;
  EXPECT_EQ(Check(u"", u"TQ Table Port L", mapping, found, &next), 0);
  EXPECT_TRUE(next.Held());
}

// A start that could not have the lock within its bound takes over no record another start has
// claimed (it may be one still starting: two icons for one printer); a free record, or one whose
// instance is gone, it still takes. With the lock, a claim left by a start that ended is taken.
TEST_F(InstanceTableWinTest, ALockNotHadTakesOverNoClaim) {
  const std::u16string port = u"TQ Table Port Claimed";
  tq::UniqueKernelHandle claimer;
  HWND found = nullptr;
  ASSERT_EQ(Check(u"", port, claimer, found), 0);
  ASSERT_EQ(SharedTable().Window(0, 2), kClaimed);

  tq::InstanceTableLock holder;
  ASSERT_TRUE(holder.Acquire(kDefaultTable));
  struct Seen {
    int claimed = -1;
    int fresh = -1;
  } seen;
  OnOtherThread([&] {
    tq::InstanceTableLock lock(100);
    tq::UniqueKernelHandle mapping;
    HWND window = nullptr;
    seen.claimed = Check(u"", port, mapping, window, &lock);
    tq::UniqueKernelHandle other;
    seen.fresh = Check(u"", u"TQ Table Port Free", other, window, &lock);
  });
  EXPECT_EQ(seen.claimed, 3);
  EXPECT_EQ(SharedTable().Window(0, 2), kClaimed) << "the claim stays the other start's";
  EXPECT_EQ(seen.fresh, 0);
  holder.Release();

  tq::InstanceTableLock lock(5000);
  tq::UniqueKernelHandle mapping;
  EXPECT_EQ(Check(u"", port, mapping, found, &lock), 0);
  EXPECT_TRUE(lock.Held());
}

// Binary mode keeps the "\r\n" that the search relies on. A missing file gives an empty text, so
// every expected line is then reported.
std::string ReadFileText(const std::wstring& path) {
  std::ifstream in(path.c_str(), std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST_F(InstanceTableWinTest, LogLinesOfAFirstStart) {
  const std::wstring path = TempDir() + L"tq_instance_table.log";
  // The log switched on for this test alone: off again and its file gone whatever the outcome.
  struct LogOn {
    explicit LogOn(const std::wstring& file) : path(file) {
      const DWORD on = 1;
      RegSetKeyValueW(HKEY_CURRENT_USER, L"SOFTWARE\\TOLVA\\KVX3", L"TQDBG", REG_DWORD, &on,
                      sizeof on);
      DeleteFileW(path.c_str());
      tq::LogReset();
    }
    ~LogOn() {
      Off();
      DeleteFileW(path.c_str());
    }
    void Off() {
      tq::LogReset();
      RegDeleteKeyValueW(HKEY_CURRENT_USER, L"SOFTWARE\\TOLVA\\KVX3", L"TQDBG");
    }
    std::wstring path;
  } logOn(path);
  ASSERT_EQ(LogInit(tq::AsU16(path.c_str())), 1);

  const std::u16string port = u"TQ Table Port Log";
  tq::UniqueKernelHandle mapping;
  HWND found = nullptr;
  ASSERT_EQ(Check(u"", port, mapping, found), 0);
  TestWindow window(port);
  ASSERT_EQ(Enter(mapping.Get(), u"", port, window.Get()), 0);
  const std::uint64_t windowValue = window.Value();
  {
    tq::UniqueKernelHandle again;
    ASSERT_EQ(Check(u"", port, again, found), 1);
  }
  window.Destroy();
  {
    tq::UniqueKernelHandle again;
    ASSERT_EQ(Check(u"", port, again, found), 0);
  }
  // Application 1 keeps the record when the instance that took it over leaves; our slot is empty
  // for the next check.
  TestWindow successor(port);
  ASSERT_EQ(Enter(mapping.Get(), u"", port, successor.Get()), 0);
  tq::WriteMapWindow(SharedTable().Bytes(), 0, 0, 0x77);
  ReleaseMapPrinter(mapping.Get(), u"", port, successor.Get());
  ASSERT_EQ(CheckMapPrinter(mapping, port, found), 0);

  logOn.Off();
  const std::string log = ReadFileText(path);
  const std::string hWnd = "hWnd : " + std::to_string(static_cast<std::int32_t>(windowValue));
  std::size_t at = 0;
  for (const std::string& line :
       {std::string("enter : CheckMapPrinter"), std::string("exit : CheckMapPrinter(0)[3]"),
        std::string("exit  : MultiExecuteCheck"), std::string("enter : SethWindowSub"),
        std::string("MapName : KvxV5MapFile_Ink"), std::string("PrnName : "),
        std::string("PortName : TQ Table Port Log"), hWnd, std::string("AppSel : 3"),
        std::string("exit : CheckMapPrinter(1)"), std::string("exit : CheckMapPrinter(0)[2]"),
        std::string("ReleaseMapPrinter"), std::string("enter : CheckMapPrinter"),
        std::string("exit : CheckMapPrinter(0)[1]")}) {
    const std::size_t next = log.find("; " + line + "\r\n", at);
    EXPECT_NE(next, std::string::npos) << line << "\n" << log;
    if (next != std::string::npos) {
      at = next + 1;
    }
  }
}

}  // namespace
