/*
 * Draws one sample's column: the bar first, then the centre point, which would otherwise be drawn
 * over.
 */
#include "viewers/wave/sample_bar.h"

#include "viewers/common/drawing.h"

namespace wave {

void DrawSampleBar(viewer::ViewerScreen& screen, int x, int v) {
  const BarRows rows = SampleBarRows(v);
  screen.kit.MouseHide();
  viewer::LineDraw(screen, x, rows.top, x, rows.bottom, viewer::kLineReplace);
  screen.kit.MouseShow();
  screen.graphics()->Point(x, viewer::kZeroLine, 15);
}

}  // namespace wave
