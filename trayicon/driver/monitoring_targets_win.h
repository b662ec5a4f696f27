// Monitoring targets in the registry: one key per monitored printer under HKEY_CURRENT_USER, shared
// with the other programs of the printer software. Local targets are matched by printer name,
// network targets by port name; each is a numbered subkey holding "Name", "Setting", "Timer" and
// the tray values. The rules and result codes are in driver/monitoring_targets.h.
#pragma once

#include <string_view>

#include "base/fixed_text.h"
#include "base/start_retry.h"
#include "driver/monitoring_targets.h"
#include "driver/profile_sources.h"

// 0 and the target's key path (target key, backslash, subkey) when a target's "Name" equals NAME
// ignoring case (first in enumeration order); 1 not found; 4 the target key does not open. The
// output is written only on 0.
int FindTargetKey(std::u16string_view name, bool network, tq::Text260& keyPath);

// Creates the target of NAME under the lowest free number. 0 created and "Setting" read back as 0;
// 1 no free number or a wrong read-back; 2 "Name" not written; 3 subkey not created; 4 target key
// neither created nor opened; 5 key path does not fit the output; 6 subkey path does not fit. The
// output holds the new key path once its "Name" is written.
int CreateTargetKey(std::u16string_view name, bool network, tq::Text260& keyPath);

// Sweeps stale targets, creates the target (of the port when NETWORK, else of the printer) and has
// the driver's printer module (found through SOURCES) fill in its defaults. 1 when CreateTargetKey
// did not answer 0; 4 the printer module was not found or did not load; 5 it lacks
// PrSetRegDefaultValue; otherwise that function's result.
int AddTarget(const tq::ProfileSources& sources, std::u16string_view printerName,
              std::u16string_view portName, std::u16string_view modelId, bool network,
              tq::Text260& keyPath);

// Has the driver's printer module (found through SOURCES) fill in its defaults in the target of the
// printer (of the port when the printer name is empty), which it finds by its name. 4 the module
// was not found or did not load; 5 it lacks PrSetRegDefaultValue; otherwise that function's
// result. ANSWER, when given, says whether the spooler answered the lookups of the module.
int SetTargetDefaults(const tq::ProfileSources& sources, std::u16string_view printerName,
                      std::u16string_view portName, std::u16string_view modelId,
                      tq::Answer* answer = nullptr);

// Deletes local targets whose printer is gone (or has no driver or print processor) and network
// targets without a name; a target whose "Name" is not there is deleted only when it still has
// none after a pause (kUnnamedTargetGraceMs), so that a target made a moment ago stays. 0 both
// target keys swept; -1 one of them did not open.
int PurgeStaleTargets();

// Deletes a key under HKEY_CURRENT_USER with everything below it. 0 its subkeys are gone and its
// own deletion was attempted; -1 it did not open or a subkey could not be deleted.
int DeleteKeyTree(std::u16string_view keyPath);
