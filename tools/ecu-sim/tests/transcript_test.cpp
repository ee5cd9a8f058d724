#include "transcript.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "temp_dir.h"

namespace ecusim {
namespace {

std::string contentsOf(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(TranscriptTest, FormatsOneLinePerByte) {
    EXPECT_EQ(transcriptLine(123456, Direction::Received, 0x01), "123456 rx 01\n");
    EXPECT_EQ(transcriptLine(0, Direction::Sent, 0xAB), "0 tx ab\n");
    EXPECT_EQ(transcriptLine(18446744073709551615ull, Direction::Sent, 0xFF), "18446744073709551615 tx ff\n");
}

TEST(TranscriptTest, FormatsANoteOnALineOfItsOwn) {
    EXPECT_EQ(transcriptNote(42, "keyword complement 75 ok"), "42 note keyword complement 75 ok\n");
}

TEST(TranscriptTest, EachLineIsInTheFileAsSoonAsItIsRecorded) {
    TempDir dir;
    ASSERT_TRUE(dir.made());
    Transcript transcript;
    ASSERT_EQ(transcript.open(dir.file("t.txt")), "");
    transcript.record(10, Direction::Received, 0x89);
    EXPECT_EQ(contentsOf(dir.file("t.txt")), "10 rx 89\n");
    transcript.record(25, Direction::Sent, 0x00);
    EXPECT_EQ(contentsOf(dir.file("t.txt")), "10 rx 89\n25 tx 00\n");
    transcript.note(30, "checked");
    EXPECT_EQ(contentsOf(dir.file("t.txt")), "10 rx 89\n25 tx 00\n30 note checked\n");
}

TEST(TranscriptTest, ReportsAFileThatCannotBeWritten) {
    TempDir dir;
    ASSERT_TRUE(dir.made());
    Transcript transcript;
    const std::string error = transcript.open(dir.file("missing/t.txt"));
    EXPECT_NE(error.find("missing/t.txt"), std::string::npos) << error;
    transcript.record(1, Direction::Sent, 1);  // no file: nothing happens
}

}  // namespace
}  // namespace ecusim
