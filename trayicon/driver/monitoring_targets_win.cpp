#include "driver/monitoring_targets_win.h"

#include <windows.h>
#include <winspool.h>

#include <memory>
#include <optional>
#include <new>
#include <string>
#include <vector>

#include "base/log.h"
#include "base/module_load_win.h"
#include "base/registry_win.h"
#include "base/same_name_win.h"
#include "base/text_util.h"
#include "base/unique_handle_win.h"
#include "base/wide_text_win.h"
#include "driver/printer_presence_win.h"
#include "driver/profile_locations.h"
#include "driver/spooler_printer_info_win.h"

namespace {

constexpr DWORD kSettingAtCreation = 0;
constexpr DWORD kSettingBeingRemoved = 255;
constexpr DWORD kTimerAtCreation = 10;

// "Name" is read into 520 bytes: 259 characters and the terminator.
constexpr DWORD kNameBytes = tq::kTextCapacity * sizeof(wchar_t);

using PrSetRegDefaultValueFunction = int(WINAPI*)(const wchar_t*, const wchar_t*, const wchar_t*,
                                                  const wchar_t*, void*, void*, int);

// The string value "Name" of an open target; false when it is missing, not text or too long.
bool ReadName(HKEY target, std::u16string& name) {
  // One element more than the 260 that the query may fill, so that a terminator can be added even
  // behind a full buffer.
  wchar_t buffer[tq::kTextCapacity + 1] = {};
  DWORD type = 0;
  DWORD size = 0;
  if (!tq::QueryRegValue(target, u"Name", {reinterpret_cast<BYTE*>(buffer), kNameBytes}, type,
                         size) ||
      (type != REG_SZ && type != REG_EXPAND_SZ)) {
    return false;
  }
  // A full 520 bytes give 260, the index of the spare last element. An odd byte count rounds down:
  // 7 bytes are 3 characters.
  const DWORD characters = size / sizeof(wchar_t);
  buffer[characters] = L'\0';  // the data need not carry its terminator
  name = tq::AsU16(buffer);
  // Without a terminator inside the 520 bytes the name has 260 characters: it does not fit.
  return name.size() < tq::kTextCapacity;
}

// A REG_DWORD of exactly 4 bytes.
bool ReadDword(HKEY key, std::u16string_view name, DWORD& value) {
  DWORD type = 0;
  DWORD size = 0;
  return tq::QueryRegValue(key, name, {reinterpret_cast<BYTE*>(&value), sizeof value}, type,
                           size) &&
         type == REG_DWORD && size == sizeof value;
}

// The target's "Name", when it can be read.
std::optional<std::u16string> NameOf(HKEY target) {
  // A "Name" of another type or one that is too long also ends up as nullopt, so the sweep treats
  // it like a missing one and the target as stale.
  std::u16string name;
  return ReadName(target, name) ? std::optional<std::u16string>(name) : std::nullopt;
}

// What the spooler says of the printer NAME.
TargetPrinterState PrinterStateOf(const std::u16string& name) {
  std::unique_ptr<std::uint8_t[]> info;
  switch (ReadPrinterInfo2(name, info)) {
    case PrinterInfoStatus::kNotOpened:
      // Gone only on the spooler's evidence; a spooler that gives no answer removes nothing.
      return AskPrinterPresence(name, u"") == tq::PrinterPresence::kGone
                 ? TargetPrinterState::kNotFound
                 : TargetPrinterState::kNoAnswer;
    case PrinterInfoStatus::kNoInformation:
      return TargetPrinterState::kNoInformation;
    case PrinterInfoStatus::kRead:
      break;
  }
  const auto* level2 = reinterpret_cast<const PRINTER_INFO_2W*>(info.get());
  const bool noDriver = level2->pDriverName == nullptr || level2->pDriverName[0] == L'\0';
  const bool noProcessor =
      level2->pPrintProcessor == nullptr || level2->pPrintProcessor[0] == L'\0';
  return noDriver || noProcessor ? TargetPrinterState::kIncomplete : TargetPrinterState::kComplete;
}

bool IsStaleLocal(const std::optional<std::u16string>& name) {
  // Without a name there is no printer to ask about.
  return IsStaleLocalTarget(
      name, name && !name->empty() ? PrinterStateOf(*name) : TargetPrinterState::kNotFound);
}

// Deletes the target SUBKEY_NAME of TARGET_KEY; MARK_REMOVAL sets its "Setting" to 255 first.
void RemoveTarget(std::u16string_view targetKey, const std::u16string& subkeyName,
                  bool markRemoval) {
  tq::Text260 path;
  if (!path.AssignJoined({targetKey, u"\\", subkeyName})) {
    return;
  }
  if (markRemoval) {
    const tq::UniqueKey target = tq::OpenKey(HKEY_CURRENT_USER, path.View(), KEY_ALL_ACCESS);
    if (!target) {
      return;
    }
    tq::WriteRegNumber(target.Get(), u"Setting", kSettingBeingRemoved);
  }
  DeleteKeyTree(path.View());
}

// The "Name" of the target SUBKEY_NAME; false when the target does not open.
bool LookAt(HKEY targets, const std::u16string& subkeyName, std::optional<std::u16string>& name) {
  const tq::UniqueKey target = tq::OpenKey(targets, subkeyName);
  if (!target) {
    return false;
  }
  name = NameOf(target.Get());
  return true;
}

// Examines every target present at the start of the sweep once; MARK_REMOVAL sets "Setting" to
// 255 before a stale local target is deleted. Targets without "Name" are looked at again after the
// pause, once for all of them.
void SweepTargets(HKEY targets, std::u16string_view targetKey,
                  bool (*isStale)(const std::optional<std::u16string>&), bool markRemoval) {
  std::vector<std::u16string> subkeyNames;
  tq::ListSubKeys(targets, subkeyNames);  // names too long for a target are never targets
  std::vector<std::u16string> unnamed;
  for (const std::u16string& subkeyName : subkeyNames) {
    std::optional<std::u16string> name;
    if (!LookAt(targets, subkeyName, name)) {
      continue;
    }
    if (!name) {
      unnamed.push_back(subkeyName);
    } else if (isStale(name)) {
      RemoveTarget(targetKey, subkeyName, markRemoval);
    }
  }
  if (unnamed.empty()) {
    return;
  }
  LogWriteInt(u"PurgeStaleTargets : targets without a name, looked at again after ms",
              kUnnamedTargetGraceMs);
  Sleep(kUnnamedTargetGraceMs);
  for (const std::u16string& subkeyName : unnamed) {
    std::optional<std::u16string> name;
    if (LookAt(targets, subkeyName, name) && !name) {
      RemoveTarget(targetKey, subkeyName, markRemoval);
    }
  }
}

}  // namespace

