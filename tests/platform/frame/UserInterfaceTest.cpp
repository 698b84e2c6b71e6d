#include <gtest/gtest.h>
#include <signal.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "TBuildTree.h"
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

    // The main menu's grid of 8 icons (2 columns, cells 118 x 66 from
    // (1, 26), 119 and 67 apart): the cell drawn with the most pixels other
    // than white holds the selection picture.
    int SelectedIcon() {
        if (!Load()) return -1;
        int best = -1;
        long bestCount = -1;
        for (int i = 0; i < 8; ++i) {
            const int x0 = 1 + (i % 2) * 119, y0 = 26 + (i / 2) * 67;
            long n = 0;
            for (int y = y0; y < y0 + 66; ++y)
                for (int x = x0; x < x0 + 118; ++x) n += Px(x, y) != 0xFFFF;
            if (n > bestCount) {
                bestCount = n;
                best = i;
            }
        }
        return best;
    }
    // The selection box (colour 108) at the left of the list row that
    // starts at y.
    bool RowSelected(int y) { return Load() && Px(4, y + 12) == 0x0339; }
    // The pixels of the right half of the list row that starts at y: its
    // value.
    std::vector<uint16_t> RowValue(int y) {
        std::vector<uint16_t> px;
        if (!Load()) return px;
        for (int j = y + 2; j < y + 23; ++j)
            for (int x = 120; x < 232; ++x) px.push_back(Px(x, j));
        return px;
    }
    // An edit window (background colour 112) is on the screen.
    bool EditWindow() { return Load() && Px(2, 30) == 0xCF5F && PromptBar(); }
    // The error line of a numeric edit window holds text.
    bool ErrorShown() {
        if (!EditWindow()) return false;
        for (int y = 92; y < 109; ++y)
            for (int x = 0; x < 240; ++x)
                if (Px(x, y) != 0xCF5F) return true;
        return false;
    }

    const std::string& Bytes() const { return m_bytes; }
    // The pixels of a rectangle of the screen.
    std::vector<uint16_t> Area(int left, int top, int right, int bottom) {
        std::vector<uint16_t> px;
        if (!Load()) return px;
        for (int y = top; y <= bottom; ++y)
            for (int x = left; x <= right; ++x) px.push_back(Px(x, y));
        return px;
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
    TProgramRun t(TBuildTree::Program("zpk-board"), args, board.Root() + "-tool");
    int status = -1;
    EXPECT_TRUE(t.Wait(20000, &status));
    return status;
}

// Pictures of each step of a board check, kept beside the test's output.
class TPictures {
public:
    TPictures(const TTempBoard& board, const std::string& name)
        : m_board(board), m_dir(TBuildTree::Path(ZPK_PICTURES_DIR) + "/" + name) {
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
        std::filesystem::create_directories(m_dir, ec);
    }
    void Take(const std::string& step) {
        char n[16];
        std::snprintf(n, sizeof(n), "%02d-", ++m_count);
        EXPECT_EQ(Tool(m_board, {"fb", m_board.Root(), m_dir + "/" + n + step + ".png"}), 0);
    }

private:
    const TTempBoard& m_board;
    std::string m_dir;
    int m_count = 0;
};

// Taps through the board tool, each waited for until the screen changed:
// presses of a key still queued in the program fold into one. For keys
// within one window (a change of window draws more than one picture).
void Taps(const TTempBoard& board, TLcd& lcd, std::initializer_list<const char*> keys) {
    for (const char* k : keys) {
        ASSERT_TRUE(lcd.Load());
        const std::string before = lcd.Bytes();
        EXPECT_EQ(Tool(board, {"key", board.Root(), "tap", k}), 0) << k;
        ASSERT_TRUE(TWait::Until([&] {
            if (!lcd.Load() || lcd.Bytes() == before) return false;
            const std::string now = lcd.Bytes();
            return lcd.Load() && lcd.Bytes() == now;
        })) << k;
    }
}

