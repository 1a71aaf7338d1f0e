// The module as the simulator sees it: a library loaded by path.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <vector>

#include "host/Atmospheres.h"
#include "host/Host.h"
#include "tests/support/TestSupport.h"

namespace {

// Each test gets a fresh world with a body named Earth and one glider, plus a host that loads the
// built module from its own path.
class LoadedModule : public ::testing::Test {
 protected:
  void SetUp() override {
    earth_ = &world_.AddBody("Earth", 6.371e6);
    glider_ = &world_.AddVessel("GL-01", "Glider1", earth_);
    std::string error;
    lib_ = host_.LoadModule(testing_support::ModulePath().string(), &error);
    // A fatal failure in SetUp keeps the test body from running, so no test reaches lib_ while it
    // is null; the host's error text explains why.
    ASSERT_NE(lib_, nullptr) << error;
  }

  ghost::World world_;
  ghost::Body* earth_ = nullptr;
  ghost::Vessel* glider_ = nullptr;
  // Members are built in declaration order, so host_ is built after the world it is given already
  // exists.
  ghost::Host host_{world_};
  ghost::ModuleLibrary* lib_ = nullptr;
};

TEST_F(LoadedModule, ExportsTheFourEntryPoints) {
  EXPECT_NE(lib_->initModule, nullptr);
  EXPECT_NE(lib_->exitModule, nullptr);
  EXPECT_NE(lib_->getModuleVersion, nullptr);
  EXPECT_NE(lib_->moduleDate, nullptr);
}

TEST_F(LoadedModule, AttachCodeAnnouncesTheLibraryToTheHost) {
  // Loading alone, before any simulation starts, must produce exactly one recorded library
  // announcement, and it must carry this library's instance.
  ASSERT_EQ(host_.initLibCalls().size(), 1u);
  EXPECT_EQ(host_.initLibCalls()[0], lib_->instance());
}

TEST_F(LoadedModule, RegistersOneModuleObjectAndTheGaleboardMode) {
  EXPECT_EQ(host_.modules().size(), 1u);
  ASSERT_EQ(host_.modes().size(), 1u);
  EXPECT_EQ(host_.modes()[0].name, "Galeboard");
  EXPECT_EQ(host_.modes()[0].key, 17u);
  EXPECT_EQ(host_.modes()[0].context, nullptr);
}

// The simulator offers a module the pilot's input first; what a module takes
// never reaches the simulator. The module takes nothing, as the base does.
TEST_F(LoadedModule, LeavesEveryMouseAndKeyboardInputToTheSimulator) {
  ASSERT_EQ(host_.modules().size(), 1u);
  oapi::Module* module = host_.modules()[0];
  char kstate[256] = {};
  kstate[OAPI_KEY_W] = static_cast<char>(0x80);  // the mode's own key held down
  EXPECT_FALSE(module->clbkProcessMouse(PANEL_MOUSE_LBDOWN, 0, 100, 100));
  EXPECT_FALSE(module->clbkProcessKeyboardImmediate(kstate, true));
  EXPECT_FALSE(module->clbkProcessKeyboardBuffered(OAPI_KEY_W, kstate, true));
  EXPECT_FALSE(module->clbkProcessKeyboardBuffered(OAPI_KEY_W, kstate, false));
}

TEST_F(LoadedModule, UnloadingRunsExitModuleWhichUnregistersTheMode) {
  // Both lists end empty, so exitModule must unregister the mode and the host must drop the module
  // object it held.
  host_.UnloadModules();
  EXPECT_TRUE(host_.modes().empty());
  EXPECT_TRUE(host_.modules().empty());
}

TEST_F(LoadedModule, VersionIsTheHostDateOfItsInterfaceAskedOnce) {
  // The lambda rereads the Date2Int counter each time it is called, so the checks see the count
  // before and after the version queries.
  const auto date2IntCalls = [&] { return host_.sdkCalls()[static_cast<size_t>(ghost::SdkFunction::Date2Int)]; };
  EXPECT_EQ(date2IntCalls(), 0u);
  EXPECT_EQ(lib_->getModuleVersion(), 100830);
  EXPECT_EQ(lib_->getModuleVersion(), 100830);
  // Two version queries but one Date2Int call: the module keeps the converted date after the first
  // query.
  EXPECT_EQ(date2IntCalls(), 1u);
}

TEST_F(LoadedModule, ModuleDateIsTheBuildDate) { EXPECT_STREQ(lib_->moduleDate(), "Oct 11 2015"); }

TEST_F(LoadedModule, OnlyTheOpenedMessageMakesAPage) {
  auto msgproc = host_.modes()[0].msgproc;
  MFDMODEOPENSPEC open{256, 256, nullptr};
  // Message codes 0 to 3, 5 and the largest UINT must all return 0 even with a valid open spec and
  // vessel.
  for (UINT msg : {0u, 1u, 2u, 3u, 5u, 0xFFFFFFFFu}) {
    SCOPED_TRACE(msg);
    EXPECT_EQ(msgproc(msg, 0, reinterpret_cast<WPARAM>(&open), reinterpret_cast<LPARAM>(glider_->iface.get())), 0);
  }
  auto result = msgproc(OAPI_MSG_MFD_OPENEDEX, 0, reinterpret_cast<WPARAM>(&open),
                        reinterpret_cast<LPARAM>(glider_->iface.get()));
  ASSERT_NE(result, 0);
  // The returned value is a page made for the caller, so the test frees it through the MFD base
  // pointer.
  delete reinterpret_cast<MFD*>(result);
}

TEST_F(LoadedModule, TwoDisplaysGetTwoPagesThatShowTheSameSettings) {
  int a = host_.OpenDisplay(ghost::DisplaySpec{}, glider_);
  int b = host_.OpenDisplay(ghost::DisplaySpec{}, glider_);
  ASSERT_GE(a, 0);
  ASSERT_GE(b, 0);
  EXPECT_NE(host_.display(a).page, host_.display(b).page);
  // An edit on either page shows on the other: one set of settings, not a
  // copy for each page.
  EXPECT_TRUE(host_.Key(a, OAPI_KEY_W));
  // One W on page a and one on page b give "Global wind: 2" on both pages only if the two presses
  // raise a single shared value.
  EXPECT_TRUE(host_.Key(b, OAPI_KEY_E));
  EXPECT_TRUE(host_.Key(b, OAPI_KEY_W));
  for (int d : {a, b}) {
    SCOPED_TRACE(d == a ? "first page" : "second page");
    std::vector<ghost::TextCall> calls = host_.Draw(d);
    std::string text;
    // Joining with "|" keeps the separate text calls visible, so each label and its value must be
    // drawn as two calls.
    for (const ghost::TextCall& c : calls) text += c.text + "|";
    EXPECT_NE(text.find("Status: |enabled|"), std::string::npos) << text;
    EXPECT_NE(text.find("Global wind:| 2|"), std::string::npos) << text;
  }
}

TEST_F(LoadedModule, PageKeepsTheDisplaySize) {
  int d = host_.OpenDisplay(ghost::DisplaySpec{300, 200, 8, 13}, glider_);
  ASSERT_GE(d, 0);
  std::vector<ghost::TextCall> calls = host_.Draw(d);
  ASSERT_FALSE(calls.empty());
  // The title "Galeboard", 9 characters of 8 pixels, centred on 300 pixels.
  EXPECT_EQ(calls[0].text, "Galeboard");
  // The title is 9 x 8 = 72 pixels wide, so centring it on 300 pixels puts its left edge at 150 -
  // 36 = 114.
  EXPECT_EQ(calls[0].x, 150 - 36);
}

// The forces of a short flight in which the pilot switches the wind on from
// the page, with the system's clocks set from seed before the module is
// loaded; none where the clocks cannot be set.
std::vector<VECTOR3> ForcesWithClocksFrom(uint64_t seed) {
  testing_support::ScratchFolder folder;
  std::filesystem::copy_file(testing_support::ModulePath(), folder / "Galeboard.dll");
  ghost::World world;
  ghost::Vessel& glider = world.AddVessel("GL-01", "Glider1", &ghost::AddEarth(world));
  glider.altitude = 800.0;
  ghost::Host host{world};
  // Clocks that cannot be set give an empty result, which the test turns into a skip. A failed
  // load also returns empty, but it records a failure first.
  if (!host.SetClocks(ghost::ClocksFromSeed(seed))) return {};
  if (!host.LoadModule((folder / "Galeboard.dll").string())) {
    ADD_FAILURE() << "the module did not load";
    return {};
  }
  host.StartSimulation();
  int page = host.OpenDisplay(ghost::DisplaySpec{}, &glider);
  for (DWORD key : {OAPI_KEY_E, OAPI_KEY_W, OAPI_KEY_W, OAPI_KEY_W, OAPI_KEY_S, OAPI_KEY_S, OAPI_KEY_X})
    host.Key(page, key);
  std::vector<VECTOR3> forces;
  // The run takes 50 steps of 0.1 s, and every force applied in a step is appended.
  for (int i = 0; i < 50; ++i) {
    host.Step(0.1);
    for (const ghost::AppliedForce& f : glider.forces) forces.push_back(f.F);
  }
  return forces;
}

// The forces are compared exactly rather than within a tolerance, so one seed must reproduce
// bit-identical forces.
bool SameForces(const std::vector<VECTOR3>& a, const std::vector<VECTOR3>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].x != b[i].x || a[i].y != b[i].y || a[i].z != b[i].z) return false;
  return true;
}

TEST(ClocksOfTheHost, SeedTheLoadedModuleSoThatOneSeedFliesTheSameWind) {
  const std::vector<VECTOR3> first = ForcesWithClocksFrom(7);
  if (first.empty()) GTEST_SKIP() << "the system's own clocks cannot be set";
  ASSERT_EQ(first.size(), 50u) << "one force a step";
  EXPECT_TRUE(SameForces(ForcesWithClocksFrom(7), first)) << "the same clocks, another wind";
  // Seed 8 must change at least one component of at least one force.
  EXPECT_FALSE(SameForces(ForcesWithClocksFrom(8), first)) << "other clocks, the same wind";
}

}  // namespace
