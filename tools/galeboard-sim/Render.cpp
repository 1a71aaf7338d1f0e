/*
 * Draws the run's pictures with cairo: a display's page inside its bezel, and the simulator's view
 * with sky and ground set by the pitch, a HUD or the vessel's outline, the annotations, an
 * enlarged inset of the centre and a status line. Host text is CP1252 and reaches cairo through a
 * single iconv converter opened on first use. CairoSketchpad is the Sketchpad a page draws into;
 * it sets its own font and colour on every call because the bezel drawing shares its context.
 * Every picture ends in Finish, which writes the PNG only when the drawing succeeded and frees the
 * context and surface in either case.
 */
#include "tools/galeboard-sim/Render.h"

#include <fontconfig/fontconfig.h>
#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

#include "host/AnnotationLayout.h"
#include "host/RecordingSketchpad.h"
#include "tools/galeboard-sim/BodyAtmosphere.h"
#include "tools/galeboard-sim/Printable.h"

namespace sim {

namespace {

constexpr char kPageFont[] = "DejaVu Sans";
constexpr double kPi = 3.141592653589793;
// The bezel around a display's screen [display pixels].
constexpr double kBezelSide = 52.0, kBezelTop = 24.0, kBezelBottom = 34.0;

// The colour is 0x00BBGGRR, with red in the low byte; 0x0000FF00 gives pure green.
void SetColour(cairo_t* cr, DWORD bgr, double alpha = 1.0) {
  cairo_set_source_rgba(cr, (bgr & 0xFF) / 255.0, ((bgr >> 8) & 0xFF) / 255.0, ((bgr >> 16) & 0xFF) / 255.0, alpha);
}

// Flush so that drawing still pending reaches the pixels before they are written.
bool WritePng(cairo_surface_t* surface, const std::filesystem::path& png, std::string* error) {
  cairo_surface_flush(surface);
  const cairo_status_t status = cairo_surface_write_to_png(surface, png.string().c_str());
  if (status != CAIRO_STATUS_SUCCESS) {
    *error = "cannot write " + png.string() + ": " + cairo_status_to_string(status);
    return false;
  }
  return true;
}

void Font(cairo_t* cr, const char* face, double size, bool bold = false) {
  cairo_select_font_face(cr, face, CAIRO_FONT_SLANT_NORMAL, bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, size);
}

// The pen's advance, which the callers use to centre or right-align text.
double TextWidth(cairo_t* cr, const std::string& utf8) {
  cairo_text_extents_t e;
  cairo_text_extents(cr, utf8.c_str(), &e);
  return e.x_advance;
}

// Text with its top at y.
void TextAt(cairo_t* cr, double x, double y, const std::string& utf8) {
  // The ascent moves the baseline down, so y is the top of the text.
  cairo_font_extents_t fe;
  cairo_font_extents(cr, &fe);
  cairo_move_to(cr, x, y + fe.ascent);
  cairo_show_text(cr, utf8.c_str());
}

void RoundedBox(cairo_t* cr, double x, double y, double w, double h, double r) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
  cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
  cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
  cairo_close_path(cr);
}

// An unknown mode gives an empty name, so nothing shows in the HUD corner.
const char* HudModeName(int mode) {
  switch (mode) {
    case HUD_ORBIT:
      return "ORBIT";
    case HUD_SURFACE:
      return "SURFACE";
    case HUD_DOCKING:
      return "DOCKING";
    default:
      return "";
  }
}

const char* CockpitModeName(int mode) {
  switch (mode) {
    case COCKPIT_GENERIC:
      return "generic";
    case COCKPIT_PANELS:
      return "panels";
    case COCKPIT_VIRTUAL:
      return "virtual";
    default:
      return "?";
  }
}

std::string ButtonLabel(ghost::Host& host, int display, int bt) {
  MFD* page = host.display(display).page;
  const char* label = page ? page->ButtonLabel(bt) : nullptr;
  return label ? HostTextToUtf8(label) : std::string();
}

}  // namespace

namespace {

// The code page's converter, opened once and closed when the program ends.
class Cp1252ToUtf8 {
 public:
  // iconv_open returns (iconv_t)-1 on failure; open() tests for it, and the destructor closes only
  // a converter that opened.
  Cp1252ToUtf8() : cd_(iconv_open("UTF-8", "CP1252")) {}
  ~Cp1252ToUtf8() {
    if (open()) iconv_close(cd_);
  }
  Cp1252ToUtf8(const Cp1252ToUtf8&) = delete;
  Cp1252ToUtf8& operator=(const Cp1252ToUtf8&) = delete;