// From the first icon to Diagnostics (icon 6) and its "Internal I/O" row
// (row 4), armed on the board to open the stand-in list: the right soft key
// then opens it.
void ToStandInRow(const TTempBoard& board, TLcd& lcd) {
    board.WriteFile("/board/faults", "stand-in:918\n");
    for (int icon : {2, 4, 6}) {
        EXPECT_EQ(Tool(board, {"key", board.Root(), "press", "down"}), 0);
        ASSERT_TRUE(TWait::Until([&] { return lcd.SelectedIcon() == icon; })) << icon;
        EXPECT_EQ(Tool(board, {"key", board.Root(), "release", "down"}), 0);
    }
    const std::vector<uint16_t> title = lcd.Area(0, 0, 239, 24);
    EXPECT_EQ(Tool(board, {"key", board.Root(), "tap", "right-soft"}), 0);
    ASSERT_TRUE(TWait::Until([&] { return lcd.RowSelected(25) && lcd.Area(0, 0, 239, 24) != title; }));
    for (int r = 1; r <= 4; ++r) {
        EXPECT_EQ(Tool(board, {"key", board.Root(), "press", "down"}), 0);
        ASSERT_TRUE(TWait::Until([&] { return lcd.RowSelected(25 + 25 * r); })) << r;
        EXPECT_EQ(Tool(board, {"key", board.Root(), "release", "down"}), 0);
    }
}

}  // namespace

// The screen's text model the program writes with --screen-model.
std::string ScreenModel(const TTempBoard& board) { return board.ReadFile("/board/screen.txt"); }

bool Shows(const TTempBoard& board, const std::string& line) {
    return ScreenModel(board).find(line) != std::string::npos;
}

TEST(UserInterface, MenuStatusBeepAndRebootOnTheBoard) {
    TTempBoard board;
    TProgramRun run(TBuildTree::Program("zpk-board"), {"run", board.Root(), "--screen-model"}, board.Root());
    TLcd lcd(board.Root());
    // The main menu: the clock line on top, the prompt bar below.
    ASSERT_TRUE(TWait::Until([&] { return lcd.PromptBar() && lcd.TitleRightHasText(); })) << run.Output();
    ASSERT_TRUE(TWait::Until([&] { return Shows(board, "screen icon-menu-window"); })) << ScreenModel(board);
    // The main menu has no left soft key: it is refused with one beep.
    const size_t beeps = Beeps(board);
    EXPECT_EQ(Tool(board, {"key", board.Root(), "tap", "left-soft"}), 0);
    ASSERT_TRUE(TWait::Until([&] { return Beeps(board) == beeps + 1; }));
    EXPECT_EQ(Tool(board, {"key", board.Root(), "tap", "status"}), 0);
    ASSERT_TRUE(TWait::Until([&] { return Shows(board, "row tag=21"); })) << ScreenModel(board);
    EXPECT_EQ(Tool(board, {"key", board.Root(), "tap", "menu"}), 0);
    ASSERT_TRUE(TWait::Until([&] { return Shows(board, "screen icon-menu-window"); })) << ScreenModel(board);
    EXPECT_EQ(Beeps(board), beeps + 1);
    // An orderly reboot: the program and its menu come back.
    EXPECT_EQ(Tool(board, {"key", board.Root(), "tap", "status"}), 0);
    ASSERT_TRUE(TWait::Until([&] { return Shows(board, "row tag=21"); })) << ScreenModel(board);
    EXPECT_EQ(Tool(board, {"reboot", board.Root()}), 0);
    ASSERT_TRUE(TWait::Until([&] { return run.Output().find("zpk-board: reboot") != std::string::npos; }, 30000));
    ASSERT_TRUE(TWait::Until([&] { return Shows(board, "screen icon-menu-window"); }, 30000)) << run.Output();
    EXPECT_TRUE(lcd.PromptBar() && lcd.TitleRightHasText());
    run.Signal(SIGINT);
    EXPECT_TRUE(run.Wait(20000));
}

