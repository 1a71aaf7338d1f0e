// The page's drawing calls made with Cairo, in a real font.
#pragma once

#include <cairo.h>

#include "Orbitersdk.h"

namespace sim {

// A Sketchpad that draws with Cairo in DejaVu Sans sized so that a line is
// charHeight pixels high. GetTextWidth measures with that font, so the page
// lays its columns out against the very glyphs that are drawn. Coordinates
// are the display's pixels from (x0, y0) of the context.
class CairoSketchpad : public oapi::Sketchpad {
 public:
  CairoSketchpad(cairo_t* cr, double x0, double y0, unsigned charHeight);
  DWORD SetTextColor(DWORD col) override;
  DWORD GetTextWidth(const char* str, int len = 0) override;
  bool Text(int x, int y, const char* str, int len) override;
  int textCalls() const { return textCalls_; }

 private:
  void UseFont();

  cairo_t* cr_;
  double x0_, y0_;
  double size_ = 0.0;  // font size giving the character height
  double ascent_ = 0.0;
  DWORD colour_ = 0;
  int textCalls_ = 0;
};

}  // namespace sim
