// The cost of saving and loading one vessel's settings with Windows' own
// profile functions, against the size of the settings file: 10, 100 and
// 1,000 sections of ten keys, the vessel's own section last. A save goes
// through a copy of the file that is checked before it replaces the file
// (settings/WindowsSave.cpp); it runs on the simulator's one thread at every
// focus change, so that one 60 Hz frame, 16.7 ms, is its budget.
//
// Each figure is the median of the runs' wall times, with the fastest and
// the slowest beside it; every save changes all ten keys.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "bench/SettingsFiles.h"
#include "host/Atmospheres.h"
#include "host/Host.h"
#include "module/Module.h"
#include "module/WindState.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace settings_bench;

// A file of that many sections in a folder of its own, and the module with
// the focus on a vessel of the last class in Earth's atmosphere.
struct SettingsWorld {
  explicit SettingsWorld(int sections)
      : folder(fs::temp_directory_path() /
               ("galeboard-bench-" + std::to_string(Clock::now().time_since_epoch().count()))),
        file((folder / "Galeboard.cfg").string()) {
    fs::create_directory(folder);
    std::string text;
    for (int i = 0; i + 1 < sections; ++i) text += SectionText(ClassName(i) + "Earth", kOthers);
    text += SectionText(ClassName(sections - 1) + "Earth", kStoredA);
    std::ofstream(file, std::ios::binary) << text;
    fileBytes = text.size();

    WindState = WindStateRecord{};
    vessel.className = ClassName(sections - 1);
    vessel.altitude = 1000.0;
    module = new MODU(nullptr);  // the host owns and deletes it
    moduleInstance = module;
    host.RegisterModule(module);
    module->vessel = oapiGetVesselInterface(ghost::Handle(&vessel));
    std::snprintf(settingsPath, sizeof settingsPath, "%s", file.c_str());
  }
  ~SettingsWorld() {
    settingsPath[0] = '\0';
    moduleInstance = nullptr;
    std::error_code ignored;
    fs::remove_all(folder, ignored);
  }
  SettingsWorld(const SettingsWorld&) = delete;
  SettingsWorld& operator=(const SettingsWorld&) = delete;

  fs::path folder;
  std::string file;
  size_t fileBytes = 0;
  ghost::World world;
  ghost::Body& earth = ghost::AddEarth(world);
  ghost::Vessel& vessel = world.AddVessel("V", "", &earth);
  ghost::Host host{world};
  MODU* module = nullptr;
};

struct Figures {
  double median, fastest, slowest;
};

template <typename Run>
Figures Time(int runs, Run run) {
  std::vector<double> ms;
  for (int i = 0; i < runs + 2; ++i) {
    const auto start = Clock::now();
    run(i);
    const double took = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    if (i >= 2) ms.push_back(took);  // two runs to warm up
  }
  std::sort(ms.begin(), ms.end());
  return {ms[ms.size() / 2], ms.front(), ms.back()};
}

bool Check(bool ok, const char* what, int sections) {
  if (!ok) std::fprintf(stderr, "galeboard_windows_save_bench: %s at %d sections\n", what, sections);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::atoi(argv[1]) : 30;
  if (runs < 1) {
    std::fprintf(stderr, "usage: galeboard_windows_save_bench [RUNS]  (RUNS >= 1, default 30)\n");
    return 2;
  }
  std::printf("%-9s %-6s %9s %9s %9s %9s\n", "sections", "what", "KiB", "median_ms", "fastest", "slowest");
  bool ok = true;
  for (int sections : {10, 100, 1000}) {
    SettingsWorld w(sections);
    const std::string own = ClassName(sections - 1) + "Earth";
    const Figures save = Time(runs, [&](int i) {
      Apply(*w.module, i % 2 ? kStoredA : kStoredB);
      w.module->SaveSettings(w.module->vessel);
    });
    // The last save wrote kStoredA or kStoredB; the load must bring it back
    // over the other set.
    const bool lastWasA = (runs + 1) % 2 == 1;
    ok &= Check(static_cast<int>(GetPrivateProfileIntA(own.c_str(), "WNDlvl", -1, w.file.c_str())) ==
                    (lastWasA ? kStoredA : kStoredB).wndLvl,
                "the save did not reach the file", sections);
    const Figures load = Time(runs, [&](int) {
      Apply(*w.module, lastWasA ? kStoredB : kStoredA);
      w.module->LoadSettings();
    });
    ok &= Check(WindState.WNDlvl == (lastWasA ? kStoredA : kStoredB).wndLvl, "the load did not read the section",
                sections);
    const double kib = static_cast<double>(w.fileBytes) / 1024.0;
    std::printf("%-9d %-6s %9.1f %9.2f %9.2f %9.2f\n", sections, "save", kib, save.median, save.fastest, save.slowest);
    std::printf("%-9d %-6s %9.1f %9.2f %9.2f %9.2f\n", sections, "load", kib, load.median, load.fastest, load.slowest);
  }
  return ok ? 0 : 1;
}
