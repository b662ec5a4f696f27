// The registry verbs against Wine's registry: keys opened and created as owners, whether one
// exists, values of every type read as text into 260 bytes or as a 4-byte number, and written.
#include <windows.h>

#include "base/registry_win.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/text_util.h"
#include "base/unique_handle_win.h"

namespace tq {
namespace {

// Lives under the current user's hive and is removed before and after every test.
constexpr wchar_t kKey[] = L"Software\\TQ Registry Test";

// The bytes of TEXT as the registry stores them, two per character. The zero fill supplies the
// terminator: "abc" gives 8 bytes with it and 6 without.
std::vector<BYTE> Bytes(std::u16string_view text, bool terminated) {
  std::vector<BYTE> bytes((text.size() + (terminated ? 1 : 0)) * 2, 0);
  std::memcpy(bytes.data(), text.data(), text.size() * 2);
  return bytes;
}

// Gives every test an empty key of its own, open in key_, with Set to fill the one value the
// tables read back.
class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Clears what an interrupted run may have left. The result is ignored, since normally there is
    // nothing to delete.
    RegDeleteTreeW(HKEY_CURRENT_USER, kKey);
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              key_.Put(), nullptr),
              ERROR_SUCCESS);
  }
  void TearDown() override {
    // Closed before the deletion, because a deleted key lingers until its last handle is closed.
    key_.Reset();
    RegDeleteTreeW(HKEY_CURRENT_USER, kKey);
  }
  // Writes under the same name each time, so a table case replaces the value of the case before
  // it.
  void Set(DWORD type, const std::vector<BYTE>& data) {
    ASSERT_EQ(
        RegSetValueExW(key_.Get(), L"Value", 0, type, data.data(), static_cast<DWORD>(data.size())),
        ERROR_SUCCESS);
  }

  UniqueKey key_;
};

TEST_F(RegistryTest, TextOfAtMost129CharactersWhateverTheType) {
  // The longest text that fits: 129 characters and the terminator make 130 units, exactly 260
  // bytes. One character more makes 262 bytes and the query fails; the same 130 characters without
  // a terminator fit, but no NUL is found.
  const std::u16string longest(129, u'x');
  struct Case {
    const char* what;
    DWORD type;
    std::vector<BYTE> data;
    std::u16string text;  // the fallback "-" when the read fails
  };
  const Case cases[] = {
      {"string", REG_SZ, Bytes(u"C:\\TQ\\TQCOMP.EXE /MENU", true), u"C:\\TQ\\TQCOMP.EXE /MENU"},
      {"expandable string", REG_EXPAND_SZ, Bytes(u"%TEMP%", true), u"%TEMP%"},
      {"text without terminator", REG_SZ, Bytes(u"abc", false), u"abc"},
      {"up to the first NUL", REG_MULTI_SZ, Bytes(std::u16string_view(u"one\0two", 7), true),
       u"one"},
      {"a number as text", REG_DWORD, {0x41, 0x00, 0x42, 0x00}, u"AB"},
      {"129 characters and the terminator", REG_SZ, Bytes(longest, true), longest},
      {"130 characters and the terminator", REG_SZ, Bytes(longest + u"y", true), u"-"},
      {"260 bytes without terminator", REG_BINARY, Bytes(longest + u"y", false), u"-"},
      {"empty", REG_SZ, Bytes(u"", true), u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Set(c.type, c.data);
    EXPECT_EQ(ToUtf8(ReadRegString(key_.Get(), u"Value", u"-")), ToUtf8(c.text));
  }
  EXPECT_EQ(ReadRegString(key_.Get(), u"Missing", u"fallback"), u"fallback");
  EXPECT_EQ(ReadRegString(key_.Get(), u"Missing"), u"");
}

// The bytes are taken as they lie, not parsed: the string "1" yields 0x31, its character code.
TEST_F(RegistryTest, NumberOfFourBytesWhateverTheType) {
  struct Case {
    const char* what;
    DWORD type;
    std::vector<BYTE> data;
    bool read;
    std::uint32_t value;  // starts as 0xAAAAAAAA
  };
  const Case cases[] = {
      {"double word", REG_DWORD, {0x02, 0x00, 0x00, 0x00}, true, 2},
      {"all bits", REG_DWORD, {0xFF, 0xFF, 0xFF, 0xFF}, true, 0xFFFFFFFF},
      {"one-character string", REG_SZ, {0x31, 0x00, 0x00, 0x00}, true, 0x31},
      // A shorter value replaces only the bytes it has.
      {"two bytes", REG_BINARY, {0x01, 0x00}, true, 0xAAAA0001},
      {"eight bytes", REG_BINARY, {1, 0, 0, 0, 0, 0, 0, 0}, false, 0xAAAAAAAA},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Set(c.type, c.data);
    // Set afresh for each case, so that bytes the read left alone show up as 0xAA.
    std::uint32_t value = 0xAAAAAAAA;
    EXPECT_EQ(ReadRegNumber(key_.Get(), u"Value", value), c.read);
    EXPECT_EQ(value, c.value);
  }
  // A missing value must leave the caller's default standing.
  std::uint32_t value = 7;
  EXPECT_FALSE(ReadRegNumber(key_.Get(), u"Missing", value));
  EXPECT_EQ(value, 7u);
}

// A key opens only where it exists; creating opens one that exists and says so; what is written
// as a number or a text reads back as written, and the types are the registry's own.
TEST_F(RegistryTest, KeysOpenedAndCreatedValuesWritten) {
  const std::u16string path = u"Software\\TQ Registry Test";
  const std::u16string child = path + u"\\Child\\Grandchild";
  EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, path));
  EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, child));
  EXPECT_FALSE(OpenKey(HKEY_CURRENT_USER, child));

  bool existed = true;
  const UniqueKey made = CreateKey(HKEY_CURRENT_USER, child, KEY_ALL_ACCESS, &existed);
  ASSERT_TRUE(made);
  EXPECT_FALSE(existed);
  EXPECT_TRUE(CreateKey(HKEY_CURRENT_USER, child, KEY_READ, &existed));
  EXPECT_TRUE(existed);

  ASSERT_TRUE(WriteRegNumber(made.Get(), u"Number", 0x01020304));
  ASSERT_TRUE(WriteRegString(made.Get(), u"Text", u"C:\\TQ\\TQCOMP.EXE"));
  const UniqueKey read = OpenKey(HKEY_CURRENT_USER, child);
  ASSERT_TRUE(read);
  std::uint32_t number = 0;
  EXPECT_TRUE(ReadRegNumber(read.Get(), u"Number", number));
  EXPECT_EQ(number, 0x01020304u);
  EXPECT_EQ(ReadRegString(read.Get(), u"Text"), u"C:\\TQ\\TQCOMP.EXE");
  BYTE bytes[64] = {};
  DWORD type = REG_NONE;
  DWORD size = 0;
  ASSERT_TRUE(QueryRegValue(read.Get(), u"Number", bytes, type, size));
  EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
  ASSERT_TRUE(QueryRegValue(read.Get(), u"Text", bytes, type, size));
  EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
  EXPECT_EQ(size, 17u * sizeof(char16_t));  // the text and its terminator

  // A key opened only for reading takes no write.
  EXPECT_FALSE(WriteRegNumber(read.Get(), u"Number", 1));
}

}  // namespace
}  // namespace tq
