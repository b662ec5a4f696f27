#include "frame/instance_table.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "base/text_util.h"

namespace {

constexpr std::uint64_t kClaimed = ~std::uint64_t{0};
constexpr char16_t kEndMark = 0x00FF;

// The table in a byte vector. Its own accessors use the layout's literal offsets, so that they
// check the code under test rather than share its arithmetic.
class FakeTable : public tq::MapTableAccess {
 public:
  FakeTable() : bytes(533000, 0) { PutUnit(0, 0, kEndMark); }

  std::span<std::uint8_t> MapThrough(int lastRecord) override {
    EXPECT_FALSE(mapped_) << "a second view while one is open";
    EXPECT_GE(lastRecord, 0);
    EXPECT_LT(lastRecord, 500);
    if (lastRecord >= failFrom) {
      return {};
    }
    mapped_ = true;
    std::size_t size = static_cast<std::size_t>(lastRecord + 1) * 1066;
    if (lastRecord >= shortFrom) {
      --size;
    }
    return {bytes.data(), size};
  }
  void Unmap() override {
    EXPECT_TRUE(mapped_);
    mapped_ = false;
  }
  bool ServesPrinter(std::uint64_t window, std::u16string_view printerKey) const override {
    EXPECT_NE(window, kClaimed) << "a claim is not a window to ask about";
    const auto found = live.find(window);
    return found != live.end() && NamesEqual(found->second, printerKey);
  }
  bool NamesEqual(std::u16string_view a, std::u16string_view b) const override {
    return tq::EqualsIgnoreAsciiCase(a, b);
  }

  bool Mapped() const { return mapped_; }

  void PutUnit(int k, std::size_t unit, char16_t value) {
    const std::size_t at = static_cast<std::size_t>(k) * 1066 + 2 * unit;
    bytes[at] = static_cast<std::uint8_t>(value & 0xFF);
    bytes[at + 1] = static_cast<std::uint8_t>(value >> 8);
  }
  char16_t Unit(int k, std::size_t unit) const {
    const std::size_t at = static_cast<std::size_t>(k) * 1066 + 2 * unit;
    return static_cast<char16_t>(bytes[at] | (bytes[at + 1] << 8));
  }
  void PutName(int k, std::u16string_view name) {
    for (std::size_t i = 0; i < name.size(); ++i) {
      PutUnit(k, i, name[i]);
    }
    PutUnit(k, name.size(), 0);
  }
  std::u16string Name(int k) const {
    std::u16string name;
    for (std::size_t i = 0; i < 520 && Unit(k, i) != 0; ++i) {
      name.push_back(Unit(k, i));
    }
    return name;
  }
  std::size_t WindowAt(int k, int slot) const {
    return static_cast<std::size_t>(k) * 1066 + 1042 + 8 * static_cast<std::size_t>(slot);
  }
  void PutWindow(int k, int slot, std::uint64_t window) {
    for (int i = 0; i < 8; ++i) {
      bytes[WindowAt(k, slot) + static_cast<std::size_t>(i)] =
          static_cast<std::uint8_t>(window >> (8 * i));
    }
  }
  std::uint64_t Window(int k, int slot) const {
    std::uint64_t window = 0;
    for (int i = 7; i >= 0; --i) {
      window = (window << 8) | bytes[WindowAt(k, slot) + static_cast<std::size_t>(i)];
    }
    return window;
  }
  void PutReserved(int k, std::uint16_t value) {
    bytes[static_cast<std::size_t>(k) * 1066 + 1040] = static_cast<std::uint8_t>(value & 0xFF);
    bytes[static_cast<std::size_t>(k) * 1066 + 1041] = static_cast<std::uint8_t>(value >> 8);
  }
  std::uint16_t Reserved(int k) const {
    const std::size_t at = static_cast<std::size_t>(k) * 1066 + 1040;
    return static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
  }

  // Records 0..count-1 used by printers "P0", "P1", ... with live windows; the end mark behind
  // them (none when they fill the table).
  void Fill(int count) {
    for (int k = 0; k < count; ++k) {
      PutName(k, u"P" + tq::ToDecimal(k));
      PutWindow(k, 2, 0x1000u + static_cast<std::uint64_t>(k));
      live[0x1000u + static_cast<std::uint64_t>(k)] = Name(k);
    }
    if (count < 500) {
      PutUnit(count, 0, kEndMark);
    }
  }

