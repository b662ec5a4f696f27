// Files planted where the tray must never look for a module or a program: the current directory
// and a folder first on PATH, both made afresh below the temporary folder. While the object lives
// the process runs in the one and searches the other first; afterwards the current directory and
// PATH are as they were and the planted files are gone.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace tqtest {

class PlantedFiles {
 public:
  PlantedFiles() : currentDir_(MakeDir(L"tqplant-cwd")), pathDir_(MakeDir(L"tqplant-path")) {
    wchar_t dir[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, dir);
    oldCurrentDir_ = dir;
    const DWORD length = GetEnvironmentVariableW(L"PATH", nullptr, 0);
    std::vector<wchar_t> path(length + 1);
    GetEnvironmentVariableW(L"PATH", path.data(), length + 1);
    oldPath_ = path.data();
    SetCurrentDirectoryW(currentDir_.c_str());
    SetEnvironmentVariableW(L"PATH", (pathDir_ + L";" + oldPath_).c_str());
  }
  ~PlantedFiles() {
    SetCurrentDirectoryW(oldCurrentDir_.c_str());
    SetEnvironmentVariableW(L"PATH", oldPath_.c_str());
    for (const std::wstring& file : planted_) {
      DeleteFileW(file.c_str());
    }
    RemoveDirectoryW(currentDir_.c_str());
    RemoveDirectoryW(pathDir_.c_str());
  }
  PlantedFiles(const PlantedFiles&) = delete;
  PlantedFiles& operator=(const PlantedFiles&) = delete;

  // Copies SOURCE as NAME into both places; false when a copy fails.
  bool Plant(const std::wstring& source, const std::wstring& name) {
    return PlantIn(currentDir_, source, name) && PlantIn(pathDir_, source, name);
  }
  // Copies SOURCE as NAME into DIR, one of the two places.
  bool PlantIn(const std::wstring& dir, const std::wstring& source, const std::wstring& name) {
    const std::wstring target = dir + L"\\" + name;
    planted_.push_back(target);
    return CopyFileW(source.c_str(), target.c_str(), FALSE) != FALSE;
  }

  const std::wstring& CurrentDir() const { return currentDir_; }
  const std::wstring& PathDir() const { return pathDir_; }

 private:
  static std::wstring MakeDir(const wchar_t* name) {
    wchar_t temp[MAX_PATH + 1] = {};
    const DWORD length = GetTempPathW(MAX_PATH + 1, temp);
    const std::wstring dir = std::wstring(temp, length <= MAX_PATH ? length : 0) + name;
    CreateDirectoryW(dir.c_str(), nullptr);
    return dir;
  }

  std::wstring currentDir_;
  std::wstring pathDir_;
  std::wstring oldCurrentDir_;
  std::wstring oldPath_;
  std::vector<std::wstring> planted_;
};

}  // namespace tqtest
