// When a printer counts as gone: only on the spooler's evidence. Its Run value, command file and
// monitoring target (the user's settings) are removed for a printer that is gone, so a failure to
// ask (the spooler not ready or restarting, a print server offline, access refused, no memory)
// must never count as one.
#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "setupdata/printer_open.h"

namespace tq {

// What the spooler's list of printers said of the printer asked about.
enum class PrinterListAnswer {
  kHolds,
  kLacks,
  kNotRead,  // the list could not be had
};

enum class PrinterPresence {
  kPresent,
  kGone,
  kUnknown,  // nothing may be concluded: ask again later
};

// A printer known by its name: present when it opens; gone only when the spooler answers that no
// such printer exists and its list of printers and connections, read, does not hold it (a
// connection whose server is offline is listed, yet does not open).
PrinterPresence PresenceByName(PrinterOpenResult open, PrinterListAnswer list);

// A printer known only by its port: present while a printer of the local list uses the port, gone
// when the list, read, has none that does.
PrinterPresence PresenceByPort(PrinterListAnswer list);

// The ports of a printer's port field: a pooled printer lists several, separated by commas; an
// empty piece names no port.
std::vector<std::u16string_view> PortsOf(std::u16string_view portField);

// The port an instance hands to the programs it starts, after the spooler reported the printer's
// port field PORT_FIELD: CURRENT (the command line's) while the field lists it, else the field's
// first port; CURRENT when the field lists none, so that a port is never replaced by no port. SAME
// compares two port names.
std::u16string_view PortForPrograms(
    std::u16string_view current, std::u16string_view portField,
    const std::function<bool(std::u16string_view, std::u16string_view)>& same);

}  // namespace tq
