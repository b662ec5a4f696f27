// The Run key in Wine's real registry and command files in the real temporary folder.
#include <windows.h>

#include "menu/run_key_win.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/unique_handle_win.h"
#include "base/wide_text_win.h"
#include "menu/run_entry.h"

namespace {

// The constant is a char16_t text; the registry calls here take wchar_t.
const wchar_t* RunKey() {
  return tq::AsWide(tq::kRunKeyPath);
}

// The Run key holds exactly the values a case writes, in the order written.
class RunKeyTest : public ::testing::Test {
 protected:
  // Values already in the key would come first in the enumeration and upset the cases that depend
  // on order.
  void SetUp() override { RegDeleteTreeW(HKEY_CURRENT_USER, RunKey()); }
  void TearDown() override {
    RegDeleteTreeW(HKEY_CURRENT_USER, RunKey());
    // Files that the tested code has already deleted are in the list too; DeleteFileW just fails
    // for them.
    for (const std::wstring& file : files_) {
      DeleteFileW(file.c_str());
    }
  }

  // Creates the Run key when needed, so a case can start from a deleted key. The ASSERT macros
  // return from this helper only, not from the test that called it.
  static void SetValue(const std::wstring& name, const std::wstring& data) {
    tq::UniqueKey key;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, RunKey(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              key.Put(), nullptr),
              ERROR_SUCCESS);
    // The size is in bytes and includes the terminator: 129 characters are stored as 260 bytes.
    ASSERT_EQ(RegSetValueExW(key.Get(), name.c_str(), 0, REG_SZ,
                             reinterpret_cast<const BYTE*>(data.c_str()),
                             static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t))),
              ERROR_SUCCESS);
  }
  static bool HasValue(const std::wstring& name) {
    // Without a buffer this only asks whether the value exists, whatever its type.
    return RegGetValueW(HKEY_CURRENT_USER, RunKey(), name.c_str(), RRF_RT_ANY, nullptr, nullptr,
                        nullptr) == ERROR_SUCCESS;
  }
  // Gives the names in enumeration order, which is the order in which DeleteStartupReg visits the
  // values. A missing key gives an empty list, the same as an empty key.
  static std::vector<std::wstring> ValueNames() {
    std::vector<std::wstring> names;
    tq::UniqueKey key;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, RunKey(), 0, KEY_READ, key.Put()) != ERROR_SUCCESS) {
      return names;
    }
    for (DWORD index = 0;; ++index) {
      wchar_t name[256] = {};
      // Set anew for each value, because the call replaces the buffer size with the length of the
      // name it read.
      DWORD length = 256;
      if (RegEnumValueW(key.Get(), index, name, &length, nullptr, nullptr, nullptr, nullptr) !=
          ERROR_SUCCESS) {
        return names;
      }
      names.emplace_back(name, length);
    }
  }
  // A new empty file in the temporary folder, deleted after the test.
  std::wstring MakeFile(const wchar_t* prefix) {
    wchar_t folder[MAX_PATH + 1] = {};
    wchar_t path[MAX_PATH] = {};
    GetTempPathW(MAX_PATH + 1, folder);
    // With 0 as the unique number, the call picks a free name and also creates the file, so the
    // file exists from here on.
    EXPECT_NE(GetTempFileNameW(folder, prefix, 0, path), 0u);
    files_.push_back(path);
    return path;
  }
  static bool Exists(const std::wstring& path) {
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
  }

 private:
  // Paths handed out by MakeFile, kept for TearDown whether or not the test deleted them.
  std::vector<std::wstring> files_;
};

// A typical command line: the program's own quoted path comes before the switch, and another
// quoted argument follows the file, so picking the wrong pair of quotes would show.
std::wstring RunLine(const std::wstring& file) {
  return L"\"C:\\TOLVA\\KVX3\\trayicon.exe\" /FU \"" + file + L"\" /EF \"HKCU\"";
}

// Both arguments are given and point at different values, which shows that the name takes
// precedence.
TEST_F(RunKeyTest, DeleteStartupRegByPrinterName) {
  SetValue(L"Office", RunLine(L"C:\\a.tmp"));
  SetValue(L"Lab", RunLine(L"C:\\b.tmp"));
  DeleteStartupReg(u"Office", u"C:\\b.tmp");
  // The name decides; the command file is not looked at.
  EXPECT_EQ(ValueNames(), std::vector<std::wstring>{L"Lab"});
  // A name that matches nothing does not fall back to searching the data.
  DeleteStartupReg(u"No Such Printer", u"");
  EXPECT_EQ(ValueNames(), std::vector<std::wstring>{L"Lab"});
}

