/*
 * Draws straight into the mapped frame buffer, where the pixel at x, y is the 16-bit word y * 240
 * + x. Init lights the panel, opens a display and takes its address; until then, and after DeInit,
 * drawing has no effect. Shapes are clipped to the screen, either as a rectangle beforehand or
 * pixel by pixel in SetPixel. m_lock is not recursive, so the public drawing calls take it once
 * and use helpers that do not lock. Failed checks and failed calls raise an assertion through
 * Q_FAIL.
 */
#include "TLcdDriver.h"

#include <cstring>

#include "QAssert.h"
#include "TDrmDisplay.h"
#include "TFileDisplay.h"
#include "TPwmDriver.h"
#include "TRunLenDecoder.h"

// Backlight: PWM chip 0, channel 0, inverted, 1000 Hz, dark until Init.
TPwmDriver TLcdDriver::m_bkltObj(TPwmDriver::PWM_UNIT_0, TPwmDriver::PWM_CHAN_0, TPwmDriver::PWM_POLARITY_INVERSED, 1000,
                                 0);

namespace {

constexpr const char* kModule = "'TLcdDriver'";

// (num / den) rounded to the nearest integer, halves away from zero; den > 0.
s32 RoundDiv(s32 num, s32 den) { return num >= 0 ? (2 * num + den) / (2 * den) : -((-2 * num + den) / (2 * den)); }

s32 Abs(s32 v) { return v < 0 ? -v : v; }

}  // namespace

TLcdDriver::TLcdDriver()
    : m_visibleAddr(nullptr),
      m_workingAddr(nullptr),
      m_videoAddr(nullptr),
      m_bkltLevel(BKLT_50),
      m_initialised(0),
      m_lock(PTHREAD_MUTEX_INITIALIZER),
      m_display(nullptr) {}

TLcdDriver::~TLcdDriver() { delete m_display; }

bool TLcdDriver::Init(const unsigned short*) {
    if (!m_bkltObj.Open()) {
        Q_FAIL(kModule);
        return false;
    }
    // Uses the stored level, 50 percent unless SetBkltLevel has chosen another.
    SetBkltLevel(static_cast<BkLtT>(m_bkltLevel));
    // The display object survives DeInit, so a later Init opens the same one again. The DRM
    // display is used when no file display is created.
    if (m_display == nullptr) {
        m_display = TFileDisplay::Create();
        if (m_display == nullptr) m_display = new TDrmDisplay();
    }
    if (!m_display->Open() || m_display->Address() == nullptr) {
        Q_FAIL(kModule);
        return false;
    }
    m_visibleAddr = m_display->Address();
    m_videoAddr = m_visibleAddr;
    m_initialised = 1;
    return true;
}

void TLcdDriver::DeInit(char mode) {
    // An unknown mode leaves the display running.
    if (m_initialised == 0 || (mode != 0 && mode != 1)) return;
    if (mode == 0) {
        DisableBacklight();
    } else {
        // Must come before Close and before m_initialised is cleared, while the buffer is still
        // mapped.
        ClearScreen(0);
    }
    m_display->Close();
    // With null addresses GetPixel returns 0 and SetPixel does nothing, instead of touching the
    // unmapped buffer.
    m_videoAddr = nullptr;
    m_visibleAddr = nullptr;
    m_initialised = 0;
}

void TLcdDriver::Lock() {
    if (pthread_mutex_lock(&m_lock) != 0) Q_FAIL(kModule);
}

void TLcdDriver::Unlock() {
    if (pthread_mutex_unlock(&m_lock) != 0) Q_FAIL(kModule);
}

void TLcdDriver::SwapFrameBuffers(unsigned char*&, unsigned char*&) {}

void TLcdDriver::ClearScreen(char noLock) {
    if (m_initialised == 0) return;
    if (noLock == 0) Lock();
    // Zero is black in RGB565; the screen takes 240 * 320 * 2 = 153600 bytes.
    std::memset(m_visibleAddr, 0, static_cast<size_t>(kWidth) * kHeight * 2);
    if (noLock == 0) Unlock();
}

// The caller's buffer must hold 240 * 320 = 76800 pixels. It is left unchanged if the display is
// not initialised.
void TLcdDriver::CaptureScreen(unsigned short* out) {
    if (out == nullptr) {
        Q_FAIL(kModule);
        return;
    }
    if (m_initialised == 0) return;
    Lock();
    const u16* px = Pixels();
    // Screen row 319 goes to row 0 of the output and screen row 0 to row 319.
    for (s32 y = kHeight - 1, row = 0; y >= 0; --y, ++row) {
        std::memcpy(out + row * kWidth, px + y * kWidth, static_cast<size_t>(kWidth) * 2);
    }
    Unlock();
}

