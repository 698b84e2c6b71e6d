/*
 * Runs the toolkit on a memory buffer in place of a display, with small hand-made resources whose
 * pixels a test can predict. CreatePegScreen supplies the screen that the fixture's Screen() casts
 * back to TPegTestScreen, so the two must agree on the type. SetUp installs the resources, creates
 * the framework and attaches the recorder; TearDown destroys the framework.
 */
#include "TPegFixture.h"

#include "PegResourceManager.h"

namespace {

// Glyph rows: 8 rows of one byte each.
const uint8_t kBits[] = {
    // 'A' 3 wide: a filled block in rows 1..6
    0x00, 0xE0, 0xE0, 0xE0, 0xE0, 0xE0, 0xE0, 0x00,
    // 'B' 2 wide: a bar in rows 0..7
    0xC0, 0xC0, 0xC0, 0xC0, 0xC0, 0xC0, 0xC0, 0xC0,
};
// Each entry holds the character, advance, left offset, width and start in kBits. 'B' advances 3,
// begins 1 pixel into its cell, is 2 wide and starts at byte 8, after the 8 rows of 'A'.
const PegGlyph kGlyphs[] = {
    {' ', 3, 0, 0, 0},
    {'A', 4, 0, 3, 0},
    {'B', 3, 1, 2, 8},
};
const PegFont kFont = {"Test", 6, 2, 8, 3, kGlyphs, kBits};

const uint16_t kIconPixels[] = {0x1111, 0xF81F, 0x3333,  //
                                0x4444, 0x5555, 0x6666};
const PegBitmap kIcon = {3, 2, PegBitmap::BMF_TRANSPARENT, 0xF81F, kIconPixels};
const uint16_t kStripPixels[] = {0x0AAA, 0x0BBB};
const PegBitmap kStrip = {2, 1, PegBitmap::BMF_NONE, 0, kStripPixels};

const PegFontEntry kFonts[] = {{&kFont, 1}, {nullptr, 0}};
const PegBitmapEntry kBitmaps[] = {{&kIcon, 2}, {&kStrip, 3}, {nullptr, 0}};
const PegColorEntry kColors[] = {{0x1234, 16}, {0, 0}};
const PegResourceTable kTable = {0, kFonts, kBitmaps, kColors};

}  // namespace

L16Screen* CreatePegScreen(const PegRect& rect) {
    return new TPegTestScreen(rect);
}

TPegTestScreen::TPegTestScreen(const PegRect& r) : L16Screen(r), m_video(static_cast<size_t>(r.Width()) * r.Height(), 0) {}

void TPegTestScreen::InitHardwareSurface(int, int, DrawSurface* surface, int kind) {
    if (kind != 0) return;
    surface->address = reinterpret_cast<uint8_t*>(m_video.data());
}

// Logs before the base class handles the message, so a parent's entry precedes those of its
// children. Timer 1 reaching "w" gives "w:32/1".
int TLogThing::Message(const PegMessage& msg) {
    m_log->push_back(m_name + ":" + std::to_string(msg.type) + (msg.type == PM_TIMER ? "/" + std::to_string(msg.iData) : "") +
                     (msg.lData != 0 ? "=" + std::to_string(msg.lData) : ""));
    return PegWindow::Message(msg);
}

void TLogThing::Draw(const PegRect& invalid) {
    if (m_logDraw) m_log->push_back(m_name + ":draw");
    PegWindow::Draw(invalid);
}

void TPegFixture::SetUp() {
    PegFramework::Resources().Install(&kTable);
    ASSERT_TRUE(PegFramework::Create(PegRect(0, 0, 239, 319)));
    PegFramework::Screen()->SetRecorder(&m_rec);
}

void TPegFixture::TearDown() {
    PegFramework::Destroy();
}

void TPegFixture::PumpAll() {
    while (!Queue().IsEmpty()) PegFramework::Pump();
    PegFramework::Pump();
}
