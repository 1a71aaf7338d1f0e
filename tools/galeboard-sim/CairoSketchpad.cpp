/*
 * Draws and measures the page's text on a Cairo context. The constructor derives the font size
 * from the wanted line height; each measure or draw call selects that font again and converts the
 * module's text to UTF-8 before Cairo sees it.
 */
#include "tools/galeboard-sim/CairoSketchpad.h"

#include <cmath>
#include <cstring>
#include <string_view>

#include "tools/galeboard-sim/CairoDrawing.h"
#include "tools/galeboard-sim/HostText.h"

namespace sim {

CairoSketchpad::CairoSketchpad(cairo_t* cr, double x0, double y0, unsigned charHeight)
    : Sketchpad(nullptr), cr_(cr), x0_(x0), y0_(y0) {
  Font(cr_, kPageFont, 1.0);
  cairo_font_extents_t unit;
  cairo_font_extents(cr_, &unit);
  // Font extents scale linearly with the size, so they are measured at size 1 and scaled: ascent
  // 0.93 and descent 0.24 with charHeight 18 give a size of 18 / 1.17, about 15.4.
  size_ = static_cast<double>(charHeight) / (unit.ascent + unit.descent);
  cairo_set_font_size(cr_, size_);
  cairo_font_extents_t fe;
  cairo_font_extents(cr_, &fe);
  ascent_ = fe.ascent;
  SetColour(cr_, colour_);
}

// The context may be shared: every call sets the pad's own font first.
void CairoSketchpad::UseFont() { Font(cr_, kPageFont, size_); }

DWORD CairoSketchpad::SetTextColor(DWORD col) {
  const DWORD previous = colour_;
  colour_ = col;
  SetColour(cr_, col);
  return previous;
}

DWORD CairoSketchpad::GetTextWidth(const char* str, int len) {
  if (!str) return 0;
  // A len of 0 or less measures the whole zero-terminated string.
  const size_t n = len > 0 ? static_cast<size_t>(len) : std::strlen(str);
  UseFont();
  return static_cast<DWORD>(std::lround(TextWidth(cr_, HostTextToUtf8(std::string_view(str, n)))));
}

bool CairoSketchpad::Text(int x, int y, const char* str, int len) {
  // Unlike GetTextWidth, a len of 0 here draws nothing and returns false.
  if (!str || len <= 0) return false;
  ++textCalls_;
  UseFont();
  // The colour is set again because other drawing on the shared context may have changed the
  // source.
  SetColour(cr_, colour_);
  // The ascent moves from the top that y gives down to the baseline Cairo draws on.
  cairo_move_to(cr_, x0_ + x, y0_ + y + ascent_);
  cairo_show_text(cr_, HostTextToUtf8(std::string_view(str, static_cast<size_t>(len))).c_str());
  return true;
}

}  // namespace sim
