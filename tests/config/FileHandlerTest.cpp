/*
 * Drives FileHandler against files on a temporary board: how an open mode is kept, how reads and
 * positions behave, and which paths Stat accepts. The calls take board paths such as /tmp/a.bin,
 * which the board maps below its own root.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "FileHandler.h"
#include "TTempBoard.h"

TEST(FileHandler, ModeIsKeptOnlyWhenValid) {
    TTempBoard board;
    board.WriteFile("/tmp/a.bin", "abc");
    board.WriteFile("/tmp/b.bin", "xyz");
    FileHandler f;
    // A new handler has no mode: "rt" is refused and the empty mode fails.
    EXPECT_FALSE(f.Open("/tmp/a.bin", "rt"));
    EXPECT_FALSE(f.IsValid());
    // The accepted mode stays with the handler, so the refused "rt" below falls back to it.
    ASSERT_TRUE(f.Open("/tmp/b.bin", "rb"));
    ASSERT_TRUE(f.Open("/tmp/a.bin", "rt"));  // opens with "rb"
    char c[3];
    ASSERT_TRUE(f.Read(c, 3, 1));
    EXPECT_EQ("abc", std::string(c, 3));
    EXPECT_TRUE(f.Close());
}

TEST(FileHandler, ReadsAllOrNothingAndReportsClosedState) {
    TTempBoard board;
    // One byte short of the 52 asked for below.
    board.WriteFile("/tmp/short.bin", std::string(51, 'x'));
    FileHandler f;
    EXPECT_EQ(-1, f.Tell());
    EXPECT_TRUE(f.Close());
    u8 buf[52];
    EXPECT_FALSE(f.Read(buf, 1, 1));
    ASSERT_TRUE(f.Open("/tmp/short.bin", "rb"));
    EXPECT_FALSE(f.Read(buf, 52, 1));
    EXPECT_TRUE(f.IsEndOfFile());
    // The failed read has used up the file.
    f.Rewind();
    EXPECT_TRUE(f.Read(buf, 51, 1));
    EXPECT_EQ(51, f.Tell());
    EXPECT_TRUE(f.Seek(10, SEEK_SET));
    EXPECT_EQ(10, f.Tell());
    EXPECT_GE(f.GetFileDescriptor(), 0);
    EXPECT_TRUE(f.Close());
    EXPECT_FALSE(f.IsOpen());
}

TEST(FileHandler, PathOperationsStayUnderTheBoardRoot) {
    TTempBoard board;
    board.WriteFile("/tmp/plain", "1");
    ASSERT_EQ(0, mkfifo(board.Path("/tmp/fifo").c_str(), 0600));
    EXPECT_TRUE(FileHandler::Stat("/tmp/plain"));
    EXPECT_TRUE(FileHandler::Stat("/tmp"));
    // Only regular files and directories count as present; a FIFO does not.
    EXPECT_FALSE(FileHandler::Stat("/tmp/fifo"));
    EXPECT_FALSE(FileHandler::Stat("/tmp/none"));
    EXPECT_TRUE(FileHandler::Mkdir("/tmp/d"));
    EXPECT_TRUE(FileHandler::Stat("/tmp/d"));
    FileHandler f;
    EXPECT_TRUE(f.Exists("/tmp/plain"));
    EXPECT_TRUE(FileHandler::Remove("/tmp/plain"));
    EXPECT_FALSE(f.Exists("/tmp/plain"));
    EXPECT_FALSE(f.IsValid());
}
