// The FUS overlay's start, end and refresh, on the module's own code.
#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>
#include <string>

#include "host/Host.h"
#include "module/Module.h"
#include "module/WindState.h"

namespace {

// The labels column's text while the overlay is shown: three lines, one for each value line.
constexpr const char* kLabels = "F\nU\nS";

// Builds a body and a focused glider at 200 m, with an internal camera, a generic cockpit and a
// surface HUD, so every showing condition holds unless a test changes it.
class FusOverlay : public ::testing::Test {
 protected:
  void SetUp() override {
    // WindState is global. It is reset before and after each test so that no test's wind layers
    // reach another.
    WindState = WindStateRecord{};
    module_ = std::make_unique<MODU>(nullptr);
    // The module is published through the global moduleInstance, and TearDown clears it before
    // module_ is destroyed.
    moduleInstance = module_.get();
    earth_ = &world_.AddBody("Earth", 6.371e6);
    glider_ = &world_.AddVessel("GL-01", "Glider1", earth_);
    glider_->altitude = 200.0;
    world_.focus = glider_;
    world_.cameraInternal = true;
    world_.cockpitMode = COCKPIT_GENERIC;
    world_.hudMode = HUD_SURFACE;
    // The module reads the focus vessel through this interface; a null here stands for having no
    // focus vessel.
    module_->vessel = glider_->iface.get();
  }
  void TearDown() override {
    moduleInstance = nullptr;
    WindState = WindStateRecord{};
  }

  void Start() { module_->clbkSimulationStart(oapi::Module::RENDER_NONE); }
  // Only the time t varies; the step length and the last argument stay fixed.
  void PostStep(double t) { module_->clbkPostStep(t, 0.02, 0.0); }

  const ghost::Annotation& Labels() const { return *static_cast<ghost::Annotation*>(module_->hFusLabels); }
  const ghost::Annotation& Values() const { return *static_cast<ghost::Annotation*>(module_->hFusValues); }
  // A hidden overlay has no labels text, so only an exact match with kLabels counts as shown.
  bool Shown() const { return Labels().text == std::optional<std::string>(kLabels); }

  // world_ must be declared before host_, because host_ is built from it and members are
  // initialised in declaration order.
  ghost::World world_;
  ghost::Host host_{world_};
  ghost::Body* earth_ = nullptr;
  ghost::Vessel* glider_ = nullptr;
  std::unique_ptr<MODU> module_;
};

// Start clears the refresh time, the atmosphere body and the wind layers, but keeps windAltLimit.
// It also copies the view size and creates the two annotations, labels first.
TEST_F(FusOverlay, StartResetsTheWindReadsTheViewAndCreatesTwoEmptyAnnotations) {
  world_.viewW = 1024;
  world_.viewH = 768;
  WindState.WindOn = true;
  WindState.layers.assign(3, WindLayer{0.0, 1.0, 0.0});
  WindState.layerCount = 3;
  WindState.windAltLimit = 5000.0;
  module_->atmBody = ghost::Handle(earth_);
  module_->lastFusUpdate = 33.0;
  module_->FUScol = 2;

  Start();

  EXPECT_EQ(module_->lastFusUpdate, 0.0);
  EXPECT_EQ(module_->atmBody, NoBody());
  EXPECT_FALSE(WindState.WindOn);
  EXPECT_EQ(WindState.layerCount, 0);
  EXPECT_TRUE(WindState.layers.empty());
  EXPECT_EQ(WindState.windAltLimit, 5000.0);
  EXPECT_EQ(module_->viewW, 1024u);
  EXPECT_EQ(module_->viewH, 768u);
  ASSERT_EQ(world_.annotations.size(), 2u);
  ASSERT_NE(module_->hFusLabels, nullptr);
  ASSERT_NE(module_->hFusValues, nullptr);
  EXPECT_NE(module_->hFusLabels, module_->hFusValues);
  EXPECT_EQ(&world_.annotations.front(), module_->hFusLabels) << "labels are made first";
  for (const ghost::Annotation& a : world_.annotations) {
    EXPECT_TRUE(a.exclusive);
    EXPECT_FALSE(a.text.has_value());
    // In the colour chosen; the layout keeps it, as no settings were loaded.
    EXPECT_EQ(a.colour.x, 1.0);
    EXPECT_EQ(a.colour.y, 0.1);
    EXPECT_EQ(a.colour.z, 0.1);
  }
}

// After End, both handles are null and the world has no annotations, so a later Start can create
// them again.
TEST_F(FusOverlay, EndRemovesBothAnnotationsAndForgetsThem) {
  Start();
  module_->clbkSimulationEnd();
  EXPECT_TRUE(world_.annotations.empty());
  EXPECT_EQ(module_->hFusLabels, nullptr);
  EXPECT_EQ(module_->hFusValues, nullptr);
  // A second start makes a fresh pair.
  Start();
  EXPECT_EQ(world_.annotations.size(), 2u);
}

// A refresh needs t − lastFusUpdate strictly above 0.1. From 0 after Start, 0.05 and 0.1 are
// skipped, and 0.1000001 refreshes and becomes the new lastFusUpdate.
TEST_F(FusOverlay, RefreshesOnlyAfterMoreThanATenthOfASecond) {
  struct Case {
    double t;
    bool refreshed;
  };
  const Case cases[] = {{0.05, false}, {0.1, false}, {0.1000001, true}};
  Start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.t);
    PostStep(c.t);
    EXPECT_EQ(Labels().text.has_value(), c.refreshed);
    EXPECT_EQ(module_->lastFusUpdate, c.refreshed ? c.t : 0.0);
  }
}

