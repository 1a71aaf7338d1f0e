// Saves on Windows. The system's profile functions write the whole file anew,
// in place, for each key, and do not check their writes: on a full disk they
// report success and leave the file cut where the disk filled, every section
// after that point gone, and a process killed while they write leaves it cut
// too. Each of them also reads the whole file again when it changed in the
// last two seconds (Wine's), a few milliseconds at a thousand sections. So a
// save reads the file once, writes the file's text with its keys spliced in
// (as the system's functions splice them) into a new copy beside it, reads
// the copy back, and has the system's functions read both files: the copy
// takes the file's place only when it holds what was meant, byte for byte,
// and the system finds the written keys in it and every other section as
// the file has them. Otherwise the copy is deleted and the file stays as it
// was.
#include "settings/WindowsSave.h"

#include <algorithm>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Platform.h"
#include "platform/ProfileText.h"
#include "settings/SaveCheck.h"
#include "settings/SettingsFile.h"

namespace {

// The largest list buffer that a DWORD still counts.
constexpr DWORD kMaxListSize = DWORD{1} << 31;

// Room for a list of a file's section names, or of one section's lines: no
// more than the file's bytes and two NULs, but for a file that changes.
DWORD ListRoom(const char* file) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExA(file, GetFileExInfoStandard, &data)) return 1024;
  if (data.nFileSizeHigh != 0 || data.nFileSizeLow >= kMaxListSize - 16) return kMaxListSize;
  return data.nFileSizeLow + 16;
}

// A whole list that a profile function gives: entries each ended by a NUL,
// the list by a second one. Room for it at once, and twice the room while it
// comes back cut (with the count room - 2). Not ok when memory runs out.
struct List {
  std::unique_ptr<char[]> text;
  DWORD count = 0;  // characters before the list's last NUL
  bool ok = false;
  std::string_view view() const { return {text.get(), count}; }
};

template <typename Read>
List WholeList(const char* file, Read read) {
  List list;
  for (DWORD room = ListRoom(file);; room *= 2) {
    list.text.reset(new (std::nothrow) char[room]);
    if (!list.text) return List{};
    list.count = read(list.text.get(), room);
    if (list.count < room - 2) {
      list.ok = true;
      return list;
    }
    if (room >= kMaxListSize) return List{};
  }
}

List SectionNames(const char* file) {
  return WholeList(file,
                   [file](char* buffer, DWORD room) { return GetPrivateProfileSectionNamesA(buffer, room, file); });
}

List SectionLines(const char* file, const std::string& name) {
  return WholeList(file, [file, &name](char* buffer, DWORD room) {
    return GetPrivateProfileSectionA(name.c_str(), buffer, room, file);
  });
}

// Windows' profile functions keep the file they used last in memory, Wine's
// until two seconds after it changed on the disk, and would give back from
// there what was written instead of what reached the disk: this drops the
// copy from it.
void DropFromProfileCache(const std::string& file) {
  WritePrivateProfileStringA(nullptr, nullptr, nullptr, file.c_str());
}