bool TLcdDriver::SetDuty(u32 percent) {
    if (!m_bkltObj.ChangeDutyCycle(percent)) {
        Q_FAIL(kModule);
        return false;
    }
    return true;
}

// Returns to the level last chosen, which DisableBacklight leaves stored.
void TLcdDriver::EnableBacklight() { (void)SetDuty(m_bkltLevel); }

void TLcdDriver::DisableBacklight() { (void)SetDuty(0); }

void TLcdDriver::SetBkltLevel(BkLtT level) {
    m_bkltLevel = level;
    (void)SetDuty(level);
}

u16 TLcdDriver::Color(u8 r, u8 g, u8 b) {
    // Keeps the top five, six and five bits of red, green and blue: (255, 0, 0) gives 0xF800 and
    // (0, 255, 255) gives 0x07FF.
    return static_cast<u16>(((r & 0xF8u) << 8) | ((g & 0xFCu) << 3) | (b >> 3));
}

u16 TLcdDriver::GetPixel(s16 x, s16 y) const {
    if (m_visibleAddr == nullptr || x < 0 || y < 0 || x >= kWidth || y >= kHeight) return 0;
    return Pixels()[y * kWidth + x];
}

// Takes no lock, because DrawLine and DrawText call it with the lock held. Points off the screen
// are dropped, which is how lines are clipped.
void TLcdDriver::SetPixel(s16 x, s16 y, u16 colour) {
    if (m_visibleAddr == nullptr || x < 0 || y < 0 || x >= kWidth || y >= kHeight) return;
    Pixels()[y * kWidth + x] = colour;
}

void TLcdDriver::RectFill(s16 left, s16 top, s16 right, s16 bottom, u16 colour) {
    RectFill(TRect(left, top, right, bottom), colour);
}

void TLcdDriver::RectFill(const TRect& rect, u16 colour) {
    if (m_initialised == 0) return;
    TRect r(rect);
    // Both edges belong to the rectangle, so the screen's own limits are 239 and 319, and left 10
    // with right 12 fills three columns.
    r &= TRect(0, 0, kWidth - 1, kHeight - 1);
    if (!r.Visible()) return;
    Lock();
    u16* px = Pixels();
    for (s32 y = r.Top(); y <= r.Bottom(); ++y) {
        for (s32 x = r.Left(); x <= r.Right(); ++x) px[y * kWidth + x] = colour;
    }
    Unlock();
}

void TLcdDriver::Line(s16 x1, s16 y1, s16 x2, s16 y2, u16 colour) {
    Lock();
    DrawLine(x1, y1, x2, y2, colour);
    Unlock();
}

void TLcdDriver::DrawLine(s16 x1, s16 y1, s16 x2, s16 y2, u16 colour) {
    const s32 dx = x2 - x1;
    const s32 dy = y2 - y1;
    // One pixel is drawn per step along the longer axis, so the line has no gaps.
    const s32 steps = Abs(dx) >= Abs(dy) ? Abs(dx) : Abs(dy);
    // A single point is drawn here, as RoundDiv below would divide by zero.
    if (steps == 0) {
        SetPixel(x1, y1, colour);
        return;
    }
    const bool alongX = Abs(dx) >= Abs(dy);
    const s32 dir = (alongX ? dx : dy) < 0 ? -1 : 1;
    for (s32 i = 0; i <= steps; ++i) {
        const s32 major = i * dir;
        // Worked out from the start point each time, so rounding errors do not add up and the last
        // step lands on the end point. From (0,0) to (4,2) the pixels are (0,0), (1,1), (2,1),
        // (3,2), (4,2).
        const s32 minor = RoundDiv((alongX ? dy : dx) * i, steps);
        const s32 x = alongX ? x1 + major : x1 + minor;
        const s32 y = alongX ? y1 + minor : y1 + major;
        SetPixel(static_cast<s16>(x), static_cast<s16>(y), colour);
    }
}

void TLcdDriver::DrawBox(u16 x, u16 y, u16 w, u16 h, u16 colour) {
    if (x >= kWidth || y >= kHeight || w == 0 || h == 0) {
        Q_FAIL(kModule);
        return;
    }
    const s16 l = static_cast<s16>(x);
    const s16 t = static_cast<s16>(y);
    // The width is the distance between the side lines: x 10 and w 5 put them in columns 10 and
    // 15, six columns in all. The height works likewise.
    const s16 r = static_cast<s16>(x + w);
    const s16 b = static_cast<s16>(y + h);
    // Each side takes the lock for itself, so another thread may draw between them.
    Line(l, t, r, t, colour);
    Line(l, t, l, b, colour);
    Line(r, t, r, b, colour);
    Line(l, b, r, b, colour);
}