// After the refresh at 5.0, earlier times give negative differences, and 5.0 and 5.05 are within
// 0.1, so all of them are skipped and lastFusUpdate stays 5.0. Then 5.2 is 0.2 past it and shows
// the new airspeed.
TEST_F(FusOverlay, TimeSetBackChangesNothingUntilItPassesTheLastRefresh) {
  Start();
  glider_->airspeed = _V(0.0, 0.0, 10.0);
  PostStep(5.0);
  ASSERT_EQ(Values().text, std::optional<std::string>("10.0\n0.0\n0.0\n"));
  glider_->airspeed = _V(0.0, 0.0, 20.0);
  for (double t : {1.0, 4.95, 5.0, 5.05}) {
    SCOPED_TRACE(t);
    PostStep(t);
    EXPECT_EQ(module_->lastFusUpdate, 5.0);
    EXPECT_EQ(Values().text, std::optional<std::string>("10.0\n0.0\n0.0\n"));
  }
  PostStep(5.2);
  EXPECT_EQ(module_->lastFusUpdate, 5.2);
  EXPECT_EQ(Values().text, std::optional<std::string>("20.0\n0.0\n0.0\n"));
}

// NaN − 0 is NaN, and a comparison with NaN is false, so the refresh test never passes.
TEST_F(FusOverlay, NaNTimeNeverRefreshes) {
  Start();
  PostStep(std::numeric_limits<double>::quiet_NaN());
  EXPECT_FALSE(Labels().text.has_value());
  EXPECT_EQ(module_->lastFusUpdate, 0.0);
}

struct Condition {
  const char* what;
  bool cameraInternal;
  double altitude;
  int cockpit, hud;
  int32_t FUSoo;
  bool shown;
};
// Altitude is allowed up to and including 1000 m, and negative altitudes show too. A panel cockpit
// with an orbit HUD shows and a virtual cockpit does not; no HUD hides, a docking HUD shows, and
// an external camera or FUSoo 0 hides.
const Condition kConditions[] = {
    {"everything met", true, 200.0, COCKPIT_GENERIC, HUD_SURFACE, 1, true},
    {"at exactly 1000 m", true, 1000.0, COCKPIT_GENERIC, HUD_SURFACE, 1, true},
    {"above 1000 m", true, 1000.1, COCKPIT_GENERIC, HUD_SURFACE, 1, false},
    {"below the mean radius", true, -50.0, COCKPIT_GENERIC, HUD_SURFACE, 1, true},
    {"panel cockpit", true, 200.0, COCKPIT_PANELS, HUD_ORBIT, 1, true},
    {"virtual cockpit", true, 200.0, COCKPIT_VIRTUAL, HUD_SURFACE, 1, false},
    {"HUD off", true, 200.0, COCKPIT_GENERIC, HUD_NONE, 1, false},
    {"docking HUD", true, 200.0, COCKPIT_GENERIC, HUD_DOCKING, 1, true},
    {"external camera", false, 200.0, COCKPIT_GENERIC, HUD_SURFACE, 1, false},
    {"overlay switched off", true, 200.0, COCKPIT_GENERIC, HUD_SURFACE, 0, false},
};

