/*
 * Draws a display's page in two forms: a PNG of the display inside its bezel, and rows of terminal
 * text. Both ask the host's display for its page and, only when it is an MFD2, call its Update
 * with a sketchpad: a cairo-backed one for the picture, a recording one for the text. Button
 * labels come from the page's ButtonLabel in the host's encoding and are converted to UTF-8.
 * RenderPage draws the bezel first, then fills and clips the screen so the page cannot paint over
 * the bezel, and ends in Finish, which writes the file and frees the surface.
 */
#include "tools/galeboard-sim/PageRender.h"

#include <algorithm>
#include <cstdio>

#include "host/RecordingSketchpad.h"
#include "tools/galeboard-sim/CairoDrawing.h"
#include "tools/galeboard-sim/CairoSketchpad.h"
#include "tools/galeboard-sim/HostText.h"
#include "tools/galeboard-sim/Printable.h"

namespace sim {

namespace {

// The bezel around a display's screen [display pixels].
constexpr double kBezelSide = 52.0, kBezelTop = 24.0, kBezelBottom = 34.0;

// Only adds a closed sub-path; the caller fills it. new_sub_path keeps the first arc from being
// joined by a line to whatever point the path was at.
void RoundedBox(cairo_t* cr, double x, double y, double w, double h, double r) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
  cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
  cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
  cairo_close_path(cr);
}

// Empty when the display has no page or the page gives no label for bt, so callers can just test
// for an empty string.
std::string ButtonLabel(ghost::Host& host, int display, int bt) {
  MFD* page = host.display(display).page;
  const char* label = page ? page->ButtonLabel(bt) : nullptr;
  return label ? HostTextToUtf8(label) : std::string();
}

// The bezel around a display of w x h: its caption, the twelve buttons with
// their labels beside them, and the three fixed buttons below.
void DrawBezel(cairo_t* cr, ghost::Host& host, int display, const std::string& caption, double w, double h) {
  // The screen plus a side strip on each side; a 256-pixel-wide screen gives totalW 360.
  const double totalW = w + 2 * kBezelSide;
  cairo_set_source_rgb(cr, 0.17, 0.18, 0.19);
  cairo_paint(cr);
  Font(cr, kPageFont, 10.0);
  cairo_set_source_rgb(cr, 0.75, 0.75, 0.75);
  const std::string cap = HostTextToUtf8(caption);
  TextAt(cr, (totalW - TextWidth(cr, cap)) / 2, 6.0, cap);
  Font(cr, kPageFont, 8.5, true);
  // Buttons 0 to 5 sit on the left and 6 to 11 on the right, each side spread from 10% to 90% of
  // the screen height; for h 256 and bt 2, y is 24 + 256 * 0.42 = 131.52.
  for (int bt = 0; bt < 12; ++bt) {
    const bool left = bt < 6;
    const double y = kBezelTop + h * (0.1 + 0.8 * (bt % 6) / 5.0);
    // A 13-wide box 5 pixels in from the outer edge; a left label starts 3 pixels past its box, a
    // right label ends 3 pixels before it.
    const double bx = left ? 5.0 : totalW - 5.0 - 13.0;
    RoundedBox(cr, bx, y - 5, 13, 10, 2.5);
    cairo_set_source_rgb(cr, 0.42, 0.43, 0.45);
    cairo_fill(cr);
    const std::string label = ButtonLabel(host, display, bt);
    cairo_set_source_rgb(cr, 0.92, 0.92, 0.85);
    const double lw = TextWidth(cr, label);
    TextAt(cr, left ? bx + 16.0 : bx - 3.0 - lw, y - 5.5, label);
  }
  const char* const fixed[3] = {"PWR", "SEL", "MNU"};
  for (int i = 0; i < 3; ++i) {
    // The middle button (i 1) is centred on totalW / 2, the others 54 pixels to either side; all
    // sit 10 pixels below the screen inside the 34-pixel bottom strip.
    const double bx = totalW / 2 + (i - 1) * 54.0 - 16.0, by = kBezelTop + h + 10.0;
    RoundedBox(cr, bx, by, 32, 14, 3);
    cairo_set_source_rgb(cr, 0.42, 0.43, 0.45);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0.92, 0.92, 0.85);
    TextAt(cr, bx + (32 - TextWidth(cr, fixed[i])) / 2, by + 1.5, fixed[i]);
  }
}

}  // namespace

