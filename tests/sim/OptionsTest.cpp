// The command line: every option read from one table, a value after its
// option or after '=', and the tool's own refusals.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "tools/galeboard-sim/Options.h"

namespace {

// The ok field takes ParseOptions's return value. The error field is compared in the refusal cases
// and printed when a parse that should succeed fails.
struct Parsed {
  bool ok = false;
  sim::Options options;
  std::string error;
};

// Builds an argv the way main receives it: the program name first, then the words, then a null
// pointer. argc counts the name and the words but not the null. The pointers point into args,
// which outlives the call.
Parsed Parse(std::vector<std::string> args) {
  args.insert(args.begin(), "galeboard-sim");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  Parsed p;
  p.ok = sim::ParseOptions(static_cast<int>(args.size()), argv.data(), &p.options, &p.error);
  return p;
}

// Both spelling tests share this check, so the two forms must set all eight value fields alike.
// The seed is the largest 64-bit unsigned value, 2^64 − 1, the very top of its range.
void ExpectEveryValueSet(const Parsed& p) {
  ASSERT_TRUE(p.ok) << p.error;
  const sim::Options& o = p.options;
  EXPECT_EQ(o.out, "o");
  EXPECT_EQ(o.root, "r");
  EXPECT_EQ(o.module, "m.dll");
  EXPECT_EQ(o.duration, 5.0);
  EXPECT_EQ(o.step, 0.25);
  EXPECT_EQ(o.seed, 18446744073709551615u);
  EXPECT_EQ(o.gnuplot, "plot");
  EXPECT_EQ(o.scenario, "f.scn");
}

TEST(Options, ValueFollowsItsOptionAsTheNextWord) {
  ExpectEveryValueSet(Parse({"--out", "o", "--root", "r", "--module", "m.dll", "--duration", "5", "--step", "0.25",
                             "--seed", "18446744073709551615", "--gnuplot", "plot", "f.scn"}));
}

TEST(Options, ValueFollowsItsOptionAfterAnEqualsSign) {
  ExpectEveryValueSet(Parse({"--out=o", "--root=r", "--module=m.dll", "--duration=5", "--step=0.25",
                             "--seed=18446744073709551615", "--gnuplot=plot", "f.scn"}));
}

// Only the first '=' splits the option from its value, so the rest of the word, "a=b", is kept
// whole.
TEST(Options, ValueAfterAnEqualsSignMayHoldOne) {
  const Parsed p = Parse({"--out=a=b"});
  ASSERT_TRUE(p.ok) << p.error;
  EXPECT_EQ(p.options.out, "a=b");
}

// Four switches on one command line each reach their own field. help stays false here, and both of
// its spellings set it.
TEST(Options, SwitchesSetTheirOwnFields) {
  const Parsed p = Parse({"--no-module", "--no-output", "--no-progress", "--trap-fp"});
  ASSERT_TRUE(p.ok) << p.error;
  EXPECT_FALSE(p.options.loadModule);
  EXPECT_FALSE(p.options.outputs);
  EXPECT_FALSE(p.options.progress);
  EXPECT_TRUE(p.options.trapFloatingPoint);
  EXPECT_FALSE(p.options.help);
  EXPECT_TRUE(Parse({"-h"}).options.help);
  EXPECT_TRUE(Parse({"--help"}).options.help);
}

// The name field becomes the test's suffix through the instantiation's name generator. The error
// field must equal the whole message, not just part of it.
struct Refusal {
  const char* name;
  std::vector<std::string> args;
  const char* error;  // the whole message
};

class OptionsRefuse : public ::testing::TestWithParam<Refusal> {};

// Only the false return and the message are checked. Whatever the parser put into Options before
// refusing is ignored.
TEST_P(OptionsRefuse, WithTheToolsOwnMessage) {
  const Parsed p = Parse(GetParam().args);
  EXPECT_FALSE(p.ok);
  EXPECT_EQ(p.error, GetParam().error);
}

// Abbreviations such as --dur or --no are refused, and so is "--" rather than being taken as the
// end of the options. "-hh" shows that letters are not grouped. The last case shows the parser
// stops at the first problem: it reports --wind, not the seed "x".
INSTANTIATE_TEST_SUITE_P(
    Cases, OptionsRefuse,
    ::testing::Values(
        Refusal{"EmptyValueAfterEqualsSign", {"--out="}, "--out needs a folder"},
        Refusal{"EmptyNumberAfterEqualsSign", {"--step="}, "--step: '' is not a number of seconds above 0"},
        Refusal{"ValueGivenToASwitch", {"--no-module=yes"}, "--no-module takes no value"},
        Refusal{"AbbreviatedOption", {"--dur", "5"}, "unknown option --dur"},
        Refusal{"AbbreviatedOptionWithEqualsSign", {"--dur=5"}, "unknown option --dur=5"},
        Refusal{"AbbreviationOfTwo", {"--no"}, "unknown option --no"},
        Refusal{"MissingValueOfTheLastOption", {"f.scn", "--seed"}, "--seed needs a value"},
        Refusal{"LettersTogether", {"-hh"}, "unknown option -hh"},
        Refusal{"UnknownLetter", {"-x"}, "unknown option -x"},
        Refusal{"DoubleDash", {"--", "f.scn"}, "unknown option --"},
        Refusal{"TwoScenarios", {"a.scn", "--out", "o", "b.scn"}, "one scenario at a time (a.scn, b.scn)"},
        Refusal{"FirstProblemCounts", {"--wind", "--seed", "x"}, "unknown option --wind"}),
    [](const ::testing::TestParamInfo<Refusal>& i) { return std::string(i.param.name); });

// A lone "-" is not read as an option, so it becomes the scenario name.
TEST(Options, LoneDashIsAScenarioName) {
  const Parsed p = Parse({"-"});
  ASSERT_TRUE(p.ok) << p.error;
  EXPECT_EQ(p.options.scenario, "-");
}

// A value that starts with a dash is still the value of the option before it.
TEST(Options, ValueMayStartWithADash) {
  // "-o" becomes --out's value rather than an unknown option, because an option that takes a value
  // consumes the next word whatever that word starts with.
  const Parsed p = Parse({"--out", "-o"});
  ASSERT_TRUE(p.ok) << p.error;
  EXPECT_EQ(p.options.out, "-o");
}

// Options after the scenario are options: POSIXLY_CORRECT, which stops
// getopt at the first other word, changes nothing.
TEST(Options, OptionsMayFollowTheScenarioWhateverPosixlyCorrectSays) {
  // The earlier value and whether the variable existed are saved apart, since unset and empty
  // differ. They are restored before any ASSERT, so a failure cannot leave the variable set for
  // later tests.
  const char* const before = std::getenv("POSIXLY_CORRECT");
  const std::string saved = before ? before : "";
  setenv("POSIXLY_CORRECT", "1", 1);
  const Parsed p = Parse({"f.scn", "--out", "o"});
  if (before)
    setenv("POSIXLY_CORRECT", saved.c_str(), 1);
  else
    unsetenv("POSIXLY_CORRECT");
  ASSERT_TRUE(p.ok) << p.error;
  EXPECT_EQ(p.options.scenario, "f.scn");
  EXPECT_EQ(p.options.out, "o");
}

// The parser keeps no state from one command line to the next: neither a
// word it stopped inside nor the place where the last one ended.
TEST(Options, NextCommandLineIsReadFromItsStart) {
  // A refusal part way through a grouped word comes first, then a success. The third command line
  // must still be read whole, from f.scn onward.
  ASSERT_FALSE(Parse({"-hx"}).ok);
  ASSERT_TRUE(Parse({"--no-module"}).ok);
  const Parsed p = Parse({"f.scn", "--out", "o"});
  ASSERT_TRUE(p.ok) << p.error;
  EXPECT_EQ(p.options.out, "o");
  EXPECT_EQ(p.options.scenario, "f.scn");
}

// Each option the help text lists is one the parser takes, spelled as shown,
// with a value where the help names one.
TEST(Options, EveryOptionTheHelpListsIsAccepted) {
  // Scans the usage text for lines that begin with two spaces and "--". The first word is the
  // option and the second is its value placeholder, or the start of the description.
  std::stringstream help(sim::Usage());
  std::string line;
  std::vector<std::string> listed;
  while (std::getline(help, line)) {
    if (line.rfind("  --", 0) != 0) continue;
    std::stringstream words(line);
    std::string option, value;
    words >> option >> value;
    if (option.back() == ',') option.pop_back();  // "--help, -h"
    listed.push_back(option);
    // The placeholders S and N get "1", and DIR, FILE and PROG get "x". Any other second word is
    // description text, so that option is tried alone as a switch.
    std::vector<std::string> args = {option};
    if (value == "S" || value == "N")
      args.push_back("1");
    else if (value == "DIR" || value == "FILE" || value == "PROG")
      args.push_back("x");
    const Parsed p = Parse(args);
    EXPECT_TRUE(p.ok) << line << ": " << p.error;
  }
  // The list must match exactly and in order, so an option dropped from the help, or one added to
  // it, fails here.
  EXPECT_EQ(listed, (std::vector<std::string>{"--out", "--root", "--module", "--no-module", "--no-output", "--duration",
                                              "--step", "--seed", "--gnuplot", "--no-progress", "--trap-fp", "--help"}))
      << sim::Usage();
}

}  // namespace
