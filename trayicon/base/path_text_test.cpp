#include "base/path_text.h"

#include <gtest/gtest.h>

#include <string>

namespace tq {
namespace {

TEST(DirectoryOf, EverythingBeforeTheLastSeparatorOrNone) {
  const struct {
    std::u16string_view path;
    char16_t separator;
    std::optional<std::u16string_view> directory;
  } cases[] = {
      {u"C:\\drv\\x64\\TQKXDRV.DLL", u'\\', u"C:\\drv\\x64"},
      {u"C:\\drv\\", u'\\', u"C:\\drv"},
      {u"\\TQKXDRV.DLL", u'\\', u""},
      {u"TQKXDRV.DLL", u'\\', std::nullopt},
      {u"", u'\\', std::nullopt},
      {u"C:/drv/TQKXPROF.DAT", u'\\', std::nullopt},
      {u"C:/drv/TQKXPROF.DAT", u'/', u"C:/drv"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.path.begin(), c.path.end()));
    EXPECT_EQ(DirectoryOf(c.path, c.separator), c.directory);
  }
}

TEST(IsAbsolutePath, OnlyADriveWithItsRootOrAShareNamesOnePlace) {
  const struct {
    std::u16string_view path;
    bool absolute;
  } cases[] = {
      {u"C:\\drv\\TQPRN.DLL", true},
      {u"c:/drv/TQPRN.DLL", true},
      {u"\\\\server\\share\\TQPRN.DLL", true},
      {u"\\\\?\\C:\\drv\\TQPRN.DLL", true},
      {u".TQPRN.DLL", false},  // no install directory: "." and the file name
      {u"TQPRN.DLL", false},
      {u".\\TQPRN.DLL", false},
      {u"..\\drv\\TQPRN.DLL", false},
      {u"\\drv\\TQPRN.DLL", false},  // the current drive's root
      {u"C:TQPRN.DLL", false},       // the drive's current directory
      {u"C:", false},
      {u"1:\\drv\\TQPRN.DLL", false},
      {u"\\\\", false},
      {u"\\\\\\share", false},
      {u"", false},
      {std::u16string_view(u"C:\\drv\0\\TQPRN.DLL", 14), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.path.begin(), c.path.end()));
    EXPECT_EQ(IsAbsolutePath(c.path), c.absolute);
  }
}

}  // namespace
}  // namespace tq
