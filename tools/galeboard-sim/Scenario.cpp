/*
 * Parses the scenario text, a statement per line, into a Scenario, collecting every problem rather
 * than stopping at the first. ParseScenario feeds the lines to Parser, which strips # comments,
 * splits on blanks and hands each statement to the reader its keyword selects. The readers walk
 * the tokens through a Statement cursor that files each problem under its line. Names used before
 * they are declared are kept as references and checked in Finish, which also orders the timeline,
 * derives each action's step through SetTiming and reports the problems in line order. KeyCode and
 * KeyName translate between key words and scan codes.
 */
#include "tools/galeboard-sim/Scenario.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <map>
#include <optional>

#include "Orbitersdk.h"
#include "tools/galeboard-sim/Printable.h"

namespace sim {

namespace {

// The most steps a run may have; SetTiming's message spells this bound as 4e9.
constexpr int64_t kMaxSteps = 4'000'000'000;

// The letters as the host's keyboard gives them: the SDK's scan codes.
constexpr struct {
  char letter;
  uint32_t code;
} kLetters[] = {
    {'A', OAPI_KEY_A}, {'B', OAPI_KEY_B}, {'C', OAPI_KEY_C}, {'D', OAPI_KEY_D}, {'E', OAPI_KEY_E}, {'F', OAPI_KEY_F},
    {'G', OAPI_KEY_G}, {'H', OAPI_KEY_H}, {'I', OAPI_KEY_I}, {'J', OAPI_KEY_J}, {'K', OAPI_KEY_K}, {'L', OAPI_KEY_L},
    {'M', OAPI_KEY_M}, {'N', OAPI_KEY_N}, {'O', OAPI_KEY_O}, {'P', OAPI_KEY_P}, {'Q', OAPI_KEY_Q}, {'R', OAPI_KEY_R},
    {'S', OAPI_KEY_S}, {'T', OAPI_KEY_T}, {'U', OAPI_KEY_U}, {'V', OAPI_KEY_V}, {'W', OAPI_KEY_W}, {'X', OAPI_KEY_X},
    {'Y', OAPI_KEY_Y}, {'Z', OAPI_KEY_Z},
};

// Blanks are space, tab and CR, so CRLF files parse like LF ones, and runs of blanks give no empty
// tokens: "  at 5\tkey\r" gives "at", "5", "key".
std::vector<std::string_view> Split(std::string_view line) {
  std::vector<std::string_view> tokens;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
    if (i > start) tokens.push_back(line.substr(start, i - start));
  }
  return tokens;
}

std::optional<double> ToNumber(std::string_view t) {
  double v = 0.0;
  // A leading '+' is dropped first because from_chars does not accept one.
  if (!t.empty() && t.front() == '+') t.remove_prefix(1);
  auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  // The whole token must be consumed, so "12s" is rejected; from_chars reads "inf" and "nan",
  // which isfinite then rejects.
  if (ec != std::errc() || end != t.data() + t.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

std::string Lower(std::string_view t) {
  std::string s(t);
  // The cast to unsigned char keeps tolower defined for bytes from 0x80 up.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// The words of a table's rows as "a, b, c or d", for messages.
template <typename Rows, typename Word>
std::string Listed(const Rows& rows, Word word) {
  std::string list;
  for (size_t i = 0; i < std::size(rows); ++i)
    list += (i == 0 ? "" : i + 1 < std::size(rows) ? ", " : " or ") + std::string(word(rows[i]));
  return list;
}

// What is wrong, and on which line.
struct Problem {
  int line;
  std::string what;
};

// "file:line: what", shown as a terminal can show it.
std::string Message(const std::string& file, int line, const std::string& what) {
  return Printable(file + ":" + std::to_string(line) + ": " + what);
}

// A number as the messages show it.
std::string Format(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

// A number as typed to give that very double again.
std::string Exact(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.17g", v);
  // Seventeen significant digits are enough to read any double back unchanged.
  return buf;
}

// Sets the run's duration and step, and the step before which each action
// runs. Returns what is wrong instead when the timing is bad, on the line of
// the action it concerns, or on line 0 when it is the run's length.
std::optional<Problem> SetTiming(Scenario* s, double duration, double step) {
  // Written as negated comparisons so that NaN fails as well as zero and negatives.
  if (!(duration > 0.0) || !(step > 0.0) || !std::isfinite(duration) || !std::isfinite(step))
    return Problem{0, "duration and step must be more than 0 s"};
  // The step count is rounded, so duration 10 s with step 0.3 s gives 33 steps and is accepted.
  const double steps = std::round(duration / step);
  if (steps < 1.0 || steps > static_cast<double>(kMaxSteps))
    return Problem{
        0, "a run of " + Format(duration) + " s in steps of " + Format(step) + " s is not between 1 and 4e9 steps"};
  for (const Action& a : s->timeline)
    if (a.time > duration + 1e-9 * duration)
      return Problem{a.line,
                     "action at " + Format(a.time) + " s, after the end of the run at " + Format(duration) + " s"};
  s->duration = duration;
  s->step = step;
  // Every check above runs before any assignment, so on failure the scenario keeps its earlier
  // timing.
  const int64_t n = s->Steps();
  // Before the first step that starts at or after the action's time.
  for (Action& a : s->timeline) a.step = std::min<int64_t>(n, static_cast<int64_t>(std::ceil(a.time / step - 1e-9)));
  return std::nullopt;
}

// Parses one statement's tokens, reporting problems with its line.
class Statement {
 public:
  // Holds references to the tokens and to the problem list, so both must outlive the Statement.
  Statement(const std::vector<std::string_view>& tokens, int line, std::vector<Problem>& problems)
      : tokens_(tokens), line_(line), problems_(problems) {}

  // Returns false so that a reader can report and give up in one statement; failed_ then stays set
  // for the rest of the statement.
  bool Fail(const std::string& message) {
    problems_.push_back({line_, message});
    failed_ = true;
    return false;
  }
  std::string Keyword() const { return Lower(tokens_[0]); }
  bool failed() const { return failed_; }
  int line() const { return line_; }
  bool AtEnd() const { return pos_ >= tokens_.size(); }
  std::string_view Peek() const { return AtEnd() ? std::string_view() : tokens_[pos_]; }
  bool PeekIsNumber() const { return !AtEnd() && ToNumber(tokens_[pos_]).has_value(); }

  std::optional<std::string_view> Word(const std::string& what) {
    if (AtEnd()) {
      Fail(what + " is missing");
      return std::nullopt;
    }
    // Consumes the word: each successful reader moves pos_ past what it read.
    return tokens_[pos_++];
  }

  // A number within [lo, hi].
  std::optional<double> Number(const std::string& what, double lo, double hi) {
    auto w = Word(what);
    if (!w) return std::nullopt;
    auto v = ToNumber(*w);
    if (!v) {
      Fail(what + ": '" + std::string(*w) + "' is not a number");
      return std::nullopt;
    }
    // Both bounds are inclusive, so Number("duration", 0, ...) accepts 0 and leaves the "more than
    // 0" check to the caller.
    if (*v < lo || *v > hi) {
      Fail(what + " " + std::string(*w) + " is out of range (" + Format(lo) + " to " + Format(hi) + ")");
      return std::nullopt;
    }
    return v;
  }

  std::optional<uint32_t> Whole(const std::string& what, uint32_t lo, uint32_t hi) {
    auto w = Word(what);
    if (!w) return std::nullopt;
    uint32_t v = 0;
    // from_chars into an unsigned type rejects a sign and reports values beyond 2^32 - 1 as out of
    // range, and either case gives the "not a whole number" message.
    auto [end, ec] = std::from_chars(w->data(), w->data() + w->size(), v);
    if (ec != std::errc() || end != w->data() + w->size()) {
      Fail(what + ": '" + std::string(*w) + "' is not a whole number");
      return std::nullopt;
    }
    if (v < lo || v > hi) {
      Fail(what + " " + std::string(*w) + " is out of range (" + std::to_string(lo) + " to " + std::to_string(hi) +
           ")");
      return std::nullopt;
    }
    return v;
  }

  // The row whose word is the next word (case-insensitive), or null when
  // there is none (reported, with the rows' words in their order).
  template <typename Row, size_t N>
  const Row* Choice(const std::string& what, const Row (&rows)[N]) {
    auto w = Word(what);
    if (!w) return nullptr;
    const std::string lw = Lower(*w);
    std::string list;
    for (const Row& row : rows) {
      // The word is lowered but the table's words are not, so table words must be written in lower
      // case to ever match.
      if (lw == row.word) return &row;
      list += (list.empty() ? "" : ", ") + std::string(row.word);
    }
    Fail(what + ": '" + std::string(*w) + "' is not one of " + list);
    return nullptr;
  }

  bool End() {
    // After an earlier failure no second problem is added; otherwise only the first leftover token
    // is reported.
    if (AtEnd() || failed_) return !failed_;
    return Fail("unexpected '" + std::string(tokens_[pos_]) + "'");
  }

  // The tokens from the given one on, joined by blanks.
  std::string Rest(size_t from) const {
    std::string s;
    // Tokens are rejoined with single blanks, so tabs and runs of spaces in a title or an action's
    // text become one space.
    for (size_t i = from; i < tokens_.size(); ++i) s += (s.empty() ? "" : " ") + std::string(tokens_[i]);
    return s;
  }

 private:
  const std::vector<std::string_view>& tokens_;
  size_t pos_ = 1;  // past the statement's keyword
  int line_;
  std::vector<Problem>& problems_;
  bool failed_ = false;
};

constexpr double kBig = 1e12;

// The flight model turns the force into an acceleration with 1 / mass. For
// a subnormal mass that overflows to infinity, and a force with a zero
// component then moves the vessel by NaN. From the smallest normal double on
// the reciprocal is finite (at most 4.5e307), and since the module's force
// grows with the mass, force / mass stays the wind's acceleration: where the
// force is subnormal, to within its spacing over the mass, 2.2e-16 m/s^2.
constexpr double kLeastMass = DBL_MIN;  // kg

// A word of a scenario and what it stands for.
template <typename T>
struct Named {
  const char* word;
  T value;
};

// One number (forward) or three (side, up, forward).
bool ReadAirspeed(Statement& st, Vec3* out) {
  // Whether the next token is a number decides the form: "airspeed 5 landed" gives (0, 0, 5),
  // while "airspeed 1 2 3" gives side 1, up 2, forward 3.
  auto first = st.Number("airspeed", -1e6, 1e6);
  if (!first) return false;
  if (!st.PeekIsNumber()) {
    *out = Vec3{0.0, 0.0, *first};
    return true;
  }
  auto up = st.Number("airspeed up", -1e6, 1e6);
  if (!up) return false;
  // Exactly two numbers are an error, including when they end the line.
  if (!st.PeekIsNumber()) return st.Fail("airspeed takes one number (forward) or three (side up forward)");
  auto fwd = st.Number("airspeed forward", -1e6, 1e6);
  if (!fwd) return false;
  *out = Vec3{*first, *up, *fwd};
  return true;
}

// A number the statement's next word gives, into field.
void ReadNumber(Statement& st, const char* what, double lo, double hi, double* field) {
  // On failure the field is left alone; Number has already reported the problem.
  if (auto n = st.Number(what, lo, hi)) *field = *n;
}

// The words of a vessel statement, each with the reader of what follows it
// into its own field: the order is only the order the messages list them in.
constexpr struct {
  const char* word;
  void (*read)(Statement& st, VesselSpec* v);
} kVesselWords[] = {
    {"class",
     [](Statement& st, VesselSpec* v) {
       if (auto w = st.Word("class name")) v->className = std::string(*w);
     }},
    {"body",
     [](Statement& st, VesselSpec* v) {
       if (auto w = st.Word("body name")) v->body = std::string(*w);
     }},
    {"mass",
     [](Statement& st, VesselSpec* v) {
       if (auto n = st.Number("mass", 0.0, kBig)) {
         // The range starts at 0 so that 0 reaches this clearer message; the mass is still stored,
         // but the failed statement means the vessel is never added.
         if (*n < kLeastMass)
           st.Fail("mass must be at least " + Exact(kLeastMass) +
                   " kg (the smallest normal double): the flight model divides by it");
         v->mass = *n;
       }
     }},
    {"altitude", [](Statement& st, VesselSpec* v) { ReadNumber(st, "altitude", 0.0, kBig, &v->altitude); }},
    {"heading", [](Statement& st, VesselSpec* v) { ReadNumber(st, "heading", -360.0, 720.0, &v->heading); }},
    {"pitch", [](Statement& st, VesselSpec* v) { ReadNumber(st, "pitch", -90.0, 90.0, &v->pitch); }},
    {"airspeed", [](Statement& st, VesselSpec* v) { ReadAirspeed(st, &v->airspeed); }},
    {"landed", [](Statement&, VesselSpec* v) { v->landed = true; }},
    {"trim", [](Statement& st, VesselSpec* v) { ReadNumber(st, "trim", 0.0, 1e6, &v->trim); }},
};

class Parser {
 public:
  Parser(const std::string& file, Scenario* s) : file_(file), s_(*s) { s_.file = file; }

  void Line(std::string_view raw, int line) {
    // Kept for every line, blank ones included, so a file-wide problem is placed on the file's
    // last line.
    lastLine_ = line;
    // A '#' starts a comment wherever it stands, even inside a title.
    if (auto hash = raw.find('#'); hash != std::string_view::npos) raw = raw.substr(0, hash);
    std::vector<std::string_view> tokens = Split(raw);
    if (tokens.empty()) return;
    Statement st(tokens, line, problems_);
    Read(st, tokens[0]);
  }

  // Checks what needs the whole file, then hands out every problem in line
  // order, as a reader goes through the file.
  bool Finish(ScenarioErrors* errors) {
    if (s_.vessels.empty()) Fail(lastLine_, "the scenario declares no vessel");
    // References are checked only once the whole file is read, so a statement may name a body,
    // vessel or display declared further down.
    for (const Ref& r : refs_) {
      switch (r.kind) {
        case Ref::Body:
          if (!s_.FindBody(r.name)) Fail(r.line, "no body named '" + r.name + "'");
          break;
        case Ref::Vessel:
          if (!s_.FindVessel(r.name)) Fail(r.line, "no vessel named '" + r.name + "'");
          break;
        case Ref::Display:
          if (!s_.FindDisplay(r.name)) Fail(r.line, "no display named '" + r.name + "'");
          break;
      }
    }
    // Stable, so actions given for the same time keep their order in the file.
    std::stable_sort(s_.timeline.begin(), s_.timeline.end(),
                     [](const Action& a, const Action& b) { return a.time < b.time; });
    // Timing is derived only when nothing else is wrong, so its message cannot come from a
    // half-read scenario.
    if (problems_.empty()) {
      // The run's length is the duration's and the step's together: it is
      // told at the later of the two statements.
      if (std::optional<Problem> p = SetTiming(&s_, s_.duration, s_.step))
        problems_.push_back({p->line ? p->line : std::max(seen_["duration"], seen_["step"]), p->what});
    }
    // Stable, so problems on one line keep the order they were found in.
    std::stable_sort(problems_.begin(), problems_.end(),
                     [](const Problem& a, const Problem& b) { return a.line < b.line; });
    // errors may be null; the result alone then tells whether parsing succeeded.
    if (errors)
      for (const Problem& p : problems_) errors->messages.push_back(Message(file_, p.line, p.what));
    return problems_.empty();
  }

 private:
  struct Ref {
    enum Kind { Body, Vessel, Display } kind;
    std::string name;
    int line;
  };

  void Fail(int line, const std::string& message) { problems_.push_back({line, message}); }

  // A statement, by the reader of its keyword.
  void Read(Statement& st, std::string_view word) {
    // camera, cockpit and hud share the Screen reader, which tells them apart by the statement's
    // keyword; each of them may still be given once on its own.
    static constexpr struct {
      const char* keyword;
      bool once;  // may be given once in a file
      void (Parser::*read)(Statement&);
    } kStatements[] = {
        {"title", true, &Parser::Title},       {"body", false, &Parser::Body},
        {"vessel", false, &Parser::Vessel},    {"focus", true, &Parser::Focus},
        {"viewport", true, &Parser::Viewport}, {"camera", true, &Parser::Screen},
        {"cockpit", true, &Parser::Screen},    {"hud", true, &Parser::Screen},
        {"display", false, &Parser::Display},  {"duration", true, &Parser::Duration},
        {"step", true, &Parser::Step},         {"at", false, &Parser::At},
    };
    const std::string keyword = Lower(word);
    for (const auto& statement : kStatements) {
      if (keyword != statement.keyword) continue;
      // A repeated once-only statement is reported and not read at all, so the first one's values
      // stand.
      if (statement.once && !Once(st, keyword)) return;
      return (this->*statement.read)(st);
    }
    st.Fail("unknown statement '" + std::string(word) + "' (expected " +
            Listed(kStatements, [](const auto& statement) { return statement.keyword; }) + ")");
  }

  // Everything after the keyword; a bare "title" gives an empty title.
  void Title(Statement& st) { s_.title = st.Rest(1); }

  void Focus(Statement& st) {
    // End is checked only when the name was read, so a missing name is reported once.
    if (auto n = st.Word("vessel name"); n && st.End()) {
      s_.focus = std::string(*n);
      refs_.push_back({Ref::Vessel, s_.focus, st.line()});
    }
  }

  void Viewport(Statement& st) {
    auto w = st.Whole("viewport width", 64, 8192);
    // The height is read only after a good width, which keeps a bad width from also reporting a
    // missing height; this chaining recurs in the readers below.
    auto h = w ? st.Whole("viewport height", 64, 8192) : std::nullopt;
    if (h && st.End()) {
      s_.viewW = *w;
      s_.viewH = *h;
    }
  }

  void Screen(Statement& st) {
    Action a;
    const std::string keyword = st.Keyword();
    a.kind = keyword == "camera" ? ActionKind::Camera : keyword == "cockpit" ? ActionKind::Cockpit : ActionKind::Hud;
    // The same ScreenMode reader serves at-actions; here the mode is applied at once as the run's
    // starting state.
    if (ScreenMode(st, &a) && st.End()) ApplyScreen(a);
  }

  void Duration(Statement& st) {
    if (auto v = st.Number("duration", 0.0, kMaxDuration); v && st.End()) {
      if (*v <= 0.0)
        st.Fail("duration must be more than 0 s");
      else
        s_.duration = *v;
    }
  }

  void Step(Statement& st) {
    if (auto v = st.Number("step", 0.0, kMaxStep); v && st.End()) {
      if (*v <= 0.0)
        st.Fail("step must be more than 0 s");
      else
        s_.step = *v;
    }
  }

  bool Once(Statement& st, const std::string& keyword) {
    // emplace keeps the first line, which the message then cites.
    auto [it, fresh] = seen_.emplace(keyword, st.line());
    if (!fresh) return st.Fail(keyword + " is already given on line " + std::to_string(it->second));
    return true;
  }

  bool Name(Statement& st, const std::string& what, std::map<std::string, int>& names, std::string* out) {
    auto n = st.Word(what + " name");
    if (!n) return false;
    // Each kind has its own map, so a body and a vessel may share a name; names are compared as
    // typed, case and all.
    auto [it, fresh] = names.emplace(std::string(*n), st.line());
    if (!fresh)
      return st.Fail(what + " '" + std::string(*n) + "' is already declared on line " + std::to_string(it->second));
    *out = std::string(*n);
    return true;
  }

  void Body(Statement& st) {
    BodySpec b;
    b.line = st.line();
    if (!Name(st, "body", bodyNames_, &b.name)) return;
    static constexpr Named<bool (Parser::*)(Statement&, BodySpec*)> kWords[] = {
        {"radius", &Parser::Radius},
        {"atmosphere", &Parser::Atmosphere},
    };
    bool radius = false;
    while (!st.AtEnd() && !st.failed()) {
      const auto* key = st.Choice("body attribute", kWords);
      // Each attribute's reader is reached through its member pointer; a failed reader ends the
      // statement without the body being added.
      if (!key || !(this->*key->value)(st, &b)) return;
      // An attribute may be repeated, the last value standing; only whether a radius appeared at
      // all is tracked.
      radius = radius || key->value == &Parser::Radius;
    }
    if (st.failed()) return;
    if (!radius) return void(st.Fail("body '" + b.name + "' needs a radius"));
    s_.bodies.push_back(b);
  }

  bool Radius(Statement& st, BodySpec* b) {
    auto r = st.Number("radius", 1.0, kBig);
    if (!r) return false;
    b->radius = *r;
    return true;
  }

  // The words after "atmosphere": the kind and, for some, its numbers.
  bool Atmosphere(Statement& st, BodySpec* b) {
    static constexpr Named<AtmosphereKind> kKinds[] = {
        {"none", AtmosphereKind::None},
        {"earth1976", AtmosphereKind::Earth1976},
        {"earth-like", AtmosphereKind::Earth1976},
        {"mars", AtmosphereKind::Mars},
        {"exponential", AtmosphereKind::Exponential},
        {"uniform", AtmosphereKind::Uniform},
    };
    const auto* kind = st.Choice("atmosphere", kKinds);
    if (!kind) return false;
    b->atmosphere = kind->value;
    // The exponential kind takes, in order, surface density, scale height and the limit; uniform
    // takes density and limit; the other kinds take no numbers.
    if (b->atmosphere == AtmosphereKind::Exponential) {
      auto d = st.Number("surface density", 0.0, 1e4);
      auto h = d ? st.Number("scale height", 1.0, kBig) : std::nullopt;
      auto l = h ? st.Number("atmosphere limit", 0.0, kBig) : std::nullopt;
      if (!l) return false;
      // As with duration, the range admits 0 so that this message can reject it.
      if (*d <= 0.0) return st.Fail("surface density must be more than 0 kg/m3");
      b->density = *d;
      b->scaleHeight = *h;
      b->limit = *l;
    } else if (b->atmosphere == AtmosphereKind::Uniform) {
      auto d = st.Number("density", 0.0, 1e4);
      auto l = d ? st.Number("atmosphere limit", 0.0, kBig) : std::nullopt;
      if (!l) return false;
      if (*d <= 0.0) return st.Fail("density must be more than 0 kg/m3");
      b->density = *d;
      b->limit = *l;
    }
    return true;
  }

  void Vessel(Statement& st) {
    VesselSpec v;
    v.line = st.line();
    if (!Name(st, "vessel", vesselNames_, &v.name)) return;
    while (!st.AtEnd() && !st.failed()) {
      const auto* key = st.Choice("vessel attribute", kVesselWords);
      if (!key) return;
      // A reader may fail without returning anything; the loop sees it through st.failed().
      key->read(st, &v);
    }
    if (st.failed()) return;
    if (v.className.empty()) return void(st.Fail("vessel '" + v.name + "' needs a class"));
    if (v.body.empty()) return void(st.Fail("vessel '" + v.name + "' needs a body"));
    // The body's reference is recorded only for a complete vessel, so a bad vessel does not also
    // report a missing body.
    refs_.push_back({Ref::Body, v.body, st.line()});
    // Applied after every attribute is read, so "landed" clears the airspeed whether it comes
    // before or after it.
    if (v.landed) v.airspeed = Vec3{};
    s_.vessels.push_back(v);
  }

  void Display(Statement& st) {
    DisplayDecl d;
    d.line = st.line();
    if (!Name(st, "display", displayNames_, &d.name)) return;
    static constexpr Named<void (Parser::*)(Statement&, DisplayDecl*)> kWords[] = {
        {"size", &Parser::DisplaySize},
        {"char", &Parser::DisplayChar},
        {"vessel", &Parser::DisplayVessel},
    };
    while (!st.AtEnd() && !st.failed()) {
      const auto* key = st.Choice("display attribute", kWords);
      if (!key) return;
      (this->*key->value)(st, &d);
    }
    // A display needs no attribute; whatever is not given keeps DisplayDecl's defaults.
    if (!st.failed()) s_.displays.push_back(d);
  }

  void DisplaySize(Statement& st, DisplayDecl* d) {
    auto w = st.Whole("display width", 32, 4096);
    auto h = w ? st.Whole("display height", 32, 4096) : std::nullopt;
    if (!h) return;
    d->width = *w;
    d->height = *h;
  }

  void DisplayChar(Statement& st, DisplayDecl* d) {
    auto w = st.Whole("character width", 1, 256);
    auto h = w ? st.Whole("character height", 1, 256) : std::nullopt;
    if (!h) return;
    d->charWidth = *w;
    d->charHeight = *h;
  }

  void DisplayVessel(Statement& st, DisplayDecl* d) {
    if (auto v = st.Word("vessel name")) {
      d->vessel = std::string(*v);
      refs_.push_back({Ref::Vessel, d->vessel, st.line()});
    }
  }

  // The mode of a camera, cockpit or hud statement or action, of a's kind.
  bool ScreenMode(Statement& st, Action* a) {
    static constexpr Named<int> kCameras[] = {{"external", 0}, {"internal", 1}};  // Action::mode 1: internal
    static constexpr Named<int> kCockpits[] = {
        {"generic", COCKPIT_GENERIC}, {"panels", COCKPIT_PANELS}, {"virtual", COCKPIT_VIRTUAL}};
    static constexpr Named<int> kHuds[] = {
        {"none", HUD_NONE}, {"orbit", HUD_ORBIT}, {"surface", HUD_SURFACE}, {"docking", HUD_DOCKING}};
    // The table follows the kind, so the caller must set the kind before calling.
    const Named<int>* m = a->kind == ActionKind::Camera    ? st.Choice("camera", kCameras)
                          : a->kind == ActionKind::Cockpit ? st.Choice("cockpit", kCockpits)
                                                           : st.Choice("hud", kHuds);
    if (!m) return false;
    a->mode = m->value;
    return true;
  }

  void ApplyScreen(const Action& a) {
    if (a.kind == ActionKind::Camera) s_.cameraInternal = a.mode != 0;
    if (a.kind == ActionKind::Cockpit) s_.cockpit = a.mode;
    if (a.kind == ActionKind::Hud) s_.hud = a.mode;
  }

  void At(Statement& st) {
    Action a;
    a.line = st.line();
    // An action time after the run's end is caught later, in SetTiming, once the duration is
    // known.
    auto t = st.Number("action time", 0.0, kMaxDuration);
    if (!t) return;
    a.time = *t;
    auto verb = st.Word("action");
    if (!verb) return;
    // Tokens are "at", time, verb, ...; Rest(2) keeps the action as written from the verb on.
    a.text = st.Rest(2);
    if (ActionWords(st, *verb, &a) && st.End()) s_.timeline.push_back(a);
  }

  // What follows an action's verb, read by the verb's own reader; false when
  // it is bad (reported).
  bool ActionWords(Statement& st, std::string_view verb, Action* a) {
    const std::string lower = Lower(verb);
    static constexpr struct {
      const char* verb;
      ActionKind kind;
      bool (Parser::*read)(Statement&, Action*);
    } kActions[] = {
        {"key", ActionKind::Key, &Parser::KeyWords},
        {"click", ActionKind::Click, &Parser::ClickWords},
        {"focus", ActionKind::Focus, &Parser::VesselTarget},
        {"store", ActionKind::Store, &Parser::DisplayTarget},
        {"altitude", ActionKind::Altitude, &Parser::AltitudeWords},
        {"attitude", ActionKind::Attitude, &Parser::AttitudeWords},
        {"airspeed", ActionKind::Airspeed, &Parser::AirspeedWords},
        {"land", ActionKind::Land, &Parser::VesselTarget},
        {"liftoff", ActionKind::Liftoff, &Parser::VesselTarget},
        {"camera", ActionKind::Camera, &Parser::ScreenMode},
        {"cockpit", ActionKind::Cockpit, &Parser::ScreenMode},
        {"hud", ActionKind::Hud, &Parser::ScreenMode},
        {"snapshot", ActionKind::Snapshot, &Parser::NoWords},
    };
    for (const auto& action : kActions) {
      if (lower != action.verb) continue;
      // The kind is set before the reader runs because ScreenMode picks its table by it.
      a->kind = action.kind;
      return (this->*action.read)(st, a);
    }
    return st.Fail("unknown action '" + std::string(verb) + "' (expected " +
                   Listed(kActions, [](const auto& action) { return action.verb; }) + ")");
  }

  bool DisplayTarget(Statement& st, Action* a) { return Target(st, Ref::Display, a); }
  bool VesselTarget(Statement& st, Action* a) { return Target(st, Ref::Vessel, a); }

  bool Target(Statement& st, Ref::Kind kind, Action* a) {
    auto name = st.Word(kind == Ref::Display ? "display name" : "vessel name");
    if (!name) return false;
    a->target = std::string(*name);
    // The name is checked in Finish, like every other reference.
    refs_.push_back({kind, a->target, st.line()});
    return true;
  }

  bool KeyWords(Statement& st, Action* a) {
    if (!DisplayTarget(st, a)) return false;
    if (st.AtEnd()) return st.Fail("key needs at least one key");
    while (!st.AtEnd()) {
      // Safe to dereference: the loop stops at the end, so Word always finds a token.
      std::string_view k = *st.Word("key");
      // KeyCode returns 0 for anything that is not a key, so "key mfd A 0x1E 30" gives three codes
      // and "key mfd A ?" fails at '?'.
      uint32_t code = KeyCode(k);
      if (!code) return st.Fail("'" + std::string(k) + "' is not a key (a letter A-Z or a scan code 1-255)");
      a->keys.push_back(code);
    }
    return true;
  }

  bool ClickWords(Statement& st, Action* a) {
    if (!DisplayTarget(st, a)) return false;
    auto b = st.Number("button", -1000.0, 1000.0);
    if (!b) return false;
    // Read as a number and then checked, so "2.5" is rejected while "3e0" gives button 3.
    if (*b != std::floor(*b)) return st.Fail("button must be a whole number");
    a->button = static_cast<int>(*b);
    // A left click unless a mouse button follows; "both" sets the two flags together.
    a->event = PANEL_MOUSE_LBDOWN;
    if (st.AtEnd()) return true;
    static constexpr Named<int> kEvents[] = {
        {"left", PANEL_MOUSE_LBDOWN}, {"right", PANEL_MOUSE_RBDOWN}, {"both", PANEL_MOUSE_LBDOWN | PANEL_MOUSE_RBDOWN}};
    const auto* e = st.Choice("mouse button", kEvents);
    if (!e) return false;
    a->event = e->value;
    return true;
  }

  bool AltitudeWords(Statement& st, Action* a) {
    if (!VesselTarget(st, a)) return false;
    auto h = st.Number("altitude", 0.0, kBig);
    if (!h) return false;
    // a, and for attitudes b, are general number slots: the altitude, or heading and pitch.
    a->a = *h;
    return true;
  }

  bool AttitudeWords(Statement& st, Action* a) {
    if (!VesselTarget(st, a)) return false;
    auto h = st.Number("heading", -360.0, 720.0);
    auto p = h ? st.Number("pitch", -90.0, 90.0) : std::nullopt;
    if (!p) return false;
    a->a = *h;
    a->b = *p;
    return true;
  }

  // && stops after a failed target, so ReadAirspeed is not called with nothing to read.
  bool AirspeedWords(Statement& st, Action* a) { return VesselTarget(st, a) && ReadAirspeed(st, &a->vector); }

  // Snapshot takes no words; At's End call then rejects any that follow.
  bool NoWords(Statement&, Action*) { return true; }

  // A reference: the file name passed to the constructor must outlive the Parser.
  const std::string& file_;
  Scenario& s_;
  std::vector<Problem> problems_;
  std::vector<Ref> refs_;
  std::map<std::string, int> seen_, bodyNames_, vesselNames_, displayNames_;
  // Starts at 1 because even empty text is read as one line.
  int lastLine_ = 1;
};

}  // namespace

// Rounded to the nearest count: duration 1 s with step 0.3 s gives 3.33, hence 3 steps.
int64_t Scenario::Steps() const { return static_cast<int64_t>(std::llround(duration / step)); }

// The time the steps really cover: 3 steps of 0.3 s give 0.9 s, not the 1 s typed.
double Scenario::Duration() const { return static_cast<double>(Steps()) * step; }

const BodySpec* Scenario::FindBody(std::string_view name) const {
  // The first match; Parser's name checks keep names unique within each kind.
  for (const BodySpec& b : bodies)
    if (b.name == name) return &b;
  return nullptr;
}

const VesselSpec* Scenario::FindVessel(std::string_view name) const {
  for (const VesselSpec& v : vessels)
    if (v.name == name) return &v;
  return nullptr;
}

const DisplayDecl* Scenario::FindDisplay(std::string_view name) const {
  for (const DisplayDecl& d : displays)
    if (d.name == name) return &d;
  return nullptr;
}

bool ParseScenario(std::string_view text, const std::string& file, Scenario* out, ScenarioErrors* errors) {
  // Parsed into a local so that *out stays untouched on any failure.
  Scenario s;
  Parser p(file, &s);
  int line = 0;
  size_t start = 0;
  // A final line break ends the last line; it does not begin another.
  while (start < text.size() || (start == 0 && text.empty())) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    ++line;
    if (text.substr(start, end - start).find('\0') != std::string_view::npos) {
      // A NUL byte replaces any messages with this one and stops at once; later lines are not
      // read.
      if (errors) errors->messages = {Message(file, line, "not a text file (NUL byte)")};
      return false;
    }
    p.Line(text.substr(start, end - start), line);
    start = end + 1;
  }
  if (!p.Finish(errors)) return false;
  *out = std::move(s);
  return true;
}

bool OverrideTiming(Scenario* s, double duration, double step, const std::string& origin, std::string* error) {
  const std::optional<Problem> p = SetTiming(s, duration, step);
  if (!p) return true;
  *error = p->line ? Message(s->file, p->line, p->what) : Printable(origin + ": " + p->what);
  return false;
}

uint32_t KeyCode(std::string_view name) {
  // A single character is tried as a letter first, case-insensitively; a single digit such as "5"
  // falls through to the number below.
  if (name.size() == 1) {
    const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    for (const auto& l : kLetters)
      if (l.letter == c) return l.code;
  }
  uint32_t v = 0;
  // Hex needs "0x" and at least one digit: "0x1e" and "30" both give 30, while a bare "0x" is read
  // as decimal and fails.
  const int base = name.size() > 2 && name[0] == '0' && (name[1] == 'x' || name[1] == 'X') ? 16 : 10;
  std::string_view digits = base == 16 ? name.substr(2) : name;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v, base);
  // 0 doubles as the failure value, which is why the range starts at 1.
  if (ec != std::errc() || end != digits.data() + digits.size() || v < 1 || v > 255) return 0;
  return v;
}

char KeyName(uint32_t code) {
  for (const auto& l : kLetters)
    if (l.code == code) return l.letter;
  // Codes that belong to no letter, whether given as numbers or out of range, show as '?'.
  return '?';
}

}  // namespace sim
