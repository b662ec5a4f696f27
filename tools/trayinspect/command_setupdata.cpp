// trayinspect setupdata: what a setup-data file describes on a chosen system, and the answers to
// questions asked of it, exactly as the tray program parses and looks them up.
#include <cstdio>
#include <string>
#include <vector>

#include "base/file_bytes.h"
#include "base/system_info.h"
#include "base/text_util.h"
#include "command.h"
#include "json_writer.h"
#include "setupdata/setup_data.h"

namespace trayinspect {
namespace {

// One --query pair. The pairs are kept in command-line order, which is how a reader of the output
// matches each string in "answers" to its question.
struct Query {
  std::u16string keyPath;
  std::u16string valueName;
};

// "PLATFORM.MAJOR.MINOR", each a decimal number.
bool ParseOsVersion(const std::string& text, tq::OsVersion& version) {
  std::uint32_t parts[3] = {};
  std::size_t part = 0;
  bool digits = false;
  for (char c : text) {
    if (c == '.') {
      if (!digits || ++part == 3) {
        return false;
      }
      digits = false;
    } else if (c >= '0' && c <= '9') {
      // Tested before the next digit is added: a part can reach 100000 * 10 + 9 = 1000009 at most,
      // which is far from wrapping a 32-bit number.
      if (parts[part] > 100000) {
        return false;
      }
      parts[part] = parts[part] * 10 + static_cast<std::uint32_t>(c - '0');
      digits = true;
    } else {
      return false;
    }
  }
  // "2.6" ends with part at 1 and "2.6." leaves digits false; both are refused, and the caller's
  // version stays as it was.
  if (part != 2 || !digits) {
    return false;
  }
  version = {parts[0], parts[1], parts[2]};
  return true;
}

int SetupDataCommand(const std::vector<std::string>& args) {
  std::u16string file;
  std::u16string driverDirectory;
  bool haveFile = false;
  bool haveDriverDirectory = false;
  std::u16string systemDirectory = u"C:\\windows\\system32";
  tq::OsVersion version{tq::kPlatformNt, 6, 1};
  std::vector<Query> queries;

  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // An option that ends the command line without its value matches none of the option branches
    // and falls to the "--" test, which reports it as unexpected.
    const bool hasValue = i + 1 < args.size();
    if (arg == "--driver-dir" && hasValue) {
      driverDirectory = tq::FromUtf8(args[++i]);
      haveDriverDirectory = true;
    } else if (arg == "--system-dir" && hasValue) {
      systemDirectory = tq::FromUtf8(args[++i]);
    } else if (arg == "--os" && hasValue) {
      if (!ParseOsVersion(args[++i], version)) {
        // i already stands on the value here, so args[i] quotes the bad version and not "--os".
        return Fail("--os wants PLATFORM.MAJOR.MINOR, e.g. 2.6.1, not \"" + args[i] + "\"");
      }
    } else if (arg == "--query" && i + 2 < args.size()) {
      queries.push_back({tq::FromUtf8(args[i + 1]), tq::FromUtf8(args[i + 2])});
      i += 2;
    } else if (arg.rfind("--", 0) == 0 || haveFile) {
      return Fail("unexpected argument \"" + arg + "\"; usage: setupdata FILE --driver-dir DIR " +
                  "[--system-dir DIR] [--os PLATFORM.MAJOR.MINOR] [--query KEYPATH VALUENAME]...");
    } else {
      file = tq::FromUtf8(arg);
      haveFile = true;
    }
  }
  // The flag, not the text, tells whether --driver-dir was given, because an empty directory is
  // accepted here and then makes the load fail.
  if (!haveFile || !haveDriverDirectory) {
    return Fail("setupdata needs FILE and --driver-dir DIR");
  }

  // Unreadable is an error of the call; a readable file that describes nothing gives empty lists.
  std::string bytes;
  if (!tq::ReadFileBytes(file, bytes)) {
    return Fail("cannot read " + tq::ToUtf8(file));
  }

  const tq::FixedSystemInfo system(version, systemDirectory);
  CSetupData data(system);
  // The result is not tested: after a failed load both lists are empty, each query answers "", and
  // the exit code is still 0.
  data.LoadFromFile(file, driverDirectory);

  JsonWriter json;
  json.BeginObject();
  json.Key("paths");
  json.BeginArray();
  data.ForEachPath([&](const CRegPathItem& item) {
    json.BeginObject();
    json.Field("name", item.pathName);
    json.Field("key", item.keyPath);
    json.EndObject();
    return true;
  });
  json.EndArray();
  json.Key("entries");
  json.BeginArray();
  data.ForEachEnter([&](const CRegEnterItem& item) {
    json.BeginObject();
    json.Field("path", item.pathName);
    json.Field("name", item.valueName);
    json.Field("type", std::int64_t{item.type});
    json.Field("text", item.text);
    json.Field("number", std::int64_t{item.number});
    json.EndObject();
    return true;
  });
  json.EndArray();
  json.Key("answers");
  json.BeginArray();
  for (const Query& query : queries) {
    // A value stored as a number answers "" here, though its entry above shows it under "number".
    json.String(data.FindValue(query.keyPath, query.valueName));
  }
  json.EndArray();
  json.EndObject();
  std::printf("%s\n", json.Text().c_str());
  return 0;
}

}  // namespace

TRAYINSPECT_COMMAND("setupdata",
                    "FILE --driver-dir DIR [--system-dir DIR] [--os PLATFORM.MAJOR.MINOR] "
                    "[--query KEYPATH VALUENAME]...",
                    SetupDataCommand);

}  // namespace trayinspect
