// A screen annotation as the simulator keeps and draws it, worked by hand from
// Arial's widths (in 2048ths of an em) and the simulator's own rules.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/AnnotationLayout.h"

namespace {

using ghost::Annotation;
using ghost::LayOutAnnotation;

TEST(KeptAnnotationText, EveryPairOfAdjacentSpacesBecomesALineBreak) {
  struct Case {
    const char* note;
    const char* kept;
  };
  const Case cases[] = {
      {"F\nU\nS", "F\nU\nS"}, {"  0.4\n", "\r\n0.4\n"}, {"a   b", "a\r\n b"},
      {"    ", "\r\n\r\n"},   {"a b c ", "a b c "},     {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ghost::KeptAnnotationText(c.note), c.kept) << '"' << c.note << '"';
}

TEST(ArialAdvance, IsTheFontsWidthAndAWholeEmOutsidePrintableAscii) {
  EXPECT_EQ(ghost::ArialAdvance('0'), 1139);
  EXPECT_EQ(ghost::ArialAdvance('-'), 682);
  EXPECT_EQ(ghost::ArialAdvance('.'), 569);
  EXPECT_EQ(ghost::ArialAdvance(' '), 569);
  EXPECT_EQ(ghost::ArialAdvance('W'), 1933);
  EXPECT_EQ(ghost::ArialAdvance('\t'), 2048);
  EXPECT_EQ(ghost::ArialAdvance(0xB2), 2048);
}

Annotation Note(double x1, double y1, double x2, double y2, double size, const char* text) {
  Annotation a;
  a.x1 = x1;
  a.y1 = y1;
  a.x2 = x2;
  a.y2 = y2;
  a.size = size;
  if (text) a.text = ghost::KeptAnnotationText(text);
  return a;
}

TEST(LayOutAnnotation, FontHeightIsTheViewportHeightTimesTheSizeOver35Truncated) {
  struct Case {
    DWORD viewH;
    double size;
    int em;
  };
  // 768 x 0.1 / 35 = 2.19; 800 x 0.5 / 35 = 11.43; 1080 x 0.35 / 35 = 10.8;
  // 1440 / 35 = 41.14.
  const Case cases[] = {{768, 0.1, 2}, {800, 0.5, 11}, {1080, 0.35, 10}, {1440, 1.0, 41}};
  for (const Case& c : cases)
    EXPECT_EQ(LayOutAnnotation(Note(0, 0, 1, 1, c.size, "x"), 1000, c.viewH).em, c.em) << c.viewH << " " << c.size;
}

// 1280 x 800 at size 0.5: em 11; a line is round(1854 x 11 / 2048) = 10 plus
// round(434 x 11 / 2048) = 2 pixels high. Advances: '-' 682 x 11 / 2048 =
// 3.66, so 4; a digit 6.12, so 6; '.' 3.06, so 3; 'F' 1251 x 11 / 2048 = 6.72,
// so 7. The box's left edge (int)(0.3 x 1280) = 384, its top 0.25 x 800 = 200.
TEST(LayOutAnnotation, DrawsEachLineLeftAlignedFromTheBoxAtWholePixels) {
  const ghost::AnnotationDrawing d = LayOutAnnotation(Note(0.3, 0.25, 1.0, 1.0, 0.5, "-9.5\nF"), 1280, 800);
  EXPECT_EQ(d.left, 384);
  EXPECT_EQ(d.top, 200);
  EXPECT_EQ(d.right, 1280);
  EXPECT_EQ(d.bottom, 800);
  EXPECT_EQ(d.ascent, 10);
  EXPECT_EQ(d.lineHeight, 12);
  ASSERT_EQ(d.lines.size(), 2u);
  EXPECT_EQ(d.lines[0].text, "-9.5");
  EXPECT_EQ(d.lines[0].y, 200);
  EXPECT_EQ(d.lines[0].x, (std::vector<int>{384, 388, 394, 397, 403}));
  EXPECT_EQ(d.lines[1].text, "F");
  EXPECT_EQ(d.lines[1].y, 212);
  EXPECT_EQ(d.lines[1].x, (std::vector<int>{384, 391}));
}

TEST(LayOutAnnotation, BreaksLinesAtCrLfLfAndCrAndAtTheKeptPairsOfSpaces) {
  const ghost::AnnotationDrawing d = LayOutAnnotation(Note(0, 0, 1, 1, 0.5, "a\r\nb\nc\rd  e"), 1280, 800);
  std::vector<std::string> texts;
  for (const ghost::AnnotationLine& l : d.lines) texts.push_back(l.text);
  EXPECT_EQ(texts, (std::vector<std::string>{"a", "b", "c", "d", "e"}));
  EXPECT_EQ(d.lines[4].y, 4 * 12);
}

// A box from 500 to 530 pixels with an 11-pixel font (770 x 0.5 / 35): "99 99"
// is 6 + 6 + 3 + 6 + 6 = 27 pixels and fits, the third "99" does not.
TEST(LayOutAnnotation, WrapsAtTheLastSpaceBeforeTheBoxsRightEdgeAndKeepsAWordWhole) {
  const ghost::AnnotationDrawing words = LayOutAnnotation(Note(0.5, 0, 0.53, 1, 0.5, "99 99 99"), 1000, 770);
  ASSERT_EQ(words.lines.size(), 2u);
  EXPECT_EQ(words.lines[0].text, "99 99");
  EXPECT_EQ(words.lines[0].right(), 527);
  EXPECT_EQ(words.lines[1].text, "99");
  EXPECT_EQ(words.lines[1].left(), 500);
  const ghost::AnnotationDrawing word = LayOutAnnotation(Note(0.5, 0, 0.53, 1, 0.5, "999999"), 1000, 770);
  ASSERT_EQ(word.lines.size(), 1u);
  EXPECT_EQ(word.lines[0].right(), 536);
}

TEST(LayOutAnnotation, ColourIsScaledBy256AndCappedAndTheShadowIsHalfOfIt) {
  Annotation a = Note(0, 0, 1, 1, 0.5, "x");
  a.colour = _V(0.3, 0.5, 1.0);  // 76.8, 128, 256
  const ghost::AnnotationDrawing d = LayOutAnnotation(a, 1280, 800);
  EXPECT_EQ(std::vector<int>(d.rgb, d.rgb + 3), (std::vector<int>{76, 128, 255}));
  EXPECT_EQ(std::vector<int>(d.shadowRgb, d.shadowRgb + 3), (std::vector<int>{38, 64, 127}));
}

TEST(LayOutAnnotation, WithoutTextThereIsNothingToDraw) {
  EXPECT_TRUE(LayOutAnnotation(Note(0, 0, 1, 1, 0.5, nullptr), 1280, 800).lines.empty());
}

}  // namespace
