#include "settings/SettingsFile.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string_view>
#include <vector>

#include "module/Module.h"
#include "platform/Platform.h"
#include "platform/ProfileText.h"

namespace {

constexpr DWORD kFirstNamesSize = 128;
// The largest list buffer that a DWORD can still count; a list of names is
// no longer than its file, so that only a file of gigabytes comes near.
constexpr DWORD kMaxNamesSize = DWORD{1} << 31;

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The name that starts at p, up to its NUL or the end of the n bytes left.
// (memchr rather than strnlen, which not every Windows' C library has.)
std::string_view NameAt(const char* p, DWORD n) {
  const void* end = std::memchr(p, '\0', n);
  return std::string_view(p, end ? static_cast<size_t>(static_cast<const char*>(end) - p) : n);
}

// The room that the first reading of the names gets. Windows' own functions
// read the whole file again for each call while it changed in the last two
// seconds (Wine's do), so there the first room is the file's size, which no
// list of its names exceeds: one reading, where 128 bytes doubled would take
// a dozen on a large file. Ours read only as far as the room goes.
DWORD FirstNamesSize([[maybe_unused]] const std::string& path) {
#ifdef _WIN32
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data) && data.nFileSizeHigh == 0 &&
      data.nFileSizeLow > kFirstNamesSize && data.nFileSizeLow < kMaxNamesSize - 2)
    return data.nFileSizeLow + 2;
#endif
  return kFirstNamesSize;
}

#ifdef _WIN32
// The names of a list, each ended by a NUL.
std::vector<std::string_view> NamesIn(std::string_view list) {
  std::vector<std::string_view> names;
  for (size_t at = 0; at < list.size();) {
    const size_t end = list.find('\0', at);
    if (end == std::string_view::npos) break;
    names.push_back(list.substr(at, end - at));
    at = end + 1;
  }
  return names;
}
#endif

}  // namespace

bool SameProfileName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (static_cast<unsigned char>(a[i]) >= 0x80 && static_cast<unsigned char>(b[i]) >= 0x80) continue;
    if (Lower(a[i]) != Lower(b[i])) return false;
  }
  return true;
}

SettingsFile::SettingsFile() : path(settingsPath) {}

#ifndef _WIN32
// The platform layer's writes are whole or not made: they go to the file.
SettingsFile::~SettingsFile() = default;

bool SettingsFile::BeginSave() {
  if (path.empty()) return false;
  hold = std::make_unique<ProfileFileHold>(path.c_str(), ProfileFileHold::Mode::Write);
  return hold->held();
}

void SettingsFile::EndSave() { hold.reset(); }

bool SettingsFile::BeginLoad() {
  if (path.empty()) return false;
  hold = std::make_unique<ProfileFileHold>(path.c_str(), ProfileFileHold::Mode::Read);
  return hold->held();
}
#else
// Windows' own functions hold nothing between processes.
bool SettingsFile::BeginLoad() { return !path.empty(); }
#endif

void SettingsFile::SetSection(const char* name) { section = name ? std::optional<std::string>(name) : std::nullopt; }

void SettingsFile::WriteInt(const char* key, int32_t value) {
  // An empty path would be a bare file name, which Windows looks for in its
  // own folder.
  if (path.empty() || !section) return;
  char text[16];
  std::snprintf(text, sizeof text, "%d", static_cast<int>(value));
  if (copy.empty()) {
    WritePrivateProfileStringA(section->c_str(), key, text, path.c_str());
    return;
  }
  // A save through a copy: the writes are made into it at its end.
  written.emplace_back(key, text);
}

int32_t SettingsFile::ReadInt(const char* key, int32_t def) const {
  if (path.empty() || !section) return def;
  return static_cast<int32_t>(GetPrivateProfileIntA(section->c_str(), key, def, path.c_str()));
}

SectionMatch SettingsFile::FindSection(const std::string& name) const {
  if (path.empty()) return SectionMatch::None;
#ifdef _WIN32
  // During a save the file's text is read already: the names are taken from
  // it as the system lists them. Where the system reads the text otherwise,
  // its reading of the copy's section tells it before the copy replaces the
  // file (WindowsSave.cpp).
  if (!copy.empty()) {
    const std::string names = profile_text::SectionNames(original);
    for (std::string_view listed : NamesIn(names))
      if (SameProfileName(listed, name)) return listed == name ? SectionMatch::Exact : SectionMatch::OtherCase;
    return SectionMatch::None;
  }
#endif
  // A list that does not fit comes back cut, with the count size - 2: its
  // names up to the cut are the file's first, so that the walk goes on over
  // them and only the rest needs a larger buffer. Twice the room each time
  // keeps the reading in all to about twice the list.
  for (DWORD size = FirstNamesSize(path);; size *= 2) {
    std::unique_ptr<char[]> buffer(new (std::nothrow) char[size]);
    if (!buffer) return SectionMatch::Unknown;
    DWORD count = GetPrivateProfileSectionNamesA(buffer.get(), size, path.c_str());
    const bool cut = count == size - 2;
    // Nothing beyond the buffer, whatever the count says.
    if (count > size - 1) count = size - 1;
    // Only names ended before the count are whole: the last of a cut list
    // may have lost its end.
    for (DWORD at = 0; at < count;) {
      const std::string_view listed = NameAt(buffer.get() + at, count - at);
      if (at + listed.size() >= count) break;
      if (SameProfileName(listed, name)) return listed == name ? SectionMatch::Exact : SectionMatch::OtherCase;
      at += static_cast<DWORD>(listed.size()) + 1;
    }
    if (!cut) return SectionMatch::None;
    if (size >= kMaxNamesSize) return SectionMatch::Unknown;
  }
}
