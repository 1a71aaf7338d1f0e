// Windows' private-profile text without any file: how its profile functions
// read a line and an integer, and where a write goes into the text.
#include "platform/ProfileText.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

namespace profile_text {

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r' || c == '\n'; }

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool HasLineBreak(const char* s) {
  for (; s && *s; ++s)
    if (*s == '\r' || *s == '\n') return true;
  return false;
}

}  // namespace

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
  return s;
}

bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

// The first CR or LF from i on, or npos; find_first_of would call memchr on
// the two characters for every byte of the file.
size_t FindLineBreak(std::string_view s, size_t i) {
  for (; i < s.size(); ++i)
    if (s[i] == '\n' || s[i] == '\r') return i;
  return std::string_view::npos;
}

// The length of the line ending that starts at j, a line break: CR LF, or a
// lone CR or LF.
size_t EolLength(std::string_view s, size_t j) { return s[j] == '\r' && j + 1 < s.size() && s[j + 1] == '\n' ? 2 : 1; }

size_t ByteOrderMarkLength(std::string_view content) { return content.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0; }

Parsed Parse(std::string_view text) {
  Parsed p;
  std::string_view t = Trim(text);
  if (t.empty()) return p;
  if (t.front() == ';') {
    p.kind = Kind::Comment;
    return p;
  }
  if (t.front() == '[') {
    size_t close = t.rfind(']');
    if (close != std::string_view::npos && close > 0) {
      p.kind = Kind::Header;
      p.name = Trim(t.substr(1, close - 1));
      return p;
    }
  }
  // Any other line is a key, with or without a value.
  p.kind = Kind::Key;
  size_t eq = t.find('=');
  if (eq == std::string_view::npos) {
    p.name = t;
  } else {
    p.name = Trim(t.substr(0, eq));
    p.value = Trim(t.substr(eq + 1));
    p.hasValue = true;
  }
  return p;
}

// The integer Windows makes of a text: leading blanks and control characters
// skipped, one sign, a base prefix 0x, 0o or 0b (lower case only), digits
// up to the first character that is none; arithmetic modulo 2^32.
uint32_t ParseInt(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && static_cast<unsigned char>(s[i]) <= ' ') ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    negative = s[i] == '-';
    ++i;
  }
  uint32_t base = 10;
  if (i + 1 < s.size() && s[i] == '0') {
    if (s[i + 1] == 'x') base = 16;
    if (s[i + 1] == 'o') base = 8;
    if (s[i + 1] == 'b') base = 2;
    if (base != 10) i += 2;
  }
  uint32_t total = 0;
  for (; i < s.size(); ++i) {
    char c = s[i];
    uint32_t digit;
    if (c >= '0' && c <= '9')
      digit = static_cast<uint32_t>(c - '0');
    else if (c >= 'a' && c <= 'f')
      digit = static_cast<uint32_t>(c - 'a' + 10);
    else if (c >= 'A' && c <= 'F')
      digit = static_cast<uint32_t>(c - 'A' + 10);
    else
      break;
    if (digit >= base) break;
    total = total * base + digit;
  }
  return negative ? 0u - total : total;
}

