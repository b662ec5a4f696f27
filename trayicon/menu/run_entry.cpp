/*
 * Cuts the command file's path out of a Run value's command line without copying, so the result
 * lives only as long as the data passed in.
 */
#include "menu/run_entry.h"

namespace tq {

std::u16string_view CommandFileOfRunValue(std::u16string_view data) {
  const std::size_t option = data.find(u"/F");
  if (option == std::u16string_view::npos) {
    return {};
  }
  const std::size_t open = data.find(u'"', option);
  if (open == std::u16string_view::npos) {
    return {};
  }
  const std::size_t close = data.find(u'"', open + 1);
  if (close == std::u16string_view::npos) {
    return {};
  }
  // For /F "ab" the quotes are at 3 and 6, which gives substr(4, 2), the text ab.
  return data.substr(open + 1, close - open - 1);
}

}  // namespace tq
