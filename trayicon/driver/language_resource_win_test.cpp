/*
 * Checks the choice of a resource module by writing small profiles and placeholder module files
 * into a private folder and asking for a section or a module name. LanguageResourceTest makes the
 * folder, writes the files and removes the tree afterwards; LanguageProfile builds the profile
 * lines, and ResDllFor turns the answer into one comparable string. The cases run through the
 * fallback order, a section longer than the first buffer, profiles that list nothing, and the
 * rules for finding the module's directory. Module files must be in place before a lookup, because
 * the choice depends on which of them exist.
 */
#include <windows.h>

#include "driver/language_resource_win.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "base/temp_folder_win.h"
#include "base/text_util.h"
#include "base/wide_text_win.h"
#include "driver/file_exists_win.h"

namespace {

enum class Encoding { kAnsi, kUtf16 };

// A private folder per test for profiles and module files, removed afterwards. Every profile gets
// a file name of its own, so that no cached copy of an earlier profile is ever read.
class LanguageResourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::wstring temp = std::wstring(tq::AsWide(tq::TempFolder()));
    ASSERT_FALSE(temp.empty());
    // The process number keeps test programs running at the same time apart, and the counter does
    // so for the tests within one process. The name is appended directly, so the temporary path
    // has to end in a backslash.
    static int counter = 0;
    dir_ = temp + L"tq_lang_" + std::to_wstring(GetCurrentProcessId()) + L"_" +
           std::to_wstring(++counter);
    ASSERT_TRUE(CreateDirectoryW(dir_.c_str(), nullptr));
  }

  void TearDown() override {
    // Windows does not remove a directory that is a process's current one, and one of the tests
    // makes this folder current.
    SetCurrentDirectoryW(L"C:\\");
    RemoveTree(dir_);
  }

  // Works depth first, because RemoveDirectoryW removes only empty directories.
  static void RemoveTree(const std::wstring& dir) {
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((dir + L"\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
      do {
        const std::wstring name = found.cFileName;
        if (name == L"." || name == L"..") {
          // Following these two entries would enter the same folder again or climb into its
          // parent. In a do-while loop, continue goes on to the condition, so the search still
          // advances.
          continue;
        }
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
          RemoveTree(dir + L"\\" + name);
        } else {
          DeleteFileW((dir + L"\\" + name).c_str());
        }
      } while (FindNextFileW(search, &found));
      // Closed before the directory is removed, since an open search keeps the directory in use.
      FindClose(search);
    }
    RemoveDirectoryW(dir.c_str());
  }

  std::u16string Path(const std::wstring& name) const {
    return std::u16string(tq::AsU16((dir_ + L"\\" + name).c_str()));
  }

  // Writes an INI file with CR LF line ends, as 8-bit text or as UTF-16 with a byte-order mark.
  std::u16string WriteProfile(const std::wstring& name, const std::vector<std::u16string>& lines,
                              Encoding encoding) {
    std::u16string text;
    for (const std::u16string& line : lines) {
      text += line + u"\r\n";
    }
    // Binary mode keeps the line ends as written; text mode would turn CR LF into CR CR LF.
    std::ofstream out((dir_ + L"\\" + name).c_str(), std::ios::binary);
    if (encoding == Encoding::kAnsi) {
      // UTF-8 matches the 8-bit code page only for ASCII, so profile lines written this way should
      // stay within ASCII.
      out << tq::ToUtf8(text);
    } else {
      // The bytes FF FE mark the file as UTF-16 with the low byte first, so the letter E (0x0045)
      // follows as 45 00.
      out << "\xFF\xFE";
      for (char16_t c : text) {
        out.put(static_cast<char>(c & 0xFF));
        out.put(static_cast<char>(c >> 8));
      }
    }
    return Path(name);
  }

  void CreateModule(const std::wstring& name) {
    // The lookup tests only whether the file exists and does not load it, so two bytes are enough.
    std::ofstream out((dir_ + L"\\" + name).c_str(), std::ios::binary);
    out << "MZ";
  }

  // Lists the module names the table of cases creates. A new name used there must be added here,
  // or its file would stay behind and change the cases that follow.
  void RemoveModules() {
    for (const wchar_t* name :
         {L"TQRESENG.DLL", L"TQRESDEU.DLL", L"TQRESJPN.DLL", L"TQRESKOR.DLL"}) {
      DeleteFileW((dir_ + L"\\" + name).c_str());
    }
  }

  std::wstring dir_;
};

// A profile whose "Language" section holds `entries` ("NAME=primary,sub"), each listed section
// naming the module "TQRES<NAME>.DLL".
std::vector<std::u16string> LanguageProfile(const std::vector<std::u16string>& entries) {
  // The entry "DEU=07,01" gives a line in the "Language" section and a section [DEU] with
  // ResDll=TQRESDEU.DLL. The model section in front shows that other sections do not disturb the
  // reading.
  std::vector<std::u16string> lines = {u"[KX-1000]", u"BmpDll=TQBMP.DLL", u"", u"[Language]"};
  lines.insert(lines.end(), entries.begin(), entries.end());
  for (const std::u16string& entry : entries) {
    const std::u16string name = entry.substr(0, entry.find(u'='));
    lines.push_back(u"[" + name + u"]");
    lines.push_back(u"ResDll=TQRES" + name + u".DLL");
  }
  return lines;
}