TEST(UserInterface, IconGridAndStandInListOnTheBoard) {
    TTempBoard board;
    TProgramRun run(TBuildTree::Program("zpk-board"), {"run", board.Root()}, board.Root());
    TLcd lcd(board.Root());
    ASSERT_TRUE(TWait::Until([&] { return lcd.PromptBar() && lcd.SelectedIcon() == 0; })) << run.Output();
    const std::string png = board.Root() + "/grid.png";
    EXPECT_EQ(Tool(board, {"fb", board.Root(), png}), 0);
    std::ifstream in(png, std::ios::binary);
    char magic[4] = {};
    in.read(magic, 4);
    EXPECT_EQ(std::string(magic + 1, 3), "PNG");
    // Press and release: a tap still held (80 ms) would swallow the next.
    // To a row that opens a stand-in yet.
    ToStandInRow(board, lcd);
    // The stand-in list: row 0 selected, the disabled row 1 skipped.
    EXPECT_EQ(Tool(board, {"key", board.Root(), "tap", "right-soft"}), 0);
    ASSERT_TRUE(TWait::Until([&] { return lcd.RowSelected(25) && !lcd.TitleRightHasText(); }));
    EXPECT_EQ(Tool(board, {"key", board.Root(), "press", "down"}), 0);
    ASSERT_TRUE(TWait::Until([&] { return lcd.RowSelected(75) && !lcd.RowSelected(25); }));
    EXPECT_EQ(Tool(board, {"key", board.Root(), "release", "down"}), 0);
    EXPECT_FALSE(lcd.RowSelected(50));
    EXPECT_EQ(Tool(board, {"key", board.Root(), "tap", "left-soft"}), 0);
    // Back on Diagnostics, its row 4 as it was left.
    ASSERT_TRUE(TWait::Until([&] { return lcd.RowSelected(125) && !lcd.RowSelected(75); }));
    run.Signal(SIGINT);
    EXPECT_TRUE(run.Wait(20000));
}

// The stand-in list's "Numeric" row: the sign turned to minus makes 12.50
// into -12.50, below the minimum -10.00, which the right soft key refuses;
// -2.50 is accepted and shown in the row. 1300.01 shows the error, the right
// key is refused and Back leaves the row as it was.
TEST(UserInterface, NumericRowAcceptsOnlyValuesInRangeOnTheBoard) {
    TTempBoard board;
    TProgramRun run(TBuildTree::Program("zpk-board"), {"run", board.Root()}, board.Root());
    TLcd lcd(board.Root());
    TPictures pictures(board, "NumericRow");
    ASSERT_TRUE(TWait::Until([&] { return lcd.PromptBar() && lcd.SelectedIcon() == 0; })) << run.Output();
    // Diagnostics' "Internal I/O" opens the stand-in list. Keys pressed between two
    // windows go nowhere: the list first.
    ToStandInRow(board, lcd);
    EXPECT_EQ(Tool(board, {"key", board.Root(), "tap", "right-soft"}), 0);
    ASSERT_TRUE(TWait::Until([&] { return lcd.RowSelected(25); }));
    Taps(board, lcd, {"down"});
    ASSERT_TRUE(TWait::Until([&] { return lcd.RowSelected(75); }));
    const std::vector<uint16_t> start = lcd.RowValue(75);
    pictures.Take("row-12.50");

    Taps(board, lcd, {"right-soft"});
    ASSERT_TRUE(TWait::Until([&] { return lcd.EditWindow(); }));
    pictures.Take("editor-12.50");
    Taps(board, lcd, {"up", "right-soft"});
    ASSERT_TRUE(TWait::Until([&] { return lcd.ErrorShown(); }));
    pictures.Take("minus-12.50-refused");
    Taps(board, lcd, {"right", "right", "right", "down", "right-soft"});
    ASSERT_TRUE(TWait::Until([&] { return lcd.RowSelected(75); }));
    const std::vector<uint16_t> accepted = lcd.RowValue(75);
    EXPECT_NE(accepted, start);
    pictures.Take("row-minus-2.50");

    Taps(board, lcd, {"right-soft"});
    ASSERT_TRUE(TWait::Until([&] { return lcd.EditWindow(); }));
    // -0002.50 -> +1300.01, field by field.
    Taps(board, lcd, {"up", "right", "up", "right", "up", "up", "up", "right", "right", "down", "down", "right", "up", "up",
                 "up", "up", "up", "right", "up"});
    pictures.Take("editor-1300.01");
    Taps(board, lcd, {"right-soft"});
    ASSERT_TRUE(TWait::Until([&] { return lcd.ErrorShown(); }));
    pictures.Take("1300.01-refused");
    Taps(board, lcd, {"left-soft"});
    ASSERT_TRUE(TWait::Until([&] { return lcd.RowSelected(75); }));
    EXPECT_EQ(lcd.RowValue(75), accepted);
    pictures.Take("row-kept");
    run.Signal(SIGINT);
    EXPECT_TRUE(run.Wait(20000));
}

