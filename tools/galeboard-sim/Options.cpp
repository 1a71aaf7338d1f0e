#include "tools/galeboard-sim/Options.h"

#include <getopt.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <vector>

#include "tools/galeboard-sim/Scenario.h"

namespace sim {

namespace {

std::string Shortest(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

// A number of seconds above 0 and at most max.
bool Seconds(const std::string& option, const char* text, double max, std::optional<double>* out, std::string* error) {
  const char* end = text + std::strlen(text);
  double v = 0.0;
  auto [p, ec] = std::from_chars(text, end, v);
  if (ec != std::errc() || p != end || !std::isfinite(v) || v <= 0.0) {
    *error = option + ": '" + text + "' is not a number of seconds above 0";
    return false;
  }
  if (v > max) {
    *error = option + " " + Shortest(v) + " is out of range (above 0, at most " + Shortest(max) + ")";
    return false;
  }
  *out = v;
  return true;
}

// A whole number of 64 bits, in decimal.
bool Seed(const std::string& option, const char* text, std::optional<uint64_t>* out, std::string* error) {
  const char* end = text + std::strlen(text);
  uint64_t v = 0;
  auto [p, ec] = std::from_chars(text, end, v);
  if (ec != std::errc() || p != end || p == text) {
    *error = option + ": '" + text + "' is not a whole number from 0 to 18446744073709551615";
    return false;
  }
  *out = v;
  return true;
}

// The value of an option that names something: an empty one names nothing.
bool Name(const std::string& option, const char* value, const char* what, std::string* error) {
  if (*value) return true;
  *error = option + " needs " + what;
  return false;
}

// Sets what an option gives; false with the reason in error for a bad value.
// option is the option as the messages name it ("--out"); value is null for
// an option that takes none.
using Setter = bool (*)(const std::string& option, const char* value, Options* o, std::string* error);

// Every option of the command line, once: the parser and the help text are
// both made from this table, in its order.
struct OptionRow {
  const char* name;   // without its dashes
  char letter;        // its one-letter form, or 0
  const char* value;  // the value's name in the help; null for an option without one
  const char* help;   // a line break goes on under the first line
  Setter set;
};

constexpr OptionRow kOptions[] = {
    {"out", 0, "DIR", "output folder (default galeboard-out)",
     [](const std::string& option, const char* v, Options* o, std::string* error) {
       return Name(option, v, "a folder", error) && (o->out = v, true);
     }},
    {"root", 0, "DIR",
     "the simulator's root folder; the module is installed in DIR/Modules/Plugin and\n"
     "keeps its settings there, from run to run (default OUT/root, whose\n"
     "settings file every run starts without)",
     [](const std::string& option, const char* v, Options* o, std::string* error) {
       return Name(option, v, "a folder", error) && (o->root = v, true);
     }},
    {"module", 0, "FILE", "the module to install (default Galeboard.dll beside this program)",
     [](const std::string& option, const char* v, Options* o, std::string* error) {
       return Name(option, v, "a file", error) && (o->module = v, true);
     }},
    {"no-module", 0, nullptr, "fly the host alone, without the module",
     [](const std::string&, const char*, Options* o, std::string*) {
       o->loadModule = false;
       return true;
     }},
    {"no-output", 0, nullptr,
     "write nothing; print the summary only (without --root the module runs from a\n"
     "temporary root that goes with the run)",
     [](const std::string&, const char*, Options* o, std::string*) {
       o->outputs = false;
       return true;
     }},
    {"duration", 0, "S", "run for S seconds instead of the scenario's duration (above 0, at most 1e9)",
     [](const std::string& option, const char* v, Options* o, std::string* error) {
       return Seconds(option, v, kMaxDuration, &o->duration, error);
     }},
    {"step", 0, "S", "step length in seconds instead of the scenario's (above 0, at most 10)",
     [](const std::string& option, const char* v, Options* o, std::string* error) {
       return Seconds(option, v, kMaxStep, &o->step, error);
     }},
    {"seed", 0, "N",
     "the wind's seed, a whole number from 0 to 18446744073709551615: the module's\n"
     "generator seeds itself from clocks that the host sets from N, so that a scenario\n"
     "flown again with the same N, --duration, --step and settings in the root flies\n"
     "the same wind. Default: a seed from the real clocks, which the summary prints",
     [](const std::string& option, const char* v, Options* o, std::string* error) {
       return Seed(option, v, &o->seed, error);
     }},
    {"gnuplot", 0, "PROG", "the plotting program (default gnuplot, looked up in PATH)",
     [](const std::string& option, const char* v, Options* o, std::string* error) {
       return Name(option, v, "a program", error) && (o->gnuplot = v, true);
     }},
    {"no-progress", 0, nullptr, "no progress bar",
     [](const std::string&, const char*, Options* o, std::string*) {
       o->progress = false;
       return true;
     }},
    {"trap-fp", 0, nullptr,
     "stop (SIGFPE) at the first invalid floating-point operation, division by zero or\n"
     "overflow, where it happens",
     [](const std::string&, const char*, Options* o, std::string*) {
       o->trapFloatingPoint = true;
       return true;
     }},
    {"help", 'h', nullptr, "this text",
     [](const std::string&, const char*, Options* o, std::string*) {
       o->help = true;
       return true;
     }},
};

// getopt_long's value for the option of row i: above every character, so
// that no letter is taken for it.
constexpr int kFirstRow = 256;

// The option as the help text shows it, before its help: "--out DIR",
// "--help, -h".
std::string Shown(const OptionRow& row) {
  std::string shown = std::string("--") + row.name;
  if (row.value) shown += std::string(" ") + row.value;
  if (row.letter) shown += std::string(", -") + row.letter;
  return shown;
}

std::string MakeUsage() {
  constexpr size_t kHelpColumn = 19;
  std::string text =
      "usage: galeboard-sim [options] [SCENARIO]\n"
      "Flies SCENARIO (default: the built-in scenarios/glider-earth.scn) with Galeboard.dll in the headless\n"
      "host, and writes what happened into the output folder. A value follows its option as the next word\n"
      "or after '=': --out DIR or --out=DIR.\n";
  for (const OptionRow& row : kOptions) {
    std::string line = "  " + Shown(row);
    line.resize(std::max(kHelpColumn, line.size() + 1), ' ');
    for (const char* h = row.help; *h; ++h)
      line += *h == '\n' ? "\n" + std::string(kHelpColumn, ' ') : std::string(1, *h);
    text += line + "\n";
  }
  return text + "Exit status: 0 done, 1 the run failed, 2 bad command line or scenario.\n";
}

bool SetScenario(const std::string& name, Options* o, std::string* error) {
  if (o->scenario) {
    *error = "one scenario at a time (" + *o->scenario + ", " + name + ")";
    return false;
  }
  if (name.empty()) {
    *error = "the scenario's file name is empty";
    return false;
  }
  o->scenario = name;
  return true;
}

// Whether word is the option of row written out whole: getopt_long would
// also take "--dur" for --duration, which the command line refuses.
bool Spelled(const std::string& word, const OptionRow& row) {
  if (row.letter && word == std::string("-") + row.letter) return true;
  const std::string whole = std::string("--") + row.name;
  return word.compare(0, whole.size(), whole) == 0 && (word.size() == whole.size() || word[whole.size()] == '=');
}

const OptionRow* RowOf(int c) {
  if (c >= kFirstRow && c < kFirstRow + static_cast<int>(std::size(kOptions))) return &kOptions[c - kFirstRow];
  for (const OptionRow& row : kOptions)
    if (row.letter && c == row.letter) return &row;
  return nullptr;
}

}  // namespace

const char* Usage() {
  static const std::string text = MakeUsage();
  return text.c_str();
}

bool ParseOptions(int argc, char** argv, Options* o, std::string* error) {
  std::vector<option> longs;
  // '-': every other word handed back where it stands (the scenario may come
  // before or after the options, whatever POSIXLY_CORRECT says); ':': a
  // missing value told apart from an unknown option.
  std::string letters = "-:";
  for (const OptionRow& row : kOptions) {
    longs.push_back({row.name, row.value ? required_argument : no_argument, nullptr,
                     kFirstRow + static_cast<int>(&row - kOptions)});
    if (row.letter) letters += row.letter;
  }
  longs.push_back({});
  opterr = 0;  // the messages are ours
  optind = 0;  // glibc starts afresh, whatever an earlier scan left behind
  for (;;) {
    // The word getopt_long reads now: none of ours is a cluster of letters
    // ("-hh" is refused whole), so each call starts at a word of its own.
    const int at = std::max(optind, 1);
    const int c = getopt_long(argc, argv, letters.c_str(), longs.data(), nullptr);
    const std::string word = at < argc ? argv[at] : "";
    if (c == -1) {
      // getopt_long ends the options at "--"; the command line has no such
      // word.
      if (word != "--") return true;
      *error = "unknown option --";
      return false;
    }
    if (c == 1) {
      if (!SetScenario(optarg, o, error)) return false;
      continue;
    }
    const OptionRow* row = RowOf(c == '?' || c == ':' ? optopt : c);
    if (!row || !Spelled(word, *row)) {
      *error = "unknown option " + word;
      return false;
    }
    const std::string option = std::string("--") + row->name;
    if (c == ':') {
      *error = option + " needs a value";
      return false;
    }
    if (c == '?') {  // a value given to an option without one
      *error = option + " takes no value";
      return false;
    }
    if (!row->set(option, optarg, o, error)) return false;
  }
}

std::string TimingOptions(const Options& o) {
  std::string given;
  if (o.duration) given += "--duration " + Shortest(*o.duration);
  if (o.step) given += std::string(given.empty() ? "" : " ") + "--step " + Shortest(*o.step);
  return given;
}

}  // namespace sim
