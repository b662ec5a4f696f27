// For tests: the whole CCmdInfo as name -> text (numbers in decimal), and the fields in which two
// snapshots differ.
#pragma once

#include <map>
#include <string>

#include "app/cmd_info_fields.h"
#include "base/text_util.h"

namespace tq {

using CmdInfoSnapshot = std::map<std::string, std::u16string>;

inline CmdInfoSnapshot SnapshotOf(const CCmdInfo& info) {
  CmdInfoSnapshot snapshot;
  struct Visitor {
    CmdInfoSnapshot& out;
    void operator()(const char* name, std::u16string_view text) {
      out[name] = std::u16string(text);
    }
    void operator()(const char* name, std::int64_t number) { out[name] = ToDecimal(number); }
  };
  ForEachCmdInfoField(info, Visitor{snapshot});
  return snapshot;
}

// The fields of `after` that differ from `before`, with their new values.
inline CmdInfoSnapshot ChangedFields(const CmdInfoSnapshot& before, const CmdInfoSnapshot& after) {
  CmdInfoSnapshot changed;
  for (const auto& [name, value] : after) {
    const auto found = before.find(name);
    if (found == before.end() || found->second != value) {
      changed[name] = value;
    }
  }
  return changed;
}

}  // namespace tq