// Each case first brings the overlay up at t + 1 and then applies its condition at t + 2, so every
// step is a refresh. lastFusUpdate advances whether the overlay ends up shown or hidden.
TEST_F(FusOverlay, ShowsOnlyWhenEveryConditionHoldsAndRecordsTheRefreshEitherWay) {
  double t = 0.0;
  for (const Condition& c : kConditions) {
    SCOPED_TRACE(c.what);
    // Each case from a shown overlay, so that hiding shows.
    world_.cameraInternal = true;
    world_.cockpitMode = COCKPIT_GENERIC;
    world_.hudMode = HUD_SURFACE;
    glider_->altitude = 200.0;
    glider_->airspeed = _V(1.0, 2.0, 3.0);
    module_->FUSoo = 1;
    // Start runs only once, before the first case, because t begins at 0.
    if (t == 0.0) Start();
    PostStep(t += 1.0);
    ASSERT_TRUE(Shown());

    world_.cameraInternal = c.cameraInternal;
    world_.cockpitMode = c.cockpit;
    world_.hudMode = c.hud;
    glider_->altitude = c.altitude;
    module_->FUSoo = c.FUSoo;
    PostStep(t += 1.0);
    EXPECT_EQ(module_->lastFusUpdate, t);
    if (c.shown) {
      EXPECT_EQ(Labels().text, std::optional<std::string>(kLabels));
      // Airspeed (1, 2, 3) prints as 3.0, 2.0, 1.0: the z component first and x last.
      EXPECT_EQ(Values().text, std::optional<std::string>("3.0\n2.0\n1.0\n"));
    } else {
      EXPECT_FALSE(Labels().text.has_value());
      EXPECT_EQ(Values().text, std::optional<std::string>(""));
    }
  }
}

// Without padding: the simulator draws them left-aligned in a proportional
// font, and would turn two spaces into a line break.
TEST_F(FusOverlay, ValuesAreForwardUpSideEachWithOneDecimal) {
  Start();
  // 12.34 prints as 12.3 with one decimal, and −150 is held at −99.9.
  glider_->airspeed = _V(-150.0, -0.5, 12.34);  // side, up, forward
  PostStep(1.0);
  EXPECT_EQ(Values().text, std::optional<std::string>("12.3\n-0.5\n-99.9\n"));
}

// Anything beyond ±99.9, including the infinities and 1e300, prints at the limit with its sign.
// 99.95 prints 99.9, not 100.0, so the field never grows a digit.
TEST_F(FusOverlay, ComponentsBeyondTheFieldAreShownAtItsLimitWithTheirSign) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  struct Case {
    double v;
    const char* line;
  };
  const Case cases[] = {
      {99.9, "99.9\n"}, {99.95, "99.9\n"}, {250.0, "99.9\n"}, {-100.0, "-99.9\n"}, {-99.9, "-99.9\n"},
      {0.0, "0.0\n"},   {99.94, "99.9\n"}, {kInf, "99.9\n"},  {-kInf, "-99.9\n"},  {1e300, "99.9\n"},
  };
  Start();
  double t = 0.0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.v);
    for (int axis = 0; axis < 3; ++axis) {
      SCOPED_TRACE(axis);
      glider_->airspeed = _V(0.0, 0.0, 0.0);
      glider_->airspeed.data[axis] = c.v;
      PostStep(t += 1.0);
      // Forward is the first line, side the last.
      std::string want;
      // Axis 2 builds the first line and axis 0 the last, matching the z-first order.
      for (int line = 2; line >= 0; --line) want += line == axis ? c.line : "0.0\n";
      EXPECT_EQ(Values().text, std::optional<std::string>(want));
    }
  }
}

// NaN prints as "---" whatever its sign bit, and it does not stop the other components from
// printing.
TEST_F(FusOverlay, NaNComponentIsShownAsNoValue) {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  Start();
  glider_->airspeed = _V(kNaN, 4.0, -kNaN);
  PostStep(1.0);
  EXPECT_EQ(Values().text, std::optional<std::string>("---\n4.0\n---\n"));
  glider_->airspeed = _V(kNaN, kNaN, kNaN);
  PostStep(2.0);
  EXPECT_EQ(Values().text, std::optional<std::string>("---\n---\n---\n"));
}

// With no vessel, the overlay hides (no labels, empty values), but the refresh is still recorded
// at 1.0.
TEST_F(FusOverlay, WithoutAFocusVesselTheOverlayIsHidden) {
  Start();
  module_->vessel = nullptr;
  PostStep(1.0);
  EXPECT_FALSE(Labels().text.has_value());
  EXPECT_EQ(Values().text, std::optional<std::string>(""));
  EXPECT_EQ(module_->lastFusUpdate, 1.0);
}

// A change to FUSoo takes effect only at the next refresh. At 1.05 it is still within 0.1 of the
// refresh at 1.0, so the overlay stays; at 1.2 it hides.
TEST_F(FusOverlay, SwitchingTheOverlayOffHidesItAtTheNextRefreshOnly) {
  Start();
  PostStep(1.0);
  ASSERT_TRUE(Shown());
  module_->FUSoo = 0;
  PostStep(1.05);
  EXPECT_TRUE(Shown());
  PostStep(1.2);
  EXPECT_FALSE(Shown());
}

}  // namespace