int FindTargetKey(std::u16string_view name, bool network, tq::Text260& keyPath) {
  LogWrite(u"FindTargetKey");
  const std::u16string_view targetKey = TargetKeyOf(network);
  const tq::UniqueKey targets = tq::OpenKey(HKEY_CURRENT_USER, targetKey);
  if (!targets) {
    return kTargetKeyNotOpened;
  }
  const std::u16string wanted(name);
  std::vector<std::u16string> subkeyNames;
  tq::ListSubKeys(targets.Get(), subkeyNames);  // names too long for a target are never targets
  for (const std::u16string& subkeyName : subkeyNames) {
    std::u16string targetName;
    {
      const tq::UniqueKey target = tq::OpenKey(targets.Get(), subkeyName);
      if (!target || !ReadName(target.Get(), targetName)) {
        continue;
      }
    }
    if (tq::SameName(targetName, wanted)) {
      tq::Text260 path;
      if (!path.AssignJoined({targetKey, u"\\", subkeyName})) {
        return kTargetNotFound;
      }
      keyPath = path;
      return kTargetFound;
    }
  }
  return kTargetNotFound;
}

int CreateTargetKey(std::u16string_view name, bool network, tq::Text260& keyPath) {
  LogWrite(u"CreateTargetKey");
  const std::u16string_view targetKey = TargetKeyOf(network);
  const tq::UniqueKey targets = tq::CreateKey(HKEY_CURRENT_USER, targetKey, KEY_ALL_ACCESS);
  if (!targets) {
    return kTargetKeyNotOpened;
  }
  for (int number = 0; number <= kHighestTargetNumber; ++number) {
    tq::Text260 path;
    std::u16string subkeyName;
    if (!FormatTargetPath(targetKey, number, path, subkeyName)) {
      return kTargetSubkeyPathTooLong;
    }
    bool taken = false;
    const tq::UniqueKey target = tq::CreateKey(targets.Get(), subkeyName, KEY_ALL_ACCESS, &taken);
    if (!target) {
      return kTargetSubkeyNotCreated;
    }
    if (taken) {
      continue;  // the lowest free number is wanted
    }
    if (!tq::WriteRegString(target.Get(), u"Name", name)) {
      return kTargetNameNotWritten;
    }
    if (!keyPath.Assign(path.View())) {
      return kTargetKeyPathTooLong;
    }
    tq::WriteRegNumber(target.Get(), u"Setting", kSettingAtCreation);
    tq::WriteRegNumber(target.Get(), u"Timer", kTimerAtCreation);
    DWORD setting = kSettingBeingRemoved;
    const bool verified = ReadDword(target.Get(), u"Setting", setting) && setting == 0;
    return verified ? kTargetCreated : kTargetNoFreeNumber;
  }
  return kTargetNoFreeNumber;
}