namespace {

// From Diagnostics' "Internal I/O" to the stand-in list's row (rows 25 pixels high, row 1
// disabled), then opens it: done when another title is drawn over a prompt
// bar (keys pressed between two windows go nowhere).
void OpenRow(const TTempBoard& board, TLcd& lcd, int row) {
    ToStandInRow(board, lcd);
    EXPECT_EQ(Tool(board, {"key", board.Root(), "tap", "right-soft"}), 0);
    ASSERT_TRUE(TWait::Until([&] { return lcd.RowSelected(25); }));
    for (int r = 2; r <= row; ++r) {
        EXPECT_EQ(Tool(board, {"key", board.Root(), "tap", "down"}), 0);
        ASSERT_TRUE(TWait::Until([&] { return lcd.RowSelected(25 + 25 * r); })) << r;
    }
    const std::vector<uint16_t> title = lcd.Area(0, 0, 239, 24);
    EXPECT_EQ(Tool(board, {"key", board.Root(), "tap", "right-soft"}), 0);
    ASSERT_TRUE(TWait::Until([&] { return lcd.PromptBar() && lcd.Area(0, 0, 239, 24) != title; }));
}

// A sysfs number as the board keeps it; a file caught while it is rewritten
// reads as none.
uint64_t ReadNumber(const TTempBoard& board, const char* path) {
    const std::string s = board.ReadFile(path);
    if (s.empty() || s[0] < '0' || s[0] > '9') return UINT64_MAX;
    return std::stoull(s);
}

// An area of the screen once it changed from before and two loads agree (a
// load may catch the program copying a picture).
bool AreaChanged(TLcd& lcd, const std::vector<uint16_t>& before, int l, int t, int r, int b) {
    return TWait::Until([&] {
        const std::vector<uint16_t> now = lcd.Area(l, t, r, b);
        return now != before && lcd.Area(l, t, r, b) == now;
    });
}

}  // namespace

