// The stand-in simulator: orbiter.exe of the Microsoft-ABI build. Built with
// the simulator's C++ ABI, with the headless host inside, it exports the SDK
// under the simulator's own names; it loads Modules\Plugin\Galeboard.dll from
// its own folder as the simulator does, flies it, and checks what the module
// did. The flight goes in named stages, each saying what it shows; a check
// line that fails names its stage, and a stage that goes on from one that
// could not is reported as not run. It exits with 0 when every stage ran and
// every check held.
#include <windows.h>

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Orbitersdk.h"
#include "host/Atmospheres.h"
#include "host/Host.h"
#include "standin/SlotSketchpad.h"

namespace {

// The stage now running, which a failed check line names.
const char* stage = "";
int checks = 0;
int failures = 0;

[[gnu::format(printf, 1, 2)]] void Say(const char* format, ...) {
  char text[512];
  va_list args;
  va_start(args, format);
  const int n = std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  if (n <= 0) return;
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), text, static_cast<DWORD>(std::strlen(text)), &written, nullptr);
}

// A failed line names its stage itself, so that it says where it failed when
// read alone (CTest's output, a grep).
bool Check(bool ok, const char* what) {
  ++checks;
  if (ok) {
    Say("ok     %s\n", what);
  } else {
    ++failures;
    Say("FAILED %s  [stage: %s]\n", what, stage);
  }
  return ok;
}

// The folder of this executable, with its closing backslash: the simulator's.
std::string OwnFolder() {
  char path[MAX_PATH];
  const DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string folder(path, n < MAX_PATH ? n : 0);
  return folder.substr(0, folder.find_last_of('\\') + 1);
}

// A key of a section of the settings file, read by Windows itself; -1 when
// missing.
int SettingOf(const std::string& file, const char* section, const char* key) {
  return static_cast<int>(GetPrivateProfileIntA(section, key, -1, file.c_str()));
}

// The page as its rows read, drawn through the simulator's slot order.
std::vector<std::string> DrawPage(ghost::Host& host, int display, bool* onlyTheThreeSlots) {
  standin::SlotSketchpad pad(static_cast<int>(host.display(display).spec.charWidth));
  host.Draw(display, pad.AsSketchpad());
  *onlyTheThreeSlots = pad.wrongSlots().empty() && !pad.calls().empty();
  std::vector<std::string> rows;
  for (const ghost::TextRow& row : ghost::RowsOf(pad.calls())) rows.push_back(row.Joined());
  return rows;
}

