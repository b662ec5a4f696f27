// A bounded UTF-16 text buffer: N code units including the terminator. Every write either fits
// whole or fails; text is never cut short without the caller learning of it.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

namespace tq {

template <std::size_t N>
class FixedText {
  static_assert(N >= 1, "room for the terminator is needed");

 public:
  static constexpr std::size_t kCapacity = N;  // including the terminator
  static constexpr std::size_t kMaxLength = N - 1;

  FixedText() = default;

  // Replaces the content. Fails and leaves the buffer empty when `text` does not fit.
  bool Assign(std::u16string_view text) {
    Clear();
    return Append(text);
  }

  // Replaces the content by the pieces joined without separator ("%s%s..." formatting).
  bool AssignJoined(std::initializer_list<std::u16string_view> pieces) {
    Clear();
    for (std::u16string_view piece : pieces) {
      if (!Append(piece)) {
        Clear();
        return false;
      }
    }
    return true;
  }

  // Appends. Fails and leaves the content unchanged when the result would not fit.
  bool Append(std::u16string_view text) {
    if (text.size() > kMaxLength - length_) {
      return false;
    }
    text.copy(buffer_ + length_, text.size());
    length_ += text.size();
    buffer_[length_] = u'\0';
    return true;
  }

  void Clear() {
    length_ = 0;
    buffer_[0] = u'\0';
  }

  // Removes the last `count` characters (all of them when there are fewer).
  void Shorten(std::size_t count) {
    length_ = count >= length_ ? 0 : length_ - count;
    buffer_[length_] = u'\0';
  }

  // For system calls that write into the buffer: afterwards call SyncLength() to adopt
  // whatever NUL-terminated text they left there.
  char16_t* WritableData() { return buffer_; }
  void SyncLength() {
    buffer_[kMaxLength] = u'\0';
    length_ = std::u16string_view(buffer_).size();
  }

  const char16_t* CStr() const { return buffer_; }
  std::u16string_view View() const { return {buffer_, length_}; }
  std::u16string Str() const { return std::u16string(View()); }
  std::size_t Length() const { return length_; }
  bool Empty() const { return length_ == 0; }

  friend bool operator==(const FixedText& a, std::u16string_view b) { return a.View() == b; }

 private:
  char16_t buffer_[N] = {};
  std::size_t length_ = 0;
};

// The size of every stored name, path, key path and menu text.
inline constexpr std::size_t kTextCapacity = 260;
using Text260 = FixedText<kTextCapacity>;

}  // namespace tq
