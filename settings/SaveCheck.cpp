#include "settings/SaveCheck.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ProfileText.h"
#include "settings/SettingsFile.h"

namespace {

template <typename Each>
void ForEachEntry(std::string_view list, Each each) {
  for (size_t at = 0; at < list.size();) {
    size_t end = list.find('\0', at);
    if (end == std::string_view::npos) end = list.size();
    each(list.substr(at, end - at));
    at = end + 1;
  }
}

std::string_view Trimmed(std::string_view s) {
  const size_t first = s.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

// A line of a section as the profile functions read it: the key before its
// first '=', the value after it, each without the blanks around it.
std::string_view KeyOf(std::string_view line) { return Trimmed(line.substr(0, line.find('='))); }

bool IsWrittenKey(std::string_view key, const WrittenKeys& written) {
  return std::any_of(written.begin(), written.end(), [key](const auto& w) { return SameProfileName(key, w.first); });
}

// The value that the first line of the key gives, none without such a line
// or an '=' in it.
std::optional<std::string_view> ValueOf(std::string_view lines, std::string_view key) {
  std::optional<std::string_view> value;
  bool found = false;
  ForEachEntry(lines, [&](std::string_view line) {
    if (found || !SameProfileName(KeyOf(line), key)) return;
    found = true;
    const size_t equals = line.find('=');
    if (equals != std::string_view::npos) value = Trimmed(line.substr(equals + 1));
  });
  return value;
}

// A section's lines without those of the written keys.
std::string OtherLines(std::string_view lines, const WrittenKeys& written) {
  std::string others;
  ForEachEntry(lines, [&](std::string_view line) {
    if (IsWrittenKey(KeyOf(line), written)) return;
    others.append(line);
    others.push_back('\0');
  });
  return others;
}

// The names the copy must list: the file's, and the section's own at their
// end when the file has none that the profile functions take for it. None
// when the first they take for it differs in letter case.
std::optional<std::string> ExpectedNames(std::string_view fileNames, const std::string& section) {
  std::optional<std::string_view> first;
  ForEachEntry(fileNames, [&](std::string_view name) {
    if (!first && SameProfileName(name, section)) first = name;
  });
  if (first && *first != section) return std::nullopt;
  std::string names(fileNames);
  if (!first) names.append(section).push_back('\0');
  return names;
}

}  // namespace

// Every write goes into one section: it is found once, and the writes are
// spliced into its text alone, with the whole text's line ending, rather
// than each into the whole text (ten copies of a file of a thousand
// sections). Until the section is there, the first write adds it at the end.
std::string SavedText(std::string_view file, const std::string& section, const WrittenKeys& written) {
  std::string text(file), next;
  // A write the system would refuse is not made: the check then misses it.
  auto refused = [&section](const auto& w) {
    return profile_text::WriteIsRefused(section.c_str(), w.first.c_str(), w.second.c_str());
  };
  size_t i = 0;
  // The part before the first header, the section of no name, may begin
  // with what only the whole text's start makes a byte-order mark: its
  // writes go into the whole text.
  profile_text::SectionSpan span;
  if (!profile_text::Trim(section).empty()) span = profile_text::FindSectionSpan(text, section);
  for (; i < written.size() && !span.found; ++i) {
    if (refused(written[i])) continue;
    if (profile_text::Write(text, section.c_str(), written[i].first.c_str(), written[i].second.c_str(), &next))
      text.swap(next);
    if (!profile_text::Trim(section).empty()) span = profile_text::FindSectionSpan(text, section);
  }
  if (!span.found) return text;
  const std::string eol(profile_text::LineEnding(text));
  std::string part = text.substr(span.begin, span.end - span.begin);
  for (; i < written.size(); ++i) {
    if (refused(written[i])) continue;
    if (profile_text::Write(part, section.c_str(), written[i].first.c_str(), written[i].second.c_str(), &next, eol))
      part.swap(next);
  }
  return text.substr(0, span.begin) + part + text.substr(span.end);
}

bool HasOnlyWrittenKeys(std::string_view file, const std::string& section, const WrittenKeys& written) {
  using profile_text::Kind;
  bool inside = false, only = true;
  profile_text::ForEachLine(file, [&](std::string_view text, std::string_view) {
    const profile_text::Parsed line = profile_text::Parse(text);
    if (line.kind == Kind::Header) {
      // The first section of the name, letter case aside, as a write finds
      // it; a name the system may take for it otherwise (beyond ASCII) is
      // a doubt.
      if (inside) return false;
      inside = profile_text::EqualNoCase(line.name, section);
      if (!inside && SameProfileName(line.name, section)) only = false;
      return only;
    }
    if (inside && line.kind != Kind::Blank &&
        (line.kind != Kind::Key || !line.hasValue || !IsWrittenKey(line.name, written)))
      only = false;
    return only;
  });
  return only;
}

bool ListsHoldTheSave(std::string_view fileNames, std::string_view fileLines, std::string_view copyNames,
                      std::string_view copyLines, const std::string& section, const WrittenKeys& written) {
  const std::optional<std::string> expected = ExpectedNames(fileNames, section);
  if (!expected || copyNames != *expected) return false;
  for (const auto& [key, text] : written)
    if (ValueOf(copyLines, key) != std::string_view(text)) return false;
  return OtherLines(fileLines, written) == OtherLines(copyLines, written);
}
