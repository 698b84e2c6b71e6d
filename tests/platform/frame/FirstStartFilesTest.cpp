#include <gtest/gtest.h>
#include <signal.h>

#include <cstdio>
#include <string>

#include "TBuildTree.h"
#include "TProgramRun.h"
#include "TTempBoard.h"
#include "TWait.h"

namespace {

// FNV-1a, 64 bits: enough to tell any changed byte of a settings file.
unsigned long long Hash(const std::string& bytes) {
    unsigned long long h = 0xcbf29ce484222325ull;
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 0x100000001b3ull;
    }
    return h;
}

struct PinnedFile {
    const char* path;
    size_t size;
    unsigned long long hash;
};

// The files a first start on a new board writes, as the units in the field
// have them: a later reading of these files must find the same bytes.
const PinnedFile kFiles[] = {
    {"/media/zpk/log/PgmSettings.bin", 3072, 0xea61522475ac16b7ull},
    {"/media/zpk/log/GenSettingsPri.bin", 425, 0xca5acdb510719b7bull},
    {"/media/zpk/log/GenSettingsSec.bin", 425, 0xca5acdb510719b7bull},
    {"/media/zpk/log/MfgSettingsPri.bin", 52, 0x6b35dfbb0fc4684aull},
};

std::string Describe(const TTempBoard& board) {
    std::string out;
    for (const auto& f : kFiles) {
        const std::string bytes = board.ReadFile(f.path);
        char line[160];
        std::snprintf(line, sizeof line, "%s: %zu bytes, hash 0x%016llx\n", f.path, bytes.size(), Hash(bytes));
        out += line;
    }
    return out;
}

bool AllPinned(const TTempBoard& board) {
    for (const auto& f : kFiles) {
        const std::string bytes = board.ReadFile(f.path);
        if (bytes.size() != f.size || Hash(bytes) != f.hash) return false;
    }
    return true;
}

}  // namespace

TEST(FirstStart, WritesTheDefaultSettingsFilesByteForByte) {
    TTempBoard board;
    TProgramRun run(TBuildTree::Program("zpk"), {}, board.Root());
    // The idle object writes the files some time after start-up: wait for
    // the bytes themselves, a file caught half written simply does not match.
    const bool pinned = TWait::Until([&] { return AllPinned(board); });
    run.Signal(SIGINT);
    EXPECT_TRUE(run.Wait(20000));
    EXPECT_TRUE(pinned) << Describe(board) << run.Output();
}
