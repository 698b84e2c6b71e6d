/*
 * Drives the LCD driver against a temporary board directory whose files take the place of the
 * frame buffer and the PWM backlight controls. The fixture starts the driver with delays switched
 * off and a cleared screen; the tests then draw and read the result back through GetPixel,
 * CaptureScreen or the file itself. Rejected arguments show up as entries in TAssertRecorder,
 * which is shared, so a test clears it just before it provokes one. Colour packing, rectangle
 * arithmetic and run-length decoding are checked without a driver.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "TAssertRecorder.h"
#include "TLcdDriver.h"
#include "TRunLenDecoder.h"
#include "TTempBoard.h"
#include "TTimer.h"

namespace {

void NoDelay(u64) {}

class LcdTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetDelayHook(&NoDelay);
        TAssertRecorder::Clear();
        ASSERT_TRUE(m_lcd.Init(nullptr));
        // The argument is not a colour but the flag that the last test sets to 1 while it holds
        // the lock. Cleared pixels read 0, the background the counts below rely on.
        m_lcd.ClearScreen(0);
    }
    void TearDown() override {
        m_lcd.DeInit(1);
        SetDelayHook(nullptr);
    }
    std::string Pwm(const char* name) const {
        std::string s = m_board.ReadFile(std::string("/sys/class/pwm/pwmchip0/pwm0/") + name);
        while (!s.empty() && s.back() == '\n') s.pop_back();
        return s;
    }
    std::string Duty() const { return Pwm("duty_cycle"); }
    // Scans the whole screen, so a total also catches stray pixels that spot checks would miss.
    int CountColour(u16 c) const {
        int n = 0;
        for (s16 y = 0; y < TLcdDriver::kHeight; ++y)
            for (s16 x = 0; x < TLcdDriver::kWidth; ++x) n += m_lcd.GetPixel(x, y) == c;
        return n;
    }

    // Declared before the driver, so the directory exists before the driver is built and outlives
    // it.
    TTempBoard m_board;
    TLcdDriver m_lcd;
};

TEST(LcdColour, PacksRgb565) {
    struct Case {
        u8 r, g, b;
        u16 want;
    } const cases[] = {{255, 255, 255, 0xFFFF}, {255, 0, 0, 0xF800}, {0, 255, 255, 0x07FF}, {7, 3, 7, 0}, {0, 4, 8, 0x0021}};
    // The low 3, 2 and 3 bits are dropped: (7, 3, 7) packs to 0, while (0, 4, 8) gives green 1 <<
    // 5 plus blue 1, 0x0021.
    for (const Case& c : cases) EXPECT_EQ(TLcdDriver::Color(c.r, c.g, c.b), c.want) << int(c.r) << "," << int(c.g);
}

TEST(LcdRect, Geometry) {
    TRect r(0, 0, 9, 9);
    // Edges are inclusive, so 0 to 9 is 10 wide, and a width of 4 puts the right edge at 3.
    EXPECT_EQ(r.Width(), 10);
    r.Width(4);
    EXPECT_EQ(r.Right(), 3);
    TRect a(0, 0, 9, 9);
    a &= TRect(5, 5, 20, 20);
    EXPECT_EQ(a.Left(), 5);
    EXPECT_EQ(a.Top(), 5);
    EXPECT_EQ(a.Right(), 9);
    EXPECT_EQ(a.Bottom(), 9);
    TRect u(2, 3, 4, 5);
    u |= TRect(-1, 4, 3, 9);
    EXPECT_EQ(u.Left(), -1);
    EXPECT_EQ(u.Top(), 3);
    EXPECT_EQ(u.Right(), 4);
    EXPECT_EQ(u.Bottom(), 9);
    // Moving keeps the size: rows 3 to 9 are 7 high, so a top of 20 gives a bottom of 26.
    u.Position(10, 20);
    EXPECT_EQ(u.Left(), 10);
    EXPECT_EQ(u.Bottom(), 26);
    EXPECT_FALSE(TRect(5, 0, 4, 0).Visible());
}

TEST(LcdRunLength, ReadsAndSeeksWithoutReadingPastTheLastRun) {
    // A repeat run of 4, a literal run of 2, then a guard word that a decoder
    // reading ahead would take as a header.
    const u16 stream[] = {0x0003, 0x1234, 0x8001, 0x0001, 0x0002, 0xDEAD};
    // A header holds the run length minus one, and its top bit marks a literal run: 0x0003 repeats
    // one value 4 times, 0x8001 is followed by 2 values.
    TRunLenDecoder d(stream);
    std::vector<u16> got;
    for (int i = 0; i < 6; ++i) got.push_back(d.Read());
    EXPECT_EQ(got, (std::vector<u16>{0x1234, 0x1234, 0x1234, 0x1234, 0x0001, 0x0002}));
    TRunLenDecoder after(stream);
    for (int i = 0; i < 6; ++i) after.Read();
    EXPECT_FALSE(d != after);

    struct Seek {
        unsigned long n;
        u16 want;
    } const seeks[] = {{0, 0x1234}, {3, 0x1234}, {4, 0x0001}, {5, 0x0002}};
    for (const Seek& s : seeks) {
        // Positions count from the start of the stream, not from the last read: the decoder has
        // already read six values when it goes back to 0.
        d.Seek(s.n);
        EXPECT_EQ(d.Read(), s.want) << s.n;
    }
    TAssertRecorder::Clear();
    TRunLenDecoder bad(nullptr);
    EXPECT_TRUE(TAssertRecorder::Has("'TRunLenDecoder'"));
}

TEST_F(LcdTest, HostFrameBufferAndBacklight) {
    struct stat st;
    ASSERT_EQ(stat((m_board.Root() + "/board/lcd.fb").c_str(), &st), 0);
    EXPECT_EQ(st.st_size, 240 * 320 * 2);
    EXPECT_EQ(Pwm("polarity"), "inversed");
    EXPECT_EQ(Duty(), "500000");  // 50 % of 1 ms
    m_lcd.SetBkltLevel(TLcdDriver::BKLT_10);
    EXPECT_EQ(Duty(), "100000");
    m_lcd.DisableBacklight();
    EXPECT_EQ(Duty(), "0");
    // Enabling brings back the level set last, 10 %, not the 50 % that was there after Init.
    m_lcd.EnableBacklight();
    EXPECT_EQ(Duty(), "100000");

    // What is drawn is in the file: the board tool reads the screen there.
    m_lcd.SetPixel(1, 0, 0xABCD);
    // Pixel (1, 0) starts at byte 2, low byte first.
    EXPECT_EQ(m_board.ReadFile("/board/lcd.fb").substr(2, 2), std::string("\xCD\xAB", 2));
    EXPECT_EQ(TAssertRecorder::Count(), 0u);
}

TEST_F(LcdTest, PixelsRectanglesAndClipping) {
    m_lcd.SetPixel(240, 0, 0xFFFF);
    m_lcd.SetPixel(-1, 5, 0xFFFF);
    // The count covers the whole screen because an unchecked write at x = 240 would land on (0, 1)
    // in a row-by-row buffer, and x = -1 on the end of the row above.
    EXPECT_EQ(CountColour(0xFFFF), 0);
    EXPECT_EQ(m_lcd.GetPixel(0, 320), 0);

    m_lcd.RectFill(-10, -10, 5, 5, 0x1111);
    // Both corners belong to the rectangle, so clipping leaves 0 to 5 each way: 6 x 6 = 36.
    EXPECT_EQ(CountColour(0x1111), 36);
    EXPECT_EQ(m_lcd.GetPixel(5, 5), 0x1111);
    EXPECT_EQ(m_lcd.GetPixel(6, 5), 0);
    m_lcd.RectFill(TRect(230, 310, 400, 400), 0x2222);
    EXPECT_EQ(CountColour(0x2222), 10 * 10);
    m_lcd.RectFill(TRect(50, 50, 40, 60), 0x3333);  // empty
    EXPECT_EQ(CountColour(0x3333), 0);

    m_lcd.ClearScreen(0);
    m_lcd.DrawBox(0, 0, 10, 5, 0x4444);
    // The outline runs through (10, 5): two rows of 11 pixels and two columns of 4 between them,
    // 30 in all.
    EXPECT_EQ(CountColour(0x4444), 2 * 11 + 2 * 4);
    EXPECT_EQ(m_lcd.GetPixel(10, 5), 0x4444);
    EXPECT_EQ(m_lcd.GetPixel(11, 5), 0);
    TAssertRecorder::Clear();
    m_lcd.DrawBox(0, 0, 0, 5, 0x4444);
    m_lcd.DrawBox(240, 0, 3, 5, 0x4444);
    EXPECT_EQ(TAssertRecorder::Count(), 2u);
}

TEST_F(LcdTest, LinesRoundToTheNearestPixel) {
    struct Case {
        s16 x1, y1, x2, y2;
        std::vector<std::pair<s16, s16>> pixels;
    } const cases[] = {
        {0, 0, 4, 2, {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}}},  // halves away from zero
        {4, 2, 0, 0, {{4, 2}, {3, 1}, {2, 1}, {1, 0}, {0, 0}}},
        {10, 10, 10, 13, {{10, 10}, {10, 11}, {10, 12}, {10, 13}}},
        {5, 0, 3, 4, {{5, 0}, {4, 1}, {4, 2}, {3, 3}, {3, 4}}},
        {7, 7, 7, 7, {{7, 7}}},
    };
    // Rounding applies to the offset from the start point, so direction matters: from (0, 0) the
    // pixel at x = 1 is 0.5 up and becomes y = 1, but from (4, 2) it is 1.5 down, rounds to 2 and
    // becomes y = 0.
    for (const Case& c : cases) {
        m_lcd.ClearScreen(0);
        m_lcd.Line(c.x1, c.y1, c.x2, c.y2, 0x5555);
        // With the right total and each listed pixel lit, no other pixel can be.
        EXPECT_EQ(CountColour(0x5555), static_cast<int>(c.pixels.size())) << c.x1 << "," << c.y1;
        for (const auto& p : c.pixels) EXPECT_EQ(m_lcd.GetPixel(p.first, p.second), 0x5555) << p.first << "," << p.second;
    }
}

TEST_F(LcdTest, CaptureIsBottomUp) {
    m_lcd.SetPixel(0, 0, 0x0101);
    m_lcd.SetPixel(0, 319, 0x0202);
    m_lcd.SetPixel(239, 0, 0x0303);
    // Filled with a value not drawn here, so the 0 expected in out[1] must have been copied.
    // Screen row y lands at (319 - y) * 240.
    std::vector<u16> out(240 * 320, 0xFFFF);
    m_lcd.CaptureScreen(out.data());
    EXPECT_EQ(out[319 * 240], 0x0101);
    EXPECT_EQ(out[0], 0x0202);
    EXPECT_EQ(out[319 * 240 + 239], 0x0303);
    EXPECT_EQ(out[1], 0);
    TAssertRecorder::Clear();
    m_lcd.CaptureScreen(nullptr);
    EXPECT_TRUE(TAssertRecorder::Has("'TLcdDriver'"));
}

TEST_F(LcdTest, BitmapsRawAndRunLengthClipAlike) {
    // A 5 x 3 bitmap, pixel value = 100 + index, raw and run-length coded
    // (one literal run of 7, one repeat run standing in for 8 equal pixels
    // would not match, so literal runs of 7 and 8).
    std::vector<u16> raw = {5, 3, 0};
    // The third word selects the coding, 0 for raw and 1 for run-length. The first run ends inside
    // the second row, so runs do not line up with rows.
    std::vector<u16> rle = {5, 3, 1, 0x8006};
    for (u16 i = 0; i < 15; ++i) {
        raw.push_back(static_cast<u16>(100 + i));
        if (i == 7) rle.push_back(0x8007);
        rle.push_back(static_cast<u16>(100 + i));
    }
    struct Pos {
        s16 x, y;
    } const positions[] = {{10, 10}, {-2, 0}, {237, 318}, {-1, -1}};
    for (const Pos& p : positions) {
        m_lcd.ClearScreen(0);
        m_lcd.Bitmap(p.x, p.y, raw.data());
        std::vector<u16> a(240 * 320), b(240 * 320);
        m_lcd.CaptureScreen(a.data());
        m_lcd.ClearScreen(0);
        m_lcd.Bitmap(p.x, p.y, rle.data());
        m_lcd.CaptureScreen(b.data());
        EXPECT_EQ(a, b) << p.x << "," << p.y;
        for (s16 r = 0; r < 3; ++r) {
            for (s16 c = 0; c < 5; ++c) {
                const s16 x = static_cast<s16>(p.x + c), y = static_cast<s16>(p.y + r);
                if (x >= 0 && y >= 0 && x < 240 && y < 320) {
                    // Clipping cuts pixels off and does not shift the rest: at x = -2, screen
                    // column 0 shows bitmap column 2, value 102 in the top row.
                    EXPECT_EQ(m_lcd.GetPixel(x, y), 100 + r * 5 + c);
                }
            }
        }
    }
    TAssertRecorder::Clear();
    m_lcd.Bitmap(0, 0, nullptr);
    EXPECT_EQ(TAssertRecorder::Count(), 1u);
}

TEST_F(LcdTest, TextAndMessages) {
    const FontDataStruct& f = fontCambria9pt;
    EXPECT_EQ(f.m_first, 33);
    EXPECT_EQ(f.m_last, 126);
    EXPECT_EQ(f.m_width, 11);
    EXPECT_EQ(f.m_height, 12);

    m_lcd.RectFill(0, 0, 239, 20, 0x0841);
    // A blank is code 32, below the font's first character, yet it is accepted; the tab further
    // down is reported.
    m_lcd.Text(0, 0, f, 0xFFFF, " ");
    EXPECT_EQ(CountColour(0x0841), 240 * 21);  // a blank draws nothing
    m_lcd.ClearScreen(0);

    m_lcd.InfoMsg(27, 150, "'TSystemFsm'");
    const int cyan = CountColour(0x07FF);
    EXPECT_GT(cyan, 40);
    // Every lit pixel lies inside the text's cells.
    int inside = 0;
    for (s16 y = 150; y < 162; ++y)
        for (s16 x = 27; x < 27 + 12 * 11; ++x) inside += m_lcd.GetPixel(x, y) == 0x07FF;
    EXPECT_EQ(inside, cyan);
    m_lcd.ErrorMsg(0, 0, "E");
    EXPECT_GT(CountColour(0xF800), 5);

    // Characters run off the right edge are clipped, not wrapped.
    m_lcd.ClearScreen(0);
    m_lcd.Text(230, 30, f, 0xFFFF, "MMMM");
    // In a row-by-row buffer, column 240 of row y is column 0 of row y + 1, hence the + 1.
    for (s16 y = 30; y < 42; ++y) EXPECT_EQ(m_lcd.GetPixel(0, static_cast<s16>(y + 1)), 0);

    struct Bad {
        u16 x, y;
        const char* text;
    } const bad[] = {{0, 0, "A\tB"}, {240, 0, "A"}, {0, 308, "A"}, {0, 0, nullptr}};
    // At y = 308 the 12 rows would end on row 319, but a y plus height of 320 already counts as
    // too low.
    for (const Bad& b : bad) {
        TAssertRecorder::Clear();
        m_lcd.Text(b.x, b.y, f, 0xFFFF, b.text);
        EXPECT_EQ(TAssertRecorder::Count(), 1u) << b.x << "," << b.y;
    }
}

TEST_F(LcdTest, AssertionPathDrawsWhileTheLockIsHeld) {
    m_lcd.RectFill(0, 0, 239, 319, 0x1234);
    m_lcd.Lock();  // as if the failure came from inside a drawing operation
    // The trailing 1 selects the path that must finish although this thread already holds the
    // lock.
    m_lcd.ClearScreen(1);
    m_lcd.InfoMsg(27, 150, "'ZPK'", 1);
    m_lcd.InfoMsg(110, 165, "179", 1);
    m_lcd.Unlock();
    EXPECT_EQ(CountColour(0x1234), 0);
    EXPECT_GT(CountColour(0x07FF), 20);
}

}  // namespace
