// The overlay's two columns placed beside the centre of the viewport.
#include <gtest/gtest.h>

#include <ostream>

#include "tests/support/ModuleFixture.h"

namespace {

// Calls the module's LayoutFusOverlay directly. CreateOverlay sets the viewport size and gives the
// module two annotations from oapiCreateAnnotation, and the tests read their fields back through
// the ghost::Annotation casts.
class FusLayout : public ModuleFixture {
 protected:
  // Each call makes a fresh pair and replaces the module's handles, so each zero-size case in the
  // last test starts from annotations the layout has not touched.
  void CreateOverlay(DWORD w, DWORD h) {
    module->viewW = w;
    module->viewH = h;
    module->hFusLabels = oapiCreateAnnotation(true, 1.0, _V(0, 0, 0));
    module->hFusValues = oapiCreateAnnotation(true, 1.0, _V(0, 0, 0));
  }
  const ghost::Annotation& Labels() const { return *static_cast<ghost::Annotation*>(module->hFusLabels); }
  const ghost::Annotation& Values() const { return *static_cast<ghost::Annotation*>(module->hFusValues); }
};

// The expected results, as fractions of a w x h viewport at FUSsize size: top is y1 of both
// columns, labelsX and valuesX their x1, and factor the annotation size.
struct LayoutCase {
  const char* what;
  DWORD w, h;
  int32_t size;
  double top, labelsX, valuesX, factor;
};

// Cases print as their description, not as raw bytes.
void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.what; }

class FusLayoutCases : public FusLayout, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(FusLayoutCases, PlacesValuesLeftAndLettersRightOfTheCentre) {
  const LayoutCase& c = GetParam();
  CreateOverlay(c.w, c.h);
  module->FUSsize = c.size;
  module->LayoutFusOverlay();
  EXPECT_DOUBLE_EQ(Labels().x1, c.labelsX) << c.what;
  EXPECT_DOUBLE_EQ(Labels().y1, c.top) << c.what;
  EXPECT_DOUBLE_EQ(Values().x1, c.valuesX) << c.what;
  EXPECT_DOUBLE_EQ(Values().y1, c.top) << c.what;
  // Both columns reach the viewport's far corner (x2 = y2 = 1) and take the same size factor.
  for (const ghost::Annotation* a : {&Labels(), &Values()}) {
    EXPECT_EQ(a->x2, 1.0) << c.what;
    EXPECT_EQ(a->y2, 1.0) << c.what;
    EXPECT_DOUBLE_EQ(a->size, c.factor) << c.what;
  }
}

// The letters one unit (W / 80 x s) right of the centre; the values three ems
// (the simulator's font height, H x s / 35) and one pixel left of the letters.
INSTANTIATE_TEST_SUITE_P(Examples, FusLayoutCases,
                         ::testing::Values(  // letters at 640 + 8 = 648 px; em = 800 x 0.5 / 35 = 80 / 7 px
                             LayoutCase{"1280 x 800 at size 5", 1280, 800, 5, 0.455, 0.50625,
                                        (648.0 - 3.0 * 80.0 / 7.0 - 1.0) / 1280.0, 0.5},
                             // letters at 640 + 16 = 656 px; em = 800 / 35 = 160 / 7 px
                             LayoutCase{"1280 x 800 at size 10", 1280, 800, 10, 0.41, 0.5125,
                                        (656.0 - 3.0 * 160.0 / 7.0 - 1.0) / 1280.0, 1.0},
                             // half = 512, a = 1025 / 80 x 0.5 = 6.40625; em = 768 x 0.5 / 35 = 384 / 35
                             LayoutCase{"odd width 1025", 1025, 768, 5, 0.455, (512.0 + 6.40625) / 1025.0,
                                        (518.40625 - 3.0 * 384.0 / 35.0 - 1.0) / 1025.0, 0.5},
                             // a = 800 / 80 x 0.1 = 1; em = 600 x 0.1 / 35 = 12 / 7
                             LayoutCase{"size 1", 800, 600, 1, 0.491, (400.0 + 1.0) / 800.0,
                                        (401.0 - 3.0 * 12.0 / 7.0 - 1.0) / 800.0, 0.1}));

// FUScol picks one of four colours, 0 to 3. Both columns get that colour at each layout, at an
// unchanged 1280 x 800 viewport.
TEST_F(FusLayout, ColourIsTheChosenOneOnBothColumns) {
  struct Case {
    const char* what;
    double r, g, b;
  };
  const Case kColours[] = {
      {"0 sky blue", 0.0, 0.5, 1.0},
      {"1 light green", 0.5, 1.0, 0.5},
      {"2 red", 1.0, 0.1, 0.1},
      {"3 light yellow", 1.0, 1.0, 0.5},
  };
  CreateOverlay(1280, 800);
  for (int32_t col = 0; col < 4; ++col) {
    SCOPED_TRACE(kColours[col].what);
    module->FUScol = col;
    module->LayoutFusOverlay();
    for (const ghost::Annotation* a : {&Labels(), &Values()}) {
      EXPECT_EQ(a->colour.x, kColours[col].r);
      EXPECT_EQ(a->colour.y, kColours[col].g);
      EXPECT_EQ(a->colour.z, kColours[col].b);
    }
  }
}

// No annotations were made here. The layout must make no SDK call, which shows as an empty string
// between the two call-count snapshots, and must create no annotation.
TEST_F(FusLayout, WithoutAnnotationsNothingIsAskedOfTheSimulator) {
  module->viewW = 1280;
  module->viewH = 800;
  const ghost::SdkCallCounts before = host.sdkCalls();
  module->LayoutFusOverlay();
  EXPECT_EQ(ghost::SdkCallsBetween(before, host.sdkCalls()), "");
  EXPECT_TRUE(world.annotations.empty());
}

// A zero width or height would put a division by zero into the fractions. The layout must leave
// both annotations as created instead, so x1 and y1 stay 0.
TEST_F(FusLayout, ViewportWithoutSizeLeavesTheAnnotationsAndMakesNoNaN) {
  for (auto [w, h] : {std::pair<DWORD, DWORD>{0, 800}, {1280, 0}, {0, 0}}) {
    CreateOverlay(w, h);
    module->LayoutFusOverlay();
    EXPECT_EQ(Labels().x1, 0.0);
    EXPECT_EQ(Values().y1, 0.0);
  }
}

}  // namespace
