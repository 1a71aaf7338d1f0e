/*
 * Provides the helpers the tests share: the running program's folder and the module file beside
 * it, uniquely named temporary folders deleted with their object, whole-file binary reads and
 * writes, symbolic links removed with their object, and a guard on file size. On Windows, a
 * Wine-only kernel32 export decides the platform; when it is present, links are made and removed
 * by Unix shell commands that signal completion with a marker file. On POSIX the size guard lowers
 * the soft RLIMIT_FSIZE and ignores SIGXFSZ until its destructor restores both.
 */
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <fstream>
#include <sstream>
#include <system_error>

#include "tests/support/FullDisk.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace testing_support {

std::filesystem::path ProgramFolder() {
#ifdef _WIN32
  char buf[MAX_PATH];
  // n is the count of characters written, so the string ends at the path rather than at the
  // buffer's end.
  DWORD n = GetModuleFileNameA(nullptr, buf, MAX_PATH);
  return std::filesystem::path(std::string(buf, n)).parent_path();
#else
  // On Linux this link resolves to the executable of the running process.
  return std::filesystem::read_symlink("/proc/self/exe").parent_path();
#endif
}

std::filesystem::path ModulePath() { return ProgramFolder() / "Galeboard.dll"; }

ScratchFolder::ScratchFolder() {
  // Static and atomic, so two folders made in one process within the same clock tick still get
  // different names.
  static std::atomic<unsigned> counter{0};
  auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
#ifdef _WIN32
  auto pid = GetCurrentProcessId();
#else
  auto pid = getpid();
#endif
  // Process id, clock ticks and counter together keep parallel test processes and repeated objects
  // from sharing a folder.
  path_ = std::filesystem::temp_directory_path() /
          ("galeboard-test-" + std::to_string(pid) + "-" + std::to_string(stamp) + "-" + std::to_string(counter++));
  std::filesystem::create_directories(path_);
}

ScratchFolder::~ScratchFolder() {
  std::error_code ec;
  // Owner rights are added back on the folder itself first, so that removal does not fail when the
  // folder was left read-only. The error_code overloads keep the destructor from throwing.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
  std::filesystem::remove_all(path_, ec);
}

std::string ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  // A file that cannot be opened yields an empty string.
  s << in.rdbuf();
  return s.str();
}

void WriteFile(const std::filesystem::path& p, const std::string& content) {
  // Binary mode writes "\r\n" exactly as given, and trunc replaces any earlier content.
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << content;
}

#ifdef _WIN32
namespace {

using UnixFileName = char*(CDECL*)(const wchar_t*);

// Wine's function for the Unix name of a path; none on Windows itself.
UnixFileName WineUnixFileName() {
  // GetProcAddress gives null when the export is absent, which the callers take to mean plain
  // Windows.
  return reinterpret_cast<UnixFileName>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
}

std::string UnixPath(UnixFileName unixFileName, const std::filesystem::path& p) {
  char* name = unixFileName(p.wstring().c_str());
  if (!name) return {};
  std::string path = name;
  // The name is copied before its buffer goes back to the process heap.
  HeapFree(GetProcessHeap(), 0, name);
  return path;
}

// Runs a shell command on the Unix side of Wine, which runs a Unix program
// that CreateProcessA is given but does not wait for its end: the command
// leaves a file beside path when done, which is waited for.
bool RunUnixCommand(UnixFileName unixFileName, const std::string& command, const std::filesystem::path& path) {
  const std::filesystem::path done = path.string() + ".done";
  // The && means the marker appears only if the command succeeds.
  std::string line = "/bin/sh -c \"" + command + " && touch '" + UnixPath(unixFileName, done) + "'\"";
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  // CreateProcessA needs a writable command line, hence data().
  if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
    return false;
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  // Polls for about 5 s (500 times 10 ms). Removing the marker both detects it and clears it for
  // the next call.
  for (int i = 0; i < 500; ++i) {
    std::error_code ec;
    if (std::filesystem::remove(done, ec)) return true;
    Sleep(10);
  }
  return false;
}

}  // namespace

SymbolicLink::SymbolicLink(const std::string& target, const std::filesystem::path& link) : link_(link) {
  const UnixFileName unixFileName = WineUnixFileName();
  if (!unixFileName) {
    // The target is resolved against the link's folder, because Windows needs the directory flag
    // to make a link to a directory.
    const DWORD flags = std::filesystem::is_directory(link.parent_path() / target) ? SYMBOLIC_LINK_FLAG_DIRECTORY : 0;
    made_ = CreateSymbolicLinkA(link.string().c_str(), target.c_str(),
                                flags | SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE) != 0;
    return;
  }
  // The target is passed unchanged, so ln keeps it relative to the link's folder.
  made_ = RunUnixCommand(unixFileName, "ln -s '" + target + "' '" + UnixPath(unixFileName, link) + "'", link);
}

// Wine would delete the file that the link names, and leave the link.
SymbolicLink::~SymbolicLink() {
  if (!made_) return;
  const UnixFileName unixFileName = WineUnixFileName();
  if (unixFileName)
    RunUnixCommand(unixFileName, "rm -f '" + UnixPath(unixFileName, link_) + "'", link_);
  else
    RemoveDirectoryA(link_.string().c_str()) || DeleteFileA(link_.string().c_str());
}

FullDisk::FullDisk() {
  ScratchFolder folder;
  const std::string probe((folder / "probe").string());
  HANDLE h = CreateFileA(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  // One byte more than the limit, so the write succeeds only when no limit is in force.
  const std::string bytes(kFullDiskBytes + 1, 'x');
  DWORD written = 0;
  const bool fits = h != INVALID_HANDLE_VALUE &&
                    ::WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                    written == bytes.size();
  // The probe file and its scratch folder go away when this constructor returns.
  if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
  if (fits)
    ADD_FAILURE() << "a file of " << bytes.size()
                  << " bytes could be written: run this test under a file-size limit of " << kFullDiskBytes
                  << " bytes, as its CTest entry does";
}

FullDisk::~FullDisk() = default;
#else
SymbolicLink::SymbolicLink(const std::string& target, const std::filesystem::path& link)
    : link_(link), made_(symlink(target.c_str(), link.c_str()) == 0) {}

SymbolicLink::~SymbolicLink() {
  // unlink removes the link, not the file it names.
  if (made_) unlink(link_.c_str());
}

FullDisk::FullDisk() {
  rlimit limit{};
  getrlimit(RLIMIT_FSIZE, &limit);
  // Only the soft limit is saved and changed; the hard limit is left as it was.
  savedLimit_ = limit.rlim_cur;
  // A write past the limit then fails with EFBIG instead of killing us.
  oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
  limit.rlim_cur = kFullDiskBytes;
  setrlimit(RLIMIT_FSIZE, &limit);
}

FullDisk::~FullDisk() {
  rlimit limit{};
  // Read again so that the current hard limit is written back unchanged.
  getrlimit(RLIMIT_FSIZE, &limit);
  limit.rlim_cur = savedLimit_;
  setrlimit(RLIMIT_FSIZE, &limit);
  std::signal(SIGXFSZ, oldHandler_);
}
#endif

}  // namespace testing_support
