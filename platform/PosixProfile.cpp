// Private-profile files off Windows. A read goes through the file line by
// line; a write splices what it changes into the file's text, so that every
// other byte, line endings and a byte-order mark included, goes back as it
// was. Only regular files are read or replaced, and writers of one file take
// turns, in this process and in others.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>

#include "platform/Platform.h"
#include "platform/ProfileText.h"

namespace {

using namespace profile_text;

enum class ReadResult { Ok, Missing, Failed };

// Opens a regular file for reading. Anything else in its place (a FIFO, a
// device, a socket, a folder) is a file that cannot be read: a FIFO would
// block the open and a device be read for ever. What stands there is looked
// at before the open, as opening a device may already act on it; the open
// does not wait, and what it opened is checked again, in case the file was
// swapped meanwhile.
ReadResult OpenRegularFile(const char* path, int* fd) {
  struct stat st;
  if (stat(path, &st) != 0) return errno == ENOENT || errno == ENOTDIR ? ReadResult::Missing : ReadResult::Failed;
  if (!S_ISREG(st.st_mode)) return ReadResult::Failed;
  *fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (*fd < 0) return errno == ENOENT || errno == ENOTDIR ? ReadResult::Missing : ReadResult::Failed;
  if (fstat(*fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(*fd);
    return ReadResult::Failed;
  }
  return ReadResult::Ok;
}

ReadResult ReadWhole(const char* path, std::string* out) {
  out->clear();
  int fd = -1;
  ReadResult opened = OpenRegularFile(path, &fd);
  if (opened != ReadResult::Ok) return opened;
  struct stat st;
  if (fstat(fd, &st) == 0) out->reserve(static_cast<size_t>(st.st_size));
  char buf[8192];
  for (;;) {
    ssize_t n = read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      close(fd);
      return ReadResult::Failed;
    }
    if (n == 0) break;
    out->append(buf, static_cast<size_t>(n));
  }
  close(fd);
  return ReadResult::Ok;
}

// Reads the file a piece at a time and calls fn(text) for each line after a
// byte-order mark, in order, until fn returns false: a read holds no more of
// the file than its longest line, however large the file is, and looks at
// each byte once, however long the lines are.
template <typename Fn>
ReadResult ForEachLineOfFile(const char* path, Fn fn) {
  int fd = -1;
  ReadResult opened = OpenRegularFile(path, &fd);
  if (opened != ReadResult::Ok) return opened;
  constexpr size_t kPiece = 1 << 16;
  std::string buf;
  size_t start = 0;    // where the line being read begins
  size_t scanned = 0;  // from start up to here, no line break
  bool first = true;
  for (;;) {
    size_t held = buf.size();
    buf.resize(held + kPiece);
    ssize_t n = read(fd, buf.data() + held, kPiece);
    buf.resize(held + (n > 0 ? static_cast<size_t>(n) : 0));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      close(fd);
      return ReadResult::Failed;
    }
    const bool atEnd = n == 0;
    if (first) {
      if (buf.size() < 3 && !atEnd) continue;
      start = scanned = ByteOrderMarkLength(buf);
      first = false;
    }
    const std::string_view held_text(buf);
    for (;;) {
      size_t j = FindLineBreak(held_text, scanned);
      if (j == std::string_view::npos) {
        scanned = held_text.size();
        break;
      }
      // A CR that ends what is held may yet be followed by its LF.
      if (held_text[j] == '\r' && j + 1 == held_text.size() && !atEnd) {
        scanned = j;
        break;
      }
      if (!fn(held_text.substr(start, j - start))) {
        close(fd);
        return ReadResult::Ok;
      }
      start = scanned = j + EolLength(held_text, j);
    }
    if (atEnd) {
      if (start < held_text.size()) fn(held_text.substr(start));
      close(fd);
      return ReadResult::Ok;
    }
    buf.erase(0, start);
    scanned -= start;
    start = 0;
  }
}

