// The scenario format: what a good file gives, and the message a bad one gets.
#include <gtest/gtest.h>

#include "tools/galeboard-sim/Scenario.h"

namespace {

// Every statement kind appears at least once. The actions are written out of time order to
// exercise the sorting. "key left E w 0x11 31" mixes a letter, a lower-case letter, hex and
// decimal. The Test body's exponential atmosphere gives a scale height of 8000.
constexpr char kGood[] = R"(# a comment line
title Two craft
body Earth radius 6371000 atmosphere earth1976
body Moon radius 1737400                       # no atmosphere
body Test radius 6e6 atmosphere exponential 1.2 8000 100000
vessel GL-01 class Glider1 mass 450 body Earth altitude 800 heading 90 pitch -2 airspeed 28 trim 8
vessel LD-1 class Lander1 body Moon airspeed 0 -6 1 landed
focus LD-1
viewport 1024 768
camera external
cockpit virtual
hud none
display left size 300 200 char 9 15
display right vessel GL-01
duration 30
step 0.1
at 2 key left E w 0x11 31
at 2.05 click right 2 right
at 1 focus GL-01
at 30 store left
at 4 altitude LD-1 250000
at 5 attitude GL-01 180 10
at 6 hud surface
)";

TEST(ScenarioParse, ReadsEveryStatementOfTheFormat) {
  sim::Scenario s;
  sim::ScenarioErrors e;
  // On failure, only the first message is printed. The guard avoids indexing an empty list.
  ASSERT_TRUE(sim::ParseScenario(kGood, "good.scn", &s, &e)) << (e.messages.empty() ? "" : e.messages[0]);
  EXPECT_EQ(s.title, "Two craft");
  ASSERT_EQ(s.bodies.size(), 3u);
  EXPECT_EQ(s.bodies[0].atmosphere, sim::AtmosphereKind::Earth1976);
  EXPECT_EQ(s.bodies[1].atmosphere, sim::AtmosphereKind::None);
  EXPECT_EQ(s.bodies[2].atmosphere, sim::AtmosphereKind::Exponential);
  EXPECT_EQ(s.bodies[2].scaleHeight, 8000.0);
  ASSERT_EQ(s.vessels.size(), 2u);
  const sim::VesselSpec& g = s.vessels[0];
  EXPECT_EQ(g.className, "Glider1");
  EXPECT_EQ(g.mass, 450.0);
  EXPECT_EQ(g.heading, 90.0);
  EXPECT_EQ(g.pitch, -2.0);
  // A single airspeed number is the forward component, z. Three numbers would be side, up and
  // forward.
  EXPECT_EQ(g.airspeed.z, 28.0);
  EXPECT_EQ(g.trim, 8.0);
  EXPECT_TRUE(s.vessels[1].landed);
  // The Moon lander gives "0 -6 1", but "landed" keeps its up component at zero.
  EXPECT_EQ(s.vessels[1].airspeed.y, 0.0) << "a landed vessel does not move";
  EXPECT_EQ(s.focus, "LD-1");
  EXPECT_EQ(s.viewW, 1024u);
  EXPECT_FALSE(s.cameraInternal);
  EXPECT_EQ(s.cockpit, 3);
  EXPECT_EQ(s.hud, 0);
  ASSERT_EQ(s.displays.size(), 2u);
  EXPECT_EQ(s.displays[0].charHeight, 15u);
  EXPECT_EQ(s.displays[1].vessel, "GL-01");
  // Duration 30 s divided by step 0.1 s gives 300 steps.
  EXPECT_EQ(s.Steps(), 300);
  // In time order, same times in file order.
  ASSERT_EQ(s.timeline.size(), 7u);
  // The focus at 1 s comes first even though the file writes it after the two actions at 2 s.
  // Those two keep file order, key before click.
  EXPECT_EQ(s.timeline[0].kind, sim::ActionKind::Focus);
  EXPECT_EQ(s.timeline[1].kind, sim::ActionKind::Key);
  // E is 0x12, and lower-case w gives 0x11 like W. "0x11" is hex 17 and 31 is decimal, which gives
  // {0x12, 0x11, 0x11, 31}.
  EXPECT_EQ(s.timeline[1].keys, (std::vector<uint32_t>{0x12, 0x11, 0x11, 31}));
  // With step 0.1, step 20 is the first to start at or after 2.0 s.
  EXPECT_EQ(s.timeline[1].step, 20);
  EXPECT_EQ(s.timeline[2].kind, sim::ActionKind::Click);
  EXPECT_EQ(s.timeline[2].event, 2);
  // 2.05 s falls between step 20 (2.0 s) and step 21 (2.1 s), so the click runs before step 21.
  EXPECT_EQ(s.timeline[2].step, 21) << "an action runs before the first step that starts at or after its time";
  EXPECT_EQ(s.timeline.back().kind, sim::ActionKind::Store);
  // An action at 30 s, equal to the duration, gets step 300, one past the last step index of 299.
  EXPECT_EQ(s.timeline.back().step, 300) << "at the end: after the last step";
}

