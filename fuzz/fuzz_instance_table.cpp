// Any bytes as the single-instance table that other programs share with us: a printer's check,
// the entry of its window and its release, over the table in memory with views that may fail.
// Besides crashes and sanitizer findings, it stops at any broken promise of the record logic.
//
// Input: mode, failing view, key length, the key's UTF-16 units, then the table's first bytes.
// The mode decides what the records after those bytes hold.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "frame/instance_table.h"

namespace {

void Require(bool condition) {
  if (!condition) {
    __builtin_trap();
  }
}

// A window exists when its lowest bit is set; what matters is that some do and some do not.
bool IsLive(std::uint64_t window) {
  return (window & 1) != 0;
}

class MemoryTable final : public tq::MapTableAccess {
 public:
  MemoryTable(std::vector<std::uint8_t>& bytes, int failingView)
      : bytes_(bytes), failingView_(failingView) {}

  std::span<std::uint8_t> MapThrough(int lastRecord) override {
    Require(!mapped_);
    Require(lastRecord >= 0 && lastRecord < tq::MAP_RECORD_COUNT);
    if (++views_ == failingView_) {
      failed_ = true;
      return {};
    }
    mapped_ = true;
    // A view may be longer than asked for, as a real mapping rounds up to whole pages.
    return {bytes_.data(), bytes_.size()};
  }
  void Unmap() override {
    Require(mapped_);
    mapped_ = false;
  }
  bool ServesPrinter(std::uint64_t window, std::u16string_view) const override {
    return IsLive(window);
  }
  bool NamesEqual(std::u16string_view a, std::u16string_view b) const override {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char16_t x, char16_t y) {
      const auto fold = [](char16_t c) { return c >= u'a' && c <= u'z' ? c - 32 : c; };
      return fold(x) == fold(y);
    });
  }

  bool Failed() const { return failed_; }
  bool Mapped() const { return mapped_; }

 private:
  std::vector<std::uint8_t>& bytes_;
  int failingView_;
  int views_ = 0;
  bool failed_ = false;
  bool mapped_ = false;
};

// The first record before the end mark that is filed under `key`, or -1.
int FindRecord(const MemoryTable& table, std::span<const std::uint8_t> bytes,
               std::u16string_view key) {
  for (int k = 0; k < tq::MAP_RECORD_COUNT; ++k) {
    if (tq::MapFirstUnit(bytes, k) == tq::MAP_END_MARK) {
      return -1;
    }
    if (table.NamesEqual(tq::ReadMapName(bytes, k), key)) {
      return k;
    }
  }
  return -1;
}

// Fills records FROM on as MODE says. Its low two bits choose: all free, the end mark at FROM, or
// records taken by other printers with live windows or by the key itself, up to a count the rest of
// MODE gives (all of them at its highest value, else followed by the end mark): a full table costs
// a thousand times a short one, so most runs stay short.
void FillRecords(std::vector<std::uint8_t>& bytes, int from, int mode, std::u16string_view key) {
  const std::span<std::uint8_t> table(bytes);
  const int kind = mode & 3;
  if (kind == 0) {
    return;
  }
  if (kind == 1) {
    tq::WriteMapFirstUnit(table, std::min(from, tq::MAP_RECORD_COUNT - 1), tq::MAP_END_MARK);
    return;
  }
  const int count = mode >> 2 == 63 ? tq::MAP_RECORD_COUNT : (mode >> 2) * 4;
  const int end = std::min(tq::MAP_RECORD_COUNT, from + count);
  for (int k = from; k < end; ++k) {
    if (kind == 2) {
      tq::WriteMapName(table, k, u"Other printer " + std::u16string(1, u'A' + k % 26));
      tq::WriteMapWindow(table, k, tq::kMapOwnSlot, 0x1001);
    } else {
      tq::WriteMapName(table, k, key.substr(0, tq::kMapNameMaxUnits));
      tq::WriteMapWindow(table, k, tq::kMapOwnSlot, static_cast<std::uint64_t>(k));
    }
  }
  if (end < tq::MAP_RECORD_COUNT) {
    tq::WriteMapFirstUnit(table, end, tq::MAP_END_MARK);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) {
    return 0;
  }
  const int mode = data[0];
  const int failingView = data[1];  // 0: every view succeeds
  const std::size_t keyUnits = (data[2] | (data[3] << 8)) % 600;
  data += 4;
  size -= 4;
  std::u16string key;
  for (std::size_t i = 0; i < keyUnits && i * 2 + 1 < size; ++i) {
    key.push_back(static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8)));
  }
  data += key.size() * 2;
  size -= key.size() * 2;

  // Both buffers live across runs: a fresh half-megabyte per run would spend the time in the
  // allocator instead of the record logic.
  static std::vector<std::uint8_t> bytes(tq::MAP_TABLE_SIZE);
  static std::vector<std::uint8_t> before(tq::MAP_TABLE_SIZE);
  std::memset(bytes.data(), 0, bytes.size());
  const std::size_t given = std::min(size, bytes.size());
  std::memcpy(bytes.data(), data, given);
  const int firstFilled = static_cast<int>((given + tq::MAP_RECORD_SIZE - 1) / tq::MAP_RECORD_SIZE);
  FillRecords(bytes, firstFilled, mode, key);
  std::memcpy(before.data(), bytes.data(), bytes.size());

  MemoryTable table(bytes, failingView);
  std::uint64_t found = 0;
  const int checked = tq::CheckMapPrinter(table, key, found);
  Require(!table.Mapped());
  Require(checked == tq::kMapNotServed || checked == tq::kMapServed || checked == tq::kMapUnusable);
  Require((checked == tq::kMapServed) == (found != 0));
  if (table.Failed()) {
    return 0;
  }
  if (checked == tq::kMapUnusable) {
    // A key the table cannot hold, or no record left after the end mark: nothing written.
    Require(bytes == before);
    return 0;
  }
  const int k = FindRecord(table, bytes, key);
  if (checked == tq::kMapServed) {
    // A live window of our slot, left as it was.
    Require(IsLive(found) && found != tq::kMapClaimed);
    Require(k >= 0 && tq::ReadMapWindow(bytes, k, tq::kMapOwnSlot) == found);
    Require(bytes == before);
    return 0;
  }
  if (k < 0) {
    // No room to claim a record: the table is left as it was.
    Require(bytes == before);
    return 0;
  }
  Require(tq::ReadMapWindow(bytes, k, tq::kMapOwnSlot) == tq::kMapClaimed);

  constexpr std::uint64_t kWindow = 0x12345679;
  const int entered = tq::SethWindowSub(table, key, kWindow);
  Require(!table.Mapped());
  if (table.Failed()) {
    return 0;
  }
  Require(entered == tq::kWindowEntered);
  Require(tq::ReadMapWindow(bytes, k, tq::kMapOwnSlot) == kWindow);

  const bool othersPresent =
      tq::ReadMapWindow(bytes, k, 0) != 0 || tq::ReadMapWindow(bytes, k, 1) != 0;
  tq::ReleaseMapPrinter(table, key, kWindow);
  Require(!table.Mapped());
  if (table.Failed()) {
    return 0;
  }
  Require(tq::ReadMapWindow(bytes, k, tq::kMapOwnSlot) == 0);
  Require((tq::MapFirstUnit(bytes, k) == 0) == (!othersPresent || key.empty()));
  return 0;
}
