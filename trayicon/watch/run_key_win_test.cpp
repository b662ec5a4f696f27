// The Run key in Wine's real registry and command files in the real temporary folder.
#include <windows.h>

#include "watch/run_key_win.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/unique_handle_win.h"
#include "base/wide_text_win.h"
#include "watch/run_entry.h"

namespace {

const wchar_t* RunKey() {
  return tq::AsWide(tq::kRunKeyPath);
}

// The Run key holds exactly the values a case writes, in the order written.
class RunKeyTest : public ::testing::Test {
 protected:
  void SetUp() override { RegDeleteTreeW(HKEY_CURRENT_USER, RunKey()); }
  void TearDown() override {
    RegDeleteTreeW(HKEY_CURRENT_USER, RunKey());
    for (const std::wstring& file : files_) {
      DeleteFileW(file.c_str());
    }
    RemoveDirectoryW(kOutsideFolder);
  }
  static constexpr wchar_t kOutsideFolder[] = L"C:\\TQRunKeyTest";

  static void SetValue(const std::wstring& name, const std::wstring& data) {
    tq::UniqueKey key;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, RunKey(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              key.Put(), nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExW(key.Get(), name.c_str(), 0, REG_SZ,
                             reinterpret_cast<const BYTE*>(data.c_str()),
                             static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t))),
              ERROR_SUCCESS);
  }
  static bool HasValue(const std::wstring& name) {
    return RegGetValueW(HKEY_CURRENT_USER, RunKey(), name.c_str(), RRF_RT_ANY, nullptr, nullptr,
                        nullptr) == ERROR_SUCCESS;
  }
  static std::vector<std::wstring> ValueNames() {
    std::vector<std::wstring> names;
    tq::UniqueKey key;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, RunKey(), 0, KEY_READ, key.Put()) != ERROR_SUCCESS) {
      return names;
    }
    for (DWORD index = 0;; ++index) {
      wchar_t name[256] = {};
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
    EXPECT_NE(GetTempFileNameW(folder, prefix, 0, path), 0u);
    files_.push_back(path);
    return path;
  }
  // A file in a folder of its own outside the temporary folder, deleted after the test.
  std::wstring OtherFolderFile() {
    CreateDirectoryW(kOutsideFolder, nullptr);
    const std::wstring path =
        std::wstring(kOutsideFolder) + L"\\TQR" + std::to_wstring(files_.size()) + L".tmp";
    files_.push_back(path);
    return path;
  }
  static bool Exists(const std::wstring& path) {
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
  }

 private:
  std::vector<std::wstring> files_;
};

// TEXT as a command file holds it: UTF-16 little-endian without a byte-order mark.
std::string Utf16(const std::wstring& text) {
  return std::string(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t));
}

bool WriteBytes(const std::wstring& path, const std::string& bytes) {
  const tq::UniqueFile file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
  DWORD written = 0;
  return file &&
         WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
         written == bytes.size();
}

std::wstring RunLine(const std::wstring& file) {
  return L"\"C:\\TOLVA\\KVX3\\trayicon.exe\" /FU \"" + file + L"\" /EF \"HKCU\"";
}

TEST_F(RunKeyTest, DeleteStartupRegByPrinterName) {
  SetValue(L"Office", RunLine(L"C:\\a.tmp"));
  SetValue(L"Lab", RunLine(L"C:\\b.tmp"));
  DeleteStartupReg(u"Office", u"C:\\b.tmp");
  // The name decides; the command file is not looked at.
  EXPECT_EQ(ValueNames(), std::vector<std::wstring>{L"Lab"});
  DeleteStartupReg(u"No Such Printer", u"");
  EXPECT_EQ(ValueNames(), std::vector<std::wstring>{L"Lab"});
}

