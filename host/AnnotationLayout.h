// What the simulator makes of a screen annotation, so that tests and the tool
// see what a pilot sees: the text as the simulator keeps it, drawn in Arial
// with an em of (int)(viewport height x size / 35) pixels, left-aligned from
// the box's left edge and top-aligned, line by line, over a shadow.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Orbitersdk.h"
#include "host/World.h"

namespace ghost {

// The text of oapiAnnotationSetText as the simulator keeps it: since 2016 it
// turns every pair of adjacent spaces into a line break (CR LF).
OAPIFUNC std::string KeptAnnotationText(const char* note);

// Arial's advance width of a byte of text in 2048ths of an em (the font's
// own widths; Liberation Sans has the same). A byte outside printable ASCII
// counts as a whole em, wider than any character Arial draws for it.
OAPIFUNC int ArialAdvance(unsigned char c);

struct AnnotationLine {
  int y = 0;           // top of the line, pixels
  std::string text;    // its characters, without the break
  std::vector<int> x;  // left edge of each character, pixels, then the line's end
  int left() const { return x.front(); }
  int right() const { return x.back(); }  // one past the last character's advance
};

struct AnnotationDrawing {
  int em = 0;                                    // font height, pixels
  int ascent = 0;                                // from a line's top to its baseline, pixels
  int lineHeight = 0;                            // from one line's top to the next's, pixels
  int left = 0, top = 0, right = 0, bottom = 0;  // the box, pixels
  uint8_t rgb[3] = {};                           // the text's colour
  uint8_t shadowRgb[3] = {};                     // half of it, drawn first, one pixel right and down
  std::vector<AnnotationLine> lines;             // none without text
};

// An annotation as the simulator draws it on a viewport of viewW x viewH
// pixels. Each character stands at whole pixels, its advance at the font's
// size rounded, as Windows' text output places them; a line that would pass
// the box's right edge breaks at its last space that fits.
OAPIFUNC AnnotationDrawing LayOutAnnotation(const Annotation& note, DWORD viewW, DWORD viewH);

}  // namespace ghost
