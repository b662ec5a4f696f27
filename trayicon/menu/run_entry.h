// The Run-key value that starts an instance at logon: named after the printer (or its port), its
// data is this program's command line, which names the command file after "/FU" in double quotes.
#pragma once

#include <string_view>

namespace tq {

// Under HKEY_CURRENT_USER.
inline constexpr char16_t kRunKeyPath[] = u"software\\Microsoft\\Windows\\CurrentVersion\\Run";

// The command file a Run value's data names: the text between the first double quote after the
// first "/F" (letter case counts; "/FU" is found as well) and the next double quote. Empty when
// "/F" or either quote is missing.
std::u16string_view CommandFileOfRunValue(std::u16string_view data);

}  // namespace tq
