/*
 * Shows that work is going on, with a heading, a message, a turning wheel or a percentage bar, and
 * footer lines. The setters store their data and invalidate, and Draw paints it. The wheel also
 * has a path of its own: a timer started on PM_SHOW and stopped on PM_HIDE advances the frame and
 * paints it directly, without waiting for a redraw. The same two messages switch KeepAwake on and
 * off, so they need to come in pairs.
 */
#include "TProgressWin.h"

#include "Default_Theme.h"
#include "Default_Theme_Bitmaps.h"
#include "PegFramework.h"
#include "PegModelDump.h"
#include "TIconText.h"
#include "TUiFsm.h"
#include "UiTools.h"

namespace {

constexpr TextStyleT kHeadingStyle = static_cast<TextStyleT>(12);
constexpr TextStyleT kLineStyle = static_cast<TextStyleT>(10);
constexpr int kRowHeight = 25;
// These two limits hold for drawing; longer lists are stored in full.
constexpr unsigned long kMaxMessageLines = 2;
constexpr unsigned long kMaxFooters = 3;
constexpr u32 kFullPercent = 100;

const PegBitmap* BitmapOf(u32 id) { return PegFramework::Resources().GetBitmap(id); }

}  // namespace

// In the order shown: m_frame is the index and wraps from the last frame to the first.
const u32 TProgressWin::m_wheelAnimateFrames[kWheelFrames] = {
    Default_Theme_ProgressWheel_01_Bitmap, Default_Theme_ProgressWheel_02_Bitmap, Default_Theme_ProgressWheel_03_Bitmap,
    Default_Theme_ProgressWheel_04_Bitmap, Default_Theme_ProgressWheel_05_Bitmap, Default_Theme_ProgressWheel_06_Bitmap,
    Default_Theme_ProgressWheel_07_Bitmap, Default_Theme_ProgressWheel_08_Bitmap};

// Shared by all windows of this class, which is why PM_SHOW sets it back to the full count.
u8 TProgressWin::m_refreshCountdown = TProgressWin::kRefreshFrames;

TProgressWin::TProgressWin(ProgressTypeT kind) : TBaseWin(CURSOR_REPEAT_NONE), m_kind(kind), m_frame(0), m_percent(0) {}

TProgressWin::~TProgressWin() {
    m_footers.Clear();
    m_message.Clear();
}

void TProgressWin::Heading(const TString& heading, const TString& message) {
    m_heading = heading;
    // Emptied first so that no line of the previous message can remain.
    m_message.Clear();
    message.Split(m_message, L'\n');
    Invalidate();
}

void TProgressWin::ProgressPos(unsigned short percent, const TString& text) {
    // Limited before the narrowing to 8 bits, where 300 would otherwise turn into 44. An empty
    // text leaves the footer lines as they are.
    m_percent = static_cast<u8>(percent > kFullPercent ? kFullPercent : percent);
    if (!text.IsEmpty()) {
        m_footers.Clear();
        m_footers.Add(new TString(text));
    }
    Invalidate();
}

// At 100 the step asks for 101, which ProgressPos brings back to 100, so further steps do no harm.
void TProgressWin::DoStep(TString& text) { ProgressPos(static_cast<unsigned short>(m_percent + 1), text); }

void TProgressWin::SetFooterTexts(const TStringList& lines) {
    m_footers.Set(lines);
    Invalidate();
}

void TProgressWin::RefreshFooterTexts(const TStringList& lines) {
    m_footers.Set(lines);
    Invalidate(FooterRect());
}

// Reaches from the first footer row to the bottom of the inner area, so when a new list is
// shorter, the rows it no longer fills are redrawn too.
PegRect TProgressWin::FooterRect() const {
    PegRect r = InnerClientRect();
    r.top += m_kind == PROGRESS_BAR ? kBarFooterTop : kWheelFooterTop;
    return r;
}