int AddTarget(const tq::ProfileSources& sources, std::u16string_view printerName,
              std::u16string_view portName, std::u16string_view modelId, bool network,
              tq::Text260& keyPath) {
  LogWrite(u"AddTarget");
  PurgeStaleTargets();
  if (CreateTargetKey(network ? portName : printerName, network, keyPath) != kTargetCreated) {
    return kAddTargetNotCreated;
  }
  return SetTargetDefaults(sources, printerName, portName, modelId);
}

int SetTargetDefaults(const tq::ProfileSources& sources, std::u16string_view printerName,
                      std::u16string_view portName, std::u16string_view modelId,
                      tq::Answer* answer) {
  tq::Answer driverAnswer = tq::Answer::kAnswered;
  tq::Text260 driverName;
  // Empty without printer name or printer.
  GetPrinterDriverName(printerName, driverName, printerName.empty() ? nullptr : &driverAnswer);
  const tq::AnswerWatch watch(sources.answers);
  tq::Text260 modulePath;
  const bool located =
      GetPrnDllPath(sources, driverName.View(), modelId, printerName, modulePath) != 0;
  if (answer != nullptr) {
    *answer = driverAnswer == tq::Answer::kAnswered && (located || watch.AllAnswered())
                  ? tq::Answer::kAnswered
                  : tq::Answer::kNoAnswer;
  }
  if (!located) {
    return kAddTargetNoModule;
  }
  tq::UniqueModule module(tq::LoadDriverModule(modulePath.View()));
  if (!module) {
    return kAddTargetNoModule;
  }
  const auto setDefaults = reinterpret_cast<PrSetRegDefaultValueFunction>(
      reinterpret_cast<void*>(GetProcAddress(module.Get(), "PrSetRegDefaultValue")));
  if (setDefaults == nullptr) {
    return kAddTargetNoExport;
  }
  const std::u16string printer(printerName);
  const std::u16string port(portName);
  const std::u16string model(modelId);
  LogWriteStr(u"enter", u"PrSetRegDefaultValue");
  const int result = setDefaults(tq::AsWide(printer), tq::AsWide(driverName.CStr()),
                                 tq::AsWide(port), tq::AsWide(model), nullptr, nullptr, 0);
  LogWriteStr(u"exit", u"PrSetRegDefaultValue");
  return result;
}

int PurgeStaleTargets() {
  LogWrite(u"PurgeStaleTargets");
  {
    const tq::UniqueKey targets =
        tq::OpenKey(HKEY_CURRENT_USER, tq::kLocalTargetKey, KEY_ALL_ACCESS);
    if (!targets) {
      return kTargetSweepFailed;
    }
    SweepTargets(targets.Get(), tq::kLocalTargetKey, IsStaleLocal, true);
  }
  const tq::UniqueKey targets =
      tq::OpenKey(HKEY_CURRENT_USER, tq::kNetworkTargetKey, KEY_ALL_ACCESS);
  if (!targets) {
    return kTargetSweepFailed;
  }
  SweepTargets(targets.Get(), tq::kNetworkTargetKey, IsStaleNetworkTarget, false);
  return kTargetsSwept;
}

int DeleteKeyTree(std::u16string_view keyPath) {
  LogWrite(u"DeleteKeyTree");
  const std::u16string path(keyPath);
  const tq::UniqueKey key = tq::OpenKey(HKEY_CURRENT_USER, path, KEY_ALL_ACCESS);
  if (!key) {
    return kKeyTreeFailed;
  }
  std::vector<std::u16string> children;
  // A name too long for any path below this key cannot be deleted through a path.
  if (!tq::ListSubKeys(key.Get(), children)) {
    return kKeyTreeFailed;
  }
  for (const std::u16string& child : children) {
    tq::Text260 childPath;
    if (!childPath.AssignJoined({keyPath, u"\\", child}) ||
        DeleteKeyTree(childPath.View()) != kKeyTreeDeleted) {
      return kKeyTreeFailed;
    }
  }
  // A subkey whose own deletion did not take is still there: the key stays too.
  if (!tq::ListSubKeys(key.Get(), children) || !children.empty()) {
    return kKeyTreeFailed;
  }
  RegDeleteKeyW(HKEY_CURRENT_USER, tq::AsWide(path));
  return kKeyTreeDeleted;
}
