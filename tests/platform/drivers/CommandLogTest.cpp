#include <gtest/gtest.h>

#include <fstream>
#include <thread>
#include <vector>

#include "TShell.h"
#include "TTempBoard.h"

namespace {

std::string Times(const std::string& line, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += line;
    return s;
}

}  // namespace

// A command repeated in a row is logged 10 times, then counted on one line
// under them; another command, or another writer's line, ends the run.
TEST(CommandLog, LongRunsOfOneCommandAreCounted) {
    TTempBoard board;
    for (int i = 0; i < 12; ++i) TShell::Sync();
    TShell::Run("mkdir -p /a");
    TShell::Sync();
    TShell::Sync();
    const std::string head = Times("sync\n", 10) + "(repeated 2 more times)\nmkdir -p /a\nsync\nsync\n";
    EXPECT_EQ(board.CommandLog(), head);

    std::ofstream(board.Path("/board/commands.log"), std::ios::app) << "other\n";
    for (int i = 0; i < 11; ++i) TShell::Sync();
    EXPECT_EQ(board.CommandLog(), head + "other\n" + Times("sync\n", 10) + "(repeated 1 more time)\n");
}

// The flushes of many replies from several threads: the log stays short and
// keeps the whole count.
TEST(CommandLog, ManyFlushesFromSeveralThreadsStayShort) {
    TTempBoard board;
    std::vector<std::thread> senders;
    for (int t = 0; t < 4; ++t) {
        senders.emplace_back([] {
            for (int i = 0; i < 500; ++i) TShell::Sync();
        });
    }
    for (auto& s : senders) s.join();
    EXPECT_EQ(board.CommandLog(), Times("sync\n", 10) + "(repeated 1990 more times)\n");
}
