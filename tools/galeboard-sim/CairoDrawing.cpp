/*
 * Small helpers over a Cairo context: a colour from the simulator's BGR word, a font chosen by
 * face and size, text measured and placed by its top, and the end of a drawing. In Finish, the
 * context's status decides whether the surface is written as a PNG, and then both the context and
 * the surface are freed.
 */
#include "tools/galeboard-sim/CairoDrawing.h"

#include <fontconfig/fontconfig.h>

namespace sim {

void SetColour(cairo_t* cr, DWORD bgr, double alpha) {
  // The low byte is red and the third byte is blue, so 0x00FF00 gives pure green and 0x0000FF pure
  // red.
  cairo_set_source_rgba(cr, (bgr & 0xFF) / 255.0, ((bgr >> 8) & 0xFF) / 255.0, ((bgr >> 16) & 0xFF) / 255.0, alpha);
}

void Font(cairo_t* cr, const char* face, double size, bool bold) {
  cairo_select_font_face(cr, face, CAIRO_FONT_SLANT_NORMAL, bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, size);
}

double TextWidth(cairo_t* cr, const std::string& utf8) {
  cairo_text_extents_t e;
  cairo_text_extents(cr, utf8.c_str(), &e);
  // The advance is used rather than the ink width, so trailing spaces count and the result is
  // where the next text would start.
  return e.x_advance;
}

void TextAt(cairo_t* cr, double x, double y, const std::string& utf8) {
  cairo_font_extents_t fe;
  cairo_font_extents(cr, &fe);
  // Cairo places the baseline at the current point, so adding the font's ascent puts the top of
  // the line at y.
  cairo_move_to(cr, x, y + fe.ascent);
  cairo_show_text(cr, utf8.c_str());
}

namespace {

bool WritePng(cairo_surface_t* surface, const std::filesystem::path& png, std::string* error) {
  // Pending drawing must reach the surface before it is read for the PNG.
  cairo_surface_flush(surface);
  const cairo_status_t status = cairo_surface_write_to_png(surface, png.string().c_str());
  if (status != CAIRO_STATUS_SUCCESS) {
    *error = "cannot write " + png.string() + ": " + cairo_status_to_string(status);
    return false;
  }
  return true;
}

}  // namespace

bool Finish(cairo_t* cr, cairo_surface_t* surface, const std::filesystem::path& png, const char* what,
            std::string* error) {
  // The status is read before the context is destroyed, because it cannot be asked for afterwards.
  const cairo_status_t status = cairo_status(cr);
  cairo_destroy(cr);
  bool ok = status == CAIRO_STATUS_SUCCESS;
  if (!ok) *error = std::string("drawing ") + what + " failed: " + cairo_status_to_string(status);
  // WritePng runs only after a drawing that succeeded, so error keeps the drawing's own message.
  ok = ok && WritePng(surface, png, error);
  cairo_surface_destroy(surface);
  return ok;
}

void ReleaseFontCaches() {
  cairo_debug_reset_static_data();
  FcFini();
}

}  // namespace sim