// The name field becomes the test's suffix. The message field must match the first message
// exactly, including the "file:line:" prefix.
struct BadCase {
  const char* name;
  const char* text;
  const char* message;  // the whole first message
};

class ScenarioRejects : public ::testing::TestWithParam<BadCase> {};

// Only the first message is compared; any later messages may differ.
TEST_P(ScenarioRejects, NamesFileLineAndWhatIsWrong) {
  sim::Scenario s;
  sim::ScenarioErrors e;
  ASSERT_FALSE(sim::ParseScenario(GetParam().text, "bad.scn", &s, &e));
  ASSERT_FALSE(e.messages.empty());
  EXPECT_EQ(e.messages[0], GetParam().message);
}

#define VESSEL "body B radius 1000\nvessel V class C body B\n"

INSTANTIATE_TEST_SUITE_P(
    Cases, ScenarioRejects,
    ::testing::Values(
        BadCase{"UnknownStatement", VESSEL "fly away\n",
                "bad.scn:3: unknown statement 'fly' (expected title, body, vessel, focus, viewport, camera, cockpit, "
                "hud, display, duration, step or at)"},
        BadCase{"NotANumber", "body B radius big\n", "bad.scn:1: radius: 'big' is not a number"},
        BadCase{"OutOfRange", VESSEL "vessel W class C body B pitch 95\n",
                "bad.scn:3: pitch 95 is out of range (-90 to 90)"},
        BadCase{"MissingValue", "body B radius\n", "bad.scn:1: radius is missing"},
        BadCase{"BodyWithoutRadius", "body B atmosphere mars\n", "bad.scn:1: body 'B' needs a radius"},
        BadCase{"UnknownAtmosphere", "body B radius 1 atmosphere venus\n",
                "bad.scn:1: atmosphere: 'venus' is not one of none, earth1976, earth-like, mars, exponential, uniform"},
        BadCase{"VesselWithoutClass", "body B radius 1000\nvessel V body B\n", "bad.scn:2: vessel 'V' needs a class"},
        BadCase{"UnknownBody", "vessel V class C body Mars\n", "bad.scn:1: no body named 'Mars'"},
        BadCase{"DuplicateVessel", VESSEL "vessel V class D body B\n",
                "bad.scn:3: vessel 'V' is already declared on line 2"},
        BadCase{"RepeatedDuration", VESSEL "duration 5\nduration 6\n",
                "bad.scn:4: duration is already given on line 3"},
        BadCase{"MassTheFlightModelCannotDivideBy", VESSEL "vessel W class C body B mass 1e-320\n",
                "bad.scn:3: mass must be at least 2.2250738585072014e-308 kg (the smallest normal double): the flight "
                "model divides by it"},
        BadCase{"ZeroStep", VESSEL "step 0\n", "bad.scn:3: step must be more than 0 s"},
        BadCase{"NoVessel", "# nothing\nbody B radius 1\n", "bad.scn:2: the scenario declares no vessel"},
        BadCase{"UnknownFocus", VESSEL "focus W\n", "bad.scn:3: no vessel named 'W'"},
        BadCase{"KeyOnUnknownDisplay", VESSEL "at 1 key mfd E\n", "bad.scn:3: no display named 'mfd'"},
        BadCase{"NotAKey", VESSEL "display d\nat 1 key d E 7x\n",
                "bad.scn:4: '7x' is not a key (a letter A-Z or a scan code 1-255)"},
        BadCase{"UnknownAction", VESSEL "at 1 jump V\n",
                "bad.scn:3: unknown action 'jump' (expected key, click, focus, store, altitude, attitude, airspeed, "
                "land, liftoff, camera, cockpit, hud or snapshot)"},
        BadCase{"ActionAfterTheEnd", VESSEL "duration 10\nat 11 snapshot\n",
                "bad.scn:4: action at 11 s, after the end of the run at 10 s"},
        BadCase{"TrailingWords", VESSEL "focus V now\n", "bad.scn:3: unexpected 'now'"},
        BadCase{"TwoAirspeedNumbers", VESSEL "vessel W class C body B airspeed 1 2\n",
                "bad.scn:3: airspeed takes one number (forward) or three (side up forward)"},
        BadCase{"UnknownVesselWord", VESSEL "vessel W class C body B speed 5\n",
                "bad.scn:3: vessel attribute: 'speed' is not one of class, body, mass, altitude, heading, pitch, "
                "airspeed, landed, trim"},
        BadCase{"UnknownDisplayWord", VESSEL "display d colour red\n",
                "bad.scn:3: display attribute: 'colour' is not one of size, char, vessel"},
        BadCase{"UnknownMouseButton", VESSEL "display d\nat 1 click d 0 middle\n",
                "bad.scn:4: mouse button: 'middle' is not one of left, right, both"}),
    [](const ::testing::TestParamInfo<BadCase>& i) { return std::string(i.param.name); });

