// The overlay as the simulator draws it: each value wholly left of its letter,
// with a gap a pilot can see, and level with it, on every viewport from 4:3 to
// 21:9, at every size, for every value the overlay can show.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "host/AnnotationLayout.h"
#include "tests/support/ModuleFixture.h"

namespace {

class FusAsDrawn : public ModuleFixture {
 protected:
  FusAsDrawn() {
    glider = &world.AddVessel("GL-01", "Glider1", &earth);
    glider->altitude = 200.0;
    world.focus = glider;
    module->vessel = glider->iface.get();
  }
  ~FusAsDrawn() override {
    if (module->hFusLabels) module->clbkSimulationEnd();
  }

  // A session started on a viewport, with the overlay at a size.
  void Start(DWORD w, DWORD h, int32_t size) {
    if (module->hFusLabels) module->clbkSimulationEnd();
    world.viewW = w;
    world.viewH = h;
    module->clbkSimulationStart(oapi::Module::RENDER_NONE);
    module->FUSsize = size;
    module->LayoutFusOverlay();
  }
  // One refresh showing these airspeed components.
  void Show(double forward, double up, double side) {
    glider->airspeed = _V(side, up, forward);
    module->clbkPostStep(simt += 1.0, 0.02, 0.0);
  }
  ghost::AnnotationDrawing Drawn(NOTEHANDLE note) const {
    return ghost::LayOutAnnotation(*static_cast<const ghost::Annotation*>(note), world.viewW, world.viewH);
  }

  ghost::Vessel* glider = nullptr;
  double simt = 0.0;
};

// What keeps a value from being read with its letter, or "" when nothing
// does: each of the three value lines must stand on its letter's line and
// end, with its shadow one pixel to the right, at least a space's width of
// Arial (569 / 2048 em, and never less than a pixel) before its letter.
std::string Unreadable(const ghost::AnnotationDrawing& letters, const ghost::AnnotationDrawing& values) {
  if (letters.lines.size() != 3) return "the letters are not three lines";
  for (size_t row = 0; row < 3; ++row) {
    if (row >= values.lines.size() || values.lines[row].text.empty())
      return "no value on the line of row " + std::to_string(row);
    const ghost::AnnotationLine& value = values.lines[row];
    const ghost::AnnotationLine& letter = letters.lines[row];
    if (value.y != letter.y)
      return "'" + value.text + "' drawn at y " + std::to_string(value.y) + ", its letter at " +
             std::to_string(letter.y);
    const int clear = letter.left() - (value.right() + 1);
    const int gap = std::max(1, static_cast<int>(std::lround(569.0 * letters.em / 2048.0)));
    if (clear < gap)
      return "'" + value.text + "' with its shadow ends at x " + std::to_string(value.right() + 1) + ", its letter '" +
             letter.text + "' starts at " + std::to_string(letter.left()) + " (" + std::to_string(gap) +
             " clear pixels wanted)";
  }
  for (size_t row = 3; row < values.lines.size(); ++row)
    if (!values.lines[row].text.empty()) return "a fourth value line";
  return "";
}

// Hand-worked: at 1280 x 800 and size 5 the font is (int)(800 x 0.5 / 35) =
// 11 pixels; in Arial "-" is 682/2048 em (3.66, so 4 pixels), a digit 1139/2048
// (6.12, so 6) and "." 569/2048 (3.06, so 3): "-99.9" is 25 pixels. The
// letters stand at (int)(0.50625 x 1280) = 648. The values' box starts at
// (int)(648 - 3 x 80/7 - 1) = 612, so "-99.9" ends at 637 and its shadow at
// 638, ten clear pixels before the letter. (Two units left of the centre,
// where it stood before, it would start at 624 and run into the letter.)
TEST_F(FusAsDrawn, At1280x800Size5TheWidestValueEndsTenPixelsBeforeItsLetter) {
  Start(1280, 800, 5);
  Show(-99.9, -99.9, -99.9);
  const ghost::AnnotationDrawing letters = Drawn(module->hFusLabels);
  const ghost::AnnotationDrawing values = Drawn(module->hFusValues);
  ASSERT_EQ(letters.em, 11);
  ASSERT_EQ(values.lines.size(), 4u);  // three values, each ended by a break
  for (size_t row = 0; row < 3; ++row) {
    EXPECT_EQ(values.lines[row].text, "-99.9");
    EXPECT_EQ(values.lines[row].left(), 612);
    EXPECT_EQ(values.lines[row].right(), 637);
    EXPECT_EQ(letters.lines[row].left(), 648);
    EXPECT_EQ(values.lines[row].y, letters.lines[row].y);
  }
  EXPECT_EQ(Unreadable(letters, values), "");
}

struct Viewport {
  DWORD w, h;
};

// 4:3, 5:3, 16:10, 16:9 at several sizes, 21:9; 1280 x 720 has the smallest
// font of them all.
constexpr Viewport kViewports[] = {{1024, 768},  {1280, 768},  {1280, 720},  {1280, 800},  {1366, 768},  {1600, 900},
                                   {1680, 1050}, {1920, 1080}, {1920, 1200}, {2560, 1080}, {2560, 1440}, {3440, 1440}};

TEST_F(FusAsDrawn, EveryValueStandsLeftOfItsLetterOnItsLineAtEverySizeAndViewport) {
  for (const Viewport& view : kViewports) {
    for (int32_t size = 1; size <= 10; ++size) {
      Start(view.w, view.h, size);
      Show(0.0, 0.0, 0.0);
      const ghost::AnnotationDrawing letters = Drawn(module->hFusLabels);
      // Every tenth from -99.9 to 99.9, three at a time, and the NaN's "---".
      std::string problem;
      for (int tenths = -999; tenths <= 999 && problem.empty(); tenths += 3) {
        Show(tenths / 10.0, (tenths + 1) / 10.0, (tenths + 2) / 10.0);
        problem = Unreadable(letters, Drawn(module->hFusValues));
      }
      if (problem.empty()) {
        Show(std::nan(""), -99.9, std::nan(""));
        problem = Unreadable(letters, Drawn(module->hFusValues));
      }
      ASSERT_EQ(problem, "") << view.w << " x " << view.h << " at size " << size;
    }
  }
}

}  // namespace