  bool open() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  std::string Convert(std::string_view text) {
    // A CP1252 byte becomes at most three UTF-8 bytes, and so does the replacement character, so
    // three per input byte is enough.
    std::string out(text.size() * 3 + 1, '\0');
    // Resets the conversion state before each text.
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    char* in = const_cast<char*>(text.data());
    size_t inLeft = text.size();
    char* o = out.data();
    size_t outLeft = out.size();
    while (inLeft > 0) {
      // A call that does not return -1 has converted all the input.
      if (iconv(cd_, &in, &inLeft, &o, &outLeft) != static_cast<size_t>(-1)) break;
      // Any other error, or no room for a replacement, ends the conversion with what was converted
      // so far.
      if ((errno != EILSEQ && errno != EINVAL) || outLeft < 3) break;
      // A byte the code page leaves undefined: the replacement character.
      std::memcpy(o, "\xEF\xBF\xBD", 3);
      o += 3;
      outLeft -= 3;
      // Skips the byte that was replaced and goes on.
      ++in;
      --inLeft;
    }
    // Drops the unused tail of the buffer.
    out.resize(out.size() - outLeft);
    return out;
  }

 private:
  iconv_t cd_;
};

}  // namespace

std::string HostTextToUtf8(std::string_view text) {
  // Created on the first call; when it could not open, bytes from 0x80 up become '?'.
  static Cp1252ToUtf8 converter;
  if (converter.open()) return converter.Convert(text);
  std::string ascii;
  for (char c : text) ascii += static_cast<unsigned char>(c) < 0x80 ? c : '?';
  return ascii;
}

// Sizes the font so that ascent plus descent equals charHeight, measuring at size 1 and scaling
// linearly: a sum of 1.25 at size 1 and charHeight 16 give size 12.8. ascent_ lets Text place the
// top of the text at y.
CairoSketchpad::CairoSketchpad(cairo_t* cr, double x0, double y0, unsigned charHeight)
    : Sketchpad(nullptr), cr_(cr), x0_(x0), y0_(y0) {
  Font(cr_, kPageFont, 1.0);
  cairo_font_extents_t unit;
  cairo_font_extents(cr_, &unit);
  size_ = static_cast<double>(charHeight) / (unit.ascent + unit.descent);
  cairo_set_font_size(cr_, size_);
  cairo_font_extents_t fe;
  cairo_font_extents(cr_, &fe);
  ascent_ = fe.ascent;
  SetColour(cr_, colour_);
}

// The context may be shared: every call sets the pad's own font first.
void CairoSketchpad::UseFont() { Font(cr_, kPageFont, size_); }

// Sets cairo's source at once and returns the old colour for the caller to restore.
DWORD CairoSketchpad::SetTextColor(DWORD col) {
  const DWORD previous = colour_;
  colour_ = col;
  SetColour(cr_, col);
  return previous;
}

// A len of zero or less measures up to the terminating NUL; the width is rounded to whole pixels.
DWORD CairoSketchpad::GetTextWidth(const char* str, int len) {
  if (!str) return 0;
  const size_t n = len > 0 ? static_cast<size_t>(len) : std::strlen(str);
  UseFont();
  return static_cast<DWORD>(std::lround(TextWidth(cr_, HostTextToUtf8(std::string_view(str, n)))));
}

// Unlike GetTextWidth, a len of zero or less draws nothing and returns false. Font and colour are
// set again because the context may have been changed since.
bool CairoSketchpad::Text(int x, int y, const char* str, int len) {
  if (!str || len <= 0) return false;
  ++textCalls_;
  UseFont();
  SetColour(cr_, colour_);
  // The screen origin is added, and the ascent makes y the top of the text.
  cairo_move_to(cr_, x0_ + x, y0_ + y + ascent_);
  cairo_show_text(cr_, HostTextToUtf8(std::string_view(str, static_cast<size_t>(len))).c_str());
  return true;
}

