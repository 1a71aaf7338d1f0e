// Helpers shared by the tests.
#pragma once

#include <filesystem>
#include <string>

namespace testing_support {

// Whether the profile functions under test are the system's own (kernel32,
// under Wine in CI) or this project's (platform/). Where the two differ, a
// test says how, and which behaviour the module relies on.
#ifdef _WIN32
constexpr bool kSystemProfileFunctions = true;
#else
constexpr bool kSystemProfileFunctions = false;
#endif

// The folder of the running test program; Galeboard.dll is built beside it.
std::filesystem::path ProgramFolder();
std::filesystem::path ModulePath();

// A fresh, empty folder that is removed with the object.
class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

std::string ReadFile(const std::filesystem::path& p);
void WriteFile(const std::filesystem::path& p, const std::string& content);

// A symbolic link at link to target, a name in link's folder (which need not
// exist), removed with the object. Under Wine, a Unix link, as a pilot who
// runs the simulator there makes one with ln: Wine shows it as the file it
// names, where Windows shows its own links as reparse points, and Wine's
// CreateSymbolicLinkA makes none that Unix follows.
class SymbolicLink {
 public:
  SymbolicLink(const std::string& target, const std::filesystem::path& link);
  ~SymbolicLink();
  SymbolicLink(const SymbolicLink&) = delete;
  SymbolicLink& operator=(const SymbolicLink&) = delete;
  bool made() const { return made_; }

 private:
  std::filesystem::path link_;
  bool made_ = false;
};

}  // namespace testing_support
