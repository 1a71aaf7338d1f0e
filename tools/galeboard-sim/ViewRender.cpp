/*
 * Draws one picture of the simulator's view with cairo, on an image the size of the viewport, and
 * returns Finish's result for the png path. DrawScene paints sky and ground from the focus
 * vessel's pitch and air density. It then adds the HUD ladder and readouts for an internal camera,
 * or a vessel shape for an external one, and then the annotations as the host lays them out.
 * DrawInset runs DrawScene again under a clip and transform to enlarge the centre, and the status
 * line is drawn last.
 */
#include "tools/galeboard-sim/ViewRender.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "host/AnnotationLayout.h"
#include "tools/galeboard-sim/BodyAtmosphere.h"
#include "tools/galeboard-sim/CairoDrawing.h"
#include "tools/galeboard-sim/HostText.h"

namespace sim {

const char kAnnotationFont[] = "Liberation Sans";

namespace {

// An unknown mode gives an empty name, so the HUD corner shows nothing.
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

// Each annotation where the simulator puts it: its box outlined faintly, then
// its text, character by character at the layout's pixels, first the shadow
// one pixel right and down, then the text.
void DrawAnnotations(cairo_t* cr, const ghost::World& world) {
  for (const ghost::Annotation& a : world.annotations) {
    const ghost::AnnotationDrawing d = ghost::LayOutAnnotation(a, world.viewW, world.viewH);
    const double dash[2] = {4.0, 3.0};
    cairo_set_dash(cr, dash, 2, 0.0);
    cairo_set_line_width(cr, 1.0);
    // Half-pixel offsets put the 1-pixel outline on pixel centres; the size is clamped at zero for
    // boxes under two pixels.
    cairo_rectangle(cr, d.left + 0.5, d.top + 0.5, std::max(0, d.right - d.left - 1),
                    std::max(0, d.bottom - d.top - 1));
    cairo_set_source_rgba(cr, d.rgb[0] / 255.0, d.rgb[1] / 255.0, d.rgb[2] / 255.0, 0.3);
    cairo_stroke(cr);
    cairo_set_dash(cr, nullptr, 0, 0.0);
    if (d.lines.empty() || d.em <= 0) continue;
    Font(cr, kAnnotationFont, d.em);
    // The shadow pass (shift 1) runs first so the text paints over it. Each byte is placed at the
    // layout's own x rather than at cairo's advance, so the text keeps the host's spacing.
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
  for (int th = -90; th <= 90; th += 10) {
    if (std::fabs(th - pitch) > 40.0) continue;
    // Example: with H = 600, focal is 519.6; at 10° of pitch the 0° line falls at 300 + 519.6 ×
    // tan 10°, about 392, below the centre because the nose is up.
    const double y = cy + focal * std::tan((pitch - th) * kPi / 180.0);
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
  // Adding 360 before fmod brings a negative heading into 0 to 360.
  std::snprintf(buf, sizeof buf, "HDG %03.0f", std::fmod(v.heading * 180.0 / kPi + 360.0, 360.0));
  TextAt(cr, cx - TextWidth(cr, buf) / 2, H * 0.04, buf);
  std::snprintf(buf, sizeof buf, "AS %6.1f m/s",
                std::sqrt(v.airspeed.x * v.airspeed.x + v.airspeed.y * v.airspeed.y + v.airspeed.z * v.airspeed.z));
  TextAt(cr, W * 0.12, cy - H / 8.0, buf);
  std::snprintf(buf, sizeof buf, "ALT %8.0f m", v.altitude);
  TextAt(cr, W * 0.88 - TextWidth(cr, buf), cy - H / 8.0, buf);
  TextAt(cr, W * 0.04, H * 0.04, HudModeName(world.hudMode));
}

// Everything but the inset and the status line, in viewport pixels.
void DrawScene(cairo_t* cr, const ghost::World& world) {
  const double W = world.viewW, H = world.viewH;
  const ghost::Vessel* v = world.focus;

  // Sky and ground, the horizon placed by the pitch; the sky darkens with the
  // air's thinning, black in space.
  const double focal = (H / 2) / std::tan(30.0 * kPi / 180.0);
  // focal gives a 60° vertical field. The pitch is clamped to ±1.5 rad so that tan stays finite,
  // and the horizon to [-H, 2H]. Without a focus vessel the horizon stays level.
  const double pitch = v ? std::clamp(v->pitch, -1.5, 1.5) : 0.0;
  const double horizon = std::clamp(H / 2 + focal * std::tan(pitch), -H, 2 * H);
  double air = 0.0;
  const double surface = v && v->AtmRef() ? SurfaceDensity(*v->AtmRef()) : 0.0;
  // air is the fourth root of the density ratio, so a sixteenth of the surface density still gives
  // half the brightening. With no atmosphere, air stays 0 and the sky is darkest.
  if (surface > 0.0) air = std::pow(std::clamp(v->AtmDensity() / surface, 0.0, 1.0), 0.25);
  cairo_pattern_t* sky = cairo_pattern_create_linear(0, std::min(0.0, horizon - H), 0, horizon);
  cairo_pattern_add_color_stop_rgb(sky, 0.0, 0.02 + 0.10 * air, 0.03 + 0.22 * air, 0.06 + 0.42 * air);
  cairo_pattern_add_color_stop_rgb(sky, 1.0, 0.05 + 0.55 * air, 0.05 + 0.68 * air, 0.08 + 0.82 * air);
  cairo_rectangle(cr, 0, 0, W, std::max(0.0, horizon));
  cairo_set_source(cr, sky);
  cairo_fill(cr);
  cairo_pattern_destroy(sky);
  // The gradient's end is at least one pixel below the horizon so that its length is never zero.
  cairo_pattern_t* ground = cairo_pattern_create_linear(0, horizon, 0, std::max(horizon + 1, H));
  cairo_pattern_add_color_stop_rgb(ground, 0.0, 0.46, 0.40, 0.28);
  cairo_pattern_add_color_stop_rgb(ground, 1.0, 0.24, 0.21, 0.14);
  cairo_rectangle(cr, 0, std::max(0.0, horizon), W, H);
  cairo_set_source(cr, ground);
  cairo_fill(cr);
  cairo_pattern_destroy(ground);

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

// The centre of the view drawn again, enlarged, bottom left: the overlay's
// small text readable.
void DrawInset(cairo_t* cr, const ghost::World& world) {
  const double W = world.viewW, H = world.viewH;
  // The source box is 14% of each side, with 80% of its height above the centre. Example,
  // 1280×720: a 179.2×100.8 box at (550.4, 279.4), enlarged to 448×252 at (12, 428).
  const double rw = W * 0.14, rh = H * 0.14, rx = W / 2 - rw / 2, ry = H / 2 - rh * 0.8;
  const double k = 2.5, ix = 12, iy = H - rh * k - 40;
  cairo_save(cr);
  cairo_rectangle(cr, ix, iy, rw * k, rh * k);
  cairo_clip(cr);
  // Applied in this order, these transforms map the box's corner onto the inset's corner at k
  // times the size; restore drops the clip and transform before the outlines.
  cairo_translate(cr, ix, iy);
  cairo_scale(cr, k, k);
  cairo_translate(cr, -rx, -ry);
  DrawScene(cr, world);
  cairo_restore(cr);
  cairo_set_source_rgb(cr, 0.9, 0.9, 0.9);
  cairo_set_line_width(cr, 1.0);
  cairo_rectangle(cr, ix + 0.5, iy + 0.5, rw * k, rh * k);
  cairo_stroke(cr);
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
  // snprintf cuts the line at 255 bytes; the vessel names pass through HostTextToUtf8 with the
  // rest of the line.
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

bool RenderView(const ghost::World& world, double simt, const std::filesystem::path& png, std::string* error) {
  cairo_surface_t* surface =
      cairo_image_surface_create(CAIRO_FORMAT_RGB24, static_cast<int>(world.viewW), static_cast<int>(world.viewH));
  cairo_t* cr = cairo_create(surface);
  // The order matters: the inset covers part of the scene, and the status band covers both.
  DrawScene(cr, world);
  DrawInset(cr, world);
  DrawStatusLine(cr, world, simt);
  return Finish(cr, surface, png, "the view", error);
}

}  // namespace sim
