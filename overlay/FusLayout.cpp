#include "module/Module.h"

void MODU::LayoutFusOverlay() {
  if (!hFusLabels) return;
  // A viewport without size has no place for the overlay.
  if (viewW == 0 || viewH == 0) return;
  const double W = static_cast<double>(viewW);
  const double H = static_cast<double>(viewH);
  const double s = FUSsize / 10.0;
  const double half = static_cast<double>(viewW / 2);
  // One unit is W / 80 at this size; the top edge comes out at
  // 0.5 - 0.09 * s of the height for every viewport.
  const double a = (W / 80.0) * s;
  const double b = ((H / 50.0) * s) * 4.5;
  const double top = 0.5 - b / H;
  // The simulator draws annotations in Arial with an em of H * s / 35
  // pixels, left-aligned in the box, each text over its shadow one pixel to
  // the right. The widest value, "-99.9", is 2.28 em: three ems and the
  // shadow's pixel hold it, with a gap before its letter, at every size.
  const double em = H * s / 35.0;
  const double letters = half + a;  // one unit right of the centre

  oapiAnnotationSetPos(hFusLabels, letters / W, top, 1.0, 1.0);
  oapiAnnotationSetSize(hFusLabels, s);
  oapiAnnotationSetPos(hFusValues, (letters - 3.0 * em - 1.0) / W, top, 1.0, 1.0);
  oapiAnnotationSetSize(hFusValues, s);
  const int32_t colour = FUScol < 0 ? 0 : FUScol > 3 ? 3 : FUScol;
  oapiAnnotationSetColour(hFusLabels, fusColours[colour]);
  oapiAnnotationSetColour(hFusValues, fusColours[colour]);
}
