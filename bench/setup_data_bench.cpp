// One setup-data question (read, parse, look up) against reading the same file into memory, on a
// generated file of about 64 KB laid out like a real driver's. Prints the ratio as its last line.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

#include "base/file_bytes.h"
#include "base/system_info.h"
#include "setupdata/setup_data.h"

namespace {

constexpr std::size_t kTargetSize = 64 * 1024;
const char16_t kDriverDir[] = u"C:\\windows\\system32\\spool\\drivers\\x64\\3";
const char16_t kMenuKey[] = u"Software\\TOLVA\\KVX3\\Driver\\TOLVA KX Sample Driver\\Menu";

// A file of about kTargetSize bytes: comments, a version section, an "Install" section whose keys
// and values are written as a driver's installation writes them (conditions per system, adjacent
// overrides, DRIVERDIR and SYSTEMDIR values, numbers), and sections after it.
std::string GenerateSetupData() {
  std::string file =
      "// Setup data of the TOLVA KX Sample Driver\r\n"
      "// Generated for the benchmark: realistic lines, no meaning.\r\n"
      "[Version]\r\n"
      "Signature=\"$Windows NT$\"\r\n"
      "Provider=TOLVA\r\n"
      "DriverVer=06/21/2006,3.0.0.0\r\n"
      "\r\n"
      "[Install]\r\n"
      "// Keys of the driver\r\n"
      "REGPATH=DRV,\"HKEY_LOCAL_MACHINE\\Software\\TOLVA\\KVX3\\Driver\\TOLVA KX Sample "
      "Driver\"\r\n"
      "REGPATH=MENU,\"HKEY_LOCAL_MACHINE\\Software\\TOLVA\\KVX3\\Driver\\TOLVA KX Sample "
      "Driver\\Menu\"\r\n"
      "REGPATH=PROF,\"HKEY_LOCAL_MACHINE\\Software\\TOLVA\\KVX3\\Profile\"\r\n"
      "REGENTER=DRV,\"InstallPath\",DRIVERDIR\r\n"
      "REGENTER=DRV,\"Profile\",DRIVERDIR+\"\\TQKXPROF.DAT\"\r\n"
      "REGENTER=DRV,\"ModelID\",\"KX-1000\"\r\n"
      "REGENTER=DRV,\"TQLNCH\",DRIVERDIR+\"\\TQLAUNCH.EXE\",WINNT\r\n"
      "REGENTER=DRV,\"MapFileName\",\"KvxV5MapFile_Ink\"\r\n"
      "REGENTER=PROF,\"KX-1000\",DRIVERDIR+\"\\TQKXPROF.DAT\"\r\n";
  int key = 0;
  while (file.size() < kTargetSize - 6000) {
    const std::string n = std::to_string(key);
    const std::string path = "K" + n;
    file += "\r\n// Component " + n + " of the driver's installation\r\n";
    file += "REGPATH=" + path + ",\"HKEY_LOCAL_MACHINE\\Software\\TOLVA\\KVX3\\Component" + n +
            "\"\r\n";
    file += "REGENTER=" + path + ",\"Module\",DRIVERDIR+\"\\TQCMP" + n + ".DLL\"\r\n";
    file += "REGENTER=" + path + ",\"Helper\",SYSTEMDIR+\"\\tqhelp" + n + ".dll\",WIN2000\r\n";
    file += "REGENTER=" + path + ",\"Version\",0x0300" + n + "\r\n";
    file += "REGENTER=" + path + ",\"Timeout\",\"3000\",WIN9X\r\n";
    file += "REGENTER=" + path + ",\"Timeout\",\"1500\",WINNT,WIN2KLATER\r\n";
    file += "REGENTER=" + path + ",\"Name\",\"TOLVA component " + n + "\"  // shown to users\r\n";
    file += "REGENTER=" + path + ",\"Flags\"," + std::to_string(key * 7 % 100) + ",BUILD64\r\n";
    file += "REGENTER=" + path + ",\"Flags\",0,BUILD32\r\n";
    ++key;
  }
  // The menu key last, so that its question walks both lists to their ends.
  for (int id = 920; id < 999 && file.size() < kTargetSize - 300; ++id) {
    file += "REGENTER=MENU,\"" + std::to_string(id) + "\",DRIVERDIR+\"\\TQUTIL.EXE /M" +
            std::to_string(id) + "\",WINNT\r\n";
  }
  file += "REGENTER=MENU,\"Separators\",\"920,924\"\r\n";
  file += "\r\n[Uninstall]\r\nDelReg=TQKX.DelReg\r\n\r\n[TQKX.DelReg]\r\n";
  while (file.size() < kTargetSize) {
    file += "HKLM,\"Software\\TOLVA\\KVX3\\Component\"\r\n";
  }
  return file;
}

std::filesystem::path& FilePath() {
  static std::filesystem::path path;
  return path;
}

void BM_FileRead(benchmark::State& state) {
  const std::u16string path = FilePath().u16string();
  std::string bytes;
  for (auto _ : state) {
    if (!tq::ReadFileBytes(path, bytes)) {
      state.SkipWithError("file read failed");
      break;
    }
    benchmark::DoNotOptimize(bytes.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(BM_FileRead)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_SetupDataQuestion(benchmark::State& state) {
  const std::u16string path = FilePath().u16string();
  const tq::FixedSystemInfo system({tq::kPlatformNt, 6, 1}, u"C:\\windows\\system32");
  for (auto _ : state) {
    CSetupData data(system);
    std::u16string answer;
    if (data.LoadFromFile(path, kDriverDir)) {
      answer = data.FindValue(kMenuKey, u"Separators");
    }
    if (answer.empty()) {
      state.SkipWithError("the question found no answer");
      break;
    }
    benchmark::DoNotOptimize(answer.data());
  }
}
BENCHMARK(BM_SetupDataQuestion)->Repetitions(5)->ReportAggregatesOnly(true);

// Both again, alternating within one loop, so that a machine busy with other work slows both
// alike. Each read here follows a question that has filled the caches with other data, so this
// ratio comes out lower than the one of the two separate benchmarks, which the run reports.
void BM_QuestionVsFileRead(benchmark::State& state) {
  const std::u16string path = FilePath().u16string();
  const tq::FixedSystemInfo system({tq::kPlatformNt, 6, 1}, u"C:\\windows\\system32");
  using Clock = std::chrono::steady_clock;
  Clock::duration readTime{};
  Clock::duration questionTime{};
  std::string bytes;
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    const bool read = tq::ReadFileBytes(path, bytes);
    benchmark::DoNotOptimize(bytes.data());
    const Clock::time_point between = Clock::now();
    CSetupData data(system);
    const bool loaded = data.LoadFromFile(path, kDriverDir);
    const std::u16string answer = data.FindValue(kMenuKey, u"Separators");
    benchmark::DoNotOptimize(answer.data());
    const Clock::time_point end = Clock::now();
    if (!read || !loaded || answer.empty()) {
      state.SkipWithError("the file read or the question failed");
      break;
    }
    readTime += between - start;
    questionTime += end - between;
  }
  if (readTime.count() > 0) {
    state.counters["ratio"] = std::chrono::duration<double>(questionTime).count() /
                              std::chrono::duration<double>(readTime).count();
  }
}
BENCHMARK(BM_QuestionVsFileRead)->Repetitions(5)->ReportAggregatesOnly(true);

// Prints as the console does and keeps the medians over the repetitions: CPU time per iteration
// (the other work of a shared machine stretches real time, not the work done), and the
// alternating loop's ratio.
class RecordingReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Aggregate || run.aggregate_name != "median" ||
          run.error_occurred) {
        continue;
      }
      times[run.run_name.function_name] = run.GetAdjustedCPUTime();
      const auto ratio = run.counters.find("ratio");
      if (ratio != run.counters.end()) {
        alternatingRatio = ratio->second.value;
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> times;
  double alternatingRatio = 0;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // A folder of this run's own, so that two runs at once do not remove each other's file.
  const std::filesystem::path directory = std::filesystem::temp_directory_path() /
                                          ("tq_bench_setup_data_" + std::to_string(::getpid()));
  std::filesystem::create_directories(directory);
  FilePath() = directory / "TQKXSETUP.INF";
  {
    const std::string content = GenerateSetupData();
    std::ofstream(FilePath(), std::ios::binary) << content;
    std::printf("setup-data file: %zu bytes\n", content.size());
  }

  RecordingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  std::filesystem::remove_all(directory);

  const auto read = reporter.times.find("BM_FileRead");
  const auto question = reporter.times.find("BM_SetupDataQuestion");
  if (read == reporter.times.end() || question == reporter.times.end() || read->second <= 0) {
    std::fprintf(stderr, "bench_setup_data: a benchmark did not run\n");
    return 1;
  }
  std::printf(
      "file read %.1f us, question %.1f us (median CPU time); alternating in one loop: %.2f x\n",
      read->second / 1000, question->second / 1000, reporter.alternatingRatio);
  std::printf("setup-data question vs file read: %.2f x\n", question->second / read->second);
  return 0;
}
