// A test fixture with a fresh folder of its own for files that a test writes, removed afterwards.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace tqtest {

class ScratchFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const ::testing::UnitTest& unit = *::testing::UnitTest::GetInstance();
    directory_ =
        std::filesystem::temp_directory_path() /
        ("tq_" + std::to_string(unit.random_seed()) + "_" +
         unit.current_test_info()->test_suite_name() + "_" + unit.current_test_info()->name());
    std::filesystem::create_directories(directory_);
  }
  void TearDown() override { std::filesystem::remove_all(directory_); }

  // Writes the bytes to a file of that name in the folder and returns its path.
  std::u16string Write(const std::string& name, const std::string& bytes) {
    const std::filesystem::path path = directory_ / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path.u16string();
  }

  std::filesystem::path directory_;
};

}  // namespace tqtest
