// A 20V log of several sessions, one appended after another: each read apart, its lines and any error
// counted in the whole file.
#include "viewer/log_sessions_20v.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const std::string kSession1 =
    "identification, \"4A0907311  2.2l R5/4V MOTR  D02\"\r\n"
    "group 1.1 (/min), group 1.2 (deg C)\r\n"
    "800, 80\r\n"
    "900, 81\r\n";
const std::string kSession2 =
    "identification, \"4A0907311  2.2l R5/4V MOTR  D03\"\r\n"
    "group 2.1 (%)\r\n"
    "12.5\r\n";

TEST(Log20vSessions, EachSessionIsReadApartWithItsOwnIdentificationAndValues) {
    const Log20vSessions read = readLog20vSessions(kSession1 + kSession2 + kSession1);
    ASSERT_FALSE(read.error) << read.error->message;
    ASSERT_EQ(read.sessions.size(), 3u);
    EXPECT_EQ(read.sessions[0].identification, "4A0907311  2.2l R5/4V MOTR  D02");
    EXPECT_EQ(read.sessions[1].identification, "4A0907311  2.2l R5/4V MOTR  D03");
    ASSERT_EQ(read.sessions[1].series.size(), 1u);
    EXPECT_EQ(read.sessions[1].series[0].name, "group 2.1");
    EXPECT_EQ(read.sessions[1].series[0].values, std::vector<float>{12.5f});
    // Lines of the file: the second session starts on line 5, the third on line 8.
    EXPECT_EQ(read.sessions[0].fileLines, (std::vector<std::size_t>{3, 4}));
    EXPECT_EQ(read.sessions[1].fileLines, (std::vector<std::size_t>{7}));
    EXPECT_EQ(read.sessions[2].fileLines, (std::vector<std::size_t>{10, 11}));
    EXPECT_FALSE(read.lastLineCut);
}

TEST(Log20vSessions, ALogOfOneSessionReadsAsTheReaderReadsIt) {
    const Log20vSessions read = readLog20vSessions(kSession1);
    const Log20vReading alone = readLog20v(kSession1);
    ASSERT_EQ(read.sessions.size(), 1u);
    EXPECT_EQ(read.sessions[0].fileLines, alone.fileLines);
    EXPECT_EQ(read.sessions[0].series.size(), alone.series.size());
}

TEST(Log20vSessions, OnlyTheLastSessionsLastLineCanBeCut) {
    const Log20vSessions read = readLog20vSessions(kSession2 + kSession1 + "1000");
    ASSERT_FALSE(read.error);
    EXPECT_TRUE(read.lastLineCut);
    EXPECT_EQ(read.sessions[0].fileLines, (std::vector<std::size_t>{3}));
    EXPECT_EQ(read.sessions[1].fileLines, (std::vector<std::size_t>{6, 7}));
}

TEST(Log20vSessions, AnErrorInALaterSessionNamesItsLineInTheFile) {
    const Log20vSessions read = readLog20vSessions(kSession1 + kSession2 + "hot\r\n" + kSession1);
    ASSERT_TRUE(read.error);
    EXPECT_EQ(read.error->line, 8u);
    EXPECT_EQ(read.error->column, 1u);
    EXPECT_TRUE(read.sessions.empty());
}

TEST(Log20vSessions, AnIdentificationLineOnlyStartsASessionInItsFirstColumn) {
    const Log20vSessions read = readLog20vSessions(kSession1 + "identification\r\n");
    ASSERT_TRUE(read.error);
    EXPECT_EQ(read.error->line, 5u);
}

}  // namespace