namespace {

// The bezel around a display of w x h: its caption, the twelve buttons with
// their labels beside them, and the three fixed buttons below.
void DrawBezel(cairo_t* cr, ghost::Host& host, int display, const std::string& caption, double w, double h) {
  // Buttons 0 to 5 sit on the left and 6 to 11 on the right, each side at 10% to 90% of the screen
  // height; the three fixed buttons are centred below the screen, 54 pixels apart.
  const double totalW = w + 2 * kBezelSide;
  cairo_set_source_rgb(cr, 0.17, 0.18, 0.19);
  cairo_paint(cr);
  Font(cr, kPageFont, 10.0);
  cairo_set_source_rgb(cr, 0.75, 0.75, 0.75);
  const std::string cap = HostTextToUtf8(caption);
  TextAt(cr, (totalW - TextWidth(cr, cap)) / 2, 6.0, cap);
  Font(cr, kPageFont, 8.5, true);
  for (int bt = 0; bt < 12; ++bt) {
    const bool left = bt < 6;
    const double y = kBezelTop + h * (0.1 + 0.8 * (bt % 6) / 5.0);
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
    const double bx = totalW / 2 + (i - 1) * 54.0 - 16.0, by = kBezelTop + h + 10.0;
    RoundedBox(cr, bx, by, 32, 14, 3);
    cairo_set_source_rgb(cr, 0.42, 0.43, 0.45);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0.92, 0.92, 0.85);
    TextAt(cr, bx + (32 - TextWidth(cr, fixed[i])) / 2, by + 1.5, fixed[i]);
  }
}

// Ends a drawing: the context destroyed, the picture written if the drawing
// went well, the surface destroyed.
bool Finish(cairo_t* cr, cairo_surface_t* surface, const std::filesystem::path& png, const char* what,
            std::string* error) {
  // The status is read before the context is destroyed; a context in error skips the write, and
  // the surface is freed either way.
  const cairo_status_t status = cairo_status(cr);
  cairo_destroy(cr);
  bool ok = status == CAIRO_STATUS_SUCCESS;
  if (!ok) *error = std::string("drawing ") + what + " failed: " + cairo_status_to_string(status);
  ok = ok && WritePng(surface, png, error);
  cairo_surface_destroy(surface);
  return ok;
}

}  // namespace

// Surface at the scaled size, drawing in display pixels; the page is clipped to the screen and a
// non-MFD2 page leaves it black.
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
  cairo_fill_preserve(cr);
  cairo_clip(cr);
  CairoSketchpad skp(cr, kBezelSide, kBezelTop, decl.charHeight);
  if (auto* page = dynamic_cast<MFD2*>(host.display(display).page)) page->Update(&skp);
  cairo_reset_clip(cr);
  return Finish(cr, surface, png, "the page", error);
}

// Rows group the pieces of text by y; each piece is placed at its x rounded to the nearest cell,
// and its width is counted in host bytes, so escapes do not shift columns.
std::vector<std::string> PageText(ghost::Host& host, int display, const DisplayDecl& decl, bool colour) {
  const int cw = static_cast<int>(decl.charWidth);
  ghost::RecordingSketchpad skp(cw);
  if (auto* page = dynamic_cast<MFD2*>(host.display(display).page)) page->Update(&skp);
  std::vector<ghost::TextCall> calls = skp.calls();
  std::stable_sort(calls.begin(), calls.end(), [](const ghost::TextCall& a, const ghost::TextCall& b) {
    return a.y != b.y ? a.y < b.y : a.x < b.x;
  });
  std::vector<std::string> rows;
  size_t i = 0;
  while (i < calls.size()) {
    const int y = calls[i].y;
    std::string row;
    int column = 0;
    for (; i < calls.size() && calls[i].y == y; ++i) {
      const ghost::TextCall& c = calls[i];
      const int at = (c.x + cw / 2) / cw;
      if (at > column) {
        row.append(static_cast<size_t>(at - column), ' ');
        column = at;
      }
      if (colour) {
        char esc[32];
        std::snprintf(esc, sizeof esc, "\x1b[38;2;%u;%u;%um", c.colour & 0xFF, (c.colour >> 8) & 0xFF,
                      (c.colour >> 16) & 0xFF);
        row += esc;
      }
      row += Printable(HostTextToUtf8(c.text));
      if (colour) row += "\x1b[0m";
      column += static_cast<int>(c.text.size());
    }
    rows.push_back(row);
  }
  std::string buttons;
  for (int bt = 0; bt < 12; ++bt) {
    const std::string label = ButtonLabel(host, display, bt);
    if (!label.empty()) buttons += (buttons.empty() ? "" : " ") + std::to_string(bt) + ":" + Printable(label);
  }
  if (!buttons.empty()) rows.push_back("buttons " + buttons);
  return rows;
}