namespace {

constexpr size_t kNone = static_cast<size_t>(-1);

// Where a write into one section of a file goes, found in one pass over its
// text: a write then splices the text rather than rebuilding it line by
// line, so that a large file costs a copy and no more.
struct WritePlace {
  bool found = false;  // the first section of the name, letter case aside
  size_t begin = 0;    // its header line, or the first line for the part before any header
  size_t end = 0;      // the next header line, or the end of the text
  // The first key line of the section whose key matches, and its end with
  // and without the line ending.
  size_t key = kNone;
  size_t keyTextEnd = 0;
  size_t keyLineEnd = 0;
  Parsed keyLine;
  // Where a new key goes: after the section's last line that is not blank,
  // and whether that line, last in the file, has no line ending to end it.
  size_t insert = 0;
  bool insertNeedsEol = false;
  std::string_view eol = "\r\n";  // the file's own line ending, or Windows' for a new file
};

WritePlace FindWritePlace(std::string_view content, std::string_view section, const char* keyName) {
  WritePlace w;
  const std::string_view key = keyName ? Trim(keyName) : std::string_view();
  section = Trim(section);
  const size_t bom = ByteOrderMarkLength(content);
  w.end = content.size();
  bool inside = section.empty();  // the part before the first header is the section ""
  if (inside) {
    w.found = true;
    w.begin = w.insert = bom;
  }
  bool eolSeen = false;
  ForEachLine(content, [&](std::string_view text, std::string_view eol) {
    const size_t start = static_cast<size_t>(text.data() - content.data());
    const size_t lineEnd = start + text.size() + eol.size();
    if (!eolSeen && !eol.empty()) {
      w.eol = eol;
      eolSeen = true;
    }
    Parsed p = Parse(text);
    if (p.kind == Kind::Header) {
      if (inside) {
        w.end = start;
        return false;
      }
      if (!w.found && EqualNoCase(p.name, section)) {
        w.found = inside = true;
        w.begin = start;
        w.insert = lineEnd;
        w.insertNeedsEol = eol.empty();
      }
      return true;
    }
    if (!inside) return true;
    if (p.kind != Kind::Blank) {
      w.insert = lineEnd;
      w.insertNeedsEol = eol.empty();
    }
    if (keyName && w.key == kNone && p.kind == Kind::Key && EqualNoCase(p.name, key)) {
      w.key = start;
      w.keyTextEnd = start + text.size();
      w.keyLineEnd = lineEnd;
      w.keyLine = p;
    }
    return true;
  });
  return w;
}

// content with [from, to) replaced by text.
std::string Spliced(std::string_view content, size_t from, size_t to, std::string_view text) {
  std::string out;
  out.reserve(content.size() - (to - from) + text.size());
  out.append(content.substr(0, from));
  out.append(text);
  out.append(content.substr(to));
  return out;
}

}  // namespace

IntReader::IntReader(const char* section, const char* key)
    : named_(section != nullptr),
      keyed_(key != nullptr),
      inside_(section && Trim(section).empty()),
      section_(section ? Trim(section) : std::string_view()),
      key_(key ? Trim(key) : std::string_view()) {}

bool IntReader::Take(std::string_view line) {
  const Parsed p = Parse(line);
  if (!named_) {
    if (p.kind != Kind::Header || p.name.empty()) return true;
    found_ = p.name;
    return false;
  }
  if (p.kind == Kind::Header) {
    if (inside_) return false;
    inside_ = EqualNoCase(p.name, section_);
    return true;
  }
  if (!inside_ || p.kind != Kind::Key) return true;
  if (!keyed_) {
    found_ = p.name;
    return found_.empty();
  }
  if (!EqualNoCase(p.name, key_)) return true;
  found_ = p.value;
  return false;
}

uint32_t IntReader::Result(uint32_t fallback) const {
  std::string_view text = found_;
  // A value in matching quotes reads without them.
  if (text.size() >= 2 && (text.front() == '"' || text.front() == '\'') && text.back() == text.front())
    text = text.substr(1, text.size() - 2);
  text = text.substr(0, kIntTextLength);
  return text.empty() ? fallback : ParseInt(text);
}

uint32_t ReadInt(std::string_view content, const char* section, const char* key, uint32_t fallback) {
  IntReader reader(section, key);
  ForEachLine(content, [&reader](std::string_view text, std::string_view) { return reader.Take(text); });
  return reader.Result(fallback);
}

bool SectionNamesWriter::Take(std::string_view line) {
  if (size_ < 2) return false;
  const Parsed p = Parse(line);
  // A nameless section cannot be listed: its empty name would end the list.
  if (p.kind != Kind::Header || p.name.empty()) return true;
  // As Windows, a list that fills the buffer exactly, its last NUL included,
  // counts as not fitting.
  const size_t room = size_ - 2 - used_;
  if (p.name.size() + 1 > room) {
    std::memcpy(buffer_ + used_, p.name.data(), std::min(p.name.size(), room));
    cut_ = true;
    return false;
  }
  std::memcpy(buffer_ + used_, p.name.data(), p.name.size());
  used_ += p.name.size();
  buffer_[used_++] = '\0';
  return true;
}

