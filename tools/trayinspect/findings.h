// The findings of `trayinspect check`: one per fault of a driver package, each naming the file and
// line to mend, ordered by file and line, printed one a line or as JSON.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace trayinspect {

struct Finding {
  std::u16string file;
  std::size_t line = 0;  // 0: the file as a whole (a module has no lines)
  bool error = false;    // else a warning
  std::string message;   // what is wrong and what the tray will do about it
};

class Findings {
 public:
  // Places a file in the order of the files, before any finding names it.
  void NameFile(std::u16string_view file);
  void Error(std::u16string_view file, std::size_t line, std::string message);
  void Warning(std::u16string_view file, std::size_t line, std::string message);

  // Names every file anew, as `rename` gives it.
  template <typename Rename>
  void RenameFiles(Rename&& rename) {
    for (Finding& f : findings_) {
      f.file = rename(f.file);
    }
    for (std::u16string& file : files_) {
      file = rename(file);
    }
  }

  // By file in the order the files were first named, then by line; a finding given twice once.
  std::vector<Finding> Sorted() const;
  std::size_t Errors() const;
  std::size_t Warnings() const;

  // "FILE:LINE: error|warning: MESSAGE" lines (no ":LINE" for line 0), then the summary line.
  std::string Text() const;
  std::string Json() const;
  // 1 with errors, else 0.
  int ExitCode() const { return Errors() > 0 ? 1 : 0; }

 private:
  std::vector<Finding> findings_;
  std::vector<std::u16string> files_;
};

}  // namespace trayinspect