void TLcdDriver::Bitmap(s16 x, s16 y, const u16* bitmap) {
    if (bitmap == nullptr) {
        Q_FAIL(kModule);
        return;
    }
    if (m_initialised == 0) return;
    // The bitmap starts with three words: width, height and flags, whose bit 0 marks run-length
    // coded pixels. The pixel data follows.
    const s32 w = bitmap[0];
    const s32 h = bitmap[1];
    const bool coded = (bitmap[2] & 1u) != 0;
    const u16* data = bitmap + 3;
    TRect vis(x, y, static_cast<s16>(x + w - 1), static_cast<s16>(y + h - 1));
    vis &= TRect(0, 0, kWidth - 1, kHeight - 1);
    if (w == 0 || h == 0 || !vis.Visible()) return;
    // Columns hidden to the left of the screen: a 20-pixel bitmap at x -10 has firstCol 10 and
    // shows its last 10 columns.
    const s32 firstCol = vis.Left() - x;
    const s32 cols = vis.Width();
    Lock();
    u16* px = Pixels();
    if (!coded) {
        for (s32 sy = vis.Top(); sy <= vis.Bottom(); ++sy) {
            const u16* src = data + (sy - y) * w + firstCol;
            std::memcpy(px + sy * kWidth + vis.Left(), src, static_cast<size_t>(cols) * 2);
        }
    } else {
        TRunLenDecoder dec(data);
        const bool cut = cols != w;
        for (s32 sy = vis.Top(); sy <= vis.Bottom(); ++sy) {
            // At full width the rows follow one another in the decoded stream, so one seek to the
            // first visible row is enough. When columns are cut, each row needs a seek past the
            // hidden pixels.
            if (cut || sy == vis.Top()) dec.Seek(static_cast<unsigned long>((sy - y) * w + firstCol));
            u16* dst = px + sy * kWidth + vis.Left();
            for (s32 i = 0; i < cols; ++i) dst[i] = dec.Read();
        }
    }
    Unlock();
}

void TLcdDriver::Text(u16 x, u16 y, const FontDataStruct& font, u16 colour, const char* text) {
    DrawText(x, y, font, colour, text, true);
}

void TLcdDriver::ErrorMsg(u16 x, u16 y, const char* text, char noLock) {
    DrawText(x, y, fontCambria9pt, Color(255, 0, 0), text, noLock == 0);
}

void TLcdDriver::InfoMsg(u16 x, u16 y, const char* text, char noLock) {
    DrawText(x, y, fontCambria9pt, Color(0, 255, 255), text, noLock == 0);
}

void TLcdDriver::DrawText(u16 x, u16 y, const FontDataStruct& font, u16 colour, const char* text, bool lock) {
    if (lock) Lock();
    // The text must fit in height, whereas characters running off the right edge are cut pixel by
    // pixel below.
    const bool ok = m_initialised != 0 && x <= kWidth - 1 && y < kHeight && y + font.m_height < kHeight &&
                    font.m_rows != nullptr && text != nullptr;
    if (!ok) {
        // Released before the assertion, so that its handler does not run with the lock held.
        if (lock) Unlock();
        Q_FAIL(kModule);
        return;
    }
    for (size_t i = 0; text[i] != '\0'; ++i) {
        const u8 ch = static_cast<u8>(text[i]);
        // A space draws nothing but keeps its place in the line, and the font need not contain it.
        if (ch == ' ') continue;
        // An undrawable character ends the text; the characters before it stay on the screen.
        if (ch < font.m_first || ch > font.m_last) {
            if (lock) Unlock();
            Q_FAIL(kModule);
            return;
        }
        // Each character has m_height row words, stored one after another from m_first on.
        const u16* rows = font.m_rows + (ch - font.m_first) * font.m_height;
        // Characters have a fixed pitch: at x 10 with width 8, the third starts at 10 + 2 * 8 =
        // 26.
        const s32 left = x + static_cast<s32>(i) * font.m_width;
        for (s32 r = 0; r < font.m_height; ++r) {
            for (s32 k = 0; k < font.m_width; ++k) {
                // The top bit is the leftmost column: k 0 tests 0x8000 and k 2 tests 0x2000. Clear
                // bits leave the background as it is.
                if ((rows[r] & (0x8000u >> k)) == 0) continue;
                const s32 px = left + k;
                if (px < kWidth) SetPixel(static_cast<s16>(px), static_cast<s16>(y + r), colour);
            }
        }
    }
    if (lock) Unlock();
}
