/*
 * Checks DirectoryOf with a table of paths and separators. The cases keep an empty directory, as
 * in "\TQKXDRV.DLL", apart from no directory at all, and show that "/" counts only when it is
 * passed as the separator.
 */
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

}  // namespace
}  // namespace tq
