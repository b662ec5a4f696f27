// The project's one version in what ships: the version blocks of the tray program, the tool and
// the sample package's programs, and the tray program's manifest identity.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e_instance_win.h"
#include "kit_support_win.h"
#include "test_text.h"

namespace {

struct VersionBlock {
  bool read = false;
  DWORD fileMs = 0, fileLs = 0, productMs = 0, productLs = 0;
  std::wstring fileVersion, productVersion, originalName;
};

std::wstring StringValue(const std::vector<BYTE>& data, const wchar_t* name) {
  void* value = nullptr;
  UINT length = 0;
  const std::wstring path = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
  if (!VerQueryValueW(data.data(), path.c_str(), &value, &length) || length == 0) {
    return std::wstring();
  }
  return std::wstring(static_cast<const wchar_t*>(value));
}

VersionBlock ReadVersionBlock(const std::wstring& file) {
  VersionBlock block;
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(file.c_str(), &ignored);
  std::vector<BYTE> data(size);
  if (size == 0 || !GetFileVersionInfoW(file.c_str(), 0, size, data.data())) {
    return block;
  }
  void* fixed = nullptr;
  UINT length = 0;
  if (!VerQueryValueW(data.data(), L"\\", &fixed, &length) || length < sizeof(VS_FIXEDFILEINFO)) {
    return block;
  }
  const auto* info = static_cast<const VS_FIXEDFILEINFO*>(fixed);
  block.read = true;
  block.fileMs = info->dwFileVersionMS;
  block.fileLs = info->dwFileVersionLS;
  block.productMs = info->dwProductVersionMS;
  block.productLs = info->dwProductVersionLS;
  block.fileVersion = StringValue(data, L"FileVersion");
  block.productVersion = StringValue(data, L"ProductVersion");
  block.originalName = StringValue(data, L"OriginalFilename");
  return block;
}

// The text of the module's manifest resource (1), read without running the module.
std::string ManifestOf(const std::wstring& file) {
  const HMODULE module = LoadLibraryExW(file.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (module == nullptr) {
    return std::string();
  }
  std::string text;
  if (const HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(1), RT_MANIFEST)) {
    if (const HGLOBAL loaded = LoadResource(module, found)) {
      text.assign(static_cast<const char*>(LockResource(loaded)), SizeofResource(module, found));
    }
  }
  FreeLibrary(module);
  return text;
}

}  // namespace

TEST(ShippedVersion, EveryProgramCarriesTheProjectVersion) {
  const DWORD ms = MAKELONG(TQ_VERSION_MINOR, TQ_VERSION_MAJOR);
  const DWORD ls = MAKELONG(0, TQ_VERSION_PATCH);
  const std::wstring kit = tqtest::KitDir();
  ASSERT_FALSE(kit.empty()) << "TQ_KIT_DIR is not set";
  const std::wstring tool = tqtest::EnvironmentPath(L"TQ_TRAYINSPECT_EXE");
  ASSERT_FALSE(tool.empty()) << "TQ_TRAYINSPECT_EXE is not set";
  const struct {
    std::wstring path;
    const wchar_t* name;
  } files[] = {
      {tqe2e::TrayIconExe(), L"trayicon.exe"},    {tool, L"trayinspect.exe"},
      {kit + L"\\trayicon.exe", L"trayicon.exe"}, {kit + L"\\kitinstall.exe", L"kitinstall.exe"},
      {kit + L"\\TQLAUNCH.EXE", L"TQLAUNCH.EXE"}, {kit + L"\\TQCOMP.EXE", L"TQCOMP.EXE"},
      {kit + L"\\TQDRVUPD.EXE", L"TQDRVUPD.EXE"},
  };
  for (const auto& file : files) {
    SCOPED_TRACE(tqtest::Narrow(file.path));
    const VersionBlock block = ReadVersionBlock(file.path);
    ASSERT_TRUE(block.read) << "no version block, error " << GetLastError();
    EXPECT_EQ(block.fileMs, ms);
    EXPECT_EQ(block.fileLs, ls);
    EXPECT_EQ(block.productMs, ms);
    EXPECT_EQ(block.productLs, ls);
    EXPECT_EQ(block.fileVersion, L"" TQ_VERSION_QUAD);
    EXPECT_EQ(block.productVersion, L"" TQ_VERSION_QUAD);
    EXPECT_EQ(block.originalName, file.name);
  }
}

TEST(ShippedVersion, ManifestIdentityCarriesTheProjectVersion) {
  const std::string manifest = ManifestOf(tqe2e::TrayIconExe());
  ASSERT_FALSE(manifest.empty()) << "no manifest in " << tqtest::Narrow(tqe2e::TrayIconExe());
  EXPECT_NE(manifest.find("name=\"TOLVA.KVX3.TrayIcon\" version=\"" TQ_VERSION_QUAD "\""),
            std::string::npos)
      << manifest;
}