// Each case lists the values in writing order, the path to look for and the names that have to
// remain.
TEST_F(RunKeyTest, DeleteStartupRegByCommandFile) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::wstring, std::wstring>> values;
    std::u16string path;
    std::vector<std::wstring> left;
  };
  // With its terminator this takes 257 characters, or 514 bytes, one character more than the
  // 512-byte data buffer holds.
  const std::wstring tooLong(256, L'x');
  // The last case fills the buffer exactly: 242 blanks of x and a 13-character path make 255
  // characters, and the terminator is the 256th.
  const Case cases[] = {
      {"the value naming the file",
       {{L"LPT1:", RunLine(L"C:\\T\\TQC1.tmp")}, {L"LPT2:", RunLine(L"C:\\T\\TQC2.tmp")}},
       u"C:\\T\\TQC2.tmp",
       {L"LPT1:"}},
      {"only the first match",
       {{L"A", RunLine(L"C:\\T\\TQC3.tmp")}, {L"B", RunLine(L"C:\\T\\TQC3.tmp")}},
       u"C:\\T\\TQC3.tmp",
       {L"B"}},
      {"letter case counts", {{L"A", RunLine(L"C:\\T\\TQC4.tmp")}}, u"c:\\t\\tqc4.tmp", {L"A"}},
      {"no command file, nothing deleted", {{L"A", RunLine(L"")}}, u"", {L"A"}},
      {"an empty value ends the search",
       {{L"A", L""}, {L"B", RunLine(L"C:\\T\\TQC5.tmp")}},
       u"C:\\T\\TQC5.tmp",
       {L"A", L"B"}},
      {"a value over 255 characters ends the search",
       {{L"A", tooLong}, {L"B", RunLine(L"C:\\T\\TQC6.tmp")}},
       u"C:\\T\\TQC6.tmp",
       {L"A", L"B"}},
      {"255 characters are read",
       {{L"A", std::wstring(255 - 13, L'x') + L"C:\\T\\TQC7.tmp"}},
       u"C:\\T\\TQC7.tmp",
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // SetUp runs once per test, not once per case, so the values left by the case before are
    // removed here.
    RegDeleteTreeW(HKEY_CURRENT_USER, RunKey());
    std::vector<std::wstring> written;
    for (const auto& [name, data] : c.values) {
      SetValue(name, data);
      written.push_back(name);
    }
    // The registry lists the values in the order they were written, which the cases rely on.
    ASSERT_EQ(ValueNames(), written);
    DeleteStartupReg(u"", c.path);
    EXPECT_EQ(ValueNames(), c.left);
  }
}

// Covers both ways of choosing a value, by command file and by name; neither may create the key.
TEST_F(RunKeyTest, DeleteStartupRegWithoutRunKeyMakesNone) {
  DeleteStartupReg(u"", u"C:\\T\\TQC1.tmp");
  DeleteStartupReg(u"Office", u"");
  tq::UniqueKey key;
  EXPECT_NE(RegOpenKeyExW(HKEY_CURRENT_USER, RunKey(), 0, KEY_READ, key.Put()), ERROR_SUCCESS);
}

// Each case builds a command line around a real temporary file, then checks that the file went or
// stayed as expected.
TEST_F(RunKeyTest, DelOldIconRegFileDeletesTheNamedFileOnly) {
  struct Case {
    const char* what;
    // The value's data around the file's path: before + path + after, padded to `length`
    // characters with blanks when `length` is not 0.
    std::wstring before;
    std::wstring after;
    // The limit is 260 bytes with the terminator: 129 characters take 258 + 2 = 260, while 130
    // take 262 and the value names nothing.
    std::size_t length;
    bool deleted;
  };
  const Case cases[] = {
      {"/FU and a quoted path", L"\"C:\\TOLVA\\KVX3\\trayicon.exe\" /FU \"", L"\" /EF \"HKCU\"", 0,
       true},
      {"/F alone", L"trayicon.exe /F \"", L"\"", 0, true},
      {"129 characters fit the 260 bytes", L"trayicon.exe /FU \"", L"\"", 129, true},
      {"130 characters do not", L"trayicon.exe /FU \"", L"\"", 130, false},
      {"no switch", L"trayicon.exe /P \"", L"\"", 0, false},
      {"lower-case switch", L"trayicon.exe /fu \"", L"\"", 0, false},
      {"no closing quote", L"trayicon.exe /FU \"", L"", 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::wstring file = MakeFile(L"TQR");
    std::wstring data = c.before + file + c.after;
    if (c.length != 0) {
      // The temporary folder's path varies in length. A line already longer than the wanted length
      // would make the subtraction below wrap around.
      ASSERT_LE(data.size(), c.length);
      // The blanks go after the closing quote, so only the length changes and not the path that is
      // found.
      data.append(c.length - data.size(), L' ');
    }
    SetValue(L"Office", data);
    DelOldIconRegFile(u"Office");
    EXPECT_EQ(Exists(file), !c.deleted);
    // The value stays for the caller to delete.
    EXPECT_TRUE(HasValue(L"Office"));
  }
}

// The file is named by another entry's value, so only a lookup under the wrong name could delete
// it.
TEST_F(RunKeyTest, DelOldIconRegFileWithoutValue) {
  const std::wstring file = MakeFile(L"TQR");
  SetValue(L"Lab", RunLine(file));
  DelOldIconRegFile(u"Office");
  EXPECT_TRUE(Exists(file));
  // A missing Run key is made, empty.
  RegDeleteTreeW(HKEY_CURRENT_USER, RunKey());
  // Unlike DeleteStartupReg, this function creates the key, which the open below confirms.
  DelOldIconRegFile(u"Office");
  tq::UniqueKey key;
  EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, RunKey(), 0, KEY_READ, key.Put()), ERROR_SUCCESS);
  EXPECT_TRUE(ValueNames().empty());
}

TEST_F(RunKeyTest, DeleteRunValue) {
  SetValue(L"Office", L"x");
  SetValue(L"Lab", L"y");
  DeleteRunValue(u"Office");
  // Deleting a value that does not exist must leave the others alone.
  DeleteRunValue(u"Missing");
  EXPECT_EQ(ValueNames(), std::vector<std::wstring>{L"Lab"});
}

}  // namespace