int TProgressWin::Message(const PegMessage& msg) {
    switch (msg.type) {
        case PM_SHOW:
            TBaseWin::Message(msg);
            TUiFsm::KeepAwake(1);
            m_refreshCountdown = kRefreshFrames;
            // Only the wheel needs the timer; a bar changes when ProgressPos is called.
            if (m_kind == PROGRESS_WHEEL) SetTimer(kWheelTimer, kWheelTicks, kWheelTicks);
            return 0;
        case PM_HIDE:
            TBaseWin::Message(msg);
            TUiFsm::KeepAwake(0);
            KillTimer(kWheelTimer);
            return 0;
        case PM_TIMER:
            // The base class gets timer messages as well, both for this timer and for others.
            if (msg.iData == kWheelTimer) {
                m_frame = static_cast<u8>((m_frame + 1) % kWheelFrames);
                // Reloaded as soon as it reaches zero, so the unsigned count never wraps. The new
                // frame is still painted on this tick, ahead of the full redraw.
                if (--m_refreshCountdown == 0) {
                    m_refreshCountdown = kRefreshFrames;
                    Invalidate();
                }
                DrawWheelAnimation();
            }
            return TBaseWin::Message(msg);
        default:
            return TBaseWin::Message(msg);
    }
}

void TProgressWin::DrawWheelAnimation() {
    const PegBitmap* frame = BitmapOf(m_wheelAnimateFrames[m_frame]);
    if (frame == nullptr) return;
    const int x = CenterIt(m_client.left, m_client.right, frame->width);
    const PegPoint p{x, kWheelTop};
    // The background goes on first to cover the previous frame, at the same point as the new one.
    // If the frame bitmap is not found, the method has already returned and the old picture stays.
    Bitmap(p, BitmapOf(Default_Theme_ProgressWheel_Background_Bitmap));
    Bitmap(p, frame);
}

// The percentage is not limited here, so callers must keep it to 100 or less; 102 would already
// carry the gauge past the bar's right edge at 222.
void TProgressWin::DrawBar(TBaseWin* win, u32 percent) {
    const PegRect inner = win->InnerClientRect();
    const PegRect bar(18, inner.top + 115, 222, inner.top + 145);
    win->BitmapFill(bar, BitmapOf(Default_Theme_ProgressBar_Background_Bitmap));
    // At 0 the gauge's right edge would be 19, left of its start at 20. At 1 it spans 20 to 21,
    // and at 100 it ends at 219.
    if (percent == 0) return;
    // 100 % fills 200 pixels.
    const PegRect gauge(20, bar.top + 3, 19 + 2 * static_cast<int>(percent), bar.top + 29);
    win->BitmapFill(gauge, BitmapOf(Default_Theme_ProgressBar_Gauge_Bitmap));
}

void TProgressWin::Draw(const PegRect& invalid) {
    TBaseWin::Draw(invalid);
    const PegRect inner = InnerClientRect();
    PegRect r(inner.left, inner.top + 20, inner.right, inner.top + 20 + kRowHeight);
    TIconText::Draw(this, kHeadingStyle, r, m_heading);
    for (unsigned long i = 0; i < m_message.Count() && i < kMaxMessageLines; ++i) {
        r.top += kRowHeight;
        r.bottom += kRowHeight;
        TIconText::Draw(this, kLineStyle, r, m_message.SafeString(i));
    }
    if (m_kind == PROGRESS_BAR) DrawBar(this, m_percent);
    // A whole-window redraw keeps the wheel's current frame on the screen.
    if (m_kind == PROGRESS_WHEEL && IsVisible()) DrawWheelAnimation();
    // Taken from FooterRect so that the rows lie inside the area RefreshFooterTexts invalidates.
    const int top = FooterRect().top;
    PegRect f(inner.left, top, inner.right, top + kRowHeight);
    for (unsigned long i = 0; i < m_footers.Count() && i < kMaxFooters; ++i) {
        TIconText::Draw(this, kLineStyle, f, m_footers.SafeString(i));
        f.top += kRowHeight;
        f.bottom += kRowHeight;
    }
}

void TProgressWin::Describe(PegModelItem& item) const {
    TBaseWin::Describe(item);
    item.kind = "progress-window";
    if (!m_heading.IsEmpty()) item.texts.push_back(m_heading);
    // All stored lines are listed, also those beyond the drawing limits: a message of three lines
    // gives three texts although two are drawn.
    for (unsigned long i = 0; i < m_message.Count(); ++i) item.texts.push_back(*m_message[i]);
    for (unsigned long i = 0; i < m_footers.Count(); ++i) item.texts.push_back(*m_footers[i]);
}