TEST(ScenarioParse, RejectsABinaryFileAtItsFirstNul) {
  sim::Scenario s;
  sim::ScenarioErrors e;
  const std::string text("body B radius 1\nx\0y\n", 20);
  ASSERT_FALSE(sim::ParseScenario(text, "bad.scn", &s, &e));
  ASSERT_EQ(e.messages.size(), 1u);
  EXPECT_EQ(e.messages[0], "bad.scn:2: not a text file (NUL byte)");
}

TEST(ScenarioParse, ReportsEveryProblemInLineOrder) {
  sim::Scenario s;
  sim::ScenarioErrors e;
  ASSERT_FALSE(sim::ParseScenario("focus X\nbody B radius -1\nvessel V class C body B mass 0\n", "f", &s, &e));
  ASSERT_EQ(e.messages.size(), 4u);
  EXPECT_EQ(e.messages[0], "f:1: no vessel named 'X'");
  EXPECT_EQ(e.messages[1], "f:2: radius -1 is out of range (1 to 1e+12)");
  EXPECT_EQ(e.messages[2],
            "f:3: mass must be at least 2.2250738585072014e-308 kg (the smallest normal double): the flight model "
            "divides by it");
  EXPECT_EQ(e.messages[3], "f:3: the scenario declares no vessel") << "at the last line";
}

// OverrideTiming replaces the duration and step, then checks every action against the new end. The
// error cites the action's own line, 4. With 200 s and 0.5 s, the action at 50 s lands on step
// 100.
TEST(ScenarioParse, OverriddenDurationStillChecksTheTimeline) {
  sim::Scenario s;
  sim::ScenarioErrors e;
  ASSERT_TRUE(sim::ParseScenario(VESSEL "duration 100\nat 50 snapshot\n", "f", &s, &e));
  std::string error;
  EXPECT_FALSE(sim::OverrideTiming(&s, 10.0, 0.1, "--duration 10 --step 0.1", &error));
  EXPECT_EQ(error, "f:4: action at 50 s, after the end of the run at 10 s");
  EXPECT_TRUE(sim::OverrideTiming(&s, 200.0, 0.5, "--duration 200 --step 0.5", &error));
  EXPECT_EQ(s.timeline[0].step, 100);
}

