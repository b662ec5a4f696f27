// Every field of CCmdInfo by its own name, in declaration order, for tools and tests that show or
// compare the whole model. Texts are passed as std::u16string_view, flags and numbers as int64.
#pragma once

#include <cstdint>
#include <string_view>

#include "app/cmd_info.h"

namespace tq {

template <typename Visitor>
void ForEachCmdInfoField(const CCmdInfo& info, Visitor&& visit) {
  visit("m_strCmdLine", std::u16string_view(info.m_strCmdLine));
  const CCmdFields& fields = info;
  for (const CmdField& field : CmdFieldTable()) {
    if (field.text != nullptr) {
      visit(field.name, std::u16string_view(fields.*field.text));
    } else if (field.flag != nullptr) {
      visit(field.name, static_cast<std::int64_t>(fields.*field.flag));
    } else {
      visit(field.name, fields.*field.number);
    }
  }
}

}  // namespace tq
