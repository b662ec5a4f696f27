// The comparison of printer, port and target names, in the ordinary session and again in one of a
// Turkish user (base_win_tests_turkish), whose language's own rules pair "I" with "ı" and "İ" with
// "i".
#include <windows.h>

#include "base/same_name_win.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The locale the run is for (TQ_EXPECT_LOCALE), empty when it is not set.
std::wstring ExpectedLocale() {
  wchar_t value[LOCALE_NAME_MAX_LENGTH] = {};
  const DWORD length = GetEnvironmentVariableW(L"TQ_EXPECT_LOCALE", value, LOCALE_NAME_MAX_LENGTH);
  return length > 0 && length < LOCALE_NAME_MAX_LENGTH ? std::wstring(value, length)
                                                       : std::wstring();
}

TEST(SameName, NamesAreTheSameOnlyUnitForUnitIgnoringCase) {
  if (const std::wstring expected = ExpectedLocale(); !expected.empty()) {
    wchar_t user[LOCALE_NAME_MAX_LENGTH] = {};
    ASSERT_GT(GetUserDefaultLocaleName(user, LOCALE_NAME_MAX_LENGTH), 0);
    ASSERT_EQ(std::wstring(user), expected) << "the session's user is not of the run's locale";
  }
  const struct {
    const char* what;
    std::u16string a;
    std::u16string b;
    bool same;
  } cases[] = {
      {"letter case", u"Office KX", u"OFFICE kx", true},
      {"the spooler's I and i, whatever the user's language", u"PRINTER I", u"printer i", true},
      {"letters beyond ASCII in other case", u"B\u00dcRO \u0414\u0420\u0423\u0413",
       u"b\u00fcro \u0434\u0440\u0443\u0433", true},
      {"both empty", u"", u"", true},
      {"one empty", u"Office KX", u"", false},
      {"another name", u"Office KX", u"Office KY", false},
      {"a prefix", u"Office", u"Office KX", false},
      {"dotless i is not i", u"Pr\u0131nter", u"Printer", false},
      {"dotted capital I is not I", u"PR\u0130NTER", u"PRINTER", false},
      // Names a comparison by language takes as one, and the spooler keeps apart.
      {"an accent composed or combining", u"Caf\u00e9 KX", u"Cafe\u0301 KX", false},
      {"a soft hyphen", u"Office\u00adKX", u"OfficeKX", false},
      {"sharp s and double s", u"Stra\u00dfe", u"STRASSE", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(tq::SameName(c.a, c.b), c.same);
    EXPECT_EQ(tq::SameName(c.b, c.a), c.same);
  }
}

}  // namespace
