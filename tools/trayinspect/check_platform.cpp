// The native build: the driver's files read through the standard library, profiles through
// IniText, the language chosen for US English, and no modules opened.
#include "check_platform.h"

#include <filesystem>
#include <map>
#include <memory>

#include "base/file_bytes.h"
#include "base/path_text.h"
#include "base/text_util.h"
#include "driver/language_section.h"
#include "ini_text.h"

namespace trayinspect {
namespace {

// A Windows path of the package as a path here: drive Z: is the root, backslashes are slashes.
std::filesystem::path HostPath(std::u16string_view path) {
  // ShownPath converts only paths that begin with Z:\, so "Z:\tmp\pkg" arrives here as "/tmp/pkg".
  // Another path comes back unchanged and only gets its backslashes turned by the loop below:
  // "C:\windows" becomes "C:/windows", which the host reads as a relative name.
  std::u16string host(ShownPath(path));
  for (char16_t& c : host) {
    if (c == u'\\') {
      c = u'/';
    }
  }
  return std::filesystem::path(tq::ToUtf8(host));
}

// Parses each profile once and keeps the result for the life of the process. A file that cannot be
// read is stored as a null entry, so callers must test for null, and a file that appears or
// changes later in the run is not noticed. The cache owns the text and drops nothing, so the
// returned pointer stays valid. The key is the path exactly as spelled.
const IniText* Profile(std::u16string_view path) {
  static std::map<std::u16string, std::unique_ptr<IniText>> cache;
  auto found = cache.find(std::u16string(path));
  if (found == cache.end()) {
    std::string bytes;
    std::unique_ptr<IniText> text;
    if (tq::ReadFileBytes(HostPath(path).u16string(), bytes)) {
      text = std::make_unique<IniText>(bytes);
    }
    found = cache.emplace(std::u16string(path), std::move(text)).first;
  }
  return found->second.get();
}

class NativeDriverFiles final : public tq::DriverFiles {
 public:
  bool Exists(std::u16string_view path) const override {
    std::error_code error;
    // With the error_code overload a failing file test answers false; the other overload would
    // throw.
    return !path.empty() && std::filesystem::exists(HostPath(path), error);
  }
  // Returns the length stored in value. A missing file, section or key gives 0 and an empty value.
  std::size_t ReadProfileString(std::u16string_view file, std::u16string_view section,
                                std::u16string_view key, tq::Text260& value) const override {
    value.Clear();
    const IniText* text = Profile(file);
    const std::optional<std::u16string> found =
        text != nullptr ? text->Value(section, key) : std::nullopt;
    if (!found) {
      return 0;
    }
    // A longer value is cut to what the fixed buffer holds, and the shortened length is what the
    // caller gets.
    value.Assign(std::u16string_view(*found).substr(0, tq::Text260::kMaxLength));
    return value.Length();
  }
  // Returns 0 with the module's bare file name, without its folder, or -1 with an empty name.
  int ReadResDllName(std::u16string_view profilePath, tq::Text260& name) const override {
    // US English stands for the user's language: its module if present, else the first listed
    // language whose module is.
    name.Clear();
    const IniText* text = Profile(profilePath);
    if (text == nullptr) {
      return -1;
    }
    const std::u16string section = text->SectionText(u"Language");
    const std::vector<tq::LanguageEntry> entries = tq::SplitLanguageSection(section);
    auto directory = tq::DirectoryOf(profilePath);
    if (!directory) {
      directory = tq::DirectoryOf(profilePath, u'/');
    }
    // Writes the module's name into the caller's text before testing the file, so a failed test
    // leaves a name behind. That is why the function clears it again before it returns -1.
    const auto present = [&](const tq::LanguageEntry& entry, tq::Text260& module) {
      return ReadProfileString(profilePath, entry.sectionName, u"ResDll", module) != 0 &&
             directory && Exists(std::u16string(*directory) + u"\\" + module.Str());
    };
    const std::optional<std::size_t> chosen = tq::ChooseLanguageEntry(entries, 0x0409);
    if (chosen && present(entries[*chosen], name)) {
      return 0;
    }
    for (const tq::LanguageEntry& entry : entries) {
      if (present(entry, name)) {
        return 0;
      }
    }
    name.Clear();
    return -1;
  }
};

}  // namespace

// Example: "pkg/a.ini" given while the tool runs in "/work" becomes "Z:\work\pkg\a.ini". If the
// path cannot be made absolute, the given text is used behind "Z:".
std::u16string PackagePath(std::u16string_view hostPath) {
  std::error_code error;
  const std::filesystem::path absolute =
      std::filesystem::absolute(std::filesystem::path(tq::ToUtf8(hostPath)), error);
  std::u16string path = u"Z:" + tq::FromUtf8(error ? tq::ToUtf8(hostPath) : absolute.string());
  for (char16_t& c : path) {
    if (c == u'/') {
      c = u'\\';
    }
  }
  return path;
}

std::u16string ShownPath(std::u16string_view packagePath) {
  // The size test comes first, so the three characters read after it exist. The bare "Z:" is too
  // short and is returned as given.
  if (packagePath.size() < 3 || (packagePath[0] != u'Z' && packagePath[0] != u'z') ||
      packagePath[1] != u':' || packagePath[2] != u'\\') {
    return std::u16string(packagePath);
  }
  // Dropping two characters keeps the first backslash, which becomes the root slash: "Z:\tmp"
  // gives "\tmp" and then "/tmp".
  std::u16string path(packagePath.substr(2));
  for (char16_t& c : path) {
    if (c == u'\\') {
      c = u'/';
    }
  }
  return path;
}

// The check keeps plain pointers to these objects, so they are static and outlive it.
void UsePlatform(PackageCheck& check) {
  static const NativeDriverFiles files;
  static const tq::FixedSystemInfo system({tq::kPlatformNt, 6, 1}, u"C:\\windows\\system32");
  check.system = &system;
  check.files = &files;
  // Null tells the checks that modules cannot be opened here; Checker::CheckModules tests for it
  // before asking about menus, icons or exports.
  check.modules = nullptr;
  check.readFile = [](std::u16string_view path, std::string& bytes) {
    return tq::ReadFileBytes(HostPath(path).u16string(), bytes);
  };
  check.readSection = [](std::u16string_view profile, std::u16string_view section) {
    const IniText* text = Profile(profile);
    // An unreadable profile gives the same empty text as a profile without the section.
    return text != nullptr ? text->SectionText(section) : std::u16string();
  };
}

bool CheckInstalledPrinter(const std::u16string&, Findings&) {
  return false;
}

}  // namespace trayinspect