bool WriteAll(int fd, const std::string& data) {
  size_t done = 0;
  while (done < data.size()) {
    ssize_t n = write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// The file a write replaces: through a symbolic link, the file it names, not
// the link.
std::string WriteTarget(const char* path) {
  std::string target = path;
  if (char* real = realpath(path, nullptr)) {
    target = real;
    std::free(real);
  }
  return target;
}

std::string FolderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// What stands where a write goes: nothing yet, a file the write may replace,
// or something it must leave as it is. A read-only file stays as it is, as
// Windows keeps one with its read-only attribute: the rename that replaces a
// file needs only the folder's permission, so the file's own is asked here;
// without any write bit it counts as read-only even for a user whom the
// system would let write it. Anything but a regular file stays too.
enum class InPlace { Nothing, Replaceable, Kept };

InPlace WhatIsInPlace(const std::string& target, struct stat* st) {
  if (stat(target.c_str(), st) != 0) return errno == ENOENT || errno == ENOTDIR ? InPlace::Nothing : InPlace::Kept;
  if (!S_ISREG(st->st_mode) || (st->st_mode & 0222) == 0 || access(target.c_str(), W_OK) != 0) return InPlace::Kept;
  return InPlace::Replaceable;
}

// Writers of one file, in this process and others, take turns for the whole
// of a write, from reading the file to renaming the new one over it, so that
// none replaces the file with a text made before another's change; a hold
// (ProfileFileHold) makes a series of reads or writes one such turn. The lock
// is an advisory one on a file beside it, "<file>.lock", which stays: the
// file itself is replaced by a rename, and a lock on it would be a lock on
// the old file. Writers lock it exclusively, readers shared. A process that
// holds it for longer than a few seconds (a stopped one) makes the turn fail
// rather than stop the simulation.
class FileLock {
 public:
  enum class Outcome {
    Held,
    Busy,       // another process held it for the whole wait
    NoLockFile  // no lock file can be opened there, nor made
  };

  FileLock(const std::string& target, int operation) {
    const std::string path = target + ".lock";
    // Not through a link, nor anything but a regular file; read-only where
    // another user made it, which is enough for a lock.
    fd_ = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd_ < 0 && errno == EACCES) fd_ = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    struct stat st;
    if (fd_ < 0 || fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) return;
    const auto deadline = std::chrono::steady_clock::now() + kWait;
    auto pause = std::chrono::milliseconds(1);
    for (;;) {
      if (flock(fd_, operation | LOCK_NB) == 0) {
        outcome_ = Outcome::Held;
        return;
      }
      // A file system without locks: the turn goes on unguarded, as it
      // would without this lock at all.
      if (errno == ENOLCK || errno == EOPNOTSUPP || errno == ENOTSUP || errno == ENOSYS || errno == EINVAL) {
        outcome_ = Outcome::Held;
        return;
      }
      outcome_ = Outcome::Busy;
      if (errno != EWOULDBLOCK && errno != EINTR) return;
      if (std::chrono::steady_clock::now() >= deadline) return;
      std::this_thread::sleep_for(pause);
      pause = std::min(pause * 2, std::chrono::milliseconds(50));
    }
  }
  ~FileLock() {
    // Closing the file ends the lock.
    if (fd_ >= 0) close(fd_);
  }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  Outcome outcome() const { return outcome_; }
  bool held() const { return outcome_ == Outcome::Held; }

 private:
  static constexpr std::chrono::seconds kWait{5};
  int fd_ = -1;
  Outcome outcome_ = Outcome::NoLockFile;
};

// The file that this process holds for writing (ProfileFileHold), whose
// writes then take no lock of their own: one lock for the whole series.
std::mutex heldMutex;
std::string heldForWriting;

bool HeldForWriting(const std::string& target) {
  std::lock_guard<std::mutex> guard(heldMutex);
  return !heldForWriting.empty() && heldForWriting == target;
}

// The temporary file of a write by process pid, beside the file it replaces.
std::string TemporaryPath(const std::string& target, pid_t pid, int n) {
  return target + "." + std::to_string(pid) + "-" + std::to_string(n) + ".tmp";
}

// The process of a temporary file's name "<name>.<pid>-<n>.tmp", or 0.
pid_t WriterOf(std::string_view file, std::string_view name) {
  constexpr std::string_view kSuffix = ".tmp";
  if (file.size() <= name.size() + 1 + kSuffix.size() || file.substr(0, name.size()) != name ||
      file[name.size()] != '.' || file.substr(file.size() - kSuffix.size()) != kSuffix)
    return 0;
  file = file.substr(name.size() + 1, file.size() - name.size() - 1 - kSuffix.size());
  size_t dash = file.find('-');
  if (dash == std::string_view::npos || dash == 0 || dash + 1 == file.size()) return 0;
  for (size_t i = 0; i < file.size(); ++i)
    if (i != dash && (file[i] < '0' || file[i] > '9')) return 0;
  pid_t pid = 0;
  auto [end, ec] = std::from_chars(file.data(), file.data() + dash, pid);
  return ec == std::errc() && end == file.data() + dash ? pid : 0;
}

// Removes the temporary files that writes of the file left when their
// process was killed, so that they do not pile up. Called with the lock held,
// so that no writer that takes the lock is between creating its file and
// renaming it; a file whose process still lives stays all the same, whoever
// wrote it.
void RemoveAbandonedTemporaryFiles(const std::string& target) {
  DIR* dir = opendir(FolderOf(target).c_str());
  if (!dir) return;
  const std::string name = NameOf(target);
  while (const dirent* e = readdir(dir)) {
    pid_t pid = WriterOf(e->d_name, name);
    if (pid > 0 && kill(pid, 0) != 0 && errno == ESRCH) unlinkat(dirfd(dir), e->d_name, 0);
  }
  closedir(dir);
}

// Replaces the file at target, what WriteTarget gives, with content: a
// temporary file beside it is written, flushed to the disk and renamed over
// the old one, so that the file is at every moment either the old one or the
// new one, whole.
bool ReplaceFile(const std::string& target, const std::string& content) {
  struct stat old;
  const InPlace inPlace = WhatIsInPlace(target, &old);
  if (inPlace == InPlace::Kept) return false;

  std::string temp;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temp = TemporaryPath(target, getpid(), attempt);
    fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) return false;
  }
  if (fd < 0) return false;

  bool ok = WriteAll(fd, content);
  if (ok && inPlace == InPlace::Replaceable) ok = fchmod(fd, old.st_mode & 07777) == 0;
  if (ok) ok = fsync(fd) == 0;
  if (close(fd) != 0) ok = false;
  if (ok) ok = rename(temp.c_str(), target.c_str()) == 0;
  if (!ok) {
    unlink(temp.c_str());
    return false;
  }
  // The rename itself reaches the disk with the folder.
  int dirFd = open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    fsync(dirFd);
    close(dirFd);
  }
  return true;
}

}  // namespace

