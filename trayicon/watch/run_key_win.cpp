#include "watch/run_key_win.h"

#include <windows.h>

#include <string>

#include "base/cmd_file_text.h"
#include "base/cmd_file_win.h"
#include "base/file_open_win.h"
#include "base/log.h"
#include "base/registry_win.h"
#include "base/same_name_win.h"
#include "base/temp_folder_win.h"
#include "base/unique_handle_win.h"
#include "base/wide_text_win.h"
#include "watch/run_entry.h"

namespace {

// DeleteStartupReg reads names and data of up to 255 characters and a terminator.
constexpr DWORD kEnumCharacters = 256;

tq::UniqueKey OpenRunKey() {
  return tq::OpenKey(HKEY_CURRENT_USER, tq::kRunKeyPath, KEY_ALL_ACCESS);
}

// Data that the registry may hand over without its terminator.
std::u16string_view TextOf(const wchar_t* data, DWORD byteCount) {
  const std::u16string_view all(tq::AsU16(data), byteCount / sizeof(wchar_t));
  return all.substr(0, all.find(u'\0'));
}

// Whether PATH is plainly the command file of the printer ENTRY_NAME: directly in the temporary
// folder by an absolute path, and, read whole (a file too large to be a command file is not read),
// a command file that names the printer.
bool IsPrintersCommandFile(const std::u16string& path, std::u16string_view entryName) {
  if (!tq::IsFileDirectlyIn(path, tq::TempFolder(), tq::SameName)) {
    LogWriteStr(u"Path not in the temporary folder, kept", path.c_str());
    return false;
  }
  CCmdFile file;
  std::span<const std::uint8_t> contents;
  if (file.Read(path.c_str(), contents) == 0) {
    LogWriteStr(u"Path not read, kept", path.c_str());
    return false;
  }
  if (!tq::CommandFileNamesPrinter(tq::DecodeCmdFileText(contents), entryName, tq::SameName)) {
    LogWriteStr(u"Path names another printer, kept", path.c_str());
    return false;
  }
  return true;
}

}  // namespace

void DeleteStartupReg(std::u16string_view printerName, std::u16string_view cmdFilePath) {
  LogWrite(u"CTrayIconApp::DeleteStartupReg");
  const tq::UniqueKey key = OpenRunKey();
  if (!key) {
    return;
  }
  if (!printerName.empty()) {
    RegDeleteValueW(key.Get(), tq::AsWide(std::u16string(printerName)));
    return;
  }
  if (cmdFilePath.empty()) {
    return;
  }
  for (DWORD index = 0;; ++index) {
    wchar_t name[kEnumCharacters] = {};
    DWORD nameLength = kEnumCharacters;
    wchar_t data[kEnumCharacters] = {};
    DWORD dataSize = sizeof data;
    if (RegEnumValueW(key.Get(), index, name, &nameLength, nullptr, nullptr,
                      reinterpret_cast<BYTE*>(data), &dataSize) != ERROR_SUCCESS) {
      return;
    }
    const std::u16string_view text = TextOf(data, dataSize);
    if (text.empty()) {
      return;
    }
    // The value whose switch FU names the command file, not one that merely holds its text.
    if (tq::SameName(tq::CommandFileOfRunValue(text), cmdFilePath)) {
      RegDeleteValueW(key.Get(), name);
      return;
    }
  }
}

void DelOldIconRegFile(std::u16string_view entryName) {
  LogWrite(u"CTrayIconApp::DelOldIconRegFile");
  const std::u16string entry(entryName);
  LogWriteStr(u"SubKey", tq::kRunKeyPath);
  LogWriteStr(u"Entry", entry.c_str());
  const tq::UniqueKey key = tq::CreateKey(HKEY_CURRENT_USER, tq::kRunKeyPath, KEY_ALL_ACCESS);
  if (!key) {
    return;
  }
  const std::u16string param = tq::ReadRegString(key.Get(), entry);
  LogWriteStr(u"csParam\n", param.c_str());
  const std::u16string path = tq::CommandFileOfRunValue(param);
  if (path.empty()) {
    return;
  }
  LogWriteStr(u"Path", path.c_str());
  if (IsPrintersCommandFile(path, entryName)) {
    tq::DeleteFileAsIdentified(path);
  }
}

void DeleteRunValue(std::u16string_view entryName) {
  if (const tq::UniqueKey key = OpenRunKey()) {
    RegDeleteValueW(key.Get(), tq::AsWide(std::u16string(entryName)));
  }
}
