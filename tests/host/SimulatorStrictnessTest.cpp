// Where the simulator is unkind, the host is too: names copied as strncpy
// copies them, every call counted, and what would crash the simulator stops
// the process.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "host/Atmospheres.h"
#include "host/Host.h"

namespace {

class Simulator : public ::testing::Test {
 protected:
  ghost::World world;
  ghost::Body& mars = ghost::AddMars(world);
  ghost::Vessel& glider = world.AddVessel("GL-01", "Glider1", &mars);
  ghost::Host host{world};
};

// A buffer of n characters gets at most n; a name as long as the buffer or
// longer comes back without its terminator, a shorter one padded with NULs.
TEST_F(Simulator, CopiesObjectNamesAsStrncpyDoes) {
  struct Case {
    int n;
    const char* bytes;  // the buffer afterwards, of 8 bytes first set to '#'
  };
  const Case cases[] = {{3, "Mar#####"}, {4, "Mars####"}, {5, "Mars\0###"}, {7, "Mars\0\0\0#"}};
  for (const Case& c : cases) {
    char buffer[8];
    std::memset(buffer, '#', sizeof buffer);
    oapiGetObjectName(ghost::Handle(&mars), buffer, c.n);
    EXPECT_EQ(std::string(buffer, sizeof buffer), std::string(c.bytes, sizeof buffer)) << "n = " << c.n;
  }
}

TEST_F(Simulator, CountsEveryCallByFunction) {
  const ghost::SdkCallCounts before = host.sdkCalls();
  EXPECT_EQ(ghost::SdkCallsBetween(before, host.sdkCalls()), "");
  oapiGetSize(ghost::Handle(&mars));
  oapiGetSize(ghost::Handle(&mars));
  glider.iface->GetMass();
  EXPECT_EQ(ghost::SdkCallsBetween(before, host.sdkCalls()), "oapiGetSize x2, VESSEL::GetMass x1");
  EXPECT_EQ(host.sdkCalls()[static_cast<size_t>(ghost::SdkFunction::GetSize)] -
                before[static_cast<size_t>(ghost::SdkFunction::GetSize)],
            2u);
}

// A null handle is the one mistake the simulator is known to forgive.
TEST_F(Simulator, IgnoresANullHandleOnlyWhenTheTextIsSet) {
  char text[] = "x";
  oapiAnnotationSetText(nullptr, text);
  EXPECT_EQ(host.sdkCalls()[static_cast<size_t>(ghost::SdkFunction::AnnotationSetText)], 1u);
}

using SimulatorDeathTest = Simulator;

TEST_F(SimulatorDeathTest, CrashesWhereTheSimulatorWould) {
  NOTEHANDLE note = oapiCreateAnnotation(true, 0.5, _V(1, 1, 1));
  oapiDelAnnotation(note);
  char name[8];
  EXPECT_DEATH(oapiAnnotationSetPos(nullptr, 0, 0, 1, 1), "oapiAnnotationSetPos with a null annotation handle");
  EXPECT_DEATH(oapiAnnotationSetSize(note, 0.5), "oapiAnnotationSetSize with a handle that is no annotation");
  EXPECT_DEATH(oapiDelAnnotation(note), "oapiDelAnnotation with a handle that is no annotation");
  EXPECT_DEATH(oapiGetObjectName(nullptr, name, 8), "oapiGetObjectName with a null object handle");
  EXPECT_DEATH(oapiGetVesselInterface(ghost::Handle(&mars)), "oapiGetVesselInterface with a body's handle");
  EXPECT_DEATH(oapiGetPlanetAtmConstants(ghost::Handle(&glider)), "with a vessel's handle for a body's");
  EXPECT_DEATH(oapiGetFocusHeading(nullptr), "oapiGetFocusHeading with a null pointer");
}

TEST(SimulatorDeathTestWithoutHost, NoSdkFunctionWorksWithNoSimulatorRunning) {
  EXPECT_DEATH(oapiGetHUDMode(), "oapiGetHUDMode called with no simulator running");
}

}  // namespace
