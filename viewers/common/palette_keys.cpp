#include "viewers/common/palette_keys.h"

namespace viewer {
namespace {

struct PaletteKey {
  uint8_t scan;        // F1..F4
  uint8_t shift_scan;  // Shift+F1..Shift+F4
  int reg;
};

constexpr PaletteKey kPaletteKeys[] = {
    {59, 84, 3},   // the filled backgrounds of the GraphArea and the text area
    {60, 85, 4},   // sample bars
    {61, 86, 7},   // grid lines
    {62, 87, 15},  // ZeroLine, centre points, white band lines and white text
};

}  // namespace

int PaletteRegisterOfKey(pc::Key key) {
  if (!key.extended()) return -1;
  for (const PaletteKey& entry : kPaletteKeys) {
    if (key.scan == entry.scan || key.scan == entry.shift_scan) return entry.reg;
  }
  return -1;
}

bool HandlePaletteKey(ViewerScreen& screen, pc::Key key) {
  const int reg = PaletteRegisterOfKey(key);
  if (reg < 0) return false;
  if (++screen.palette_index == screen.palette_steps) screen.palette_index = 0;
  screen.kit.PaletteSet(reg, screen.palette_index);
  return true;
}

}  // namespace viewer