// The surface is the scaled size, truncated to whole pixels, and cairo_scale lets all drawing use
// display pixels; a 256 x 256 screen at scale 2 makes a 720 x 628 image.
bool RenderPage(ghost::Host& host, int display, const DisplayDecl& decl, const std::string& caption,
                const std::filesystem::path& png, std::string* error, double scale) {
  const double w = decl.width, h = decl.height;
  const double totalW = w + 2 * kBezelSide, totalH = h + kBezelTop + kBezelBottom;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, static_cast<int>(totalW * scale),
                                                        static_cast<int>(totalH * scale));
  cairo_t* cr = cairo_create(surface);
  cairo_scale(cr, scale, scale);
  DrawBezel(cr, host, display, caption, w, h);

  // The screen and the page on it, clipped to it like the real display.
  cairo_rectangle(cr, kBezelSide, kBezelTop, w, h);
  cairo_set_source_rgb(cr, 0.0, 0.0, 0.0);
  // fill_preserve keeps the rectangle as the path, so the clip that follows uses the same screen
  // area.
  cairo_fill_preserve(cr);
  cairo_clip(cr);
  // The pad's origin is the screen's top left, so the page draws in its own coordinates.
  CairoSketchpad skp(cr, kBezelSide, kBezelTop, decl.charHeight);
  // A page that is not an MFD2 draws nothing, leaving the screen black.
  if (auto* page = dynamic_cast<MFD2*>(host.display(display).page)) page->Update(&skp);
  cairo_reset_clip(cr);
  return Finish(cr, surface, png, "the page", error);
}

// Column of a piece of text: its x rounded to the nearest character cell, at = (x + cw / 2) / cw;
// with cw 8, x 13 gives column 2.
std::vector<std::string> PageText(ghost::Host& host, int display, const DisplayDecl& decl, bool colour) {
  const int cw = static_cast<int>(decl.charWidth);
  ghost::RecordingSketchpad skp(cw);
  if (auto* page = dynamic_cast<MFD2*>(host.display(display).page)) page->Update(&skp);
  std::vector<ghost::TextCall> calls = skp.calls();
  // Top to bottom, then left to right; stable, so pieces at the same point keep the order the page
  // drew them.
  std::stable_sort(calls.begin(), calls.end(), [](const ghost::TextCall& a, const ghost::TextCall& b) {
    return a.y != b.y ? a.y < b.y : a.x < b.x;
  });
  std::vector<std::string> rows;
  size_t i = 0;
  // Pieces sharing one y make one row; each distinct y gives its own row, with no blank rows for
  // the gaps between them.
  while (i < calls.size()) {
    const int y = calls[i].y;
    std::string row;
    int column = 0;
    for (; i < calls.size() && calls[i].y == y; ++i) {
      const ghost::TextCall& c = calls[i];
      const int at = (c.x + cw / 2) / cw;
      // Spaces only move forward: a piece starting at or left of the current column follows
      // directly, overwriting nothing.
      if (at > column) {
        row.append(static_cast<size_t>(at - column), ' ');
        column = at;
      }
      if (colour) {
        char esc[32];
        // The colour's low byte is red, then green, then blue; it is sent as a 24-bit foreground
        // escape and reset after each piece.
        std::snprintf(esc, sizeof esc, "\x1b[38;2;%u;%u;%um", c.colour & 0xFF, (c.colour >> 8) & 0xFF,
                      (c.colour >> 16) & 0xFF);
        row += esc;
      }
      row += Printable(HostTextToUtf8(c.text));
      if (colour) row += "\x1b[0m";
      // Advances by the host text's byte count, so colour escapes and multi-byte UTF-8 do not move
      // later columns.
      column += static_cast<int>(c.text.size());
    }
    rows.push_back(row);
  }
  std::string buttons;
  // Labels are listed as index:label; empty ones are skipped, and the row is left out when no
  // button has a label.
  for (int bt = 0; bt < 12; ++bt) {
    const std::string label = ButtonLabel(host, display, bt);
    if (!label.empty()) buttons += (buttons.empty() ? "" : " ") + std::to_string(bt) + ":" + Printable(label);
  }
  if (!buttons.empty()) rows.push_back("buttons " + buttons);
  return rows;
}

}  // namespace sim