// Makes the file new, with exactly these bytes, on the disk before it is
// closed, so that a crash after the rename cannot leave an empty file in the
// settings file's place. made: whether the file was made, for it to be
// deleted should the rest fail; nothing that stood there before is touched.
bool WriteNewFile(const std::string& name, const std::string& bytes, bool* made) {
  HANDLE h = CreateFileA(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  *made = h != INVALID_HANDLE_VALUE;
  if (!*made) return false;
  bool ok = true;
  for (size_t done = 0; ok && done < bytes.size();) {
    const DWORD piece = static_cast<DWORD>((std::min)(bytes.size() - done, size_t{1} << 20));
    DWORD wrote = 0;
    ok = WriteFile(h, bytes.data() + done, piece, &wrote, nullptr) && wrote == piece;
    done += wrote;
  }
  ok = ok && FlushFileBuffers(h);
  return CloseHandle(h) && ok;
}

// The whole of a file's bytes; false when it cannot be read, or changes
// while it is.
bool ReadWholeFile(const std::string& name, std::string* bytes) {
  HANDLE h =
      CreateFileA(name.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  LARGE_INTEGER size;
  bool ok = GetFileSizeEx(h, &size) && size.QuadPart >= 0 && static_cast<uint64_t>(size.QuadPart) < kMaxListSize;
  if (ok) {
    bytes->resize(static_cast<size_t>(size.QuadPart));
    for (size_t done = 0; ok && done < bytes->size();) {
      const DWORD piece = static_cast<DWORD>((std::min)(bytes->size() - done, size_t{1} << 20));
      DWORD read = 0;
      ok = ReadFile(h, bytes->data() + done, piece, &read, nullptr) && read == piece;
      done += read;
    }
    char more;
    DWORD extra = 0;
    ok = ok && ReadFile(h, &more, 1, &extra, nullptr) && extra == 0;
  }
  CloseHandle(h);
  return ok;
}

// What stands at a name that a save copies, replaces or deletes.
enum class Standing {
  Nothing,  // no file (Wine shows a link to none so)
  OwnFile,  // a plain file on a disk, reached by its own name
  Other,    // a folder, a device, a link or other reparse point, or unknown
};

// The system's name of the file that an open handle reaches, links followed,
// as a path the other functions take. GetFinalPathNameByHandleA is looked up
// at run time: Windows XP, under which the 32-bit library still loads, has it
// not, nor the links of files it would follow.
using FinalPathFunction = DWORD(WINAPI*)(HANDLE, LPSTR, DWORD, DWORD);

FinalPathFunction FinalPathOfHandle() {
  HMODULE kernel = GetModuleHandleA("kernel32.dll");
  return kernel ? reinterpret_cast<FinalPathFunction>(
                      reinterpret_cast<void*>(GetProcAddress(kernel, "GetFinalPathNameByHandleA")))
                : nullptr;
}

// The file's path as GetFinalPathNameByHandleA gives it, "\\?\C:\..." or
// "\\?\UNC\server\...", made a plain one.
std::string PlainPath(std::string path) {
  if (path.rfind("\\\\?\\UNC\\", 0) == 0) return "\\\\" + path.substr(8);
  if (path.rfind("\\\\?\\", 0) == 0) return path.substr(4);
  return path;
}

std::optional<std::string> FinalPathOf(HANDLE h) {
  const FinalPathFunction finalPath = FinalPathOfHandle();
  if (!finalPath) return std::nullopt;
  char buffer[1024];
  const DWORD n = finalPath(h, buffer, sizeof buffer, 0);
  if (n == 0 || n >= sizeof buffer) return std::nullopt;
  return PlainPath(std::string(buffer, n));
}

std::optional<std::string> FullPath(const std::string& name) {
  char buffer[1024];
  const DWORD n = GetFullPathNameA(name.c_str(), sizeof buffer, buffer, nullptr);
  if (n == 0 || n >= sizeof buffer) return std::nullopt;
  return std::string(buffer, n);
}

bool SamePath(std::string_view a, std::string_view b) { return SameProfileName(a, b); }

HANDLE OpenToLookAt(const std::string& name) {
  return CreateFileA(name.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
}

// The path of the file that name reaches through a link; none when that
// cannot be told.
std::optional<std::string> FinalPath(const std::string& name) {
  HANDLE h = OpenToLookAt(name);
  if (h == INVALID_HANDLE_VALUE) return std::nullopt;
  std::optional<std::string> path = FinalPathOf(h);
  CloseHandle(h);
  return path;
}

// Windows shows a link as a reparse point, but Wine shows a Unix link to a
// file as the file, and deletes, copies onto and renames the file it names:
// only the path of the file opened through the name tells it there.
Standing WhatStandsAt(const std::string& name) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExA(name.c_str(), GetFileExInfoStandard, &data))
    return GetLastError() == ERROR_FILE_NOT_FOUND ? Standing::Nothing : Standing::Other;
  if (data.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE))
    return Standing::Other;
  HANDLE h = OpenToLookAt(name);
  if (h == INVALID_HANDLE_VALUE) return Standing::Other;
  bool own = GetFileType(h) == FILE_TYPE_DISK;
  if (own && FinalPathOfHandle()) {
    const std::optional<std::string> reached = FinalPathOf(h), named = FullPath(name);
    own = reached && named && SamePath(*reached, *named);
  }
  CloseHandle(h);
  return own ? Standing::OwnFile : Standing::Other;
}

}  // namespace

// The copy's name: the file's with '~' for its last character
// ("Galeboard.cf~"). As long as the file's, so that any path the module can
// have, Windows' limit of 259 characters included, names a copy too.
std::string SaveCopyName(const std::string& path) {
  std::string name = path;
  name.back() = name.back() == '~' ? '_' : '~';
  return name;
}

