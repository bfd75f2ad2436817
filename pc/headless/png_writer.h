#pragma once

#include <string>

#include "pc/graphics_screen.h"

namespace pc::headless {

// Writes the screen as a 640 x 350 RGB PNG with its present palette applied. False when
// the file cannot be written.
bool WritePng(const GraphicsScreen& screen, const std::string& path);

}  // namespace pc::headless
