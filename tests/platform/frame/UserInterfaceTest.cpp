#include <gtest/gtest.h>
#include <signal.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "TProgramRun.h"
#include "TTempBoard.h"
#include "TWait.h"

namespace {

// The LCD as the board keeps it: 240 x 320 RGB565, little-endian.
class TLcd {
public:
    explicit TLcd(const std::string& root) : m_path(root + "/board/lcd.fb") {}
    bool Load() {
        std::ifstream in(m_path, std::ios::binary);
        m_bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        return m_bytes.size() >= 240 * 320 * 2;
    }
    uint16_t Px(int x, int y) const {
        const size_t i = (static_cast<size_t>(y) * 240 + x) * 2;
        return static_cast<uint16_t>(static_cast<uint8_t>(m_bytes[i]) | (static_cast<uint8_t>(m_bytes[i + 1]) << 8));
    }
    // The prompt bar of a base window is on the screen.
    bool PromptBar() { return Load() && Px(5, 300) == 0x1988 && Px(101, 300) == 0xFFFF && Px(138, 300) == 0xFFFF; }
    // The right part of the title bar: text (the clock line's time and
    // supply) or only the bar's rows (a short title).
    bool TitleRightHasText() {
        if (!Load()) return false;
        for (int y = 2; y < 23; ++y)
            for (int x = 150; x < 236; ++x)
                if (Px(x, y) != Px(149, y)) return true;
        return false;
    }

private:
    std::string m_path;
    std::string m_bytes;
};

size_t Beeps(const TTempBoard& board) {
    std::istringstream in(board.ReadFile("/board/beeper.log"));
    size_t n = 0;
    for (std::string l; std::getline(in, l);) n += !l.empty() && l.back() == '1';
    return n;
}

int Tool(const TTempBoard& board, const std::vector<std::string>& args) {
    TProgramRun t(ZPK_BOARD_BIN, args, board.Root() + "-tool");
    int status = -1;
    EXPECT_TRUE(t.Wait(20000, &status));
    return status;
}

}  // namespace

TEST(UserInterface, MenuStatusBeepAndRebootOnTheBoard) {
    TTempBoard board;
    TProgramRun run(ZPK_BOARD_BIN, {"run", board.Root()}, board.Root());
    TLcd lcd(board.Root());
    // The main menu: the clock line on top, the prompt bar below.
    ASSERT_TRUE(TWait::Until([&] { return lcd.PromptBar() && lcd.TitleRightHasText(); })) << run.Output();
    EXPECT_EQ(Tool(board, {"key", board.Root(), "tap", "status"}), 0);
    ASSERT_TRUE(TWait::Until([&] { return lcd.PromptBar() && !lcd.TitleRightHasText(); }));
    // The stand-in has no soft keys: the left one is refused with one beep.
    const size_t beeps = Beeps(board);
    EXPECT_EQ(Tool(board, {"key", board.Root(), "tap", "left-soft"}), 0);
    ASSERT_TRUE(TWait::Until([&] { return Beeps(board) == beeps + 1; }));
    EXPECT_EQ(Tool(board, {"key", board.Root(), "tap", "menu"}), 0);
    ASSERT_TRUE(TWait::Until([&] { return lcd.TitleRightHasText(); }));
    EXPECT_EQ(Beeps(board), beeps + 1);
    // An orderly reboot: the program and its menu come back.
    EXPECT_EQ(Tool(board, {"key", board.Root(), "tap", "status"}), 0);
    ASSERT_TRUE(TWait::Until([&] { return !lcd.TitleRightHasText(); }));
    EXPECT_EQ(Tool(board, {"reboot", board.Root()}), 0);
    ASSERT_TRUE(TWait::Until([&] { return run.Output().find("zpk-board: reboot") != std::string::npos; }, 30000));
    ASSERT_TRUE(TWait::Until([&] { return lcd.PromptBar() && lcd.TitleRightHasText(); }, 30000)) << run.Output();
    run.Signal(SIGINT);
    EXPECT_TRUE(run.Wait(20000));
}
