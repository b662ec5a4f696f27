#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "app/cmd_info.h"
#include "app/cmd_info_snapshot.h"
#include "memory_cmd_environment.h"
#include "base/text_util.h"

namespace tq {
namespace {

struct Switch {
  // What GetSwitch returned: the declared length if a number follows the name, otherwise the count
  // of characters scanned, 0 for none. It can differ from the value's size: /P20 "short" gives 20
  // and an empty value.
  int result;
  std::u16string name;
  std::u16string value;
};

// Every switch of the text, by index, up to the first -1.
std::vector<Switch> SwitchesOf(std::u16string text) {
  tqtest::MemoryCmdEnvironment environment;
  CCmdInfo info(environment);
  info.m_strCmdLine = std::move(text);
  std::vector<Switch> switches;
  Text260 name;
  Text260 value;
  for (int index = 0;; ++index) {
    const int result = info.GetSwitch(index, name, value);
    if (result == -1) {
      EXPECT_TRUE(name.Empty());
      EXPECT_TRUE(value.Empty());
      break;
    }
    switches.push_back({result, name.Str(), value.Str()});
  }
  return switches;
}

// Turns the list into one string, such as [4 EF=HKCU][0 R=], because Switch has no operator== and
// a mismatch then prints readably.
std::string Describe(const std::vector<Switch>& switches) {
  std::string out;
  for (const Switch& s : switches) {
    out += "[" + std::to_string(s.result) + " " + ToUtf8(s.name) + "=" + ToUtf8(s.value) + "]";
  }
  return out;
}

// The longest accepted name has 79 characters and the longest value 259; one more makes the switch
// fail.
const std::u16string k79(79, u'N');
const std::u16string k259(259, u'v');
const std::u16string k260(260, u'v');

TEST(CmdSwitch, Tokenizer) {
  struct Case {
    const char* what;
    std::u16string text;
    std::vector<Switch> expected;
  };
  // Quotes toggle: in /P "a"b" /D "x" the third quote opens a new quoted stretch, so the slash of
  // /D is hidden. A declared length counts characters instead, so /P7 takes a"b/c"d whole. An
  // unquoted number after the name is such a length too: /HWND 12 skips past /R and /I. The NUL
  // case passes its length of 13 because the string would otherwise end at the NUL.
  const Case cases[] = {
      {"empty text", u"", {}},
      {"text without a slash", u"P \"x\"", {}},
      {"quoted value", u"/EF \"HKCU\"", {{4, u"EF", u"HKCU"}}},
      {"value right after the name", u"/P\"Office\"", {{6, u"P", u"Office"}}},
      {"declared length", u"/P12 \"Office Laser\"", {{12, u"P", u"Office Laser"}}},
      {"declared length keeps quotes and slashes",
       u"/P7 \"a\"b/c\"d\" /D \"x\"",
       {{7, u"P", u"a\"b/c\"d"}, {1, u"D", u"x"}}},
      {"without a length a quote ends the value and the rest stays quoted",
       u"/P \"a\"b\" /D \"x\"",
       {{1, u"P", u"a"}}},
      {"a slash inside quotes is part of the value",
       u"/P \"a/b\" /D \"c\"",
       {{3, u"P", u"a/b"}, {1, u"D", u"c"}}},
      {"bare number is read as a declared length", u"/HWND 1234", {{1234, u"HWND", u""}}},
      {"and its length skips the switches after it", u"/HWND 12 /R /I", {{12, u"HWND", u""}}},
      {"quoted number is the value", u"/HWND \"1234\"", {{4, u"HWND", u"1234"}}},
      {"flags one after the other", u"/R /I", {{0, u"R", u""}, {0, u"I", u""}}},
      {"a slash right after a name is passed over", u"/R/I", {{0, u"R", u""}}},
      {"a slash before any quote ends the value scan",
       u"/P /D \"x\"",
       {{0, u"P", u""}, {1, u"D", u"x"}}},
      {"name case is kept", u"/ef \"hklm\"", {{4, u"ef", u"hklm"}}},
      {"tab and carriage return end a name",
       u"/P\t\"x\"\r\n/D\r\"y\"",
       {{1, u"P", u"x"}, {1, u"D", u"y"}}},
      {"line feed ends an open value", u"/P \"ab\ncd\"", {{2, u"P", u"ab"}}},
      {"unterminated value", u"/P \"abc", {{3, u"P", u"abc"}}},
      {"unterminated value at the very end stays empty", u"/P\"abc", {{3, u"P", u""}}},
      {"declared length past the end gives an empty value", u"/P20 \"short\"", {{20, u"P", u""}}},
      {"declared length without a quote after it fails", u"/P3 ab\ncdefgh", {}},
      {"declared length stops at a NUL",
       std::u16string(u"/P5 \"ab\0cdefg", 13),
       {{5, u"P", u"ab"}}},
      {"declared length saturates instead of overflowing",
       u"/P99999999999999999999 \"x\"",
       {{INT_MAX, u"P", u""}}},
      {"name of 79 characters", u"/" + k79 + u" \"v\"", {{1, k79, u"v"}}},
      {"name of 80 characters fails", u"/" + k79 + u"N \"v\" /D \"x\"", {}},
      {"value of 259 characters", u"/P \"" + k259 + u"\"", {{259, u"P", k259}}},
      {"value of 260 characters fails", u"/P \"" + k260 + u"\" /D \"x\"", {}},
      {"declared value of 259 characters", u"/P259 \"" + k259 + u"\"", {{259, u"P", k259}}},
      {"declared value of 260 characters fails", u"/P260 \"" + k260 + u"\"", {}},
      {"byte-order mark before the first switch", u"\uFEFF/P \"x\"", {{1, u"P", u"x"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Describe(SwitchesOf(c.text)), Describe(c.expected));
  }
}

TEST(CmdSwitch, LaterIndexesAreStillFoundAfterAFailingSwitch) {
  // Parse stops at the first -1, but the tokenizer itself counts the failing switch and goes on.
  tqtest::MemoryCmdEnvironment environment;
  CCmdInfo info(environment);
  info.m_strCmdLine = u"/P \"" + k260 + u"\" /D \"x\"";
  Text260 name;
  Text260 value;
  EXPECT_EQ(info.GetSwitch(0, name, value), -1);
  EXPECT_EQ(info.GetSwitch(1, name, value), 1);
  EXPECT_EQ(name, u"D");
  EXPECT_EQ(value, u"x");
  EXPECT_EQ(info.GetSwitch(-1, name, value), -1);
  EXPECT_TRUE(name.Empty());
}

TEST(CmdSwitch, Table) {
  struct Case {
    std::u16string name;
    std::u16string value;
    CmdInfoSnapshot changed;
  };
  const Case cases[] = {
      {u"P", u"v", {{"m_szPrinterName", u"v"}}},
      {u"d", u"v", {{"m_szDriverName", u"v"}}},
      {u"O", u"v", {{"m_szPortName", u"v"}}},
      {u"m", u"v", {{"m_szModelID", u"v"}}},
      {u"R", u"v", {{"m_fRemove", u"1"}}},
      {u"s", u"", {{"m_fOptS", u"1"}}},
      {u"U", u"", {{"m_fOptU", u"1"}}},
      {u"c", u"", {{"m_fOptC", u"1"}}},
      {u"E", u"", {{"m_fOptE", u"1"}}},
      {u"j", u"v", {{"m_szOptJ", u"v"}}},
      {u"tvm", u"v", {{"m_szOptTVM", u"v"}}},
      {u"I", u"", {{"m_fIconInstall", u"1"}}},
      {u"EF", u"HKCU", {{"m_IconFrom", u"1"}}},
      {u"ef", u"hklm", {{"m_IconFrom", u"2"}}},
      {u"EF", u"HKCR", {}},
      {u"EF", u"", {}},
      {u"HWND", u"1234", {{"m_nOptHWND", u"1234"}}},
      {u"hwnd", u" \t-42x7", {{"m_nOptHWND", u"-42"}}},
      {u"HWND", u"+7", {{"m_nOptHWND", u"7"}}},
      {u"HWND", u"abc", {}},
      {u"HWND", u"99999999999", {{"m_nOptHWND", u"2147483647"}}},
      {u"HWND", u"-99999999999", {{"m_nOptHWND", u"-2147483648"}}},
      {u"SPL", u"", {{"m_fOptSPL", u"1"}}},
      {u"dp", u"", {{"m_fOptDP", u"1"}}},
      {u"A", u"", {{"m_fOptA", u"1"}}},
      {u"T", u"v", {{"m_szOptT", u"v"}}},
      {u"l", u"v", {{"m_szOptL", u"v"}}},
      {u"N", u"v", {{"m_szOptN", u"v"}}},
      {u"Ic", u"v", {{"m_szOptIC", u"v"}}},
      {u"PPOP", u"", {{"m_fOptPPOP", u"1"}}},
      {u"x", u"v", {{"m_szOptX", u"v"}}},
      {u"PS", u"v", {{"m_szOptPS", u"v"}}},
      {u"bsr", u"", {{"m_fOptBSR", u"1"}}},
      {u"RP", u"v", {{"m_szOptRP", u"v"}}},
      {u"TD", u"", {{"m_fOptTD", u"1"}}},
      // Parse handles FU itself; unknown names change nothing.
      {u"FU", u"v", {}},
      {u"PX", u"v", {}},
      {u"", u"v", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ToUtf8(c.name + u"=" + c.value));
    tqtest::MemoryCmdEnvironment environment;
    CCmdInfo info(environment);
    const CmdInfoSnapshot before = SnapshotOf(info);
    info.ApplySwitch(c.name, c.value);
    EXPECT_EQ(ChangedFields(before, SnapshotOf(info)), c.changed);
  }
}

TEST(CmdSwitch, LaterSwitchOverwritesAndResetKeepsTheText) {
  tqtest::MemoryCmdEnvironment environment;
  CCmdInfo info(environment);
  const CmdInfoSnapshot start = SnapshotOf(info);
  info.m_strCmdLine = u"/P \"first\" /EF \"HKLM\" /R /P \"second\" /EF \"HKCU\" /O \"LPT1:\"";
  ASSERT_EQ(info.Parse(), 1);
  EXPECT_EQ(info.m_szPrinterName, u"second");
  EXPECT_EQ(info.m_IconFrom, 1);
  EXPECT_EQ(info.m_fRemove, 1);

  info.Reset();
  CmdInfoSnapshot expected = start;
  expected["m_strCmdLine"] = info.m_strCmdLine;
  EXPECT_EQ(SnapshotOf(info), expected);
}

}  // namespace
}  // namespace tq
