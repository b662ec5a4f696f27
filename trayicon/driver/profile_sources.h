// What the driver profile lookups need of the system: the setup-data question, whether a file is
// there, and reads of the driver profile. The Windows entry wires the real ones; tests answer from
// tables.
#pragma once

#include <cstddef>
#include <string_view>

#include "base/fixed_text.h"
#include "setupdata/driver_info_answers.h"
#include "setupdata/setup_data_question.h"

namespace tq {

class DriverFiles {
 public:
  virtual ~DriverFiles() = default;
  // True when a file-system entry (file or directory) of that path exists.
  virtual bool Exists(std::u16string_view path) const = 0;
  // The value of KEY in SECTION of the INI file FILE, read into 260 characters as the system's
  // profile reading does: the number of characters read (0 for none); at 259 the value may have
  // been cut.
  virtual std::size_t ReadProfileString(std::u16string_view file, std::u16string_view section,
                                        std::u16string_view key, Text260& value) const = 0;
  // The resource module's file name that the profile chooses for the user's language: 0 and the
  // name, or -1.
  virtual int ReadResDllName(std::u16string_view profilePath, Text260& name) const = 0;
};

struct ProfileSources {
  const SetupDataQuestion& setupData;
  const DriverFiles& files;
  // The spooler's driver information behind SETUP_DATA, counting the requests it failed to answer,
  // so that the start-up can tell a value the driver lacks from a spooler that gave no answer; null
  // where nothing counts them (every empty answer is then the driver's).
  const DriverInfoAnswers* answers = nullptr;
};

}  // namespace tq