// Resets cairo's static data and shuts fontconfig down; both require that no cairo object or font
// is still in use, so this belongs after the last picture.
void ReleaseFontCaches() {
  cairo_debug_reset_static_data();
  FcFini();
}

const char kAnnotationFont[] = "Liberation Sans";

namespace {

// Each annotation where the simulator puts it: its box outlined faintly, then
// its text, character by character at the layout's pixels, first the shadow
// one pixel right and down, then the text.
void DrawAnnotations(cairo_t* cr, const ghost::World& world) {
  // The box is inset half a pixel so 1-pixel lines fall on whole pixels; the dash is cleared
  // afterwards so later strokes are solid.
  for (const ghost::Annotation& a : world.annotations) {
    const ghost::AnnotationDrawing d = ghost::LayOutAnnotation(a, world.viewW, world.viewH);
    const double dash[2] = {4.0, 3.0};
    cairo_set_dash(cr, dash, 2, 0.0);
    cairo_set_line_width(cr, 1.0);
    cairo_rectangle(cr, d.left + 0.5, d.top + 0.5, std::max(0, d.right - d.left - 1),
                    std::max(0, d.bottom - d.top - 1));
    cairo_set_source_rgba(cr, d.rgb[0] / 255.0, d.rgb[1] / 255.0, d.rgb[2] / 255.0, 0.3);
    cairo_stroke(cr);
    cairo_set_dash(cr, nullptr, 0, 0.0);
    // An annotation with no lines or no font size keeps only its box.
    if (d.lines.empty() || d.em <= 0) continue;
    Font(cr, kAnnotationFont, d.em);
    // Shadow first (shift 1), then the text over it; each character goes at the layout's own x,
    // not cairo's advance, so positions match the simulator's layout.
    for (const int shift : {1, 0}) {
      const uint8_t* rgb = shift ? d.shadowRgb : d.rgb;
      cairo_set_source_rgb(cr, rgb[0] / 255.0, rgb[1] / 255.0, rgb[2] / 255.0);
      for (const ghost::AnnotationLine& line : d.lines)
        for (size_t i = 0; i < line.text.size(); ++i) {
          cairo_move_to(cr, line.x[i] + shift, line.y + d.ascent + shift);
          cairo_show_text(cr, HostTextToUtf8(std::string_view(line.text).substr(i, 1)).c_str());
        }
    }
  }
}

void DrawHud(cairo_t* cr, const ghost::World& world, const ghost::Vessel& v, double focal) {
  const double W = world.viewW, H = world.viewH;
  const double cx = W / 2, cy = H / 2;
  cairo_set_source_rgba(cr, 0.25, 1.0, 0.35, 0.85);
  cairo_set_line_width(cr, 1.5);
  const double pitch = v.pitch * 180.0 / kPi;
  Font(cr, kPageFont, H / 60.0);
  // A rung every 10 degrees, only within 40 degrees of the pitch; y = cy + focal * tan(pitch -
  // th), so with H 600 (focal 519.6) and pitch 0 the 10 rung sits at 300 - 91.6 = 208.4.
  for (int th = -90; th <= 90; th += 10) {
    if (std::fabs(th - pitch) > 40.0) continue;
    const double y = cy + focal * std::tan((pitch - th) * kPi / 180.0);
    // The horizon rung is wider; every rung leaves a gap 3% of the width either side of the
    // centre.
    const double half = th == 0 ? W * 0.22 : W * 0.07;
    cairo_move_to(cr, cx - half, y);
    cairo_line_to(cr, cx - W * 0.03, y);
    cairo_move_to(cr, cx + W * 0.03, y);
    cairo_line_to(cr, cx + half, y);
    cairo_stroke(cr);
    if (th != 0) {
      const std::string n = std::to_string(th);
      TextAt(cr, cx + half + 4, y - H / 120.0, n);
    }
  }
  // The waterline mark: where the nose points.
  cairo_move_to(cr, cx - 30, cy);
  cairo_line_to(cr, cx - 12, cy);
  cairo_line_to(cr, cx - 6, cy + 8);
  cairo_line_to(cr, cx, cy);
  cairo_line_to(cr, cx + 6, cy + 8);
  cairo_line_to(cr, cx + 12, cy);
  cairo_line_to(cr, cx + 30, cy);
  cairo_stroke(cr);

  char buf[64];
  Font(cr, kPageFont, H / 40.0, true);
  // Adding 360 before fmod keeps negative headings in range: -0.5 rad is -28.6 degrees, which
  // shows as "HDG 331".
  std::snprintf(buf, sizeof buf, "HDG %03.0f", std::fmod(v.heading * 180.0 / kPi + 360.0, 360.0));
  TextAt(cr, cx - TextWidth(cr, buf) / 2, H * 0.04, buf);
  // The airspeed's magnitude across all three axes.
  std::snprintf(buf, sizeof buf, "AS %6.1f m/s",
                std::sqrt(v.airspeed.x * v.airspeed.x + v.airspeed.y * v.airspeed.y + v.airspeed.z * v.airspeed.z));
  TextAt(cr, W * 0.12, cy - H / 8.0, buf);
  std::snprintf(buf, sizeof buf, "ALT %8.0f m", v.altitude);
  TextAt(cr, W * 0.88 - TextWidth(cr, buf), cy - H / 8.0, buf);
  TextAt(cr, W * 0.04, H * 0.04, HudModeName(world.hudMode));
}

}  // namespace

