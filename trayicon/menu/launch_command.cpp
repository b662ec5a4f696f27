#include "menu/launch_command.h"

#include "base/cmd_file_text.h"
#include "base/text_util.h"

namespace tq {

namespace {

// "/X<length> "name"".
void AppendNameLine(std::u16string& text, std::u16string_view switchName,
                    std::u16string_view name) {
  text += switchName;
  text += ToDecimal(static_cast<std::int64_t>(name.size()));
  text += u" \"";
  text += name;
  text += u'"';
}

}  // namespace

std::u16string LauncherCmdFileText(std::u16string_view printerName, std::u16string_view portName,
                                   std::u16string_view modelId, bool preferences) {
  std::u16string text;
  AppendNameLine(text, u"/P", printerName);
  text += u'\n';
  AppendNameLine(text, u"/O", portName);
  text += u'\n';
  AppendNameLine(text, u"/M", modelId);
  text += u'\n';
  if (preferences) {
    text += u"/E";
  }
  return text;
}

std::vector<std::uint8_t> CmdFileBytes(std::u16string_view text) {
  std::vector<std::uint8_t> bytes = EncodeCmdFileText(text);
  // Two zero bytes are one UTF-16 NUL, so 30 code units of text give 62 bytes.
  bytes.push_back(0);
  bytes.push_back(0);
  return bytes;
}

std::u16string ProgramCommandLine(std::u16string_view program, std::u16string_view commandFile) {
  std::u16string line = u"\"";
  line += program;
  line += u'"';
  if (!commandFile.empty()) {
    line += u" /FU \"";
    line += commandFile;
    line += u'"';
  }
  return line;
}

}  // namespace tq