// What ReadResDllName answers: the module name, or "-1".
std::u16string ResDllFor(std::u16string_view profile, std::uint16_t language) {
  // Besides the result code, this checks that a failed lookup leaves the name empty.
  tq::Text260 name;
  const int result = ReadResDllName(profile, language, name);
  if (result != 0) {
    EXPECT_EQ(result, -1);
    EXPECT_TRUE(name.Empty());
    return u"-1";
  }
  return name.Str();
}

TEST_F(LanguageResourceTest, ChoosesUserLanguageThenEnglishThenFirstPresentModule) {
  const std::vector<std::u16string> listed = {u"ENG=09,01", u"DEU=07,01", u"JPN=11,01",
                                              u"KOR=12,01"};
  const std::vector<std::u16string> noEnglish = {u"DEU=07,01", u"JPN=11,01"};
  const std::vector<std::wstring> shipped = {L"TQRESENG.DLL", L"TQRESDEU.DLL", L"TQRESJPN.DLL"};
  struct Case {
    const char* what;
    // A reference to one of the lists above, which must therefore outlive the cases.
    const std::vector<std::u16string>& entries;
    std::uint16_t language;
    std::vector<std::wstring> present;
    std::u16string_view expected;
  };
  // An entry gives the primary language and the sublanguage in hexadecimal, and the identifier is
  // the sublanguage times 0x400 plus the primary language: 07,01 is 0x0407. Swiss German, 0x0807,
  // is 07,02, so it matches "DEU" by the primary language alone.
  const Case cases[] = {
      {"English user", listed, 0x0409, shipped, u"TQRESENG.DLL"},
      {"German user", listed, 0x0407, shipped, u"TQRESDEU.DLL"},
      {"Japanese user", listed, 0x0411, shipped, u"TQRESJPN.DLL"},
      {"Swiss German user takes the German entry", listed, 0x0807, shipped, u"TQRESDEU.DLL"},
      {"unlisted language takes English", listed, 0x041F, shipped, u"TQRESENG.DLL"},
      {"listed language without its module takes English", listed, 0x0412, shipped,
       u"TQRESENG.DLL"},
      {"user's module missing takes English",
       listed,
       0x0407,
       {L"TQRESENG.DLL", L"TQRESJPN.DLL"},
       u"TQRESENG.DLL"},
      {"user's and English module missing take the first present",
       listed,
       0x0407,
       {L"TQRESJPN.DLL", L"TQRESKOR.DLL"},
       u"TQRESJPN.DLL"},
      {"English not listed", noEnglish, 0x0407, {L"TQRESJPN.DLL"}, u"TQRESJPN.DLL"},
      {"all modules missing", listed, 0x0409, {}, u"-1"},
  };
  // Runs on across both encodings, so the ten cases use case1.dat to case20.dat and no name comes
  // twice.
  int fileNumber = 0;
  for (const Encoding encoding : {Encoding::kAnsi, Encoding::kUtf16}) {
    for (const Case& c : cases) {
      const std::u16string profile = WriteProfile(L"case" + std::to_wstring(++fileNumber) + L".dat",
                                                  LanguageProfile(c.entries), encoding);
      // Clears the modules of the case before, so that just the ones listed for this case are
      // present.
      RemoveModules();
      for (const std::wstring& module : c.present) {
        CreateModule(module);
      }
      EXPECT_EQ(ResDllFor(profile, c.language), c.expected)
          << c.what << (encoding == Encoding::kAnsi ? " (8-bit profile)" : " (UTF-16 profile)");
    }
  }
}

TEST_F(LanguageResourceTest, LongLanguageSectionIsReadWhole) {
  // Forty entries that match nothing before the one whose module is present: about 400
  // characters, so the section buffer has to grow twice.
  std::vector<std::u16string> entries;
  // An entry such as "X10=1F,01" takes nine characters and a terminator, so forty of them and the
  // last entry make 410 characters. The buffer holds 130, 260, 390 and then 520 characters before
  // the text fits.
  for (int i = 0; i < 40; ++i) {
    entries.push_back(u"X" + tq::ToDecimal(10 + i) + u"=1F,01");
  }
  entries.push_back(u"JPN=11,01");
  const std::u16string profile =
      WriteProfile(L"long.dat", LanguageProfile(entries), Encoding::kAnsi);
  CreateModule(L"TQRESJPN.DLL");

  tq::Text260 section;
  ASSERT_TRUE(FindLanguageSection(profile, 0x0411, section));
  EXPECT_EQ(section.View(), u"JPN");
  // This search passes over the forty earlier entries because their modules, such as TQRESX10.DLL,
  // do not exist.
  ASSERT_TRUE(FindAnyLanguageSection(profile, section));
  EXPECT_EQ(section.View(), u"JPN");
  // Neither German nor English is listed here. SelectLanguageSection gives up when
  // FindLanguageSection fails, so that call has to answer with some entry even for an unlisted
  // language before the search for any present module is reached.
  EXPECT_EQ(ResDllFor(profile, 0x0407), u"TQRESJPN.DLL");
}

