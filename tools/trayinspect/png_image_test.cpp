// PNG files of the encoder, read back by another decoder (ImageMagick's stream), pixel by pixel.
#include "png_image.h"

#include <sys/wait.h>

#include <gtest/gtest.h>

#include "scratch_file_fixture.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

namespace {

class PngImageTest : public tqtest::ScratchFileTest {
 protected:
  // The file's pixels as the other decoder reads them, red, green and blue bytes in a row; empty
  // when it cannot read the file.
  std::string Decoded(const std::string& png) {
    const std::filesystem::path file = directory_ / "picture.png";
    const std::filesystem::path raw = directory_ / "picture.rgb";
    std::ofstream(file, std::ios::binary) << png;
    std::filesystem::remove(raw);
    const std::string command = "stream -map rgb -storage-type char '" + file.string() + "' '" +
                                raw.string() + "' 2>/dev/null";
    const int status = std::system(command.c_str());
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      return {};
    }
    std::ifstream in(raw, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
};

std::string RgbBytes(const trayinspect::RgbImage& image) {
  std::string bytes;
  for (const std::uint32_t pixel : image.pixels) {
    bytes.push_back(static_cast<char>(pixel >> 16));
    bytes.push_back(static_cast<char>(pixel >> 8));
    bytes.push_back(static_cast<char>(pixel));
  }
  return bytes;
}

trayinspect::RgbImage Filled(std::int32_t width, std::int32_t height, std::uint32_t colour) {
  return {width, height,
          std::vector<std::uint32_t>(static_cast<std::size_t>(width * height), colour)};
}

// Every kind of picture the encoder meets: single pixels (literals only), flat areas longer than
// the longest match, rows that repeat the row above, noise with every byte value, and repeats
// farther back than the match window reaches.
TEST_F(PngImageTest, EveryPictureReadsBackPixelForPixel) {
  std::mt19937 random(7);
  const auto noise = [&](trayinspect::RgbImage& image, std::size_t from, std::size_t count) {
    for (std::size_t i = from; i < from + count && i < image.pixels.size(); ++i) {
      image.pixels[i] = random() & 0xffffffu;
    }
  };

  trayinspect::RgbImage tiny{3, 2, {0xff0000, 0x00ff00, 0x0000ff, 0x123456, 0xfedcba, 0x000000}};
  trayinspect::RgbImage flat = Filled(400, 30, 0xf0f0f0);
  trayinspect::RgbImage menu = Filled(180, 120, 0xd4d0c8);
  for (std::int32_t y = 40; y < 60; ++y) {  // a highlighted item with a picture in it
    for (std::int32_t x = 2; x < 178; ++x) {
      menu.pixels[static_cast<std::size_t>(y * 180 + x)] = 0x0a246a;
    }
    noise(menu, static_cast<std::size_t>(y * 180 + 6), 16);
  }
  trayinspect::RgbImage noisy = Filled(64, 64, 0);
  noise(noisy, 0, noisy.pixels.size());
  // A band of noise repeated after more than the window's 32 KiB of bytes.
  trayinspect::RgbImage far = Filled(100, 130, 0x808080);
  noise(far, 0, 300);
  for (std::size_t i = 0; i < 300; ++i) {
    far.pixels[12000 + i] = far.pixels[i];
  }

  const struct {
    const char* name;
    const trayinspect::RgbImage& image;
  } cases[] = {{"tiny", tiny}, {"flat", flat}, {"menu", menu}, {"noisy", noisy}, {"far", far}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string png = trayinspect::EncodePng(c.image);
    ASSERT_FALSE(png.empty());
    EXPECT_EQ(Decoded(png), RgbBytes(c.image));
  }
  // Flat colour compresses: the menu's 64,800 bytes of pixels take a small part of that.
  EXPECT_LT(trayinspect::EncodePng(menu).size(), 64800u / 4);
}

TEST_F(PngImageTest, AnImageWithoutItsPixelsGivesNoFile) {
  EXPECT_TRUE(trayinspect::EncodePng({}).empty());
  EXPECT_TRUE(trayinspect::EncodePng({2, 2, {0, 0, 0}}).empty());
  EXPECT_TRUE(trayinspect::EncodePng({-1, 2, {}}).empty());
}

}  // namespace
