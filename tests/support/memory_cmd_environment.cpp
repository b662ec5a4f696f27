/*
 * Answers the command line's file and spooler questions from maps and preset values, noting what
 * was asked. Files are noted only when the read or removal succeeds, whereas printer and model
 * lookups are noted whatever the answer.
 */
#include "memory_cmd_environment.h"

#include "base/cmd_file_text.h"

namespace tqtest {

bool MemoryCmdEnvironment::ReadCmdFile(std::u16string_view path, std::vector<std::uint8_t>& bytes) {
  const auto found = files.find(std::u16string(path));
  // An oversized file fails just as an absent one does and leaves the output bytes untouched,
  // though CanOpenForReading still reports it as present.
  if (found == files.end() || found->second.size() > tq::kMaxCmdFileBytes) {
    return false;
  }
  filesRead.emplace_back(path);
  bytes = found->second;
  return true;
}

bool MemoryCmdEnvironment::CanOpenForReading(std::u16string_view path) {
  return files.count(std::u16string(path)) != 0;
}

bool MemoryCmdEnvironment::RemoveFile(std::u16string_view path) {
  if (files.erase(std::u16string(path)) == 0) {
    return false;
  }
  filesDeleted.emplace_back(path);
  return true;
}

int MemoryCmdEnvironment::GetPrinterDriverAndPort(std::u16string_view printerName,
                                                  tq::Text260& driverName, tq::Text260& portName) {
  printersAsked.emplace_back(printerName);
  driverName.Clear();
  portName.Clear();
  // The current lookup is already counted: with printerNoAnswers at 2, the first and second calls
  // get no answer and the third gets the preset one.
  if (printersAsked.size() <= printerNoAnswers) {
    return tq::kLookupNoAnswer;
  }
  // Without an answer (0 or 2), or with a name that does not fit (-1), both stay empty.
  if (printerAnswer.result != 1) {
    return printerAnswer.result;
  }
  driverName.Assign(printerAnswer.driverName);
  portName.Assign(printerAnswer.portName);
  return 1;
}

tq::Answer MemoryCmdEnvironment::GetModelID(std::u16string_view printerName,
                                            std::u16string_view driverName,
                                            std::u16string& modelId) {
  modelsAsked.push_back(std::u16string(printerName) + u"|" + std::u16string(driverName));
  // Clears any model left from an earlier call when there is no answer.
  modelId = modelAnswer == tq::Answer::kAnswered ? modelID : std::u16string();
  return modelAnswer;
}

void MemoryCmdEnvironment::AddTextFile(const std::u16string& path, std::u16string_view text) {
  files[path] = tq::EncodeCmdFileText(text);
}

}  // namespace tqtest
