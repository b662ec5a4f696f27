// How the tray program reads a command line or command file, as one JSON object: every field of
// CCmdInfo after the parse, the switches the tokenizer finds in the text as given, the parse's
// result, and the command files the parse would have deleted.
#pragma once

#include <string>
#include <vector>

#include "app/cmd_environment.h"

namespace trayinspect {

// Forwards every question to the environment it wraps, except deletions: an inspection never
// deletes a file, it only notes which ones the program would delete.
class NoDeleteEnvironment final : public tq::CmdEnvironment {
 public:
  explicit NoDeleteEnvironment(tq::CmdEnvironment& inner) : inner_(inner) {}
  bool ReadCmdFile(std::u16string_view path, std::vector<std::uint8_t>& bytes) override {
    return inner_.ReadCmdFile(path, bytes);
  }
  std::u16string TempDirectory() override { return inner_.TempDirectory(); }
  bool CanOpenForReading(std::u16string_view path) override {
    return inner_.CanOpenForReading(path);
  }
  bool RemoveFile(std::u16string_view path) override {
    wouldDelete.emplace_back(path);
    return true;
  }
  int GetPrinterDriverAndPort(std::u16string_view printerName, tq::Text260& driverName,
                              tq::Text260& portName) override {
    return inner_.GetPrinterDriverAndPort(printerName, driverName, portName);
  }
  tq::Answer GetModelID(std::u16string_view printerName, std::u16string_view driverName,
                        std::u16string& modelId) override {
    return inner_.GetModelID(printerName, driverName, modelId);
  }

  std::vector<std::u16string> wouldDelete;

 private:
  tq::CmdEnvironment& inner_;
};

// The report for the text, parsed over the environment (whose files are never deleted).
std::string CmdlineReport(const std::u16string& text, tq::CmdEnvironment& environment);

}  // namespace trayinspect