bool CopyHoldsTheSave(const char* file, const char* copy, const std::string& section, const WrittenKeys& written,
                      const std::string& meant) {
  return CopyHoldsTheSave(file, copy, section, written, meant, nullptr);
}

// The same, with the file's text as the save read it, when it did: the
// names of both files, and the section's other lines in the file where the
// text shows them to be none, then come from the texts rather than from
// more readings by the system's functions, each of which reads a file
// changed in the last two seconds anew (Wine's).
bool CopyHoldsTheSave(const char* file, const char* copy, const std::string& section, const WrittenKeys& written,
                      const std::string& meant, const std::string* fileText) {
  std::string bytes;
  if (!ReadWholeFile(copy, &bytes) || bytes != meant) return false;
  const List copyLines = SectionLines(copy, section);
  if (!copyLines.ok) return false;
  List fileLines;
  if (!fileText || !HasOnlyWrittenKeys(*fileText, section, written)) {
    fileLines = SectionLines(file, section);
    if (!fileLines.ok) return false;
  }
  // The copy's bytes are the file's but for the written keys' lines, and the
  // system finds those in the section: where the text shows the copy the
  // file's names, with the section's at their end where it is new, the
  // system lists them so too, as it reads names as the text does (the same
  // table of cases holds both). Names that the text shows otherwise than
  // the system reads them (bytes it cuts at, as a NUL in a name) are the
  // system's to tell.
  if (fileText && ListsHoldTheSave(profile_text::SectionNames(*fileText), fileLines.view(),
                                   profile_text::SectionNames(meant), copyLines.view(), section, written))
    return true;
  const List fileNames = SectionNames(file), copyNames = SectionNames(copy);
  return fileNames.ok && copyNames.ok &&
         ListsHoldTheSave(fileNames.view(), fileLines.view(), copyNames.view(), copyLines.view(), section, written);
}

// The copy is made at the end of a save only: a save begun and not ended
// has nothing to undo.
SettingsFile::~SettingsFile() = default;

bool SettingsFile::BeginSave() {
  if (path.empty() || !section) return false;
  // Through a link, the file it names: the copy is made beside that file and
  // renamed over it, so that the link stays and every name of it sees the
  // save, as with the system's own writes.
  std::string file = path;
  Standing standing = WhatStandsAt(file);
  if (standing == Standing::Other) {
    const std::optional<std::string> named = FinalPath(file);
    if (!named) return false;
    file = *named;
    standing = WhatStandsAt(file);
  }
  // A folder, a device, or what cannot be looked at: nothing is saved.
  if (standing == Standing::Other) return false;
  const std::string name = SaveCopyName(file);
  // A copy left by a save that was killed goes first; anything else in its
  // place stays as it is, and nothing is saved: a link there would carry the
  // copy's writes, and its removal, to the file it names.
  const Standing left = WhatStandsAt(name);
  if (left == Standing::Other) return false;
  if (left == Standing::OwnFile && !DeleteFileA(name.c_str())) return false;
  original.clear();
  if (standing == Standing::OwnFile) {
    // Windows refuses to write a read-only file: nothing is saved, nothing
    // made.
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(file.c_str(), GetFileExInfoStandard, &data) ||
        (data.dwFileAttributes & FILE_ATTRIBUTE_READONLY))
      return false;
    if (!ReadWholeFile(file, &original)) return false;
  }
  fileExisted = standing == Standing::OwnFile;
  target = file;
  copy = name;
  written.clear();
  return true;
}

void SettingsFile::EndSave() {
  if (copy.empty()) return;
  const std::string meant = SavedText(original, *section, written);
  // Without a file before, the rename fails should one have come meanwhile.
  const DWORD replace = fileExisted ? MOVEFILE_REPLACE_EXISTING : 0;
  bool made = false;
  const bool saved = WriteNewFile(copy, meant, &made) &&
                     CopyHoldsTheSave(target.c_str(), copy.c_str(), *section, written, meant, &original) &&
                     MoveFileExA(copy.c_str(), target.c_str(), replace | MOVEFILE_WRITE_THROUGH);
  if (!saved && made) DeleteFileA(copy.c_str());
  DropFromProfileCache(copy);
  copy.clear();
  original.clear();
}