// Every word of a vessel, display and body statement lands in its own field,
// whatever order the words come in: each value below fits only its own word's
// range or kind, so a word read into another's field shows.
TEST(ScenarioParse, EachAttributeWordSetsItsOwnField) {
  // The same words appear in two orders, with class and body last in the second, so a field that
  // depends on word order would fail for one of them.
  for (const char* vessel :
       {"vessel V class C body B mass 450 altitude 800 heading 91 pitch -2 airspeed 1 2 28 trim 8",
        "vessel V trim 8 airspeed 1 2 28 pitch -2 heading 91 altitude 800 mass 450 body B class C"}) {
    sim::Scenario s;
    sim::ScenarioErrors e;
    // "char 9 15" sets the character width and height, and "size 300 200" sets the width and
    // height, with the values out of each other's ranges. The second vessel, L, checks that only
    // "landed" sets the landed flag.
    const std::string text = std::string("body B atmosphere mars radius 3389500\n") + vessel +
                             "\nvessel L class D body B landed\ndisplay d vessel V char 9 15 size 300 200\n";
    ASSERT_TRUE(sim::ParseScenario(text, "f", &s, &e)) << e.messages[0];
    ASSERT_EQ(s.vessels.size(), 2u);
    const sim::VesselSpec& v = s.vessels[0];
    EXPECT_EQ(v.className, "C") << vessel;
    EXPECT_EQ(v.body, "B");
    EXPECT_EQ(v.mass, 450.0);
    EXPECT_EQ(v.altitude, 800.0);
    EXPECT_EQ(v.heading, 91.0);
    EXPECT_EQ(v.pitch, -2.0);
    EXPECT_EQ(v.airspeed.x, 1.0);
    EXPECT_EQ(v.airspeed.y, 2.0);
    EXPECT_EQ(v.airspeed.z, 28.0);
    EXPECT_EQ(v.trim, 8.0);
    EXPECT_FALSE(v.landed);
    EXPECT_TRUE(s.vessels[1].landed);
    EXPECT_EQ(s.bodies[0].radius, 3389500.0);
    EXPECT_EQ(s.bodies[0].atmosphere, sim::AtmosphereKind::Mars);
    const sim::DisplayDecl& d = s.displays[0];
    EXPECT_EQ(d.vessel, "V");
    EXPECT_EQ(d.width, 300u);
    EXPECT_EQ(d.height, 200u);
    EXPECT_EQ(d.charWidth, 9u);
    EXPECT_EQ(d.charHeight, 15u);
  }
}

// The words that name a kind or a mode, each to its own.
TEST(ScenarioParse, EachModeWordGivesItsOwnMode) {
  // earth-like maps to the same kind as earth1976, and uniform takes two numbers. A click with
  // "both" ORs the left and right button-down flags together.
  sim::Scenario s;
  sim::ScenarioErrors e;
  ASSERT_TRUE(sim::ParseScenario(VESSEL
                                 "body E radius 1 atmosphere earth-like\nbody U radius 1 atmosphere uniform 1 2\n"
                                 "camera internal\ncockpit panels\nhud docking\ndisplay d\n"
                                 "at 1 click d 0 both\nat 1 click d 0 left\nat 1 hud orbit\n",
                                 "f", &s, &e))
      << e.messages[0];
  // B from VESSEL is body 0, so E is at index 1 and U at index 2.
  EXPECT_EQ(s.bodies[1].atmosphere, sim::AtmosphereKind::Earth1976);
  EXPECT_EQ(s.bodies[2].atmosphere, sim::AtmosphereKind::Uniform);
  EXPECT_TRUE(s.cameraInternal);
  EXPECT_EQ(s.cockpit, COCKPIT_PANELS);
  EXPECT_EQ(s.hud, HUD_DOCKING);
  ASSERT_EQ(s.timeline.size(), 3u);
  EXPECT_EQ(s.timeline[0].event, PANEL_MOUSE_LBDOWN | PANEL_MOUSE_RBDOWN);
  EXPECT_EQ(s.timeline[1].event, PANEL_MOUSE_LBDOWN);
  EXPECT_EQ(s.timeline[2].mode, HUD_ORBIT);
}

// Letters ignore case, "0x" reads hex, and anything else is read as decimal. 0, values above 255
// and two letters all give 0, meaning no key. KeyName maps a scan code back to its letter.
TEST(ScenarioKeys, LettersAndScanCodesBothWays) {
  EXPECT_EQ(sim::KeyCode("E"), 0x12u);
  EXPECT_EQ(sim::KeyCode("e"), 0x12u);
  EXPECT_EQ(sim::KeyCode("M"), 0x32u);
  EXPECT_EQ(sim::KeyCode("0x2D"), 0x2Du);
  EXPECT_EQ(sim::KeyCode("5"), 5u);
  EXPECT_EQ(sim::KeyCode("0"), 0u) << "no key 0";
  EXPECT_EQ(sim::KeyCode("256"), 0u);
  EXPECT_EQ(sim::KeyCode("EE"), 0u);
  EXPECT_EQ(sim::KeyName(0x2D), 'X');
}

}  // namespace
