/*
 * Turns answers already obtained from the spooler into present, gone or unknown and chooses among
 * port names, without any system call, so that the rules can be tested alone.
 */
#include "driver/printer_presence.h"

namespace tq {

PrinterPresence PresenceByName(PrinterOpenResult open, PrinterListAnswer list) {
  switch (open) {
    case PrinterOpenResult::kOpened:
      return PrinterPresence::kPresent;
    case PrinterOpenResult::kFailed:
      return PrinterPresence::kUnknown;
    case PrinterOpenResult::kNoSuchPrinter:
      break;
  }
  // An unread list ends as unknown just like one that holds the printer.
  return list == PrinterListAnswer::kLacks ? PrinterPresence::kGone : PrinterPresence::kUnknown;
}

PrinterPresence PresenceByPort(PrinterListAnswer list) {
  switch (list) {
    case PrinterListAnswer::kHolds:
      return PrinterPresence::kPresent;
    case PrinterListAnswer::kLacks:
      return PrinterPresence::kGone;
    case PrinterListAnswer::kNotRead:
      break;
  }
  return PrinterPresence::kUnknown;
}

std::vector<std::u16string_view> PortsOf(std::u16string_view portField) {
  std::vector<std::u16string_view> ports;
  while (true) {
    const std::size_t comma = portField.find(u',');
    // Without a comma, npos makes substr take the whole rest. The pieces are views into the
    // caller's text, which must outlive them.
    const std::u16string_view port = portField.substr(0, comma);
    if (!port.empty()) {
      ports.push_back(port);
    }
    if (comma == std::u16string_view::npos) {
      return ports;
    }
    portField.remove_prefix(comma + 1);
  }
}

std::u16string_view PortForPrograms(
    std::u16string_view current, std::u16string_view portField,
    const std::function<bool(std::u16string_view, std::u16string_view)>& same) {
  const std::vector<std::u16string_view> ports = PortsOf(portField);
  if (ports.empty()) {
    return current;
  }
  for (const std::u16string_view port : ports) {
    // A match returns CURRENT in its own spelling, even if SAME ignores case.
    if (same(port, current)) {
      return current;
    }
  }
  return ports.front();
}

}  // namespace tq
