#include "driver/language_resource_win.h"

#include <windows.h>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "base/log.h"
#include "base/path_text.h"
#include "base/wide_text_win.h"
#include "driver/file_exists_win.h"
#include "driver/language_section.h"

namespace {

// Nothing when the section does not fit the largest buffer or one cannot be had. A missing section
// reads as empty text.
std::optional<tq::SectionText> ReadLanguageSectionText(const tq::Text260& profile) {
  return tq::ReadWholeSection([&profile](char16_t* buffer, std::uint32_t capacity) {
    return static_cast<std::uint32_t>(GetPrivateProfileSectionW(
        L"Language", tq::AsWide(buffer), capacity, tq::AsWide(profile.CStr())));
  });
}

// A profile's listed languages. The entries point into the section text held beside them.
struct LanguageList {
  tq::Text260 profile;
  tq::SectionText section;
  std::vector<tq::LanguageEntry> entries;
};

// False when the profile path does not fit or the section cannot be read.
bool ReadLanguageList(std::u16string_view profilePath, LanguageList& list) {
  if (!list.profile.Assign(profilePath)) {
    return false;
  }
  std::optional<tq::SectionText> section = ReadLanguageSectionText(list.profile);
  if (!section) {
    return false;
  }
  list.section = std::move(*section);
  list.entries = tq::SplitLanguageSection(list.section.text);
  return true;
}

// "ResDll" of a section. False when nothing was read or the value fills the whole buffer (it may
// have been cut short).
bool ReadResDllValue(const tq::Text260& profile, std::u16string_view sectionName,
                     tq::Text260& name) {
  name.Clear();
  tq::Text260 section;
  if (!section.Assign(sectionName)) {
    return false;
  }
  const DWORD length = GetPrivateProfileStringW(tq::AsWide(section.CStr()), L"ResDll", L"",
                                                tq::AsWide(name.WritableData()),
                                                tq::Text260::kCapacity, tq::AsWide(profile.CStr()));
  name.SyncLength();
  if (length == 0 || length >= tq::Text260::kMaxLength) {
    name.Clear();
    return false;
  }
  return true;
}

// The section's module is named and present beside the profile.
bool SectionModulePresent(const tq::Text260& profile, std::u16string_view sectionName) {
  tq::Text260 module;
  return ReadResDllValue(profile, sectionName, module) &&
         IsResDllPresent(module.View(), profile.View());
}

}  // namespace

int ReadResDllName(std::u16string_view profilePath, tq::Text260& name) {
  return ReadResDllName(profilePath, GetUserDefaultLangID(), name);
}

int ReadResDllName(std::u16string_view profilePath, std::uint16_t userLanguage, tq::Text260& name) {
  LogWrite(u"ReadResDllName");
  name.Clear();
  tq::Text260 profile;
  tq::Text260 section;
  if (!profile.Assign(profilePath) || !SelectLanguageSection(profilePath, userLanguage, section)) {
    return -1;
  }
  if (!ReadResDllValue(profile, section.View(), name)) {
    return -1;
  }
  LogWriteStr(u"ReadResDllName : ResDll", name.CStr());
  return 0;
}

bool SelectLanguageSection(std::u16string_view profilePath, tq::Text260& section) {
  return SelectLanguageSection(profilePath, GetUserDefaultLangID(), section);
}

bool SelectLanguageSection(std::u16string_view profilePath, std::uint16_t userLanguage,
                           tq::Text260& section) {
  LogWrite(u"SelectLanguageSection");
  LogWriteInt(u"SelectLanguageSection : language", userLanguage);
  section.Clear();
  tq::Text260 profile;
  if (profilePath.empty() || !profile.Assign(profilePath)) {
    return false;
  }
  for (const std::uint16_t language : {userLanguage, kLanguageUsEnglish}) {
    tq::Text260 candidate;
    if (!FindLanguageSection(profilePath, language, candidate)) {
      return false;
    }
    if (SectionModulePresent(profile, candidate.View())) {
      section.Assign(candidate.View());
      LogWriteStr(u"SelectLanguageSection : section", section.CStr());
      return true;
    }
  }
  if (!FindAnyLanguageSection(profilePath, section)) {
    return false;
  }
  LogWriteStr(u"SelectLanguageSection : section", section.CStr());
  return true;
}

bool FindLanguageSection(std::u16string_view profilePath, std::uint16_t languageId,
                         tq::Text260& section) {
  LogWrite(u"FindLanguageSection");
  section.Clear();
  LanguageList list;
  if (!ReadLanguageList(profilePath, list)) {
    return false;
  }
  const std::optional<std::size_t> chosen = tq::ChooseLanguageEntry(list.entries, languageId);
  return chosen && section.Assign(list.entries[*chosen].sectionName);
}

bool FindAnyLanguageSection(std::u16string_view profilePath, tq::Text260& section) {
  LogWrite(u"FindAnyLanguageSection");
  section.Clear();
  LanguageList list;
  if (!ReadLanguageList(profilePath, list)) {
    return false;
  }
  for (const tq::LanguageEntry& entry : list.entries) {
    if (SectionModulePresent(list.profile, entry.sectionName)) {
      return section.Assign(entry.sectionName);
    }
  }
  return false;
}

bool IsResDllPresent(std::u16string_view moduleName, std::u16string_view profilePath) {
  LogWrite(u"IsResDllPresent");
  if (moduleName.empty()) {
    return false;
  }
  // A profile path without a backslash has its directory up to the last slash, when it has one.
  char16_t separator = u'\\';
  std::optional<std::u16string_view> directory = tq::DirectoryOf(profilePath, separator);
  if (!directory) {
    separator = u'/';
    directory = tq::DirectoryOf(profilePath, separator);
  }
  if (!directory) {
    return false;
  }
  tq::Text260 path;
  if (!path.AssignJoined({*directory, std::u16string_view(&separator, 1), moduleName})) {
    return false;
  }
  return IsFileExist(path.View());
}