size_t SectionNamesWriter::Finish(bool whole) {
  // No room for a list: at most its end.
  if (size_ < 2) {
    if (size_ == 1) buffer_[0] = '\0';
    return 0;
  }
  if (!whole) {
    used_ = 0;
    cut_ = false;
  }
  if (cut_) {
    // Ended by two NULs so that a walk over the names stops inside.
    buffer_[size_ - 2] = '\0';
    buffer_[size_ - 1] = '\0';
    return size_ - 2;
  }
  buffer_[used_] = '\0';
  return used_;
}

size_t ListSectionNames(std::string_view content, char* buffer, size_t size) {
  SectionNamesWriter writer(buffer, size);
  ForEachLine(content, [&writer](std::string_view text, std::string_view) { return writer.Take(text); });
  return writer.Finish(true);
}

std::string SectionNames(std::string_view content) {
  std::string names;
  ForEachLine(content, [&names](std::string_view text, std::string_view) {
    const Parsed p = Parse(text);
    // A nameless section cannot be listed: its empty name would end the list.
    if (p.kind == Kind::Header && !p.name.empty()) names.append(p.name).push_back('\0');
    return true;
  });
  return names;
}

std::string_view LineEnding(std::string_view content) {
  std::string_view eol = "\r\n";
  ForEachLine(content, [&eol](std::string_view, std::string_view lineEnd) {
    if (lineEnd.empty()) return true;
    eol = lineEnd;
    return false;
  });
  return eol;
}

SectionSpan FindSectionSpan(std::string_view content, std::string_view section) {
  const WritePlace w = FindWritePlace(content, section, nullptr);
  return {w.found, w.begin, w.end};
}

bool WriteIsRefused(const char* section, const char* key, const char* value) {
  if (!section) return true;
  // A line break would make lines of its own: another section or key.
  if (HasLineBreak(section) || HasLineBreak(key) || HasLineBreak(value)) return true;
  // A key that would read back as a header, a comment or another key.
  if (key) {
    std::string_view k = Trim(key);
    if (k.find('=') != std::string_view::npos || (!k.empty() && (k.front() == '[' || k.front() == ';'))) return true;
  }
  return false;
}

bool Write(std::string_view content, const char* section, const char* key, const char* value, std::string* result,
           std::string_view lineEnding) {
  const WritePlace w = FindWritePlace(content, section, key);
  const std::string eol(lineEnding.empty() ? w.eol : lineEnding);
  if (!key) {
    if (!w.found) return false;
    *result = Spliced(content, w.begin, w.end, "");
  } else if (!w.found) {
    if (!value) return false;
    // A last line without a line ending gets one before the new section.
    const bool open = content.size() > ByteOrderMarkLength(content) && content.back() != '\n' && content.back() != '\r';
    std::string added =
        (open ? eol : "") + "[" + std::string(Trim(section)) + "]" + eol + std::string(Trim(key)) + "=" + value + eol;
    *result = Spliced(content, content.size(), content.size(), added);
  } else if (!value) {
    if (w.key == kNone) return false;
    *result = Spliced(content, w.key, w.keyLineEnd, "");
  } else if (w.key != kNone) {
    if (w.keyLine.hasValue && w.keyLine.value == value) return false;
    // The key keeps the spelling it has in the file.
    *result = Spliced(content, w.key, w.keyTextEnd, std::string(w.keyLine.name) + "=" + value);
  } else {
    std::string added = (w.insertNeedsEol ? eol : "") + std::string(Trim(key)) + "=" + value + eol;
    *result = Spliced(content, w.insert, w.insert, added);
  }
  return true;
}

}  // namespace profile_text
