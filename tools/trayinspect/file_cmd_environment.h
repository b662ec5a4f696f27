// The command-line environment of the native build: real files through the standard library, the
// process's temporary directory, and no print spooler (no printer is ever found, no model known).
#pragma once

#include "app/cmd_environment.h"
#include "base/fixed_text.h"

namespace trayinspect {

class FileCmdEnvironment : public tq::CmdEnvironment {
 public:
  bool ReadCmdFile(std::u16string_view path, std::vector<std::uint8_t>& bytes) override;
  std::u16string TempDirectory() override;
  bool CanOpenForReading(std::u16string_view path) override;
  bool RemoveFile(std::u16string_view path) override;
  int GetPrinterDriverAndPort(std::u16string_view printerName, tq::Text260& driverName,
                              tq::Text260& portName) override;
  tq::Answer GetModelID(std::u16string_view printerName, std::u16string_view driverName,
                        std::u16string& modelId) override;
};

}  // namespace trayinspect
