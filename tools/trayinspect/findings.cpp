/*
 * Collects findings as they are reported and puts them in order when they are read. Error() and
 * Warning() enter the file in files_, whose order later ranks the files, and append to findings_.
 * Sorted() works on a copy that it ranks, sorts and clears of repeats; the counts, the text and
 * the JSON all go through it, so they agree with each other.
 */
#include "findings.h"

#include <algorithm>
#include <tuple>

#include "base/text_util.h"
#include "json_writer.h"

namespace trayinspect {

void Findings::NameFile(std::u16string_view file) {
  // A file named again keeps its first place, so calling NameFile() early is enough to settle
  // where its findings appear.
  if (std::find(files_.begin(), files_.end(), file) == files_.end()) {
    files_.emplace_back(file);
  }
}

void Findings::Error(std::u16string_view file, std::size_t line, std::string message) {
  // Entering the file first ensures that Sorted() finds a rank for each finding.
  NameFile(file);
  findings_.push_back({std::u16string(file), line, true, std::move(message)});
}

void Findings::Warning(std::u16string_view file, std::size_t line, std::string message) {
  Error(file, line, std::move(message));
  // Error() has just appended exactly one finding, so back() is the one to turn into a warning.
  findings_.back().error = false;
}

std::vector<Finding> Findings::Sorted() const {
  const auto rank = [this](const Finding& f) {
    return std::find(files_.begin(), files_.end(), f.file) - files_.begin();
  };
  std::vector<Finding> sorted = findings_;
  // The stable sort leaves findings of the same file and line in the order in which they were
  // reported.
  std::stable_sort(sorted.begin(), sorted.end(), [&](const Finding& a, const Finding& b) {
    return std::make_tuple(rank(a), a.line) < std::make_tuple(rank(b), b.line);
  });
  sorted.erase(std::unique(sorted.begin(), sorted.end(),
                           [](const Finding& a, const Finding& b) {
                             return a.file == b.file && a.line == b.line && a.error == b.error &&
                                    a.message == b.message;
                           }),
               sorted.end());
  return sorted;
}

std::size_t Findings::Errors() const {
  std::size_t count = 0;
  for (const Finding& f : Sorted()) {
    count += f.error ? 1 : 0;
  }
  return count;
}

std::size_t Findings::Warnings() const {
  // Both numbers come from the sorted list, where a finding is either an error or a warning, so
  // the difference is the warnings.
  return Sorted().size() - Errors();
}

std::string Findings::Text() const {
  std::string text;
  for (const Finding& f : Sorted()) {
    text += tq::ToUtf8(f.file);
    if (f.line != 0) {
      text += ":" + std::to_string(f.line);
    }
    text += f.error ? ": error: " : ": warning: ";
    text += f.message + "\n";
  }
  const std::size_t errors = Errors();
  const std::size_t warnings = Warnings();
  // The singular is used for exactly 1, as in "1 error, 0 warnings".
  text += std::to_string(errors) + (errors == 1 ? " error, " : " errors, ") +
          std::to_string(warnings) + (warnings == 1 ? " warning\n" : " warnings\n");
  return text;
}

std::string Findings::Json() const {
  JsonWriter json;
  json.BeginObject();
  json.Key("findings");
  json.BeginArray();
  for (const Finding& f : Sorted()) {
    json.BeginObject();
    json.Field("file", f.file);
    json.Field("line", static_cast<std::int64_t>(f.line));
    json.Field("severity", f.error ? u"error" : u"warning");
    json.Field("message", tq::FromUtf8(f.message));
    json.EndObject();
  }
  json.EndArray();
  json.Field("errors", static_cast<std::int64_t>(Errors()));
  json.Field("warnings", static_cast<std::int64_t>(Warnings()));
  json.EndObject();
  return json.Text() + "\n";
}

}  // namespace trayinspect
