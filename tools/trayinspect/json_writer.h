// A small JSON writer for trayinspect's output: UTF-16 text is written as UTF-8 with every control
// character escaped, so any bytes of the input give valid JSON.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace trayinspect {

class JsonWriter {
 public:
  void BeginObject();
  void EndObject();
  void BeginArray();
  void EndArray();
  void Key(std::string_view name);
  void String(std::u16string_view text);
  void Number(std::int64_t value);
  void Bool(bool value);
  void Null();

  // Shorthands for a key and its value.
  void Field(std::string_view name, std::u16string_view text) {
    Key(name);
    String(text);
  }
  void Field(std::string_view name, std::int64_t value) {
    Key(name);
    Number(value);
  }

  const std::string& Text() const { return out_; }

 private:
  void BeforeValue();
  std::string out_;
  bool needComma_ = false;
};

std::string JsonQuote(std::u16string_view text);

}  // namespace trayinspect