// The keypad test names each tap (the name's picture is that key's), stays
// for a first left soft key and leaves at a second one in a row.
TEST(UserInterface, KeypadTestNamesEachTapOnTheBoard) {
    TTempBoard board;
    TProgramRun run(TBuildTree::Program("zpk-board"), {"run", board.Root(), "--screen-model"}, board.Root());
    TLcd lcd(board.Root());
    TPictures pictures(board, "KeypadTest");
    ASSERT_TRUE(TWait::Until([&] { return lcd.PromptBar() && lcd.SelectedIcon() == 0; })) << run.Output();
    OpenRow(board, lcd, 6);
    // The test's own picture: no name yet, the exit line drawn.
    const std::vector<uint16_t> none(240 * 21, 0xFFFF);
    ASSERT_TRUE(TWait::Until([&] {
        return lcd.PromptBar() && lcd.Area(0, 120, 239, 140) == none &&
               lcd.Area(0, 226, 239, 251) != std::vector<uint16_t>(240 * 26, 0xFFFF);
    }));
    std::vector<std::vector<uint16_t>> names;
    // The screen model names each key as the screen does.
    const struct {
        const char* key;
        const char* name;
    } kTaps[] = {{"left-soft", "Left Soft Key"}, {"up", "Up Arrow"},       {"left-soft", "Left Soft Key"},
                 {"status", "Status"},          {"down", "Down Arrow"},   {"menu", "Menu"},
                 {"left", "Left Arrow"},        {"right", "Right Arrow"}, {"right-soft", "Right Soft Key"}};
    for (const auto& tap : kTaps) {
        const char* k = tap.key;
        const std::vector<uint16_t> before = lcd.Area(0, 120, 239, 140);
        EXPECT_EQ(Tool(board, {"key", board.Root(), "tap", k}), 0);
        ASSERT_TRUE(AreaChanged(lcd, before, 0, 120, 239, 140)) << k;
        const std::string line = std::string("heading \"Key Pressed: ") + tap.name;
        EXPECT_TRUE(TWait::Until([&] { return Shows(board, line); })) << line << "\n" << ScreenModel(board);
        names.push_back(lcd.Area(0, 120, 239, 140));
        pictures.Take(k);
        EXPECT_NE(names.back(), none) << k << run.Output();
        EXPECT_FALSE(lcd.RowSelected(175)) << k;
    }
    EXPECT_EQ(names[0], names[2]) << run.Output();  // left soft, named again after up
    for (size_t i = 1; i < names.size(); ++i) {
        for (size_t j = 0; j < i; ++j) {
            if (i != 2 || j != 0) {
                EXPECT_NE(names[i], names[j]) << i << " " << j;
            }
        }
    }
    const std::vector<uint16_t> last = lcd.Area(0, 120, 239, 140);
    EXPECT_EQ(Tool(board, {"key", board.Root(), "tap", "left-soft"}), 0);
    ASSERT_TRUE(AreaChanged(lcd, last, 0, 120, 239, 140));
    EXPECT_EQ(Tool(board, {"key", board.Root(), "tap", "left-soft"}), 0);
    ASSERT_TRUE(TWait::Until([&] { return lcd.RowSelected(175); }));
    run.Signal(SIGINT);
    EXPECT_TRUE(run.Wait(20000));
}

// The brightness editor from 50 %: two lefts and OK store 30 %, which the
// backlight's duty file shows at once.
TEST(UserInterface, BrightnessThirtyLightsTheBacklightOnTheBoard) {
    TTempBoard board;
    TProgramRun run(TBuildTree::Program("zpk-board"), {"run", board.Root()}, board.Root());
    TLcd lcd(board.Root());
    TPictures pictures(board, "Brightness");
    ASSERT_TRUE(TWait::Until([&] { return lcd.PromptBar() && lcd.SelectedIcon() == 0; })) << run.Output();
    const char* duty = "/sys/class/pwm/pwmchip0/pwm0/duty_cycle";
    const uint64_t period = ReadNumber(board, "/sys/class/pwm/pwmchip0/pwm0/period");
    ASSERT_NE(period, UINT64_MAX);
    ASSERT_TRUE(TWait::Until([&] { return ReadNumber(board, duty) == period * 50 / 100; }));
    OpenRow(board, lcd, 8);
    ASSERT_TRUE(TWait::Until([&] { return lcd.EditWindow(); }));
    pictures.Take("editor-50");
    for (int i = 0; i < 2; ++i) {
        const std::vector<uint16_t> before = lcd.Area(0, 181, 239, 206);  // the level in %
        EXPECT_EQ(Tool(board, {"key", board.Root(), "tap", "left"}), 0);
        ASSERT_TRUE(AreaChanged(lcd, before, 0, 181, 239, 206));
    }
    pictures.Take("editor-30");
    uint64_t now = UINT64_MAX;
    EXPECT_TRUE(TWait::Until([&] { return (now = ReadNumber(board, duty)) != UINT64_MAX; }));
    EXPECT_EQ(now, period * 50 / 100);  // not before OK
    EXPECT_EQ(Tool(board, {"key", board.Root(), "tap", "right-soft"}), 0);
    ASSERT_TRUE(TWait::Until([&] { return lcd.RowSelected(225); }));
    ASSERT_TRUE(TWait::Until([&] { return ReadNumber(board, duty) == period * 30 / 100; }))
        << ReadNumber(board, duty);
    pictures.Take("row-30");
    run.Signal(SIGINT);
    EXPECT_TRUE(run.Wait(20000));
}
