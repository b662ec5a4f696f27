// The command-line environment of the running system: command files through CCmdFile, the
// system's temporary directory and the print spooler.
#pragma once

#include "app/cmd_environment.h"
#include "driver/profile_sources.h"

namespace tq {

class WinCmdEnvironment : public CmdEnvironment {
 public:
  // SOURCES answer the model identifier's question.
  explicit WinCmdEnvironment(const ProfileSources& sources) : sources_(sources) {}

  bool ReadCmdFile(std::u16string_view path, std::vector<std::uint8_t>& bytes) override;
  std::u16string TempDirectory() override;
  bool CanOpenForReading(std::u16string_view path) override;
  bool RemoveFile(std::u16string_view path) override;
  int GetPrinterDriverAndPort(std::u16string_view printerName, Text260& driverName,
                              Text260& portName) override;
  Answer GetModelID(std::u16string_view printerName, std::u16string_view driverName,
                    std::u16string& modelId) override;

 private:
  const ProfileSources& sources_;
};

}  // namespace tq
