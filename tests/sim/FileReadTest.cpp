// Reading the files a run is given or finds: only regular files, never
// waited on, and the settings file only as far as the summary shows it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "tests/support/TestSupport.h"
#include "tools/galeboard-sim/Outputs.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ScratchFolder;
using testing_support::WriteFile;

// Gathers the four outputs of one ReadRegularFileStart call, so each test can check the result,
// the text, the more flag and the error together.
struct Start {
  sim::StartRead result;
  std::string text, error;
  bool more = false;
};

// Passes the text, more and error fields as the out-parameters, so both a refusal's message and
// any text that was read reach the test.
Start ReadStart(const fs::path& p, size_t limit) {
  Start s;
  s.result = sim::ReadRegularFileStart(p, limit, &s.text, &s.more, &s.error);
  return s;
}

// "one\ntwo\nthree\n" is 14 bytes; its line breaks stand at 3 and 7.
TEST(ReadRegularFileStart, ReadsAFileThatFitsWhole) {
  ScratchFolder scratch;
  WriteFile(scratch / "f", "one\ntwo\nthree\n");
  const Start s = ReadStart(scratch / "f", 14);
  EXPECT_EQ(s.result, sim::StartRead::Read);
  EXPECT_EQ(s.text, "one\ntwo\nthree\n");
  EXPECT_FALSE(s.more);
}

// The 14-byte file cannot fit in 13 bytes. The last line break within those 13 bytes stands at 7,
// so the text is the first 8 bytes and more is set.
TEST(ReadRegularFileStart, StopsAtTheLastWholeLineWithinTheLimit) {
  ScratchFolder scratch;
  WriteFile(scratch / "f", "one\ntwo\nthree\n");
  const Start s = ReadStart(scratch / "f", 13);
  EXPECT_EQ(s.result, sim::StartRead::Read);
  EXPECT_EQ(s.text, "one\ntwo\n") << "the third line is a byte short of whole";
  EXPECT_TRUE(s.more);
}

// The first line break stands at 3, so the first whole line needs 4 bytes. A limit of 3 holds no
// whole line, yet the result is still Read, with empty text and more set.
TEST(ReadRegularFileStart, FirstLineLongerThanTheLimitGivesNothing) {
  ScratchFolder scratch;
  WriteFile(scratch / "f", "one\ntwo\n");
  const Start s = ReadStart(scratch / "f", 3);
  EXPECT_EQ(s.result, sim::StartRead::Read);
  EXPECT_EQ(s.text, "");
  EXPECT_TRUE(s.more);
}

TEST(ReadRegularFileStart, NothingThereIsMissing) {
  ScratchFolder scratch;
  EXPECT_EQ(ReadStart(scratch / "none", 100).result, sim::StartRead::Missing);
}

// Opening a FIFO for reading with no writer blocks, so this test finishing at all shows the file
// is turned away without that wait.
TEST(ReadRegularFileStart, RefusesAFifoWithoutWaitingOnIt) {
  ScratchFolder scratch;
  ASSERT_EQ(mkfifo((scratch / "fifo").c_str(), 0600), 0);
  const Start s = ReadStart(scratch / "fifo", 100);
  EXPECT_EQ(s.result, sim::StartRead::Refused);
  EXPECT_EQ(s.error, "not a regular file");
}

// The link leads to a character device and is refused. The text stays empty, so nothing of the
// endless device is read.
TEST(ReadRegularFileStart, RefusesALinkToADevice) {
  ScratchFolder scratch;
  fs::create_symlink("/dev/zero", scratch / "zero");
  const Start s = ReadStart(scratch / "zero", 100);
  EXPECT_EQ(s.result, sim::StartRead::Refused);
  EXPECT_EQ(s.error, "not a regular file");
  EXPECT_EQ(s.text, "");
}

TEST(ReadRegularFileStart, RefusesAFolder) {
  ScratchFolder scratch;
  fs::create_directories(scratch / "folder");
  EXPECT_EQ(ReadStart(scratch / "folder", 100).result, sim::StartRead::Refused);
}

}  // namespace
