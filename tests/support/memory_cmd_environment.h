// A command-line environment held in memory: files by exact path, a chosen temporary directory and
// chosen spooler answers. Every question it was asked is recorded, so tests can tell whether the
// spooler was consulted and which files went away. For the tests and the fuzzer: no real files.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "app/cmd_environment.h"
#include "base/fixed_text.h"

namespace tqtest {

class MemoryCmdEnvironment final : public tq::CmdEnvironment {
 public:
  struct PrinterAnswer {
    int result = 0;
    std::u16string driverName;
    std::u16string portName;
  };

  bool ReadCmdFile(std::u16string_view path, std::vector<std::uint8_t>& bytes) override;
  std::u16string TempDirectory() override { return tempDirectory; }
  bool CanOpenForReading(std::u16string_view path) override;
  bool RemoveFile(std::u16string_view path) override;
  int GetPrinterDriverAndPort(std::u16string_view printerName, tq::Text260& driverName,
                              tq::Text260& portName) override;
  tq::Answer GetModelID(std::u16string_view printerName, std::u16string_view driverName,
                        std::u16string& modelId) override;

  // Adds a file whose bytes are the text as UTF-16 LE.
  void AddTextFile(const std::u16string& path, std::u16string_view text);
  bool HasFile(const std::u16string& path) const { return files.count(path) != 0; }

  std::map<std::u16string, std::vector<std::uint8_t>> files;
  std::u16string tempDirectory;
  PrinterAnswer printerAnswer;
  // The first lookups of the printer that the spooler gives no answer to, before PRINTER_ANSWER.
  std::size_t printerNoAnswers = 0;
  std::u16string modelID;
  // kNoAnswer: the model's lookup gets no answer, and no model.
  tq::Answer modelAnswer = tq::Answer::kAnswered;

  std::vector<std::u16string> filesRead;
  std::vector<std::u16string> filesDeleted;
  std::vector<std::u16string> printersAsked;
  std::vector<std::u16string> modelsAsked;  // "printer|driver"
};

}  // namespace tqtest