TEST_F(RunKeyTest, DeleteStartupRegByCommandFile) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::wstring, std::wstring>> values;
    std::u16string path;
    std::vector<std::wstring> left;
  };
  const std::wstring tooLong(256, L'x');
  const Case cases[] = {
      {"the value naming the file",
       {{L"LPT1:", RunLine(L"C:\\T\\TQC1.tmp")}, {L"LPT2:", RunLine(L"C:\\T\\TQC2.tmp")}},
       u"C:\\T\\TQC2.tmp",
       {L"LPT1:"}},
      {"only the first match",
       {{L"A", RunLine(L"C:\\T\\TQC3.tmp")}, {L"B", RunLine(L"C:\\T\\TQC3.tmp")}},
       u"C:\\T\\TQC3.tmp",
       {L"B"}},
      {"paths compare as names, letter case aside",
       {{L"A", RunLine(L"C:\\T\\TQC4.tmp")}},
       u"c:\\t\\tqc4.tmp",
       {}},
      // Only the file that a value's switch FU names counts, not text that merely holds its path.
      {"a longer path holding the path",
       {{L"A", RunLine(L"C:\\T\\TQC8.tmp.bak")}, {L"B", RunLine(L"C:\\T\\TQC8.tmp")}},
       u"C:\\T\\TQC8.tmp",
       {L"A"}},
      {"the path in another switch",
       {{L"A", L"trayicon.exe /P \"C:\\T\\TQC9.tmp\""}},
       u"C:\\T\\TQC9.tmp",
       {L"A"}},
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
       {{L"A", L"trayicon.exe" + std::wstring(255 - 12 - 20, L' ') + L" /FU \"C:\\T\\TQC7.tmp\""}},
       u"C:\\T\\TQC7.tmp",
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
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

TEST_F(RunKeyTest, DeleteStartupRegWithoutRunKeyMakesNone) {
  DeleteStartupReg(u"", u"C:\\T\\TQC1.tmp");
  DeleteStartupReg(u"Office", u"");
  tq::UniqueKey key;
  EXPECT_NE(RegOpenKeyExW(HKEY_CURRENT_USER, RunKey(), 0, KEY_READ, key.Put()), ERROR_SUCCESS);
}

// Only what is plainly the printer's goes: the file its Run value names through the switch FU, by
// an absolute path directly in the temporary folder, read and found to be a command file naming the
// printer. A file that cannot be read (one larger than any command file) is not deleted unread.
TEST_F(RunKeyTest, DelOldIconRegFileDeletesOnlyThePrintersCommandFile) {
  const std::string office = Utf16(L"/P6 \"Office\"\r\n/O5 \"LPT1:\"\r\n");
  const std::wstring plain = L"\"C:\\TOLVA\\KVX3\\trayicon.exe\" /FU \"";
  enum class Place { kTemp, kOtherFolder, kBareName };
  struct Case {
    const char* what;
    // The value's data around the file's path: before + path + after, padded to `length`
    // characters with blanks when `length` is not 0.
    std::wstring before;
    std::wstring after;
    std::size_t length;
    std::string bytes;  // the file's
    Place place;
    std::u16string entry;
    bool deleted;
  };
  const Case cases[] = {
      {"/FU and a quoted path", plain, L"\" /EF \"HKCU\"", 0, office, Place::kTemp, u"Office",
       true},
      {"the switch in lower case, as the program reads it", L"trayicon.exe /fu \"", L"\"", 0,
       office, Place::kTemp, u"Office", true},
      {"129 characters fit the 260 bytes", L"trayicon.exe /FU \"", L"\"", 129, office, Place::kTemp,
       u"Office", true},
      {"a port-only printer's file", plain, L"\"", 0, Utf16(L"/O4 \"IP_1\""), Place::kTemp, u"ip_1",
       true},
      {"130 characters do not", L"trayicon.exe /FU \"", L"\"", 130, office, Place::kTemp, u"Office",
       false},
      {"no switch", L"trayicon.exe /P \"", L"\"", 0, office, Place::kTemp, u"Office", false},
      {"/F is no switch of the program", L"trayicon.exe /F \"", L"\"", 0, office, Place::kTemp,
       u"Office", false},
      {"nor is /FOO", L"trayicon.exe /FOO \"", L"\"", 0, office, Place::kTemp, u"Office", false},
      // The program itself reads a last value without its closing quote.
      {"no closing quote, as the program reads it", L"trayicon.exe /FU \"", L"", 0, office,
       Place::kTemp, u"Office", true},
      {"outside the temporary folder", plain, L"\"", 0, office, Place::kOtherFolder, u"Office",
       false},
      {"a path that is not absolute", plain, L"\"", 0, office, Place::kBareName, u"Office", false},
      {"another printer's command file", plain, L"\"", 0, office, Place::kTemp, u"Lab", false},
      {"not a command file", plain, L"\"", 0, std::string("MZ\x90\0", 4), Place::kTemp, u"Office",
       false},
      {"larger than a command file can be", plain, L"\"", 0, office + std::string(65536, ' '),
       Place::kTemp, u"Office", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::wstring file = c.place == Place::kOtherFolder ? OtherFolderFile() : MakeFile(L"TQR");
    ASSERT_TRUE(WriteBytes(file, c.bytes));
    const std::wstring named =
        c.place == Place::kBareName ? file.substr(file.rfind(L'\\') + 1) : file;
    std::wstring data = c.before + named + c.after;
    if (c.length != 0) {
      ASSERT_LE(data.size(), c.length);
      data.append(c.length - data.size(), L' ');
    }
    SetValue(std::wstring(tq::AsWide(std::u16string(c.entry).c_str())), data);
    DelOldIconRegFile(c.entry);
    EXPECT_EQ(Exists(file), !c.deleted);
    // The value stays for the caller to delete.
    EXPECT_TRUE(HasValue(std::wstring(tq::AsWide(std::u16string(c.entry).c_str()))));
  }
}

TEST_F(RunKeyTest, DelOldIconRegFileWithoutValue) {
  const std::wstring file = MakeFile(L"TQR");
  SetValue(L"Lab", RunLine(file));
  DelOldIconRegFile(u"Office");
  EXPECT_TRUE(Exists(file));
  // A missing Run key is made, empty.
  RegDeleteTreeW(HKEY_CURRENT_USER, RunKey());
  DelOldIconRegFile(u"Office");
  tq::UniqueKey key;
  EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, RunKey(), 0, KEY_READ, key.Put()), ERROR_SUCCESS);
  EXPECT_TRUE(ValueNames().empty());
}

TEST_F(RunKeyTest, DeleteRunValue) {
  SetValue(L"Office", L"x");
  SetValue(L"Lab", L"y");
  DeleteRunValue(u"Office");
  DeleteRunValue(u"Missing");
  EXPECT_EQ(ValueNames(), std::vector<std::wstring>{L"Lab"});
}

}  // namespace
