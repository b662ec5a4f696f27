/*
 * Builds JSON by appending to one string, with a single flag to place the commas. A finished value
 * sets needComma_; an opening bracket or a key clears it. No stack is needed, because after a
 * closing bracket the enclosing level holds at least that value. Callers must pair Begin and End
 * calls and give a Key() before each value in an object.
 */
#include "json_writer.h"

#include <cstdio>

#include "base/text_util.h"

namespace trayinspect {

std::string JsonQuote(std::u16string_view text) {
  std::string out = "\"";
  for (char c : tq::ToUtf8(text)) {
    // Where char is signed, the bytes of a multi-byte UTF-8 character are negative and would pass
    // for control characters in the test below.
    const auto byte = static_cast<unsigned char>(c);
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (byte < 0x20 || byte == 0x7F) {
          char escaped[8];
          std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
          out += escaped;
        } else {
          out += c;
        }
    }
  }
  return out + "\"";
}

void JsonWriter::BeforeValue() {
  if (needComma_) {
    out_ += ",";
  }
  needComma_ = true;
}

void JsonWriter::BeginObject() {
  BeforeValue();
  out_ += "{";
  needComma_ = false;
}

void JsonWriter::EndObject() {
  out_ += "}";
  needComma_ = true;
}

void JsonWriter::BeginArray() {
  BeforeValue();
  out_ += "[";
  needComma_ = false;
}

void JsonWriter::EndArray() {
  out_ += "]";
  needComma_ = true;
}

void JsonWriter::Key(std::string_view name) {
  BeforeValue();
  out_ += JsonQuote(tq::FromUtf8(name));
  out_ += ":";
  // The value follows the colon directly, so its BeforeValue() must add no comma.
  needComma_ = false;
}

void JsonWriter::String(std::u16string_view text) {
  BeforeValue();
  out_ += JsonQuote(text);
}

void JsonWriter::Number(std::int64_t value) {
  BeforeValue();
  out_ += std::to_string(value);
}

void JsonWriter::Bool(bool value) {
  BeforeValue();
  out_ += value ? "true" : "false";
}

void JsonWriter::Null() {
  BeforeValue();
  out_ += "null";
}

}  // namespace trayinspect
