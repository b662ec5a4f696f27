// The single-instance table: a block of shared memory, shared with the other monitoring programs,
// that holds one record per printer with the windows of the programs serving it. This is the
// record logic over the table's bytes; the Win32 shell maps the named table and supplies views.
//
// Layout (fixed, shared with programs we do not build): MAP_RECORD_COUNT records of
// MAP_RECORD_SIZE bytes, packed, little-endian:
//   0     szName      UTF-16 printer key, at most 519 units and a NUL; 0 = free record,
//                     MAP_END_MARK = this record and all after it are unused
//   1040  wReserved   set to 0 when a record is taken
//   1042  hWndApp[0]  window of application 1 (64 bits)
//   1050  hWndApp[1]  window of application 2
//   1058  hWndApp[2]  our window; all bits set = claimed by an instance not yet running
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace tq {

inline constexpr int MAP_RECORD_COUNT = 500;
inline constexpr std::size_t MAP_RECORD_SIZE = 1066;
inline constexpr std::size_t MAP_TABLE_SIZE = MAP_RECORD_COUNT * MAP_RECORD_SIZE;  // 533000
inline constexpr char16_t MAP_END_MARK = 0x00FF;

inline constexpr std::size_t kMapNameOffset = 0;
inline constexpr std::size_t kMapNameBytes = 1040;
inline constexpr std::size_t kMapNameMaxUnits = kMapNameBytes / 2 - 1;  // 519 and the NUL
inline constexpr std::size_t kMapReservedOffset = 1040;
inline constexpr std::size_t kMapWindowOffsets[3] = {1042, 1050, 1058};
inline constexpr int kMapOwnSlot = 2;  // this program is application 3

inline constexpr std::uint64_t kMapClaimed = ~std::uint64_t{0};
inline constexpr char16_t kDefaultMapFileName[] = u"KvxV5MapFile_Ink";

// Check results.
inline constexpr int kMapNotServed = 0;  // a record is claimed (or the table had no room to look)
inline constexpr int kMapServed = 1;     // a live instance serves the printer
inline constexpr int kMapUnusable = 2;   // the table cannot be used
inline constexpr int kMapBeingClaimed = 3;  // another start of ours claims the printer's record

// Results of entering a window (SethWindow and SethWindowSub).
inline constexpr int kWindowEntered = 0;
inline constexpr int kWindowRecordNotFound = 1;  // neither the record nor the end mark in the table
inline constexpr int kWindowNoTable = -1;  // no table name, or the table cannot be opened or viewed
inline constexpr int kWindowEndMarkFirst = -2;  // the end mark came before the record

// What the record logic needs of the system.
class MapTableAccess {
 public:
  virtual ~MapTableAccess() = default;
  // Maps the table from its start up to the end of record `lastRecord`; an empty span when that
  // fails. At most one view is open at a time; it stays valid until Unmap.
  virtual std::span<std::uint8_t> MapThrough(int lastRecord) = 0;
  virtual void Unmap() = 0;
  // True when WINDOW is the live frame window of an instance of this program that serves the
  // printer PRINTER_KEY (a record's name). A record's window may have gone and its handle been
  // given to another program's window, or to the frame of another printer's instance.
  virtual bool ServesPrinter(std::uint64_t window, std::u16string_view printerKey) const = 0;
  // Names compared as the spooler and the registry compare them: ordinally, ignoring case.
  virtual bool NamesEqual(std::u16string_view a, std::u16string_view b) const = 0;
};

// One view of the table up to the end of a record, unmapped when it goes out of scope. A view
// shorter than asked for counts as failed.
class MapRecordView {
 public:
  MapRecordView(MapTableAccess& table, int lastRecord);
  ~MapRecordView();
  MapRecordView(const MapRecordView&) = delete;
  MapRecordView& operator=(const MapRecordView&) = delete;

  bool Valid() const { return !bytes_.empty(); }
  std::span<std::uint8_t> Bytes() const { return bytes_; }

 private:
  MapTableAccess& table_;
  std::span<std::uint8_t> bytes_;
};

// Field access by byte copies; `table` starts at record 0 and must hold record `k`.
std::u16string ReadMapName(std::span<const std::uint8_t> table, int k);
char16_t MapFirstUnit(std::span<const std::uint8_t> table, int k);
std::uint64_t ReadMapWindow(std::span<const std::uint8_t> table, int k, int slot);
std::uint16_t ReadMapReserved(std::span<const std::uint8_t> table, int k);
void WriteMapFirstUnit(std::span<std::uint8_t> table, int k, char16_t unit);
void WriteMapWindow(std::span<std::uint8_t> table, int k, int slot, std::uint64_t window);
void WriteMapReserved(std::span<std::uint8_t> table, int k, std::uint16_t value);
// Whether a record can hold NAME: at most 519 units, no NUL, not beginning with the end mark (the
// record would read back as another name or as the end).
bool MapNameFits(std::u16string_view name);
// Writes `name` and its NUL; false (nothing written) when the record cannot hold it.
bool WriteMapName(std::span<std::uint8_t> table, int k, std::u16string_view name);

// Whether a check may take over a record claimed (all bits set) by a start not yet running: with
// our instances' lock held no other start of ours is between its check and its window, so the
// claim is one left by a start that ended; without the lock it may be one in progress.
enum class ClaimTakeOver { kAllowed, kRefused };

// Looks the printer up and claims a record for it when no live instance serves it. 0, 1 (with
// `foundWindow`), 2, or 3 for a claimed record that CLAIMS refuses to take over (left as it is);
// the caller closes its mapping on 2. A table without its end mark (made all zero by a creator that
// wrote none, or the mark written over) gets the mark back behind its last record in use before
// the claim, so that it is not taken for full.
int CheckMapPrinter(MapTableAccess& table, std::u16string_view printerKey,
                    std::uint64_t& foundWindow, ClaimTakeOver claims = ClaimTakeOver::kAllowed);

// Enters `window` into the printer's record: kWindowEntered, kWindowEndMarkFirst,
// kWindowRecordNotFound, or kWindowNoTable when a view failed.
int SethWindowSub(MapTableAccess& table, std::u16string_view printerKey, std::uint64_t window);

// Clears our slot of the printer's record that holds WINDOW, and frees the record when
// applications 1 and 2 have no window in it either; a record of the printer that holds another
// window is not ours and stays as it is. Stops at the end mark or a failed view.
void ReleaseMapPrinter(MapTableAccess& table, std::u16string_view printerKey, std::uint64_t window);

// The name of the lock our own instances take around check-and-claim: a fixed prefix and the table
// name with backslashes replaced, kept to 259 characters (a long name ends in a hash of the whole).
std::u16string InstanceLockName(std::u16string_view mapName);

}  // namespace tq
