// The reader of a driver's setup-data file: an INI-like text whose lines are handed out trimmed,
// with "//" comments cut off, and whose key values are lists of comma-separated, optionally quoted
// fields.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "setupdata/setup_data_text.h"

// Registry value types of the described entries (the registry's own codes).
inline constexpr int REG_TYPE_SZ = 1;
inline constexpr int REG_TYPE_DWORD = 4;

// Every byte of the file is one character. Bytes below 0x80 are ASCII, as is every keyword and
// separator of the format; bytes from 0x80 on read as the Western Windows code page (1252), the
// same on every machine, so that names in driver files written on Western systems come out right
// and no byte turns into a meaningless character. NUL bytes are dropped on loading: a text holding
// one would end early wherever the system takes it, so none ever reaches a line.
class CSetupDataReader {
 public:
  CSetupDataReader() = default;
  CSetupDataReader(const CSetupDataReader&) = delete;
  CSetupDataReader& operator=(const CSetupDataReader&) = delete;

  // Reads the whole file. True when it held at least one byte; otherwise the reader is empty.
  bool LoadFile(std::u16string_view path);
  // The same from bytes already in memory.
  bool LoadBytes(std::string_view bytes);
  // Forgets the content; the reader is empty and its position 0.
  void Free();

  // The next line at or after the read position that is not empty once its comment is cut off and
  // it is trimmed. The view stays valid until the next ReadLine, FindSection, FindKey, LoadFile,
  // LoadBytes or Free. False, with an empty line, at the end of the content.
  bool ReadLine(std::u16string_view& line);
  // Searches from the start for the header "[name]" (letter case ignored); the position is then
  // just after it.
  bool FindSection(std::u16string_view name);
  // The value of the next line "name = value" (name letter case ignored, both sides non-empty) in
  // the current section. Stops, false, at the next section header. The view stays valid as a line
  // of ReadLine does.
  bool FindKey(std::u16string_view name, std::u16string_view& value);
  // Reads the rest of the current section by FindKey's rules and adds the value of each line whose
  // key is `first` to `firstValues`, and of each whose key is `second` to `secondValues`, in file
  // order, as the content's bytes, undecoded. The views stay valid until LoadFile, LoadBytes or
  // Free. False when a name cannot be a key or memory runs out.
  bool CollectKeys(std::u16string_view first, std::u16string_view second,
                   std::vector<std::string_view>& firstValues,
                   std::vector<std::string_view>& secondValues);
  // Decodes bytes of the content (a value of CollectKeys) as a line is decoded; the view stays
  // valid until the next Decode or the next line read. False when the bytes are not the
  // content's, or without memory.
  bool Decode(std::string_view bytes, std::u16string_view& text);

  // Field `index` (0-based) of a value, with its blanks and enclosing quotes kept and every pair
  // of double quotes turned into one; empty when there is no such field.
  static std::u16string GetField(std::u16string_view value, int index);
  // The text between enclosing double quotes; empty for any text that is not quoted.
  static std::u16string_view Unquote(std::u16string_view text);
  // REG_TYPE_SZ for quoted data and data naming a directory macro, else REG_TYPE_DWORD.
  static int GetValueType(std::u16string_view text);

  // The 1-based line number, in the file, of the last line that ReadLine, FindKey or
  // NextSectionLine handed out (0 before any).
  std::size_t LineNumber();
  // The next non-empty line of the current section, as ReadLine gives it; false, with an empty
  // line, at the next section header or the end of the content.
  bool NextSectionLine(std::u16string_view& line);
  // Whether a line is "name = value" as FindKey reads it: split at the first "=", both sides
  // trimmed and non-empty.
  static bool SplitKeyLine(std::u16string_view line, std::u16string_view& key,
                           std::u16string_view& value);

  // The decoded content (no NUL characters) and the read position, for inspection and tests.
  std::u16string Content() const;
  std::size_t Position() const { return position_; }

 private:
  // The next non-empty line, as ReadLine gives it; with `stopAtHeader`, false at a section header.
  bool NextLine(std::u16string_view& line, bool stopAtHeader);
  // Drops the NUL bytes of bytes_ (already holding the raw content).
  void DropNulBytes();
  // Moves past the next line and gives the index of its first non-blank byte and of its end (its
  // LF or the end of the content); false at the end of the content.
  bool LineStart(std::size_t& begin, std::size_t& lineEnd);
  // Cuts a "//" comment off the line from `begin` to `end` and trims its end.
  std::size_t TextEnd(std::size_t begin, std::size_t end);
  // Whether the line from `begin` (its first non-blank byte, not its end) to `end` is a section
  // header.
  bool IsHeader(std::size_t begin, std::size_t end);
  // Whether the line from `begin` (non-blank) to `end` is "name = value"; then the value's bytes
  // are [valueBegin, valueEnd).
  bool KeyValueOf(std::size_t begin, std::size_t end, std::u16string_view name,
                  std::size_t& valueBegin, std::size_t& valueEnd);
  // The same once the line is known to start with a name of `nameSize` characters.
  bool ValueAfterKey(std::size_t begin, std::size_t end, std::size_t nameSize,
                     std::size_t& valueBegin, std::size_t& valueEnd);
  // Decodes bytes [begin, end) into line_ and views it.
  std::u16string_view DecodeLine(std::size_t begin, std::size_t end);
  void ForgetSlash() {
    slashFrom_ = 1;
    slash_ = 0;
  }

  // The raw content: only the lines handed out are decoded, into line_, so that lines skipped by
  // a search cost no more than finding their ends.
  std::string bytes_;
  std::u16string line_;
  std::size_t size_ = 0;
  std::size_t position_ = 0;
  // Where the last line handed out starts, and the line count up to a position already counted.
  std::size_t lineStart_ = 0;
  std::size_t countedTo_ = 0;
  std::size_t linesBefore_ = 0;
  // The first "/" at or after slashFrom_ (size_ when there is none), kept across lines; searched
  // anew when slashFrom_ lies after slash_.
  std::size_t slashFrom_ = 1;
  std::size_t slash_ = 0;
};

// Walks the fields of a value from the first, by the boundaries that GetField uses: a field that
// opens with a double quote ends at the first comma after its second double quote, any other field
// at the next comma. A field without a comma after it, or opening with an unmatched quote (which
// makes it empty), is the last.
class CFieldCursor {
 public:
  explicit CFieldCursor(std::u16string_view value) : splitter_(value) {}
  // The next field, blanks and enclosing quotes kept, every pair of double quotes turned into one:
  // a view of the value, or of `scratch` when a pair was turned. False when there is none.
  bool Next(std::u16string_view& field, std::u16string& scratch);

 private:
  setupdata_text::FieldSplitter<char16_t> splitter_;
};
