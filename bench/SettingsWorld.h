// The world a settings benchmark runs in: a settings file in a scratch
// folder and the module, loaded in the headless host, with the focus on a
// vessel whose section the file holds. Shared by the native benchmarks and
// the Windows harness.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "bench/SettingsFiles.h"
#include "host/Atmospheres.h"
#include "host/Host.h"
#include "module/Module.h"
#include "module/WindState.h"
#include "platform/Platform.h"

namespace settings_bench {

namespace fs = std::filesystem;

// A folder of its own under the system's temporary folder, removed with
// everything in it at the end.
class ScratchFolder {
 public:
  ScratchFolder() {
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    for (int attempt = 0; path_.empty(); ++attempt) {
      fs::path candidate =
          fs::temp_directory_path() / ("galeboard-bench-" + std::to_string(stamp) + "-" + std::to_string(attempt));
      if (fs::create_directory(candidate)) path_ = candidate;
    }
  }
  ~ScratchFolder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// A settings file of the given number of sections, "[ClassNNNNNEarth]", and
// the module with the focus on a vessel of the last class flying in Earth's
// atmosphere. Everything is made before timing starts.
struct SettingsWorld {
  explicit SettingsWorld(int64_t sections) : SettingsWorld(OtherSections(sections - 1), ClassName(sections - 1), "") {}
  // A file of what goes before the vessel's own section, the section, and
  // what goes after it.
  SettingsWorld(const std::string& before, const std::string& className, const std::string& after)
      : file((folder.path() / "Galeboard.cfg").string()) {
    const std::string text = before + SectionText(className + "Earth", kStoredA) + after;
    std::ofstream(file, std::ios::binary) << text;
    fileBytes = static_cast<int64_t>(text.size());

    WindState = WindStateRecord{};
    vessel.className = className;
    vessel.altitude = 1000.0;
    module = new MODU(nullptr);  // the host owns and deletes it
    moduleInstance = module;
    host.RegisterModule(module);
    module->vessel = oapiGetVesselInterface(ghost::Handle(&vessel));
    std::snprintf(settingsPath, sizeof settingsPath, "%s", file.c_str());
  }
  static std::string OtherSections(int64_t count) {
    std::string text;
    for (int64_t i = 0; i < count; ++i) text += SectionText(ClassName(i) + "Earth", kOthers);
    return text;
  }
  ~SettingsWorld() {
    settingsPath[0] = '\0';
    moduleInstance = nullptr;
  }
  SettingsWorld(const SettingsWorld&) = delete;
  SettingsWorld& operator=(const SettingsWorld&) = delete;

  int StoredInt(const char* key) const {
    std::string section = vessel.className + "Earth";
    return static_cast<int>(GetPrivateProfileIntA(section.c_str(), key, -1, file.c_str()));
  }

  ScratchFolder folder;
  std::string file;
  int64_t fileBytes = 0;
  ghost::World world;
  ghost::Body& earth = ghost::AddEarth(world);
  ghost::Vessel& vessel = world.AddVessel("V", "", &earth);
  ghost::Host host{world};
  MODU* module = nullptr;
};

}  // namespace settings_bench