namespace {

// Everything but the inset and the status line, in viewport pixels.
void DrawScene(cairo_t* cr, const ghost::World& world) {
  const double W = world.viewW, H = world.viewH;
  const ghost::Vessel* v = world.focus;

  // Sky and ground, the horizon placed by the pitch; the sky darkens with the
  // air's thinning, black in space.
  const double focal = (H / 2) / std::tan(30.0 * kPi / 180.0);
  // The pitch is clamped to 1.5 rad so tan stays finite, and the horizon to between -H and 2H; a
  // nose-up pitch moves it down.
  const double pitch = v ? std::clamp(v->pitch, -1.5, 1.5) : 0.0;
  const double horizon = std::clamp(H / 2 + focal * std::tan(pitch), -H, 2 * H);
  double air = 0.0;
  const double surface = v && v->AtmRef() ? SurfaceDensity(*v->AtmRef()) : 0.0;
  // air is the fourth root of the density ratio, 0 to 1, so the sky stays bright until the air is
  // thin: a ratio of 0.0625 gives 0.5. It stays 0, the darkest sky, without an atmosphere.
  if (surface > 0.0) air = std::pow(std::clamp(v->AtmDensity() / surface, 0.0, 1.0), 0.25);
  cairo_pattern_t* sky = cairo_pattern_create_linear(0, std::min(0.0, horizon - H), 0, horizon);
  cairo_pattern_add_color_stop_rgb(sky, 0.0, 0.02 + 0.10 * air, 0.03 + 0.22 * air, 0.06 + 0.42 * air);
  cairo_pattern_add_color_stop_rgb(sky, 1.0, 0.05 + 0.55 * air, 0.05 + 0.68 * air, 0.08 + 0.82 * air);
  // The sky's height is clamped to zero when the horizon is above the top; the ground gradient
  // always spans at least one pixel.
  cairo_rectangle(cr, 0, 0, W, std::max(0.0, horizon));
  cairo_set_source(cr, sky);
  cairo_fill(cr);
  cairo_pattern_destroy(sky);
  cairo_pattern_t* ground = cairo_pattern_create_linear(0, horizon, 0, std::max(horizon + 1, H));
  cairo_pattern_add_color_stop_rgb(ground, 0.0, 0.46, 0.40, 0.28);
  cairo_pattern_add_color_stop_rgb(ground, 1.0, 0.24, 0.21, 0.14);
  cairo_rectangle(cr, 0, std::max(0.0, horizon), W, H);
  cairo_set_source(cr, ground);
  cairo_fill(cr);
  cairo_pattern_destroy(ground);

  // The HUD only with the internal camera and the HUD on; the outside view shows the vessel's
  // outline instead, and the annotations go over both.
  if (v && world.cameraInternal && world.hudMode != HUD_NONE) DrawHud(cr, world, *v, focal);
  if (v && !world.cameraInternal) {
    // Outside view: the vessel ahead of the camera.
    cairo_set_source_rgb(cr, 0.8, 0.8, 0.82);
    cairo_move_to(cr, W / 2 - 60, H / 2 + 12);
    cairo_line_to(cr, W / 2, H / 2 - 14);
    cairo_line_to(cr, W / 2 + 60, H / 2 + 12);
    cairo_close_path(cr);
    cairo_fill(cr);
  }
  DrawAnnotations(cr, world);
}

}  // namespace

