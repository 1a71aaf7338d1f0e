#include "host/AnnotationLayout.h"

#include <algorithm>
#include <cmath>

namespace ghost {

namespace {

constexpr double kUnitsPerEm = 2048.0;
// Arial's ascent and descent for Windows (usWinAscent, usWinDescent): a line
// is their sum high.
constexpr double kAscent = 1854.0;
constexpr double kDescent = 434.0;

// Advance widths of ' ' to '~' in Arial, 2048ths of an em.
constexpr int kAsciiAdvance[95] = {
    569,  569,  727,  1139, 1139, 1821, 1366, 391,  682,  682,  797,  1196, 569,  682, 569, 569,  // ' ' to '/'
    1139, 1139, 1139, 1139, 1139, 1139, 1139, 1139, 1139, 1139,                                   // '0' to '9'
    569,  569,  1196, 1196, 1196, 1139, 2079,                                                     // ':' to '@'
    1366, 1366, 1479, 1479, 1366, 1251, 1593, 1479, 569,  1024, 1366, 1139, 1706,                 // 'A' to 'M'
    1479, 1593, 1366, 1593, 1479, 1366, 1251, 1479, 1366, 1933, 1366, 1366, 1251,                 // 'N' to 'Z'
    569,  569,  569,  961,  1139, 682,                                                            // '[' to '`'
    1139, 1139, 1024, 1139, 1139, 569,  1139, 1139, 455,  455,  1024, 455,  1706,                 // 'a' to 'm'
    1139, 1139, 1139, 1139, 682,  1024, 569,  1139, 1024, 1479, 1024, 1024, 1024,                 // 'n' to 'z'
    684,  532,  684,  1196,                                                                       // '{' to '~'
};

int Round(double v) { return static_cast<int>(std::floor(v + 0.5)); }

// (int)(fraction x size), as the simulator turns a fraction of the viewport
// into pixels; a fraction that is no number gives the edge at 0.
int Pixels(double fraction, DWORD size) {
  const double p = fraction * static_cast<double>(size);
  if (!std::isfinite(p)) return 0;
  return static_cast<int>((std::max)(-1e9, (std::min)(1e9, p)));
}

// A colour component 0..1 as a byte: scaled by 256, at most 255.
uint8_t Byte(double c) {
  const double v = c * 256.0;
  return v >= 255.0 ? 255 : v > 0.0 ? static_cast<uint8_t>(v) : 0;
}

// The lines of a text between its breaks: CR LF, LF or CR alone.
std::vector<std::string> SplitAtBreaks(const std::string& text) {
  std::vector<std::string> lines(1);
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      lines.emplace_back();
    } else {
      lines.back() += c;
    }
  }
  return lines;
}

}  // namespace

std::string KeptAnnotationText(const char* note) {
  std::string kept;
  for (const char* p = note; *p; ++p) {
    if (p[0] == ' ' && p[1] == ' ') {
      kept += "\r\n";
      ++p;
    } else {
      kept += *p;
    }
  }
  return kept;
}

int ArialAdvance(unsigned char c) {
  return c >= ' ' && c <= '~' ? kAsciiAdvance[c - ' '] : static_cast<int>(kUnitsPerEm);
}

AnnotationDrawing LayOutAnnotation(const Annotation& note, DWORD viewW, DWORD viewH) {
  AnnotationDrawing d;
  const double em = static_cast<double>(viewH) * note.size / 35.0;
  d.em = std::isfinite(em) && em > 0.0 ? static_cast<int>((std::min)(em, 1e6)) : 0;
  d.ascent = Round(kAscent * d.em / kUnitsPerEm);
  d.lineHeight = d.ascent + Round(kDescent * d.em / kUnitsPerEm);
  d.left = Pixels(note.x1, viewW);
  d.top = Pixels(note.y1, viewH);
  d.right = Pixels(note.x2, viewW);
  d.bottom = Pixels(note.y2, viewH);
  const double colour[3] = {note.colour.x, note.colour.y, note.colour.z};
  for (int i = 0; i < 3; ++i) {
    d.rgb[i] = Byte(colour[i]);
    d.shadowRgb[i] = static_cast<uint8_t>(d.rgb[i] / 2);
  }
  if (!note.text) return d;

  auto advance = [&](char c) { return Round(ArialAdvance(static_cast<unsigned char>(c)) * d.em / kUnitsPerEm); };
  auto addLine = [&](const std::string& text) {
    AnnotationLine& line = d.lines.emplace_back();
    line.y = d.top + static_cast<int>(d.lines.size() - 1) * d.lineHeight;
    line.text = text;
    line.x.push_back(d.left);
    for (char c : text) line.x.push_back(line.x.back() + advance(c));
  };
  for (const std::string& text : SplitAtBreaks(*note.text)) {
    // Word wrap: a run that would pass the right edge ends at its last space,
    // which is not drawn; a word alone wider than the box stays whole.
    size_t start = 0;
    for (;;) {
      size_t end = text.size();
      size_t lastSpace = std::string::npos;
      int x = d.left;
      for (size_t i = start; i < text.size(); ++i) {
        x += advance(text[i]);
        if (x > d.right && lastSpace != std::string::npos) {
          end = lastSpace;
          break;
        }
        if (text[i] == ' ') lastSpace = i;
      }
      addLine(text.substr(start, end - start));
      if (end == text.size()) break;
      start = end + 1;
    }
  }
  return d;
}

}  // namespace ghost
