/*
 * Puts the text through one CCmdInfo twice, first switch by switch with GetSwitch, then with a
 * full Parse, and writes both outcomes as JSON. The switches come first because Parse can replace
 * m_strCmdLine with a command file's text. The deletions are written last, since the wrapper
 * collects them during Parse.
 */
#include "cmdline_report.h"

#include "app/cmd_info.h"
#include "app/cmd_info_fields.h"
#include "json_writer.h"

namespace trayinspect {

std::string CmdlineReport(const std::u16string& text, tq::CmdEnvironment& environment) {
  NoDeleteEnvironment noDelete(environment);
  CCmdInfo info(noDelete);
  JsonWriter json;
  json.BeginObject();

  info.m_strCmdLine = text;
  json.Key("switches");
  json.BeginArray();
  tq::Text260 name;
  tq::Text260 value;
  // Only -1 ends the list; 0 is an ordinary result, as for "/R".
  for (int index = 0;; ++index) {
    const int result = info.GetSwitch(index, name, value);
    if (result == -1) {
      break;
    }
    json.BeginObject();
    json.Field("name", name.View());
    json.Field("value", value.View());
    json.Field("result", result);
    json.EndObject();
  }
  json.EndArray();

  json.Field("parse_result", info.Parse());
  struct Visitor {
    JsonWriter& json;
    void operator()(const char* field, std::u16string_view fieldText) {
      json.Field(field, fieldText);
    }
    void operator()(const char* field, std::int64_t number) { json.Field(field, number); }
  };
  tq::ForEachCmdInfoField(info, Visitor{json});

  json.Key("would_delete");
  json.BeginArray();
  for (const std::u16string& path : noDelete.wouldDelete) {
    json.String(path);
  }
  json.EndArray();
  json.EndObject();
  return json.Text();
}

}  // namespace trayinspect
