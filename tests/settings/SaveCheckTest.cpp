// The text work of a save on Windows, without Windows: the file's text with
// the written keys spliced in, and the check of the lists that the system's
// functions give for the file and the copy. Each expected text is worked by
// hand from the case's file.
#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>

#include "settings/SaveCheck.h"

namespace {

using namespace std::string_literals;

struct TextCase {
  const char* what;
  std::string file;
  WrittenKeys written;
  std::string saved;
};

void PrintTo(const TextCase& c, std::ostream* os) { *os << c.what; }

std::string Named(const char* what) {
  std::string n;
  for (const char* p = what; *p; ++p) n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
  return n;
}

class SavedTextOf : public ::testing::TestWithParam<TextCase> {};

TEST_P(SavedTextOf, IsTheFileWithTheKeysSplicedInAsTheSystemWritesThem) {
  const TextCase& c = GetParam();
  EXPECT_EQ(SavedText(c.file, "Glider1Mars", c.written), c.saved);
}

// clang-format off
const TextCase kTextCases[] = {
    {"a new file", "", {{"WNDlvl", "7"}, {"WindOn", "1"}}, "[Glider1Mars]\r\nWNDlvl=7\r\nWindOn=1\r\n"},
    {"a key in its place with its spelling, a missing one after the last line, other bytes kept",
     "[A]\nk=1\n[glider1mars]\n  wndLVL = 4 \n; note\n\n[B]\nx\n", {{"WNDlvl", "7"}, {"WindOn", "1"}},
     "[A]\nk=1\n[glider1mars]\nwndLVL=7\n; note\nWindOn=1\n\n[B]\nx\n"},
    {"a new section at the end, in the file's line ending, after a last line without one", "[A]\nk=1",
     {{"WNDlvl", "7"}}, "[A]\nk=1\n[Glider1Mars]\nWNDlvl=7\n"},
    {"only the first line of a key written twice", "[Glider1Mars]\r\nWNDlvl=4\r\nWNDlvl=5\r\n", {{"WNDlvl", "7"}},
     "[Glider1Mars]\r\nWNDlvl=7\r\nWNDlvl=5\r\n"},
    {"the same value again changes nothing", "[Glider1Mars]\r\nWNDlvl = 7\r\n", {{"WNDlvl", "7"}},
     "[Glider1Mars]\r\nWNDlvl = 7\r\n"},
    {"a value the system refuses is not written", "[Glider1Mars]\r\nWNDlvl=4\r\n", {{"WNDlvl", "7\r\n[X]"}},
     "[Glider1Mars]\r\nWNDlvl=4\r\n"},
    {"after a byte-order mark", "\xEF\xBB\xBF[Glider1Mars]\r\n", {{"WNDlvl", "7"}},
     "\xEF\xBB\xBF[Glider1Mars]\r\nWNDlvl=7\r\n"},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Cases, SavedTextOf, ::testing::ValuesIn(kTextCases),
                         [](const auto& param) { return Named(param.param.what); });

// The section of no name is the part before the first header: after a
// byte-order mark a second one is no mark but the start of a line, and
// "[A]" behind it no header.
TEST(SavedTextOfNoName, KeepsASecondByteOrderMarkAsText) {
  EXPECT_EQ(SavedText("\xEF\xBB\xBF\xEF\xBB\xBF[A]\n", "", {{"WNDlvl", "7"}}),
            "\xEF\xBB\xBF\xEF\xBB\xBF[A]\nWNDlvl=7\n");
}

struct OnlyCase {
  const char* what;
  std::string file;
  bool only;
};

void PrintTo(const OnlyCase& c, std::ostream* os) { *os << c.what; }

class OnlyWrittenKeys : public ::testing::TestWithParam<OnlyCase> {};

const WrittenKeys kTwoKeys = {{"WNDlvl", "7"}, {"WindOn", "1"}};

TEST_P(OnlyWrittenKeys, AreToldOnlyWhereTheTextLeavesNoDoubt) {
  EXPECT_EQ(HasOnlyWrittenKeys(GetParam().file, "Glider1Mars", kTwoKeys), GetParam().only);
}

// clang-format off
const OnlyCase kOnlyCases[] = {
    {"no such section", "[A]\r\nk=1\r\n", true},
    {"the written keys and blank lines", "[A]\r\nk=1\r\n[Glider1Mars]\r\nwndlvl=4\r\n\r\nWindOn = 0\r\n[B]\r\nk=2\r\n", true},
    {"a comment", "[Glider1Mars]\r\nWNDlvl=4\r\n;c\r\n", false},
    {"another key", "[Glider1Mars]\r\nWNDlvl=4\r\nNote=x\r\n", false},
    {"a written key without a value", "[Glider1Mars]\r\nWNDlvl\r\n", false},
    {"another section later of the name", "[Glider1Mars]\r\nWNDlvl=4\r\n[GLIDER1MARS]\r\nNote=x\r\n", true},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Cases, OnlyWrittenKeys, ::testing::ValuesIn(kOnlyCases),
                         [](const auto& param) { return Named(param.param.what); });

// Windows compares letters beyond ASCII by its code page: a section whose
// name differs there only may be the one it reads.
TEST(OnlyWrittenKeys, AreInDoubtBehindANameTheSystemMayTakeForTheSection) {
  EXPECT_FALSE(HasOnlyWrittenKeys("[Gl\xC4\x64]\r\nNote=x\r\n[Gl\xE4\x64]\r\nWNDlvl=4\r\n", "Gl\xE4\x64", kTwoKeys));
  EXPECT_TRUE(HasOnlyWrittenKeys("[Gl\xE4\x64]\r\nWNDlvl=4\r\n", "Gl\xE4\x64", kTwoKeys));
}

TEST(ListsHoldTheSave, WhenTheCopyHasTheFilesNamesAndOtherLinesAndTheWrittenValues) {
  const std::string names = "A\0Glider1Mars\0"s;
  const std::string lines = "WNDlvl=4\0Note=x\0"s;
  EXPECT_TRUE(ListsHoldTheSave(names, lines, names, "WNDlvl=7\0Note=x\0WindOn=1\0"s, "Glider1Mars", kTwoKeys));
  // A new section at the end of the names.
  EXPECT_TRUE(ListsHoldTheSave("A\0"s, "", "A\0Glider1Mars\0"s, "WNDlvl = 7\0WindOn=1\0"s, "Glider1Mars", kTwoKeys));
  EXPECT_FALSE(ListsHoldTheSave(names, lines, names, "WNDlvl=7\0WindOn=1\0"s, "Glider1Mars", kTwoKeys))
      << "another line lost";
  EXPECT_FALSE(ListsHoldTheSave(names, lines, names, "WNDlvl=4\0Note=x\0WindOn=1\0"s, "Glider1Mars", kTwoKeys))
      << "a value not written";
  EXPECT_FALSE(
      ListsHoldTheSave(names, lines, "Glider1Mars\0"s, "WNDlvl=7\0Note=x\0WindOn=1\0"s, "Glider1Mars", kTwoKeys))
      << "a section lost";
  EXPECT_FALSE(
      ListsHoldTheSave("glider1mars\0"s, "", "glider1mars\0"s, "WNDlvl=7\0WindOn=1\0"s, "Glider1Mars", kTwoKeys))
      << "written into a section of other letter case";
}

}  // namespace