DWORD GetPrivateProfileSectionNamesA(char* lpszReturnBuffer, DWORD nSize, const char* lpFileName) {
  if (!lpszReturnBuffer) return 0;
  // The names go straight into the buffer; once one does not fit the list
  // is cut there, and the rest of the file is not read.
  SectionNamesWriter names(lpszReturnBuffer, nSize);
  if (nSize < 2) return static_cast<DWORD>(names.Finish(true));
  const bool whole = lpFileName && ForEachLineOfFile(lpFileName, [&names](std::string_view text) {
                                     return names.Take(text);
                                   }) == ReadResult::Ok;
  return static_cast<DWORD>(names.Finish(whole));
}

UINT GetPrivateProfileIntA(const char* lpAppName, const char* lpKeyName, int nDefault, const char* lpFileName) {
  const UINT fallback = static_cast<UINT>(nDefault);
  if (!lpFileName) return fallback;
  IntReader reader(lpAppName, lpKeyName);
  if (ForEachLineOfFile(lpFileName, [&reader](std::string_view text) { return reader.Take(text); }) != ReadResult::Ok)
    return fallback;
  return reader.Result(fallback);
}

BOOL WritePrivateProfileStringA(const char* lpAppName, const char* lpKeyName, const char* lpString,
                                const char* lpFileName) {
  if (!lpFileName || !*lpFileName || WriteIsRefused(lpAppName, lpKeyName, lpString)) return FALSE;

  // Nothing, not even the lock, is made beside a file that must stay as it
  // is, or in a folder that is not there.
  const std::string target = WriteTarget(lpFileName);
  struct stat st;
  if (WhatIsInPlace(target, &st) == InPlace::Kept) return FALSE;
  std::optional<FileLock> lock;
  if (!HeldForWriting(target)) {
    lock.emplace(target, LOCK_EX);
    if (!lock->held()) return FALSE;
  }
  RemoveAbandonedTemporaryFiles(target);

  std::string content;
  // A file that exists but cannot be read is never replaced by a new one.
  if (ReadWhole(target.c_str(), &content) == ReadResult::Failed) return FALSE;
  std::string result;
  if (!Write(content, lpAppName, lpKeyName, lpString, &result)) return TRUE;
  return ReplaceFile(target, result) ? TRUE : FALSE;
}

struct ProfileFileHold::Lock {
  Lock(const std::string& target, int operation) : lock(target, operation) {}
  FileLock lock;
};

ProfileFileHold::ProfileFileHold(const char* file, Mode mode) {
  if (!file || !*file) return;
  const std::string target = WriteTarget(file);
  if (mode == Mode::Write) {
    // As for a single write: nothing, not even the lock, beside a file
    // that must stay as it is.
    struct stat st;
    if (WhatIsInPlace(target, &st) == InPlace::Kept) return;
    if (HeldForWriting(target)) return;
    lock_ = std::make_unique<Lock>(target, LOCK_EX);
    if (!lock_->lock.held()) return;
    std::lock_guard<std::mutex> guard(heldMutex);
    if (!heldForWriting.empty()) return;
    heldForWriting = target;
    writing_ = true;
    held_ = true;
    return;
  }
  // No write of ours replaces a file that must stay as it is (a read-only
  // one): nothing is made beside it for its reads either.
  struct stat st;
  if (WhatIsInPlace(target, &st) == InPlace::Kept) {
    held_ = true;
    return;
  }
  lock_ = std::make_unique<Lock>(target, LOCK_SH);
  // Where no lock file can be made, as in a folder that cannot be written,
  // no write of ours can be under way: the reads go on.
  held_ = lock_->lock.outcome() != FileLock::Outcome::Busy;
}

ProfileFileHold::~ProfileFileHold() {
  if (!writing_) return;
  std::lock_guard<std::mutex> guard(heldMutex);
  heldForWriting.clear();
}
