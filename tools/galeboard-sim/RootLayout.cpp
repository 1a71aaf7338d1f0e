/*
 * Finds where a simulator root keeps the Galeboard module and its settings, and installs a freshly
 * built module there. The module is first opened in a throwaway host and must export InitModule.
 * It is then copied under a name of its own in the plugin folder and renamed onto the module's
 * name, so the installed file is never half-copied. TemporaryFolder makes a private folder under
 * TMPDIR, or /tmp, and removes it with its contents when destroyed.
 */
#include "tools/galeboard-sim/RootLayout.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include "host/Host.h"
#include "host/ModuleLibrary.h"

namespace sim {

namespace fs = std::filesystem;

RootLayout LayoutOf(const fs::path& root) {
  RootLayout l;
  std::error_code ec;
  const fs::path absolute = fs::absolute(root, ec);
  // When the absolute path cannot be formed, the root is kept as given, only normalised.
  l.root = (ec ? root : absolute).lexically_normal();
  l.pluginDir = l.root / "Modules" / "Plugin";
  l.module = l.pluginDir / "Galeboard.dll";
  l.settings = l.pluginDir / "Galeboard.cfg";
  return l;
}

namespace {

// The module opened as the host opens one, and closed again, inside a host of
// its own: its attach and detach code call the simulator.
bool Loadable(const fs::path& module, std::string* error) {
  // World and host are declared before the library so that they outlive it: locals are destroyed
  // in reverse order, so the module's detach code still finds a host.
  ghost::World world;
  ghost::Host host(world);
  ghost::ModuleLibrary library(module.string());
  if (!library.loaded()) {
    *error = "cannot load " + module.string() + ": " + library.error();
    return false;
  }
  if (!library.initModule) {
    *error = "cannot load " + module.string() + ": no InitModule export";
    return false;
  }
  return true;
}

}  // namespace

bool InstallModule(const fs::path& built, const RootLayout& layout, std::string* error) {
  std::error_code ec;
  if (!fs::is_regular_file(built, ec)) {
    *error = "no module at " + built.string();
    return false;
  }
  if (!Loadable(built, error)) return false;
  fs::create_directories(layout.pluginDir, ec);
  if (ec) {
    *error = "cannot create " + layout.pluginDir.string() + ": " + ec.message();
    return false;
  }
  // The process id keeps two installs running at once from writing the same partial file.
  const fs::path partial = layout.pluginDir / ("Galeboard.dll.partial-" + std::to_string(getpid()));
  fs::copy_file(built, partial, fs::copy_options::overwrite_existing, ec);
  if (!ec) fs::rename(partial, layout.module, ec);
  if (ec) {
    std::error_code ignored;
    // The partial file is removed after a failed copy or a failed rename; its own removal error is
    // dropped so that the message reports the first failure.
    fs::remove(partial, ignored);
    *error = "cannot install the module into " + layout.pluginDir.string() + ": " + ec.message();
    return false;
  }
  return true;
}

TemporaryFolder::~TemporaryFolder() {
  std::error_code ignored;
  // An empty path means Make never succeeded, so there is nothing to remove.
  if (!path_.empty()) fs::remove_all(path_, ignored);
}

bool TemporaryFolder::Make(std::string* error) {
  const char* tmp = std::getenv("TMPDIR");
  // An empty TMPDIR counts as unset; mkdtemp fills in the XXXXXX in place, which is why the
  // pattern's own buffer is passed.
  std::string pattern = (fs::path(tmp && *tmp ? tmp : "/tmp") / "galeboard-sim-XXXXXX").string();
  if (!mkdtemp(pattern.data())) {
    *error = "cannot make a folder " + pattern + ": " + std::strerror(errno);
    return false;
  }
  path_ = pattern;
  return true;
}

}  // namespace sim