TEST_F(LanguageResourceTest, NoListedLanguageSelectsNothing) {
  // The module exists and both written profiles have an [ENG] section naming it, so the missing
  // listing alone makes the lookups fail.
  CreateModule(L"TQRESENG.DLL");
  const std::u16string withoutSection = WriteProfile(
      L"nolang.dat", {u"[KX-1000]", u"BmpDll=TQBMP.DLL", u"[ENG]", u"ResDll=TQRESENG.DLL"},
      Encoding::kAnsi);
  const std::u16string emptySection = WriteProfile(
      L"emptylang.dat", {u"[Language]", u"[ENG]", u"ResDll=TQRESENG.DLL"}, Encoding::kAnsi);
  for (const std::u16string& profile :
       {withoutSection, emptySection, Path(L"missing.dat"), std::u16string()}) {
    tq::Text260 section;
    EXPECT_FALSE(FindLanguageSection(profile, 0x0409, section)) << tq::ToUtf8(profile);
    EXPECT_FALSE(FindAnyLanguageSection(profile, section)) << tq::ToUtf8(profile);
    EXPECT_FALSE(SelectLanguageSection(profile, 0x0409, section)) << tq::ToUtf8(profile);
    EXPECT_TRUE(section.Empty());
    EXPECT_EQ(ResDllFor(profile, 0x0409), u"-1") << tq::ToUtf8(profile);
  }
}

TEST_F(LanguageResourceTest, ListedSectionWithoutResDllCountsAsMissingModule) {
  const std::u16string profile =
      WriteProfile(L"noresdll.dat",
                   {u"[Language]", u"DEU=07,01", u"ENG=09,01", u"[DEU]", u"Other=TQRESDEU.DLL",
                    u"[ENG]", u"ResDll=TQRESENG.DLL"},
                   Encoding::kAnsi);
  // The German module file is there, but its section names it under another key, so the lookup
  // stops at the empty "ResDll" value and goes on to English.
  CreateModule(L"TQRESDEU.DLL");
  CreateModule(L"TQRESENG.DLL");
  EXPECT_EQ(ResDllFor(profile, 0x0407), u"TQRESENG.DLL");
}

TEST_F(LanguageResourceTest, ModulePresenceIsTestedInTheProfilesDirectory) {
  CreateModule(L"TQRESENG.DLL");
  ASSERT_TRUE(CreateDirectoryW((dir_ + L"\\sub").c_str(), nullptr));
  const std::u16string profile = Path(L"TQKXPROF.DAT");
  // The slash is tried only when the path has no backslash, so all the separators have to be
  // replaced to reach that branch.
  std::u16string slashed = profile;
  for (char16_t& c : slashed) {
    c = c == u'\\' ? u'/' : c;
  }
  // The module lies in the current directory too, where a bare profile name must not look.
  ASSERT_TRUE(SetCurrentDirectoryW(dir_.c_str()));
  // With 260 characters the name alone is too long for the joined path, even before the directory
  // is added.
  const std::u16string tooLong(260, u'A');
  struct Case {
    const char* what;
    // The views point into tooLong, profile and slashed, which must stay unchanged while the cases
    // run.
    std::u16string_view module;
    std::u16string_view profile;
    bool present;
  };
  const Case cases[] = {
      {"module beside the profile", u"TQRESENG.DLL", profile, true},
      {"other letter case", u"tqreseng.dll", profile, true},
      {"module missing", u"TQRESDEU.DLL", profile, false},
      {"empty module name", u"", profile, false},
      {"path too long", tooLong, profile, false},
      {"profile path with slashes only", u"TQRESENG.DLL", slashed, true},
      {"bare profile name", u"TQRESENG.DLL", u"TQKXPROF.DAT", false},
      {"empty profile path", u"TQRESENG.DLL", u"", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsResDllPresent(c.module, c.profile), c.present) << c.what;
  }
}

TEST_F(LanguageResourceTest, FileExistsForFilesAndDirectories) {
  CreateModule(L"TQRESENG.DLL");
  ASSERT_TRUE(CreateDirectoryW((dir_ + L"\\sub").c_str(), nullptr));
  EXPECT_TRUE(IsFileExist(Path(L"TQRESENG.DLL")));
  // A directory counts as existing because the search looks for an entry of that name and does not
  // test its kind.
  EXPECT_TRUE(IsFileExist(Path(L"sub")));
  EXPECT_FALSE(IsFileExist(Path(L"TQRESDEU.DLL")));
  EXPECT_FALSE(IsFileExist(u""));
  // Read as a terminated string, this path would end at the NUL and name the module that does
  // exist, so the answer is false only because embedded NULs are refused.
  EXPECT_FALSE(IsFileExist(Path(L"TQRESENG.DLL") + u'\0' + u"x"));
}

}  // namespace
