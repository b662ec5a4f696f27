// The current user's Run key, where the printer software's other programs register an instance to
// start at logon. This program only reads and deletes there: after a start-up that failed for good
// and when its printer has been deleted.
#pragma once

#include <string_view>

// Deletes this instance's Run value: the value named PRINTER_NAME when that is not empty; else the
// first value whose switch FU names CMD_FILE_PATH (as names compare), looking at the values in
// order up to the first one that cannot be read (data over 255 characters) or is empty. Nothing is
// deleted without a printer name and a command file, or when the key does not exist.
void DeleteStartupReg(std::u16string_view printerName, std::u16string_view cmdFilePath);

// Deletes the command file that the Run value ENTRY_NAME names through its switch FU, when it is
// plainly the printer's: named by an absolute path directly in the temporary folder, and read whole
// as a command file that names the printer ENTRY_NAME (its printer name, or for a printer known by
// its port, its port). Nothing is deleted unread. The value is read with 260 bytes of data, so a
// value of more than 129 characters names nothing. The value itself stays. Creates the Run key when
// it is missing.
void DelOldIconRegFile(std::u16string_view entryName);

// Deletes the Run value ENTRY_NAME; a missing key or value is no error.
void DeleteRunValue(std::u16string_view entryName);