namespace {

// The centre of the view drawn again, enlarged, bottom left: the overlay's
// small text readable.
void DrawInset(cairo_t* cr, const ghost::World& world) {
  const double W = world.viewW, H = world.viewH;
  // The region is 14% of the view each way, centred across and from 0.8 of its height above the
  // centre to 0.2 below; it is drawn 2.5 times larger, 12 pixels from the left and 40 from the
  // bottom, clear of the status strip.
  const double rw = W * 0.14, rh = H * 0.14, rx = W / 2 - rw / 2, ry = H / 2 - rh * 0.8;
  const double k = 2.5, ix = 12, iy = H - rh * k - 40;
  cairo_save(cr);
  cairo_rectangle(cr, ix, iy, rw * k, rh * k);
  cairo_clip(cr);
  // Moves to the inset, scales, then shifts the region's corner onto the inset's corner;
  // cairo_restore undoes these and the clip.
  cairo_translate(cr, ix, iy);
  cairo_scale(cr, k, k);
  cairo_translate(cr, -rx, -ry);
  DrawScene(cr, world);
  cairo_restore(cr);
  cairo_set_source_rgb(cr, 0.9, 0.9, 0.9);
  cairo_set_line_width(cr, 1.0);
  cairo_rectangle(cr, ix + 0.5, iy + 0.5, rw * k, rh * k);
  cairo_stroke(cr);
  // The source region is outlined faintly on the main view.
  cairo_rectangle(cr, rx + 0.5, ry + 0.5, rw, rh);
  cairo_set_source_rgba(cr, 0.9, 0.9, 0.9, 0.35);
  cairo_stroke(cr);
  Font(cr, kPageFont, 12.0);
  cairo_set_source_rgb(cr, 0.95, 0.95, 0.95);
  TextAt(cr, ix, iy - 16, "centre of the view, 2.5x");
}

// What the picture shows, along its bottom.
void DrawStatusLine(cairo_t* cr, const ghost::World& world, double simt) {
  const double W = world.viewW, H = world.viewH;
  const ghost::Vessel* v = world.focus;
  char status[256];
  // Text that does not fit the 256-byte buffer is cut; names are host text, hence the conversion
  // below.
  std::snprintf(status, sizeof status, "t %.2f s   %s (%s)   altitude %.0f m   camera %s   cockpit %s   HUD %s   %ux%u",
                simt, v ? v->name.c_str() : "-", v ? v->className.c_str() : "-", v ? v->altitude : 0.0,
                world.cameraInternal ? "internal" : "external", CockpitModeName(world.cockpitMode),
                world.hudMode == HUD_NONE ? "off" : "on", world.viewW, world.viewH);
  cairo_set_source_rgba(cr, 0.0, 0.0, 0.0, 0.55);
  cairo_rectangle(cr, 0, H - 24, W, 24);
  cairo_fill(cr);
  cairo_set_source_rgb(cr, 0.95, 0.95, 0.95);
  TextAt(cr, 8, H - 20, HostTextToUtf8(status));
}

}  // namespace

// The image is the viewport's size; the inset and the status line are drawn over the scene in that
// order.
bool RenderView(const ghost::World& world, double simt, const std::filesystem::path& png, std::string* error) {
  cairo_surface_t* surface =
      cairo_image_surface_create(CAIRO_FORMAT_RGB24, static_cast<int>(world.viewW), static_cast<int>(world.viewH));
  cairo_t* cr = cairo_create(surface);
  DrawScene(cr, world);
  DrawInset(cr, world);
  DrawStatusLine(cr, world, simt);
  return Finish(cr, surface, png, "the view", error);
}

}  // namespace sim
