// Windows' private-profile text without any file: how its profile functions
// read a line and an integer, and where a write goes into the text. The
// file layer off Windows (PosixProfile.cpp) reads and writes files through
// it; the same table of cases holds it and Windows' own functions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace profile_text {

// Windows reads a value for GetPrivateProfileIntA into a buffer of 30
// characters: only the first 29 count.
constexpr size_t kIntTextLength = 29;

// Without the blanks and line breaks at either end.
std::string_view Trim(std::string_view s);
// Equal with ASCII letters compared without regard to case.
bool EqualNoCase(std::string_view a, std::string_view b);
// The first CR or LF from i on, or npos.
size_t FindLineBreak(std::string_view s, size_t i);
// The length of the line ending that starts at j, a line break: CR LF, or a
// lone CR or LF.
size_t EolLength(std::string_view s, size_t j);
// 3 for a text that starts with UTF-8's byte-order mark, else 0.
size_t ByteOrderMarkLength(std::string_view content);

// Calls fn(text, eol) for each line after a byte-order mark, in order, until
// fn returns false. The views point into content.
template <typename Fn>
void ForEachLine(std::string_view content, Fn fn) {
  size_t i = ByteOrderMarkLength(content);
  while (i < content.size()) {
    size_t j = FindLineBreak(content, i);
    if (j == std::string_view::npos) {
      fn(content.substr(i), std::string_view());
      return;
    }
    size_t eolLength = EolLength(content, j);
    if (!fn(content.substr(i, j - i), content.substr(j, eolLength))) return;
    i = j + eolLength;
  }
}

enum class Kind { Blank, Comment, Header, Key };

struct Parsed {
  Kind kind = Kind::Blank;
  std::string_view name;   // section name of a header, key name of a key line
  std::string_view value;  // trimmed text after the first '=' of a key line
  bool hasValue = false;   // the key line has an '='
};

// What one line is, read as Windows reads it.
Parsed Parse(std::string_view text);

// The text GetPrivateProfileIntA takes its integer from, gathered line by
// line (the file layer streams a file through it): the key's value, or with
// a null section the first section name, with a null key the section's first
// key. Only the first section of the name counts; the part before the first
// header is the section "".
class IntReader {
 public:
  IntReader(const char* section, const char* key);
  // Takes the next line; false once the rest of the text cannot matter.
  bool Take(std::string_view line);
  // The integer of what was found, or fallback when nothing was.
  uint32_t Result(uint32_t fallback) const;

 private:
  bool named_, keyed_, inside_;
  std::string_view section_, key_;
  std::string found_;
};

// GetPrivateProfileIntA on a whole text.
uint32_t ReadInt(std::string_view content, const char* section, const char* key, uint32_t fallback);

// GetPrivateProfileSectionNamesA's list, written line by line straight into
// the caller's buffer of size bytes, cut as Windows cuts it.
class SectionNamesWriter {
 public:
  SectionNamesWriter(char* buffer, size_t size) : buffer_(buffer), size_(size) {}
  // Takes the next line; false once the buffer is full.
  bool Take(std::string_view line);
  // Ends the list and returns its length, as the function does. Without
  // whole, a text that could not be read, the list is empty.
  size_t Finish(bool whole);

 private:
  char* buffer_;
  size_t size_;
  size_t used_ = 0;
  bool cut_ = false;
};

// GetPrivateProfileSectionNamesA on a whole text.
size_t ListSectionNames(std::string_view content, char* buffer, size_t size);

// The names of all sections, each ended by a NUL, as Windows'
// GetPrivateProfileSectionNamesA lists them (without the list's last NUL).
std::string SectionNames(std::string_view content);

// The integer Windows makes of a value's text (GetPrivateProfileIntA).
uint32_t ParseInt(std::string_view s);

// Whether Windows' WritePrivateProfileStringA would be refused these: no
// section, a line break anywhere, a key that would read back as something
// else.
bool WriteIsRefused(const char* section, const char* key, const char* value);

// The text after WritePrivateProfileStringA(section, key, value) on content,
// into result: a null value deletes the key, a null key the section. False,
// and result untouched, when the write changes nothing. Every other byte
// stays as it was, line endings and a byte-order mark included. New lines
// end as the text's first line does (LineEnding), or as eol where given:
// for a part of a text, the whole text's.
bool Write(std::string_view content, const char* section, const char* key, const char* value, std::string* result,
           std::string_view eol = {});

// The line ending of a text's first line that has one; CR LF, Windows' own,
// for a text without any.
std::string_view LineEnding(std::string_view content);

// Where the first section of the name, letter case aside, stands in a text:
// from its header line to the next header line or the text's end.
struct SectionSpan {
  bool found = false;
  size_t begin = 0;
  size_t end = 0;
};
SectionSpan FindSectionSpan(std::string_view content, std::string_view section);

}  // namespace profile_text
