/*
 * Converts the module's Windows-1252 text to UTF-8 through a single iconv converter kept for the
 * whole process, and writes the replacement character for bytes the code page leaves undefined. If
 * the converter cannot be opened, the text falls back to ASCII, with '?' for every byte from 0x80
 * up.
 */
#include "tools/galeboard-sim/HostText.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>

namespace sim {

namespace {

// The code page's converter, opened once and closed when the program ends.
class Cp1252ToUtf8 {
 public:
  Cp1252ToUtf8() : cd_(iconv_open("UTF-8", "CP1252")) {}
  ~Cp1252ToUtf8() {
    if (open()) iconv_close(cd_);
  }
  Cp1252ToUtf8(const Cp1252ToUtf8&) = delete;
  Cp1252ToUtf8& operator=(const Cp1252ToUtf8&) = delete;

  bool open() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  std::string Convert(std::string_view text) {
    // A Windows-1252 byte becomes at most three UTF-8 bytes, so 10 input bytes get a buffer of 31.
    std::string out(text.size() * 3 + 1, '\0');
    // Resets the converter's state left by an earlier call.
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    char* in = const_cast<char*>(text.data());
    size_t inLeft = text.size();
    char* o = out.data();
    size_t outLeft = out.size();
    while (inLeft > 0) {
      // A successful call has converted all the rest of the input.
      if (iconv(cd_, &in, &inLeft, &o, &outLeft) != static_cast<size_t>(-1)) break;
      // Any other error, or too little room left for a replacement, stops the conversion and keeps
      // what was converted so far.
      if ((errno != EILSEQ && errno != EINVAL) || outLeft < 3) break;
      // A byte the code page leaves undefined: the replacement character.
      std::memcpy(o, "\xEF\xBF\xBD", 3);
      o += 3;
      outLeft -= 3;
      ++in;
      --inLeft;
    }
    // Trims the buffer to the bytes actually written.
    out.resize(out.size() - outLeft);
    return out;
  }

 private:
  iconv_t cd_;
};

}  // namespace

std::string HostTextToUtf8(std::string_view text) {
  // The converter is opened on the first call and closed when the program ends.
  static Cp1252ToUtf8 converter;
  if (converter.open()) return converter.Convert(text);
  std::string ascii;
  for (char c : text) ascii += static_cast<unsigned char>(c) < 0x80 ? c : '?';
  return ascii;
}

}  // namespace sim
