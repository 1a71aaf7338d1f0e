// The text work of a save on Windows on arbitrary file bytes, section names
// and values: no crash; the saved text the one that writing each key into
// the whole text makes; and where the file leaves no doubt about its
// section, the check of the lists passes for the saved text, read as the
// platform's own parse reads lists (names as GetPrivateProfileSectionNamesA,
// each line of the section trimmed), and refuses it where the section's
// first name differs in letter case. Arbitrary lists go to the check too.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/Fields.h"
#include "platform/ProfileText.h"
#include "settings/SaveCheck.h"
#include "settings/SettingsFile.h"

namespace {

void Check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "save check invariant broken: %s\n", what);
    std::abort();
  }
}

const char* const kKeys[] = {"WindOn", "DisRest",   "WNDlvl", "TURlvl", "SHRlvl",
                             "SHRt",   "SHRt_stpI", "FUSoo",  "FUScol", "FUSsize"};

// A name the module would save under: no control character, no ']', no
// blank at either end.
bool IsSectionName(const std::string& name) {
  if (name.empty() || name.front() == ' ' || name.back() == ' ') return false;
  for (char c : name)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F || c == ']' || static_cast<unsigned char>(c) >= 0x80)
      return false;
  return true;
}

// The section's lines as a list, each trimmed: the first section of the
// name, letter case aside, as the platform's parse finds it.
std::string LinesOf(std::string_view text, const std::string& section) {
  std::string lines;
  bool inside = false;
  profile_text::ForEachLine(text, [&](std::string_view line, std::string_view) {
    const profile_text::Parsed p = profile_text::Parse(line);
    if (p.kind == profile_text::Kind::Header) {
      if (inside) return false;
      inside = profile_text::EqualNoCase(p.name, section);
      return true;
    }
    if (inside && p.kind == profile_text::Kind::Key) lines.append(profile_text::Trim(line)).push_back('\0');
    return true;
  });
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The file, the section, and the rest, which picks the written keys and
  // their values.
  const std::vector<std::string> f = fuzz::Fields(data, size, 3);
  const std::string& file = f[0];
  // The section's name comes from C strings, the vessel's class and body.
  const std::string section = f[1].c_str();

  WrittenKeys written;
  for (size_t i = 0; i < f[2].size() && written.size() < 10; i += 2) {
    const auto pick = static_cast<unsigned char>(f[2][i]);
    const int value = i + 1 < f[2].size() ? static_cast<signed char>(f[2][i + 1]) * 1000 + pick : pick;
    written.emplace_back(kKeys[pick % 10], std::to_string(value));
  }

  const std::string saved = SavedText(file, section, written);
  // The same as each write into the whole text, as the platform's own
  // functions make them one by one.
  std::string each = file, next;
  for (const auto& [key, value] : written)
    if (!profile_text::WriteIsRefused(section.c_str(), key.c_str(), value.c_str()) &&
        profile_text::Write(each, section.c_str(), key.c_str(), value.c_str(), &next))
      each.swap(next);
  Check(saved == each, "the writes spliced into the section alone make the text that each write into the whole makes");
  // Arbitrary lists: no crash, whatever they hold.
  ListsHoldTheSave(file, section, saved, f[2], section, written);
  HasOnlyWrittenKeys(file, section, written);
  // Lists end their entries with NULs: a file that holds one is read by the
  // system otherwise (cut there) than this model can show.
  if (!IsSectionName(section) || file.find('\0') != std::string::npos) return 0;

  // The first header the parse takes for the section, letter case aside.
  std::string first;
  bool found = false;
  profile_text::ForEachLine(file, [&](std::string_view line, std::string_view) {
    const profile_text::Parsed p = profile_text::Parse(line);
    if (p.kind == profile_text::Kind::Header && profile_text::EqualNoCase(p.name, section)) {
      first = p.name;
      found = true;
      return false;
    }
    return true;
  });
  const bool holds = ListsHoldTheSave(profile_text::SectionNames(file), LinesOf(file, section),
                                      profile_text::SectionNames(saved), LinesOf(saved, section), section, written);
  // Keys written twice read back the last value: the check is for what a
  // save writes, each key once.
  bool once = true;
  for (size_t i = 0; i < written.size(); ++i)
    for (size_t j = i + 1; j < written.size(); ++j) once = once && written[i].first != written[j].first;
  if (!once || (!found && written.empty())) return 0;
  Check(holds == (!found || first == section), "the saved text holds the save exactly where the section is its own");
  // Where the text shows the section's other lines to be none, a check
  // that takes them so decides as one given them.
  if (HasOnlyWrittenKeys(file, section, written))
    Check(ListsHoldTheSave(profile_text::SectionNames(file), "", profile_text::SectionNames(saved),
                           LinesOf(saved, section), section, written) == holds,
          "a section of written keys alone has no other lines");
  return 0;
}
