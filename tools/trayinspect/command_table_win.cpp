// trayinspect table [NAME]: the shared single-instance table as the running instances see it: the
// end mark's record and every record in use in front of it, with the window handles of the three
// applications, whether each window exists, and whether the tray would take the record's printer
// as served (its window one of the tray's frames, serving that printer). It opens the table
// read-only and never creates it.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "base/text_util.h"
#include "base/unique_handle_win.h"
#include "base/wide_text_win.h"
#include "command.h"
#include "frame/instance_table.h"
#include "frame/instance_table_win.h"
#include "frame/served_printer_win.h"
#include "json_writer.h"

namespace trayinspect {
namespace {

bool WindowExists(std::uint64_t handle) {
  // 0 is no window and all bits set is a claim, not a window.
  return handle != 0 && handle != tq::kMapClaimed &&
         IsWindow(reinterpret_cast<HWND>(static_cast<std::uintptr_t>(handle))) != FALSE;
}

int RunTable(const std::vector<std::string>& args) {
  if (args.size() > 1 || (args.size() == 1 && args[0].empty())) {
    return Fail("usage: trayinspect table [NAME]");
  }
  const std::u16string name = args.empty() ? tq::kDefaultMapFileName : tq::FromUtf8(args[0]);
  tq::UniqueKernelHandle mapping(OpenFileMappingW(FILE_MAP_READ, FALSE, tq::AsWide(name)));
  if (!mapping) {
    return Fail("no table named " + tq::ToUtf8(name));
  }
  // The whole section, whatever size its creator gave it; only records that lie wholly in it count.
  tq::UniqueMappingView view(MapViewOfFile(mapping.Get(), FILE_MAP_READ, 0, 0, 0));
  MEMORY_BASIC_INFORMATION region = {};
  if (!view || VirtualQuery(view.Get(), &region, sizeof region) == 0) {
    return Fail("the table " + tq::ToUtf8(name) + " cannot be read");
  }
  const std::size_t size = std::min<std::size_t>(region.RegionSize, tq::MAP_TABLE_SIZE);
  const int records = static_cast<int>(size / tq::MAP_RECORD_SIZE);
  const std::span<const std::uint8_t> table(static_cast<const std::uint8_t*>(view.Get()), size);

  JsonWriter json;
  json.BeginObject();
  json.Field("table", name);
  int endMark = -1;
  for (int k = 0; k < records && endMark < 0; ++k) {
    if (tq::MapFirstUnit(table, k) == tq::MAP_END_MARK) {
      endMark = k;
    }
  }
  json.Key("endMark");
  if (endMark >= 0) {
    json.Number(endMark);
  } else {
    json.Null();
  }
  json.Key("records");
  json.BeginArray();
  const int used = endMark >= 0 ? endMark : records;
  for (int k = 0; k < used; ++k) {
    if (tq::MapFirstUnit(table, k) == 0) {
      continue;
    }
    const std::u16string printer = tq::ReadMapName(table, k);
    json.BeginObject();
    json.Field("index", k);
    json.Field("name", printer);
    // What a start for the printer would find: a running instance of the tray serving it.
    json.Key("served");
    json.Bool(tq::ServesPrinter(
        tq::WindowFromMapValue(tq::ReadMapWindow(table, k, tq::kMapOwnSlot)), printer));
    json.Key("windows");
    json.BeginArray();
    for (int slot = 0; slot < 3; ++slot) {
      const std::uint64_t handle = tq::ReadMapWindow(table, k, slot);
      json.BeginObject();
      json.Field("handle", static_cast<std::int64_t>(handle));
      json.Key("exists");
      json.Bool(WindowExists(handle));
      json.EndObject();
    }
    json.EndArray();
    json.EndObject();
  }
  json.EndArray();
  json.EndObject();
  std::printf("%s\n", json.Text().c_str());
  return 0;
}

}  // namespace

TRAYINSPECT_COMMAND("table", "[NAME]", RunTable);

}  // namespace trayinspect
