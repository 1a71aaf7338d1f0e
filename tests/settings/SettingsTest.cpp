// Saving and loading the settings of a vessel class in a body's atmosphere.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>

#include "module/Galeboard.h"
#include "settings/SettingsFile.h"
#include "tests/settings/SettingsFixture.h"

namespace {

using ghost::Handle;
using namespace settings_test;

// One row for the section-name test: the vessel class, the body it flies in, and the section name
// the saved file must start with.
struct SectionCase {
  const char* className;
  const char* body;
  const char* section;
};

// Cases print as their description, not as raw bytes.
void PrintTo(const SectionCase& c, std::ostream* os) { *os << c.section; }

class SectionNames : public SettingsTest, public ::testing::WithParamInterface<SectionCase> {};

TEST_P(SectionNames, AreTheClassNameFollowedByTheBodyName) {
  const SectionCase& c = GetParam();
  // Only the exact text "Mars" picks mars; any other body text falls to earth, so a case for a
  // third body needs a branch here.
  ghost::Body& body = std::string(c.body) == "Mars" ? mars : earth;
  ghost::Vessel& v = AddVessel(c.className, &body);
  Set(kGlider1MarsSettings);
  module->SaveSettings(v.iface.get());
  std::string expected = kGlider1MarsExample;
  // Index 0 is the opening bracket, so the 11 characters of "Glider1Mars" after it are swapped for
  // the case's section. With the empty class name, "[Glider1Mars]..." becomes "[Mars]...": the
  // section is then the body name alone.
  expected.replace(1, std::string("Glider1Mars").size(), c.section);
  EXPECT_EQ(FileText(), expected);

  // kOdd overwrites what was saved, so the check below can only pass through values that Load
  // reads back from the new section.
  Set(kOdd);
  Load(v);
  EXPECT_EQ(Current(), kGlider1MarsSettings);
}

// Each case is named after its expected section through Named.
INSTANTIATE_TEST_SUITE_P(Cases, SectionNames,
                         ::testing::Values(SectionCase{"Glider1", "Mars", "Glider1Mars"},
                                           SectionCase{"Glider1", "Earth", "Glider1Earth"},
                                           SectionCase{"", "Mars", "Mars"}),
                         [](const auto& param) { return Named(param.param.section); });

// The whole file is compared with the example, so key order, spelling and CRLF line ends all
// count.
TEST_F(SettingsTest, SaveWritesTheTenKeysAsTheExampleShows) {
  ghost::Vessel& v = AddVessel("Glider1", &mars);
  Set(kGlider1MarsSettings);
  module->SaveSettings(v.iface.get());
  EXPECT_EQ(FileText(), kGlider1MarsExample);
}

TEST_F(SettingsTest, SaveReplacesItsKeysAndKeepsEverythingElse) {
  // A comment line, another class's section, then the own section holding an old WNDlvl and a key
  // the module does not write.
  SetFileText("; hand-written\r\n[ShuttleAEarth]\r\nWNDlvl=9\r\n[Glider1Mars]\r\nWNDlvl=8\r\nMine=42\r\n");
  ghost::Vessel& v = AddVessel("Glider1", &mars);
  Set(kGlider1MarsSettings);
  module->SaveSettings(v.iface.get());
  std::string text = FileText();
  // Everything before the own section must come out byte for byte as it went in.
  EXPECT_EQ(text.substr(0, text.find("[Glider1Mars]")), "; hand-written\r\n[ShuttleAEarth]\r\nWNDlvl=9\r\n");
  // The old WNDlvl line is rewritten where it stood, Mine stays right after it, and the keys that
  // were missing follow from WindOn on.
  EXPECT_NE(text.find("WNDlvl=3\r\nMine=42\r\nWindOn=1\r\n"), std::string::npos) << text;
  Set(kOdd);
  Load(v);
  EXPECT_EQ(Current(), kGlider1MarsSettings);
}

TEST_F(SettingsTest, SectionOfOtherLetterCaseIsNotLoaded) {
  // All ten keys are present; only the letter case of the section name differs from "Glider1Mars".
  SetFileText(
      "[glider1mars]\r\nWindOn=1\r\nDisRest=1\r\nWNDlvl=3\r\nTURlvl=2\r\nSHRlvl=0\r\nSHRt=10\r\nSHRt_stpI=0\r\n"
      "FUSoo=1\r\nFUScol=0\r\nFUSsize=5\r\n");
  ghost::Vessel& v = AddVessel("Glider1", &mars);
  // The overlay exists, so the check below can see whether Load laid it out again.
  CreateOverlay();
  Set(kOdd);
  Load(v);
  EXPECT_EQ(Current(), kOdd);
  // x1 still 0.0 means no layout took place, since nothing matched.
  EXPECT_EQ(Labels().x1, 0.0) << "the overlay was laid out again";
}

TEST_F(SettingsTest, SectionWithOnlyShrtGivesEveryOtherKeyItsDefault) {
  SetFileText("[Glider1Mars]\r\nSHRt=25\r\n");
  ghost::Vessel& v = AddVessel("Glider1", &mars);
  Set(kOdd);
  Load(v);
  // Once the section exists, every field is replaced, not just SHRt. The values missing keys get
  // here (DisRest 0, FUSoo 0) differ from the first-start values checked further down (1 and 1).
  EXPECT_EQ(Current(), (Settings{false, 0, 0, 0, 0, 25, 0, 0, 0, 5}));
}

TEST_F(SettingsTest, LoadLaysTheOverlayOutWithTheLoadedColourAndSize) {
  SetFileText("[Glider1Mars]\r\nFUScol=2\r\nFUSsize=10\r\n");
  ghost::Vessel& v = AddVessel("Glider1", &mars);
  CreateOverlay();
  Load(v);
  // These numbers are the layout for colour 2 and size 10. The colour parts use exact equality, so
  // they must come out as exactly 1.0 and 0.1.
  EXPECT_DOUBLE_EQ(Labels().x1, 0.5125);
  EXPECT_DOUBLE_EQ(Labels().size, 1.0);
  EXPECT_EQ(Labels().colour.x, 1.0);
  EXPECT_EQ(Labels().colour.y, 0.1);
}

// One table row: the single key line stored in the section, a getter for the field it sets, and
// the value Load must leave in that field.
struct ClampCase {
  const char* stored;  // the section's one line
  std::function<int32_t(const Settings&)> field;
  int32_t loaded;
};

void PrintTo(const ClampCase& c, std::ostream* os) { *os << c.stored; }

class Clamping : public SettingsTest, public ::testing::WithParamInterface<ClampCase> {};

TEST_P(Clamping, BringsStoredValuesIntoRange) {
  // The section holds only this one line, so the other fields take their defaults and only the
  // chosen field is checked.
  SetFileText(std::string("[Glider1Mars]\r\n") + GetParam().stored + "\r\n");
  ghost::Vessel& v = AddVessel("Glider1", &mars);
  Set(kOdd);
  Load(v);
  EXPECT_EQ(GetParam().field(Current()), GetParam().loaded) << GetParam().stored;
}

// WindOn is a bool, turned into 1 or 0 so it fits the same int32_t comparison as the other fields.
int32_t WindOnOf(const Settings& s) { return s.WindOn ? 1 : 0; }
int32_t DisRestOf(const Settings& s) { return s.DisRest; }
int32_t WndOf(const Settings& s) { return s.WNDlvl; }
int32_t TurOf(const Settings& s) { return s.TURlvl; }
int32_t ShrOf(const Settings& s) { return s.SHRlvl; }
int32_t ShrtOf(const Settings& s) { return s.SHRt; }
int32_t StepOf(const Settings& s) { return s.SHRt_stpI; }
int32_t FusOnOf(const Settings& s) { return s.FUSoo; }
int32_t ColOf(const Settings& s) { return s.FUScol; }
int32_t SizeOf(const Settings& s) { return s.FUSsize; }

INSTANTIATE_TEST_SUITE_P(Table, Clamping,
                         ::testing::Values(ClampCase{"WNDlvl=-3", WndOf, 0}, ClampCase{"WNDlvl=25", WndOf, 10},
                                           ClampCase{"WNDlvl=10", WndOf, 10}, ClampCase{"TURlvl=-1", TurOf, 0},
                                           ClampCase{"TURlvl=11", TurOf, 10}, ClampCase{"SHRlvl=-5", ShrOf, 0},
                                           ClampCase{"SHRlvl=99", ShrOf, 10}, ClampCase{"SHRt=2500", ShrtOf, 0},
                                           ClampCase{"SHRt=-1", ShrtOf, 0}, ClampCase{"SHRt=1999", ShrtOf, 1999},
                                           ClampCase{"SHRt=2000", ShrtOf, 0}, ClampCase{"SHRt_stpI=7", StepOf, 2},
                                           ClampCase{"SHRt_stpI=-1", StepOf, 0}, ClampCase{"FUScol=9", ColOf, 3},
                                           ClampCase{"FUScol=-2", ColOf, 0}, ClampCase{"FUSsize=0", SizeOf, 1},
                                           ClampCase{"FUSsize=50", SizeOf, 10}, ClampCase{"DisRest=5", DisRestOf, 1},
                                           ClampCase{"DisRest=-1", DisRestOf, 1}, ClampCase{"DisRest=0", DisRestOf, 0},
                                           ClampCase{"FUSoo=-1", FusOnOf, 1}, ClampCase{"WindOn=2", WindOnOf, 1},
                                           ClampCase{"WindOn=0", WindOnOf, 0},
                                           // What the platform makes of other texts, then the same range.
                                           ClampCase{"WNDlvl=0x5", WndOf, 5}, ClampCase{"WNDlvl=4 gusts", WndOf, 4},
                                           ClampCase{"WNDlvl=lots", WndOf, 0}, ClampCase{"WNDlvl=4294967295", WndOf, 0},
                                           ClampCase{"SHRt=99999999999", ShrtOf, 0}, ClampCase{"FUSsize=", SizeOf, 5}),
                         [](const auto& param) { return Named(param.param.stored); });

TEST_F(SettingsTest, SectionAtTheEndOfALongFileIsFound) {
  std::string text;
  // Sixty differently numbered sections come before the own one, so the lookup must read well past
  // the start of the file.
  for (int i = 0; i < 60; ++i) text += "[OtherVesselClass" + std::to_string(i) + "Earth]\r\nWNDlvl=1\r\n";
  text += "[Glider1Mars]\r\nWNDlvl=4\r\n";
  SetFileText(text);
  ghost::Vessel& v = AddVessel("Glider1", &mars);
  Load(v);
  EXPECT_EQ(WindState.WNDlvl, 4);
}

// Lists whose length lies on either side of every size the doubling tries:
// the last name is found whole; and a longer name that a cut list ends
// with, the same as the own up to the cut, is not taken for it.
TEST_F(SettingsTest, SectionIsFoundWhateverTheListLengthAroundEachDoubling) {
  // `length` is the size in bytes of the list of section names: each name ends with a NUL, and one
  // more NUL closes the list.
  ghost::Vessel& v = AddVessel("Glider1", &mars);
  for (const std::string last : {"Glider1Mars", "Glider1MarsX"}) {
    const bool own = last == "Glider1Mars";
    for (size_t boundary : {128u, 256u, 512u}) {
      for (size_t length = boundary - 4; length <= boundary + 2; ++length) {
        // Filler names of 9 bytes with their NUL, one of the bytes left, then the last.
        size_t rest = length - 1 - (last.size() + 1);
        std::string text;
        while (rest > 20) {
          // 10 + rest % 80 is always two digits, so each "FillerNN" with its NUL takes exactly 9
          // bytes.
          text += "[Filler" + std::to_string(10 + rest % 80) + "]\r\n";
          rest -= 9;
        }
        // The final filler of rest-1 'F's plus its NUL takes up whatever is left. For 124 bytes
        // that is 11 fillers (99 bytes) + 12 + 12 + 1. For Glider1MarsX the loop stops at 20,
        // leaving a filler of 19 'F's.
        text += "[" + std::string(rest - 1, 'F') + "]\r\n[" + last + "]\r\nWNDlvl=6\r\n";
        // A file of its own each time: Windows keeps a read file in a cache
        // that a quick rewrite by other means may not refresh.
        std::string path = (folder / ("Galeboard" + std::to_string(length) + last + ".cfg")).string();
        testing_support::WriteFile(path, text);
        // Both the lookup and the load below read the file named by settingsPath, so it is pointed
        // at this run's file first.
        std::snprintf(settingsPath, sizeof settingsPath, "%s", path.c_str());
        SCOPED_TRACE("list of " + std::to_string(length) + " bytes ending with " + last);
        // A new SettingsFile is built on each pass, so nothing from the previous length carries
        // over. For the longer name, the answer must be None, never a match on its first 11
        // characters.
        EXPECT_EQ(::SettingsFile().FindSection("Glider1Mars"), own ? SectionMatch::Exact : SectionMatch::None);
        // Reset to 2 before each pass: a 6 can only come from this file, and a 2 after Load shows
        // nothing was read.
        WindState.WNDlvl = 2;
        Load(v);
        EXPECT_EQ(WindState.WNDlvl, own ? 6 : 2);
      }
    }
  }
}

TEST_F(SettingsTest, NoFileHasNoSectionAndLoadsNothing) {
  // With no file at all, the lookup gives None, Load keeps kOdd, and loading does not create the
  // file.
  EXPECT_EQ(::SettingsFile().FindSection("Glider1Mars"), SectionMatch::None);
  ghost::Vessel& v = AddVessel("Glider1", &mars);
  Set(kOdd);
  Load(v);
  EXPECT_EQ(Current(), kOdd);
  EXPECT_FALSE(std::filesystem::exists(CfgPath()));
}

// `className` is the vessel class used on earth; `file` is the file's whole text, which must
// survive the save unchanged.
struct LetterCaseCase {
  const char* what;
  std::string className;
  std::string file;
};

void PrintTo(const LetterCaseCase& c, std::ostream* os) { *os << c.what; }

class SectionOfOtherLetterCase : public SettingsTest, public ::testing::WithParamInterface<LetterCaseCase> {};

// The profile functions would write into, and read from, the first section
// whose name differs only in letter case: another class's. The save leaves
// it alone, and the load reads nothing.
TEST_P(SectionOfOtherLetterCase, IsNeitherWrittenNorRead) {
  const LetterCaseCase& c = GetParam();
  SetFileText(c.file);
  ghost::Vessel& v = AddVessel(c.className, &earth);
  Set(kOdd);
  module->SaveSettings(v.iface.get());
  // Saving kOdd must leave the file exactly as it was, even in the second case, where an exactly
  // spelled section follows the other-case one.
  EXPECT_EQ(FileText(), c.file);
  Set(kGlider1MarsSettings);
  Load(v);
  // kGlider1MarsSettings staying in effect shows Load read none of the sections.
  EXPECT_EQ(Current(), kGlider1MarsSettings);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SectionOfOtherLetterCase,
    ::testing::Values(LetterCaseCase{"another class only", "GLIDER1", "[Glider1Earth]\r\nWNDlvl=3\r\n"},
                      LetterCaseCase{"another class before the own section", "GLIDER1",
                                     "[glider1earth]\r\nWNDlvl=3\r\n[GLIDER1Earth]\r\nWNDlvl=4\r\n"},
                      LetterCaseCase{"letters beyond ASCII", "Glid\xC9r1", "[Glid\xE9r1Earth]\r\nWNDlvl=3\r\n"}),
    [](const auto& param) { return Named(param.param.what); });

// Own section first, the other-case one after it: here both save and load go through, and the
// later section stays unchanged at the end of the file.
TEST_F(SettingsTest, OwnSectionBeforeOneOfOtherLetterCaseIsSavedAndLoaded) {
  const std::string other = "[GLIDER1Earth]\r\nWNDlvl=4\r\n";
  SetFileText("[Glider1Earth]\r\nWNDlvl=3\r\n" + other);
  ghost::Vessel& v = AddVessel("Glider1", &earth);
  Set(kOdd);
  module->SaveSettings(v.iface.get());
  Set(kGlider1MarsSettings);
  Load(v);
  EXPECT_EQ(Current(), kOdd);
  const std::string text = FileText();
  EXPECT_EQ(text.substr(text.size() - other.size()), other);
}

TEST_F(SettingsTest, FirstStartWithoutFileKeepsDefaultsAndTheFirstFocusChangeWritesOneSection) {
  ghost::Vessel& a = AddVessel("Glider1", &mars);
  ghost::Vessel& b = AddVessel("ShuttleA", &mars);
  host.SetFocus(&a);
  // The values in effect on a first start with no file; the braces follow the key order WindOn,
  // DisRest, WNDlvl, TURlvl, SHRlvl, SHRt, SHRt_stpI, FUSoo, FUScol, FUSsize.
  EXPECT_EQ(Current(), (Settings{false, 1, 0, 0, 0, 10, 0, 1, 0, 5}));
  host.SetFocus(&b);
  // Leaving a writes its section with those values; nothing is written for b, whose focus has just
  // begun.
  EXPECT_EQ(FileText(),
            "[Glider1Mars]\r\nWindOn=0\r\nDisRest=1\r\nWNDlvl=0\r\nTURlvl=0\r\nSHRlvl=0\r\nSHRt=10\r\nSHRt_stpI=0\r\n"
            "FUSoo=1\r\nFUScol=0\r\nFUSsize=5\r\n");
}

TEST_F(SettingsTest, FocusFromSpaceIntoAnAtmosphereSavesNothingAndLoadsTheNewSection) {
  SetFileText("[Glider1Mars]\r\nWNDlvl=4\r\n");
  // kInSpace puts the shuttle out of the atmosphere, so it has no section to save when focus
  // leaves it.
  ghost::Vessel& inSpace = AddVessel("ShuttleA", &mars, kInSpace);
  ghost::Vessel& low = AddVessel("Glider1", &mars);
  host.SetFocus(&inSpace);
  host.SetFocus(&low);
  // File untouched by the focus change, yet the own section was loaded and module->vessel follows
  // the focus.
  EXPECT_EQ(FileText(), "[Glider1Mars]\r\nWNDlvl=4\r\n");
  EXPECT_EQ(WindState.WNDlvl, 4);
  EXPECT_EQ(module->vessel, low.iface.get());
}

TEST_F(SettingsTest, FocusIntoSpaceSavesTheOldAndKeepsTheSettings) {
  // A ShuttleAEarth section exists, yet focusing the shuttle in space must not load it.
  SetFileText("[ShuttleAEarth]\r\nWNDlvl=1\r\n");
  ghost::Vessel& low = AddVessel("Glider1", &mars);
  ghost::Vessel& inSpace = AddVessel("ShuttleA", &earth, kInSpace);
  host.SetFocus(&low);
  Set(kOdd);
  host.SetFocus(&inSpace);
  // kOdd stays in effect after the switch, so the in-space vessel loaded nothing.
  EXPECT_EQ(Current(), kOdd);
  EXPECT_EQ(module->vessel, inSpace.iface.get());
  Set(kGlider1MarsSettings);
  Load(low);
  EXPECT_EQ(Current(), kOdd) << "the old vessel's section holds what was in effect";
}

TEST_F(SettingsTest, SettingsOfAVesselWithoutSectionCarryOverAndAreSavedUnderIt) {
  // Only the glider has a section; the shuttle and Dragonfly have none.
  SetFileText("[Glider1Mars]\r\nWNDlvl=4\r\nFUScol=1\r\n");
  ghost::Vessel& glider = AddVessel("Glider1", &mars);
  ghost::Vessel& shuttle = AddVessel("ShuttleA", &mars);
  ghost::Vessel& third = AddVessel("Dragonfly", &mars);
  // The glider's values load and stay in effect on the shuttle. Leaving the shuttle writes them
  // under ShuttleAMars, which Load(shuttle) reads back over kOdd.
  host.SetFocus(&glider);
  host.SetFocus(&shuttle);
  host.SetFocus(&third);
  Set(kOdd);
  Load(shuttle);
  EXPECT_EQ(WindState.WNDlvl, 4);
  EXPECT_EQ(module->FUScol, 1);
}

TEST_F(SettingsTest, FocusChangeAtSessionStartSavesNothing) {
  ghost::Vessel& v = AddVessel("Glider1", &mars);
  // Focus set directly before the start, so no earlier vessel exists whose settings could be
  // saved.
  world.focus = &v;
  host.StartSimulation();
  EXPECT_EQ(module->vessel, v.iface.get());
  EXPECT_FALSE(std::filesystem::exists(CfgPath()));
}

TEST_F(SettingsTest, PageStoreStatusSavesForThePagesVessel) {
  ghost::Vessel& focus = AddVessel("Glider1", &mars);
  ghost::Vessel& other = AddVessel("ShuttleA", &earth);
  host.SetFocus(&focus);
  Set(kGlider1MarsSettings);
  // The page belongs to other, not to the focus vessel, and StoreStatus must save under that
  // vessel's section.
  Galeboard page(256, 256, other.iface.get());
  page.StoreStatus();
  std::string expected = kGlider1MarsExample;
  // 11 is the length of "Glider1Mars", the name replaced by "ShuttleAEarth".
  expected.replace(1, 11, "ShuttleAEarth");
  EXPECT_EQ(FileText(), expected);
}

TEST_F(SettingsTest, NullVesselsSaveAndLoadNothing) {
  Set(kOdd);
  // A null vessel goes in through each entry: SaveSettings, LoadSettings with no module vessel,
  // and a page without a vessel.
  module->SaveSettings(nullptr);
  module->vessel = nullptr;
  module->LoadSettings();
  Galeboard page(256, 256, nullptr);
  page.StoreStatus();
  EXPECT_EQ(Current(), kOdd);
  EXPECT_FALSE(std::filesystem::exists(CfgPath()));
}

TEST_F(SettingsTest, UnknownModulePathSavesAndLoadsNothing) {
  // An empty path leaves the module without a file to use.
  settingsPath[0] = '\0';
  ghost::Vessel& v = AddVessel("Glider1", &mars);
  Set(kOdd);
  module->SaveSettings(v.iface.get());
  Load(v);
  EXPECT_EQ(Current(), kOdd);
  EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
  // Also checks that no file named after the section appears in the working directory.
  EXPECT_FALSE(std::filesystem::exists("Glider1Mars"));
}

struct UnsafeCase {
  const char* what;
  std::string className;
};

void PrintTo(const UnsafeCase& c, std::ostream* os) { *os << c.what; }

class UnsafeSectionName : public SettingsTest, public ::testing::WithParamInterface<UnsafeCase> {};

// Names that cannot stand as one section line, or would read back as
// another: nothing saved, nothing loaded, every other section intact.
TEST_P(UnsafeSectionName, SavesAndLoadsNothing) {
  // `own` already holds a section spelled with the odd name, and Load still must not read it.
  const std::string others = "[GliderMars]\r\nWNDlvl=3\r\n[Other]\r\nk=1\r\n";
  const std::string own = "[" + GetParam().className + "Mars]\r\nWNDlvl=9\r\n";
  SetFileText(others + own);
  ghost::Vessel& v = AddVessel(GetParam().className, &mars);
  Set(kOdd);
  module->SaveSettings(v.iface.get());
  // Not one byte changes, not even in the other sections that a broken section line could cut
  // into.
  EXPECT_EQ(FileText(), others + own) << GetParam().what;
  Load(v);
  EXPECT_EQ(Current(), kOdd) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(Cases, UnsafeSectionName,
                         ::testing::Values(UnsafeCase{"closing bracket", "Glider]"},
                                           UnsafeCase{"CR LF", "Glider\r\n[Other"}, UnsafeCase{"LF", "Glider\nX"},
                                           UnsafeCase{"tab", "Glider\t"}, UnsafeCase{"leading blank", " Glider"},
                                           UnsafeCase{"10000 characters", std::string(10000, 'G')}),
                         [](const auto& param) { return Named(param.param.what); });

TEST_F(SettingsTest, BodyNameWithTrailingBlankIsNotWrittenIntoAnotherSection) {
  SetFileText("[GliderMars]\r\nWNDlvl=3\r\n");
  // The trailing blank would make the section "GliderMars ", which must not be written into the
  // existing [GliderMars].
  ghost::Body& odd = world.AddBody("Mars ", mars.radius);
  odd.atmosphere = ghost::MarsAtmosphere();
  ghost::Vessel& v = AddVessel("Glider", &odd);
  Set(kOdd);
  module->SaveSettings(v.iface.get());
  EXPECT_EQ(FileText(), "[GliderMars]\r\nWNDlvl=3\r\n");
}

struct BodyNameCase {
  const char* what;
  size_t length;
  bool kept;
};

void PrintTo(const BodyNameCase& c, std::ostream* os) { *os << c.what; }

class BodyNameLength : public SettingsTest, public ::testing::WithParamInterface<BodyNameCase> {};

// The simulator copies a body's name into the module's buffer of 999 as
// strncpy does: a name of 999 characters or more comes back cut and without
// its end. The module saves and loads nothing for it, and never reads past
// the buffer (the sanitizer build tells).
TEST_P(BodyNameLength, ThatFillsTheNameBufferIsACutNameAndSavesAndLoadsNothing) {
  const BodyNameCase& c = GetParam();
  const std::string name(c.length, 'M');
  // A section of the name as the buffer holds it, cut or not.
  const std::string cut = "[G" + name.substr(0, 999) + "]\r\nWNDlvl=9\r\n";
  SetFileText(cut);
  ghost::Body& body = world.AddBody(name, mars.radius);
  body.atmosphere = ghost::MarsAtmosphere();
  ghost::Vessel& v = AddVessel("G", &body);
  Set(kOdd);
  Load(v);
  // Only the name that fits is found; the cut names leave kOdd's WNDlvl.
  EXPECT_EQ(Current().WNDlvl, c.kept ? 9 : kOdd.WNDlvl) << c.what;
  Set(kGlider1MarsSettings);
  module->SaveSettings(v.iface.get());
  // A kept name must round-trip; for a cut one, the save must leave the file as it was.
  if (c.kept) {
    Set(kOdd);
    Load(v);
    EXPECT_EQ(Current(), kGlider1MarsSettings) << c.what;
  } else {
    EXPECT_EQ(FileText(), cut) << c.what;
  }
}

// 998 characters plus the terminating NUL fill all 999 bytes.
INSTANTIATE_TEST_SUITE_P(Cases, BodyNameLength,
                         ::testing::Values(BodyNameCase{"998 characters, the longest that fits", 998, true},
                                           BodyNameCase{"999 characters, no room for its end", 999, false},
                                           BodyNameCase{"5000 characters", 5000, false}),
                         [](const auto& param) { return Named(param.param.what); });

TEST_F(SettingsTest, LongButSafeNamesAreKept) {
  // A 1000-character class gives a 1004-character section name, which is accepted, while the
  // 10000-character class above is not.
  ghost::Vessel& v = AddVessel(std::string(1000, 'G'), &mars);
  Set(kGlider1MarsSettings);
  module->SaveSettings(v.iface.get());
  Set(kOdd);
  Load(v);
  EXPECT_EQ(Current(), kGlider1MarsSettings);
}

}  // namespace
