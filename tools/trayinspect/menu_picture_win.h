// A picture of a popup menu as the system shows it: the menu is opened for its owner window, whose
// window procedure measures and draws the owner-drawn items, its window's pixels are taken once it
// is drawn, and it is closed again without a command.
#pragma once

#include <windows.h>

#include <vector>

#include "png_image.h"

namespace trayinspect {

struct MenuPicture {
  RgbImage image;
  // Each item's rectangle in the image, by position in the menu.
  std::vector<RECT> places;
};

// False when no popup window came up, or its pixels could not be taken.
bool TakeMenuPicture(HWND owner, HMENU popup, MenuPicture& picture);

}  // namespace trayinspect