  std::vector<std::uint8_t> bytes;
  // The live frame windows of our instances, and the printer each serves.
  std::map<std::uint64_t, std::u16string> live;
  int failFrom = 500;
  int shortFrom = 500;

 private:
  bool mapped_ = false;
};

int Check(FakeTable& table, std::u16string_view key, std::uint64_t& found,
          tq::ClaimTakeOver claims = tq::ClaimTakeOver::kAllowed) {
  found = 0x55;  // the check must reset it
  const int result = tq::CheckMapPrinter(table, key, found, claims);
  EXPECT_FALSE(table.Mapped()) << "a view was left open";
  return result;
}

TEST(CheckMapPrinter, FirstInstanceTakesRecordZeroAndMovesTheEndMark) {
  FakeTable table;
  std::uint64_t found = 0;
  ASSERT_EQ(Check(table, u"Printer A", found), 0);
  EXPECT_EQ(found, 0u);
  EXPECT_EQ(table.Name(0), u"Printer A");
  EXPECT_EQ(table.Reserved(0), 0);
  EXPECT_EQ(table.Window(0, 0), 0u);
  EXPECT_EQ(table.Window(0, 1), 0u);
  EXPECT_EQ(table.Window(0, 2), kClaimed);
  EXPECT_EQ(table.Unit(1, 0), kEndMark);

  // A second printer takes the next record and moves the mark again.
  ASSERT_EQ(Check(table, u"Printer B", found), 0);
  EXPECT_EQ(table.Name(1), u"Printer B");
  EXPECT_EQ(table.Window(1, 2), kClaimed);
  EXPECT_EQ(table.Unit(2, 0), kEndMark);
  EXPECT_EQ(table.Name(0), u"Printer A");
}

TEST(CheckMapPrinter, ReusesAFreeRecordInFrontOfTheEndMark) {
  FakeTable table;
  table.Fill(3);
  // Record 1 was freed: only its first unit is 0, the rest is what its last user left.
  table.PutUnit(1, 0, 0);
  table.PutReserved(1, 7);
  table.PutWindow(1, 0, 0x21);
  table.PutWindow(1, 1, 0x22);
  std::uint64_t found = 0;
  ASSERT_EQ(Check(table, u"New", found), 0);
  EXPECT_EQ(table.Name(1), u"New");
  EXPECT_EQ(table.Reserved(1), 0);
  EXPECT_EQ(table.Window(1, 0), 0u);
  EXPECT_EQ(table.Window(1, 1), 0u);
  EXPECT_EQ(table.Window(1, 2), kClaimed);
  EXPECT_EQ(table.Unit(3, 0), kEndMark);
  EXPECT_EQ(table.Unit(4, 0), 0);
}

// Without our instances' lock a claim may be a start still in progress: it is not taken over, while
// an empty slot and a dead window still are.
TEST(CheckMapPrinter, ExistingRecordOfThePrinter) {
  struct Case {
    const char* name;
    std::u16string key;
    std::uint64_t window;  // in our slot before the check
    tq::ClaimTakeOver claims;
    int result;
    std::uint64_t found;
    std::uint64_t after;  // in our slot after the check
  };
  constexpr std::uint64_t kLive = 0x000000010002A4B6;
  constexpr std::uint64_t kDead = 0x5000;
  // The handle of a window that has gone, given since to the frame of another printer's instance.
  constexpr std::uint64_t kOtherPrinters = 0x6000;
  constexpr tq::ClaimTakeOver kLocked = tq::ClaimTakeOver::kAllowed;
  constexpr tq::ClaimTakeOver kUnlocked = tq::ClaimTakeOver::kRefused;
  const Case cases[] = {
      {"empty slot is claimed", u"Printer A", 0, kLocked, 0, 0, kClaimed},
      {"dead window is taken over", u"Printer A", kDead, kLocked, 0, 0, kClaimed},
      {"a claim left behind is taken over", u"Printer A", kClaimed, kLocked, 0, 0, kClaimed},
      {"another printer's frame is taken over", u"Printer A", kOtherPrinters, kLocked, 0, 0,
       kClaimed},
      {"live window serves it", u"Printer A", kLive, kLocked, 1, kLive, kLive},
      {"other letter case", u"PRINTER a", kLive, kLocked, 1, kLive, kLive},
      {"without the lock, empty slot is claimed", u"Printer A", 0, kUnlocked, 0, 0, kClaimed},
      {"without the lock, dead window is taken over", u"Printer A", kDead, kUnlocked, 0, 0,
       kClaimed},
      {"without the lock, a claim is left to its start", u"Printer A", kClaimed, kUnlocked, 3, 0,
       kClaimed},
      {"without the lock, live window serves it", u"Printer A", kLive, kUnlocked, 1, kLive, kLive},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeTable table;
    table.live[kLive] = u"printer a";
    table.live[kOtherPrinters] = u"Printer B";
    table.Fill(2);
    table.PutName(1, u"Printer A");
    table.PutWindow(1, 0, 0x11);
    table.PutWindow(1, 1, 0x22);
    table.PutReserved(1, 9);
    table.PutWindow(1, 2, c.window);
    std::uint64_t found = 0;
    EXPECT_EQ(Check(table, c.key, found, c.claims), c.result);
    EXPECT_EQ(found, c.found);
    EXPECT_EQ(table.Window(1, 2), c.after);
    // The other programs' fields stay; no record is taken.
    EXPECT_EQ(table.Name(1), u"Printer A");
    EXPECT_EQ(table.Window(1, 0), 0x11u);
    EXPECT_EQ(table.Window(1, 1), 0x22u);
    EXPECT_EQ(table.Reserved(1), 9);
    EXPECT_EQ(table.Unit(2, 0), kEndMark);
    EXPECT_EQ(table.Unit(3, 0), 0);
  }
}

TEST(CheckMapPrinter, FullTable) {
  FakeTable table;
  table.Fill(499);
  const std::vector<std::uint8_t> before = table.bytes;
  std::uint64_t found = 0;
  // No room behind the mark on the last record.
  EXPECT_EQ(Check(table, u"One Too Many", found), 2);
  EXPECT_EQ(table.bytes, before);
  // A printer already in it is still found.
  EXPECT_EQ(Check(table, u"p498", found), 1);
  EXPECT_EQ(found, 0x1000u + 498);

  // 500 records in use and none is the end mark: no room for it, nothing is claimed.
  FakeTable noMark;
  noMark.Fill(500);
  const std::vector<std::uint8_t> unmarked = noMark.bytes;
  EXPECT_EQ(Check(noMark, u"Nowhere", found), 0);
  EXPECT_EQ(found, 0u);
  EXPECT_EQ(noMark.bytes, unmarked);
}

TEST(CheckMapPrinter, KeyLengthLimit) {
  FakeTable table;
  const std::u16string longest(519, u'x');
  std::uint64_t found = 0;
  ASSERT_EQ(Check(table, longest, found), 0);
  EXPECT_EQ(table.Name(0), longest);
  EXPECT_EQ(table.Unit(0, 519), 0);  // the NUL fills the last unit of the name field
  EXPECT_EQ(table.Unit(1, 0), kEndMark);

  FakeTable tooLong;
  const std::vector<std::uint8_t> before = tooLong.bytes;
  EXPECT_EQ(Check(tooLong, std::u16string(520, u'x'), found), 2);
  EXPECT_EQ(tooLong.bytes, before);

  // A free record in front of the mark refuses it the same way.
  tooLong.Fill(2);
  tooLong.PutUnit(0, 0, 0);
  EXPECT_EQ(Check(tooLong, std::u16string(520, u'x'), found), 2);
  EXPECT_EQ(tooLong.Unit(0, 0), 0);
}

// Keys a record cannot hold are refused like a key that is too long, and nothing is written. A
// NUL inside would read back as another name: the key would never match its own record, so every
// free record would be taken for it. A first unit equal to the end mark would end the table there.
TEST(CheckMapPrinter, KeysTheRecordCannotHoldAreRefused) {
  const std::u16string keys[] = {std::u16string(u"KX\0Office", 10), u"\u00FFKX Office"};
  for (const std::u16string& key : keys) {
    FakeTable table;
    const std::vector<std::uint8_t> before = table.bytes;
    std::uint64_t found = 0;
    EXPECT_EQ(Check(table, key, found), 2);
    EXPECT_EQ(table.bytes, before);
  }
}

TEST(InstanceTable, FailingViews) {
  struct Case {
    const char* name;
    int records;  // used records in front of the end mark
    int failFrom;
    int shortFrom;
    int check;
    int enter;
  };
  const Case cases[] = {
      {"first view", 1, 0, 500, 2, -1},
      {"search", 3, 2, 500, 2, -1},
      // The search gets through; the record behind the mark cannot be viewed.
      {"behind the end mark", 3, 4, 500, 2, 0},
      {"short view", 3, 500, 1, 2, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeTable table;
    table.Fill(c.records);
    table.PutName(c.records - 1, u"Key");
    table.failFrom = c.failFrom;
    table.shortFrom = c.shortFrom;
    const std::vector<std::uint8_t> before = table.bytes;
    std::uint64_t found = 0;
    EXPECT_EQ(Check(table, u"New", found), c.check);
    EXPECT_EQ(table.bytes, before);

    EXPECT_EQ(tq::SethWindowSub(table, u"Key", 0x77), c.enter);
    EXPECT_FALSE(table.Mapped());
    table.bytes = before;
    // Release stops without touching anything.
    tq::ReleaseMapPrinter(table, u"Key", 0x1000u + static_cast<std::uint64_t>(c.records - 1));
    EXPECT_FALSE(table.Mapped());
    if (c.enter != 0) {
      EXPECT_EQ(table.bytes, before);
    }
  }
}

TEST(SethWindowSub, EntersTheWindowIntoThePrintersRecord) {
  FakeTable table;
  table.Fill(3);
  table.PutName(1, u"Printer A");
  table.PutWindow(1, 0, 0x11);
  table.PutWindow(1, 2, kClaimed);
  EXPECT_EQ(tq::SethWindowSub(table, u"printer a", 0x0102030405060708), 0);
  EXPECT_FALSE(table.Mapped());
  const std::size_t at = 1066 + 1058;
  const std::vector<std::uint8_t> little(table.bytes.begin() + at, table.bytes.begin() + at + 8);
  EXPECT_EQ(little, (std::vector<std::uint8_t>{8, 7, 6, 5, 4, 3, 2, 1}));
  EXPECT_EQ(table.Window(1, 0), 0x11u);

  // Not found before the end mark, although a record with the name lies behind it.
  table.PutName(4, u"Behind");
  EXPECT_EQ(tq::SethWindowSub(table, u"Behind", 0x99), -2);
  EXPECT_EQ(table.Window(4, 2), 0u);

  FakeTable full;
  full.Fill(500);
  EXPECT_EQ(tq::SethWindowSub(full, u"Nowhere", 0x99), 1);
}

TEST(ReleaseMapPrinter, FreesTheRecordOnlyWhenNoOtherProgramHasAWindowInIt) {
  struct Case {
    const char* name;
    std::uint64_t app1;
    std::uint64_t app2;
    bool freed;
  };
  const Case cases[] = {
      {"no other window", 0, 0, true},
      {"application 1", 0x31, 0, false},
      {"application 2", 0, 0x32, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeTable table;
    table.Fill(3);
    table.PutName(1, u"Printer A");
    table.PutWindow(1, 0, c.app1);
    table.PutWindow(1, 1, c.app2);
    table.PutWindow(1, 2, 0x4242);
    tq::ReleaseMapPrinter(table, u"PRINTER A", 0x4242);
    EXPECT_FALSE(table.Mapped());
    EXPECT_EQ(table.Window(1, 2), 0u);
    EXPECT_EQ(table.Window(1, 0), c.app1);
    EXPECT_EQ(table.Window(1, 1), c.app2);
    if (c.freed) {
      // Only the first unit is cleared; the next taker clears the rest.
      EXPECT_EQ(table.Unit(1, 0), 0);
      EXPECT_EQ(table.Unit(1, 1), u'r');
    } else {
      EXPECT_EQ(table.Name(1), u"Printer A");
    }
    EXPECT_EQ(table.Unit(3, 0), kEndMark);  // the mark never moves back
  }

  // A printer that is not in front of the end mark is left alone.
  FakeTable table;
  table.Fill(1);
  table.PutName(2, u"Behind");
  table.PutWindow(2, 2, 0x4242);
  const std::vector<std::uint8_t> before = table.bytes;
  tq::ReleaseMapPrinter(table, u"Behind", 0x4242);
  EXPECT_EQ(table.bytes, before);
}

// The record of our printer may have been taken over by another instance since (ours was judged
// dead, or another start for the printer came first): a release frees only the record that holds
// our own window, also when another of the printer's records comes first.
TEST(ReleaseMapPrinter, FreesOnlyTheRecordThatHoldsOurWindow) {
  FakeTable table;
  table.Fill(4);
  table.PutName(1, u"Printer A");
  table.PutWindow(1, 2, 0x5151);  // another instance's
  table.PutName(2, u"Printer A");
  table.PutWindow(2, 2, 0x4242);  // ours
  tq::ReleaseMapPrinter(table, u"Printer A", 0x4242);
  EXPECT_EQ(table.Name(1), u"Printer A");
  EXPECT_EQ(table.Window(1, 2), 0x5151u);
  EXPECT_EQ(table.Unit(2, 0), 0);
  EXPECT_EQ(table.Window(2, 2), 0u);

  // Without a record of ours nothing changes.
  const std::vector<std::uint8_t> before = table.bytes;
  tq::ReleaseMapPrinter(table, u"Printer A", 0x4242);
  tq::ReleaseMapPrinter(table, u"Printer A", kClaimed);
  EXPECT_EQ(table.bytes, before);
}

// A table without its end mark is not full: the mark goes back behind the last record in use and
// the claim takes a record as usual, so that a second start for the printer finds the first.
TEST(CheckMapPrinter, ATableWithoutItsEndMarkGetsItBack) {
  struct Case {
    const char* what;
    int used;     // records 0..used-1 in use
    int freed;    // a record among them that was freed, or -1
    int claimed;  // the record the new printer takes
    int mark;     // where the end mark is afterwards
  };
  const Case cases[] = {
      {"all zero, as a creator that wrote no mark leaves it", 0, -1, 0, 1},
      {"the mark written over by a record", 3, -1, 3, 4},
      {"a free record in front", 4, 1, 1, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeTable table;
    table.PutUnit(0, 0, 0);
    table.Fill(c.used);
    table.PutUnit(c.used, 0, 0);  // Fill's mark, taken away again
    if (c.freed >= 0) {
      table.PutUnit(c.freed, 0, 0);
    }
    std::uint64_t found = 0;
    ASSERT_EQ(Check(table, u"New", found), 0);
    EXPECT_EQ(table.Name(c.claimed), u"New");
    EXPECT_EQ(table.Window(c.claimed, 2), kClaimed);
    EXPECT_EQ(table.Unit(c.mark, 0), kEndMark);
    for (int k = c.mark + 1; k < 500; ++k) {
      ASSERT_EQ(table.Unit(k, 0), 0) << k;
    }

    // The first instance enters its window; a second start for the printer finds it.
    ASSERT_EQ(tq::SethWindowSub(table, u"New", 0x7777), 0);
    table.live[0x7777] = u"New";
    EXPECT_EQ(Check(table, u"new", found), 1);
    EXPECT_EQ(found, 0x7777u);
  }
}

TEST(InstanceTable, ReleasedRecordIsTakenAgain) {
  FakeTable table;
  std::uint64_t found = 0;
  ASSERT_EQ(Check(table, u"Printer A", found), 0);
  ASSERT_EQ(tq::SethWindowSub(table, u"Printer A", 0x10), 0);
  table.live[0x10] = u"Printer A";
  EXPECT_EQ(Check(table, u"printer a", found), 1);
  EXPECT_EQ(found, 0x10u);
  tq::ReleaseMapPrinter(table, u"Printer A", 0x10);
  ASSERT_EQ(Check(table, u"Printer B", found), 0);
  EXPECT_EQ(table.Name(0), u"Printer B");
  EXPECT_EQ(table.Unit(1, 0), kEndMark);
  EXPECT_EQ(table.Unit(2, 0), 0);
}

TEST(InstanceLockName, ValidKernelObjectName) {
  EXPECT_EQ(tq::InstanceLockName(u"KvxV5MapFile_Ink"), u"TQTrayTableLock_KvxV5MapFile_Ink");
  EXPECT_EQ(tq::InstanceLockName(u"Local\\Map\\A"), u"TQTrayTableLock_Local_Map_A");

  // The longest table name does not fit after the prefix: the tail becomes a hash of the whole.
  const std::u16string a = std::u16string(258, u'n') + u"a";
  const std::u16string b = std::u16string(258, u'n') + u"b";
  const std::u16string lockA = tq::InstanceLockName(a);
  EXPECT_EQ(lockA.size(), 259u);
  EXPECT_NE(lockA, tq::InstanceLockName(b));
  EXPECT_EQ(lockA, tq::InstanceLockName(a));
  EXPECT_EQ(lockA.find(u'\\'), std::u16string::npos);
}

}  // namespace