bool IsFinite(const VECTOR3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// The simulator's folder, a world of two vessels on Earth with the glider in
// focus, the host over it, and what the stages make for the later ones.
struct Flight {
  Flight()
      : earth(ghost::AddEarth(world)),
        glider(world.AddVessel("GL-01", "Glider", &earth)),
        lander(world.AddVessel("LN-02", "Lander", &earth)) {
    DeleteFileA(settings.c_str());  // each flight starts without settings
    Say("stand-in simulator: %s\n", library.c_str());
    glider.altitude = 800.0;
    glider.mass = 1000.0;
    glider.pitch = 0.05;
    glider.heading = 1.0;
    glider.airspeed = _V(1.5, -0.5, 42.0);
    lander.altitude = 300.0;
    lander.mass = 2000.0;
    world.focus = &glider;
  }
  Flight(const Flight&) = delete;
  Flight& operator=(const Flight&) = delete;

  const std::string folder = OwnFolder();
  const std::string library = folder + "Modules\\Plugin\\Galeboard.dll";
  const std::string settings = folder + "Modules\\Plugin\\Galeboard.cfg";
  ghost::World world;  // before the host, which must not outlive it
  ghost::Body& earth;
  ghost::Vessel& glider;
  ghost::Vessel& lander;
  ghost::Host host{world};
  ghost::ModuleLibrary* lib = nullptr;  // set by the loading stage
  int display = -1;                     // set by the page's opening stage
};

// Each stage returns false when it could not make what later stages go on
// from; a failed check alone does not stop the flight.

// The runtime the module is built with, whose objects are in this program
// too: msvcrt.dll's formatting with C99's snprintf result.
bool Runtime(Flight&) {
  char cut[4];
  Check(std::snprintf(cut, sizeof cut, "%d", 123456) == 6 && std::strcmp(cut, "123") == 0,
        "the runtime's snprintf: C99's result, the text cut and terminated");
  return true;
}

// Loading: the library's attach code announces it with InitLib, and its
// exports answer as the simulator asks them. Without the library nothing
// after this can run.
bool LoadGaleboard(Flight& f) {
  std::string error;
  f.lib = f.host.LoadModule(f.library, &error);
  if (!Check(f.lib != nullptr, "Modules\\Plugin\\Galeboard.dll loads, its imports from orbiter.exe resolved")) {
    Say("       %s\n", error.c_str());
    return false;
  }
  Check(f.host.initLibCalls().size() == 1 && f.host.initLibCalls()[0] == f.lib->instance(),
        "its attach code called InitLib with the library's handle");
  Check(f.lib->getModuleVersion && f.lib->getModuleVersion() == 100830, "GetModuleVersion gives 100830 (Date2Int)");
  Check(f.lib->moduleDate && std::strcmp(f.lib->moduleDate(), "Oct 11 2015") == 0, "ModuleDate gives \"Oct 11 2015\"");
  return true;
}

// Module start: what InitModule, which the simulator called after loading,
// registered.
bool ModuleStart(Flight& f) {
  Check(f.host.modules().size() == 1, "InitModule registered one module object");
  Check(f.host.modes().size() == 1 && f.host.modes()[0].name == "Galeboard" && f.host.modes()[0].key == OAPI_KEY_W,
        "InitModule registered the MFD mode \"Galeboard\" on key W");
  return true;
}

// Simulation start: the focus report, then clbkSimulationStart, each through
// the module object's vtable; the module makes its overlay.
bool SimulationStart(Flight& f) {
  f.host.StartSimulation();
  Check(f.world.annotations.size() == 2, "clbkSimulationStart made the overlay's two annotations");
  return true;
}

// Steps with the wind off, as a flight starts without settings: no force.
bool StepsWindOff(Flight& f) {
  bool calm = true;
  for (int i = 0; i < 20; ++i) {
    f.host.Step(0.05);
    calm = calm && f.glider.forces.empty();
  }
  Check(calm, "with the wind off no step applies a force");
  return true;
}

// The page: the mode's message procedure with message 4 and the open-mode
// record makes it; its labels and menu through its vtable. Without it the
// stages of the page's keys, its drawing and the saves cannot run.
bool OpenPage(Flight& f) {
  f.display = f.host.OpenDisplay(ghost::DisplaySpec{}, &f.glider, "Galeboard");
  if (!Check(f.display >= 0, "message 4 with the open-mode record made a page")) return false;
  MFD* page = f.host.display(f.display).page;
  const MFDBUTTONMENU* menu = nullptr;
  Check(std::strcmp(page->ButtonLabel(0), "E/D") == 0 && std::strcmp(page->ButtonLabel(11), "siz") == 0 &&
            page->ButtonLabel(12) == nullptr,
        "the page's button labels");
  Check(page->ButtonMenu(&menu) == 12 && menu && std::strcmp(menu[2].line1, "Global wind level") == 0,
        "the page's button menu");
  return true;
}

// Keys and buttons through the page's vtable set the wind the later stages
// fly and draw.
bool PageKeysAndButtons(Flight& f) {
  ghost::Host& host = f.host;
  bool consumed = host.Key(f.display, OAPI_KEY_E);
  for (int i = 0; i < 3; ++i) consumed = host.Key(f.display, OAPI_KEY_W) && consumed;
  Check(consumed, "keys E and W three times: wind on, global wind 3");
  consumed = host.Click(f.display, 3, PANEL_MOUSE_RBDOWN) && host.Click(f.display, 3, PANEL_MOUSE_RBDOWN);
  consumed = host.Click(f.display, 4, PANEL_MOUSE_RBDOWN) && consumed;
  consumed = host.Click(f.display, 6, PANEL_MOUSE_LBDOWN) && consumed;
  Check(consumed, "buttons LOC twice and SHR right, DSR left: local wind 2, shear 1, wind when at rest");
  Check(!host.Key(f.display, OAPI_KEY_M), "key M recolours the overlay and leaves the key to the simulator");
  return true;
}

// Flight with wind: one finite force on every step.
bool StepsWindOn(Flight& f) {
  const ghost::Vessel& glider = f.glider;
  int forced = 0;
  bool finite = true;
  const int steps = 200;
  for (int i = 0; i < steps; ++i) {
    f.host.Step(0.05);
    if (glider.forces.size() == 1 && IsFinite(glider.forces[0].F) &&
        (glider.forces[0].F.x != 0.0 || glider.forces[0].F.y != 0.0 || glider.forces[0].F.z != 0.0))
      ++forced;
    for (const ghost::AppliedForce& force : glider.forces) finite = finite && IsFinite(force.F) && IsFinite(force.r);
  }
  Say("       %d of %d steps with a force; the last (%.3f, %.3f, %.3f) N\n", forced, steps,
      glider.forces.empty() ? 0.0 : glider.forces[0].F.x, glider.forces.empty() ? 0.0 : glider.forces[0].F.y,
      glider.forces.empty() ? 0.0 : glider.forces[0].F.z);
  Check(forced == steps && finite, "with the wind on every step applies one finite, non-zero force");
  return true;
}

// The overlay after those steps: the airspeed, as the simulator keeps the
// text it was given.
bool Overlay(Flight& f) {
  // No annotation at all is a failed check, not a read past the list.
  const ghost::Annotation* values = f.world.annotations.empty() ? nullptr : &f.world.annotations.back();
  Check(values && values->text && *values->text == "42.0\n-0.5\n1.5\n",
        "the overlay shows the airspeed forward, up and side, one line each, as the simulator keeps the text");
  return true;
}

// The page drawn through the simulator's Sketchpad slots, its rows the
// settings the keys and buttons made.
bool DrawnPage(Flight& f) {
  bool slotsOk = false;
  const std::vector<std::string> rows = DrawPage(f.host, f.display, &slotsOk);
  for (std::string row : rows) {
    // The page's unit has the single-byte superscript two.
    if (size_t two = row.find('\xB2'); two != std::string::npos) row.replace(two, 1, "^2");
    Say("       | %s\n", row.c_str());
  }
  Check(slotsOk, "the page drew through Sketchpad slots 5, 9 and 12 only");
  const char* const expected[] = {
      "Galeboard",      "Status: enabled", "When ship at rest: enabled",        "Global wind: 3",
      "Local wind : 2", "Wind shear : 1",  "Wind shear period:   5.0(stp: 0.5)"};
  bool rowsOk = rows.size() == 10;
  for (size_t i = 0; rowsOk && i < sizeof expected / sizeof expected[0]; ++i) rowsOk = rows[i] == expected[i];
  rowsOk = rowsOk && rows[7].rfind("Wind alt limit= ", 0) == 0 && std::atoi(rows[7].c_str() + 16) > 0 &&
           rows[8] == "Wind acceleration [m/s\xB2]" && rows[9].rfind("F:", 0) == 0 &&
           rows[9].find("nan") == std::string::npos;
  Check(rowsOk, "the page's rows: title, status, levels, period, limit, acceleration");
  return true;
}

// Save: StoreStatus writes the glider's section; Windows reads it back.
bool Save(Flight& f) {
  f.host.StoreStatus(f.display);
  struct Expected {
    const char* key;
    int value;
  };
  const Expected stored[] = {{"WindOn", 1}, {"DisRest", 0},   {"WNDlvl", 3}, {"TURlvl", 2}, {"SHRlvl", 1},
                             {"SHRt", 10},  {"SHRt_stpI", 0}, {"FUSoo", 1},  {"FUScol", 1}, {"FUSsize", 5}};
  bool written = true;
  for (const Expected& e : stored) written = written && SettingOf(f.settings, "GliderEarth", e.key) == e.value;
  Check(written, "StoreStatus wrote the section [GliderEarth] with the page's settings");
  return true;
}

// A focus change saves the old vessel's section and loads the new one's;
// each save writes into a copy beside the file, which takes the file's place.
bool FocusChange(Flight& f) {
  f.host.SetFocus(&f.lander);
  f.host.Key(f.display, OAPI_KEY_W);  // global wind 4, now the lander's
  f.host.SetFocus(&f.glider);
  Check(SettingOf(f.settings, "LanderEarth", "WNDlvl") == 4, "the focus change wrote the section [LanderEarth]");
  WIN32_FILE_ATTRIBUTE_DATA copy;
  Check(
      !GetFileAttributesExA((f.settings.substr(0, f.settings.size() - 1) + "~").c_str(), GetFileExInfoStandard, &copy),
      "the saves left no copy beside the settings file");
  bool slotsOk = false;
  const std::vector<std::string> rows = DrawPage(f.host, f.display, &slotsOk);
  Check(rows.size() > 3 && rows[3] == "Global wind: 3", "the glider's section was read back on its focus");
  return true;
}

// Simulation end: the simulator deletes the page and the module object, and
// the module its annotations.
bool SimulationEnd(Flight& f) {
  f.host.EndSimulation();
  Check(f.world.annotations.empty(), "clbkSimulationEnd deleted the annotations");
  return true;
}

// Unloading: the simulator frees the library, whose detach code calls
// ExitModule.
bool Unload(Flight& f) {
  f.host.UnloadModules();
  Check(f.host.modes().empty(), "unloading ran ExitModule, which unregistered the mode");
  Check(GetModuleHandleA("Galeboard.dll") == nullptr, "the library is unloaded");
  return true;
}

struct Stage {
  const char* name;
  bool (*run)(Flight&);
  bool (*needs)(Flight&);  // the earlier stage this one goes on from; none: null
};

// Runs the stages in order, each one whose earlier stage went through; prints
// the counts and gives the exit status: 0 when every stage ran and every
// check held.
template <size_t N>
int Fly(Flight& flight, const Stage (&stages)[N]) {
  enum class Outcome { notRun, stopped, through };
  Outcome outcome[N] = {};
  int notRun = 0;
  std::string failedStages;
  for (size_t i = 0; i < N; ++i) {
    const Stage& s = stages[i];
    size_t need = N;
    for (size_t j = 0; j < i; ++j)
      if (stages[j].run == s.needs) need = j;
    if (s.needs && (need == N || outcome[need] != Outcome::through)) {
      ++notRun;
      if (need == N)  // a slip in main's list, which fails the flight too
        Say("-- stage: %s: NOT RUN, the stage it goes on from is not before it\n", s.name);
      else
        Say("-- stage: %s: NOT RUN, it goes on from \"%s\", which %s\n", s.name, stages[need].name,
            outcome[need] == Outcome::stopped ? "could not go on" : "was not run");
      continue;
    }
    Say("-- stage: %s\n", s.name);
    stage = s.name;
    const int failedBefore = failures;
    outcome[i] = s.run(flight) ? Outcome::through : Outcome::stopped;
    if (failures != failedBefore) failedStages += std::string(failedStages.empty() ? "" : ", ") + s.name;
  }
  Say("stand-in simulator: %d checks, %d failed, %d stages not run\n", checks, failures, notRun);
  if (!failedStages.empty()) Say("stand-in simulator: failed in: %s\n", failedStages.c_str());
  return failures == 0 && notRun == 0 ? 0 : 1;
}

}  // namespace

int main() {
  Flight flight;
  const Stage stages[] = {
      {"the runtime", Runtime, nullptr},
      {"load the library", LoadGaleboard, nullptr},
      {"module start", ModuleStart, LoadGaleboard},
      {"simulation start", SimulationStart, ModuleStart},
      {"steps with the wind off", StepsWindOff, SimulationStart},
      {"the page opens", OpenPage, SimulationStart},
      {"the page's keys and buttons", PageKeysAndButtons, OpenPage},
      {"steps with the wind on", StepsWindOn, PageKeysAndButtons},
      {"the overlay", Overlay, StepsWindOn},
      {"the page drawn", DrawnPage, PageKeysAndButtons},
      {"save", Save, OpenPage},
      {"focus change", FocusChange, Save},
      {"simulation end", SimulationEnd, SimulationStart},
      {"unload", Unload, LoadGaleboard},
  };
  return Fly(flight, stages);
}
