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
#include <string>
#include <vector>

#include "bench/SettingsFiles.h"
#include "bench/SettingsWorld.h"
#include "module/Module.h"
#include "module/WindState.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace settings_bench;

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
