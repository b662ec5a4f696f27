#include "driver/monitoring_targets.h"

#include "base/text_util.h"

std::u16string_view TargetKeyOf(bool network) {
  return network ? tq::kNetworkTargetKey : tq::kLocalTargetKey;
}

bool FormatTargetPath(std::u16string_view targetKey, int number, tq::Text260& path,
                      std::u16string& subkeyName) {
  const std::u16string digits = std::u16string(16, u'0') + tq::ToDecimal(number);
  // Padding first and then keeping the last 16 characters gives a fixed width: 7 becomes 17
  // characters, of which the leading zero is cut.
  subkeyName = u"P" + digits.substr(digits.size() - 16);
  return path.AssignJoined({targetKey, u"\\", subkeyName});
}

bool IsStaleLocalTarget(const std::optional<std::u16string>& name, TargetPrinterState printer) {
  if (!name || name->empty()) {
    return true;
  }
  return printer == TargetPrinterState::kNotFound || printer == TargetPrinterState::kIncomplete;
}

bool IsStaleNetworkTarget(const std::optional<std::u16string>& name) {
  return !name || name->empty();
}
