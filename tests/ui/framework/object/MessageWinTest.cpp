// The confirmation, summary and progress windows: what they draw where, the
// wheel's timer and the display kept awake while a progress window shows.
#include "TAssertRecorder.h"
#include "TLcdDriver.h"
#include "TConfirmationWin.h"
#include "TListHarness.h"
#include "TProgressWin.h"
#include "TSummaryWin.h"

namespace {

using Call = PegDrawRecorder::Call;
constexpr int kInnerTop = 25;

class MessageWin : public TListHarness {
protected:
    // The texts drawn in a font, top to bottom as drawn.
    std::vector<Call> TextsIn(u32 font) const {
        std::vector<Call> out;
        for (const Call& c : m_rec.Texts())
            if (c.fontId == font) out.push_back(c);
        return out;
    }
    // The text's box lies in the 25-pixel row from top.
    static bool InRow(const Call& c, int top) { return c.rect.top >= top && c.rect.bottom <= top + 25; }
    void Redraw(TBaseWin* w) {
        m_rec.Clear();
        w->Invalidate();
        Settle();
    }
    size_t Drawn(const std::wstring& text) const {
        size_t n = 0;
        for (const Call& c : m_rec.Texts()) n += c.text == text;
        return n;
    }
};

TEST_F(MessageWin, ConfirmationPadsShortMessagesAndDrawsAtMostEightLines) {
    const struct {
        int lines;
        unsigned long blanks;
        size_t drawn;
    } cases[] = {{2, 2, 2}, {4, 1, 4}, {5, 1, 5}, {6, 0, 6}, {9, 0, 8}};
    for (const auto& c : cases) {
        TString msg;
        for (int i = 0; i < c.lines; ++i) msg << (i > 0 ? L"\nLine " : L"Line ") << TString(static_cast<long>(i), 1);
        auto* w = Show(new TConfirmationWin(TString(L"Delete?"), msg));
        EXPECT_EQ(w->MessageLines().Count(), c.lines + c.blanks) << c.lines;
        Redraw(w);
        size_t lines = 0;
        int previous = 0;
        for (const Call& t : TextsIn(34)) {
            if (t.text.rfind(L"Line ", 0) != 0) continue;
            if (lines == 0) {
                // Below the heading (box top 35 + 15) by one pitch per blank.
                EXPECT_TRUE(InRow(t, 50 + 26 * static_cast<int>(c.blanks + 1))) << c.lines;
            } else {
                EXPECT_EQ(t.rect.top - previous, 26);
            }
            previous = t.rect.top;
            ++lines;
        }
        EXPECT_EQ(lines, c.drawn) << c.lines;
    }
    // The box: 10 pixels inside the inner area, light grey outline on white.
    bool box = false;
    for (const Call& r : m_rec.OfKind(PegDrawRecorder::DRAW_RECT)) {
        box |= r.rect.left == 10 && r.rect.top == kInnerTop + 10 && r.rect.right == 229 && r.rect.bottom == 284 &&
               r.brush.outlineColor == 104 && r.brush.fillColor == 100;
    }
    EXPECT_TRUE(box) << m_rec.Describe();
}

TEST_F(MessageWin, ConfirmationDrawsTaggedLinesInTheBoldStyleWithCancelAndOk) {
    TTemplateList<TTaggedString> lines;
    lines.Add(new TTaggedString(TString(L"Plain"), 0));
    lines.Add(new TTaggedString(TString(L"Bold"), TConfirmationWin::kEmphasised));
    auto* w = new TConfirmationWin();
    w->Heading(TString(L"Notice"));
    w->ConfirmationMsg(lines);
    Show(w);
    Redraw(w);
    ASSERT_NE(m_rec.FindText(L"Bold"), nullptr);
    EXPECT_EQ(m_rec.FindText(L"Bold")->fontId, 35u);   // style 11
    EXPECT_EQ(m_rec.FindText(L"Plain")->fontId, 34u);  // style 10
    EXPECT_EQ(m_rec.FindText(L"Notice")->colorId, 103u);  // style 12
    EXPECT_EQ(std::wstring(w->PromptBar()->PromptLeft()), L"Cancel");
    EXPECT_EQ(std::wstring(w->PromptBar()->PromptRight()), L"OK");
    EXPECT_EQ(w->Color(), 110u);
}

TEST_F(MessageWin, SummaryHeadingsTitlePairsAndPlainLines) {
    auto* w = Show(new TSummaryWin());
    w->Heading(TString(L"\u2601 Saved"));
    w->Summary(TStringList({L"One", L"Two"}), 0);
    Redraw(w);
    // One heading line 26 below the inner top in the success colour; two
    // plain lines from 155.
    const Call* h = m_rec.FindText(L" Saved");
    ASSERT_NE(h, nullptr) << m_rec.Describe();
    EXPECT_TRUE(InRow(*h, kInnerTop + 26));
    EXPECT_EQ(h->colorId, 102u);
    EXPECT_TRUE(InRow(*m_rec.FindText(L"One"), kInnerTop + 155));
    EXPECT_TRUE(InRow(*m_rec.FindText(L"Two"), kInnerTop + 155 + 26));

    // Three failure headings show two, from 14 below the inner top; four
    // plain lines start at 130.
    w->Heading(TString(L"A\nB\nC"), 0);
    w->Summary(TStringList({L"1", L"2", L"3", L"4", L"5"}), 0);
    Redraw(w);
    EXPECT_TRUE(InRow(*m_rec.FindText(L"A"), kInnerTop + 14));
    EXPECT_TRUE(InRow(*m_rec.FindText(L"B"), kInnerTop + 40));
    EXPECT_EQ(m_rec.FindText(L"A")->colorId, 101u);
    EXPECT_EQ(m_rec.FindText(L"C"), nullptr);
    EXPECT_TRUE(InRow(*m_rec.FindText(L"1"), kInnerTop + 130));
    EXPECT_NE(m_rec.FindText(L"4"), nullptr);
    EXPECT_EQ(m_rec.FindText(L"5"), nullptr);

    // Pairs below the title: label left, value right in the same row.
    w->Heading(TStringList(), 1);
    w->SummaryTitle(TString(L"Channel 1"));
    w->Summary(TStringList({L"Level", L"1.25 ft", L"Flow", L"3.5 gpm"}), 1);
    Redraw(w);
    EXPECT_TRUE(InRow(*m_rec.FindText(L"Channel 1"), kInnerTop + 105));
    const Call* label = m_rec.FindText(L"Flow");
    const Call* value = m_rec.FindText(L"3.5 gpm");
    ASSERT_NE(label, nullptr);
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(label->rect.top, value->rect.top);
    EXPECT_TRUE(InRow(*label, kInnerTop + 130 + 25));
    EXPECT_LT(label->rect.left, 20);
    EXPECT_GT(value->rect.right, 220);

    // An odd paired list is an internal error and shows no lines.
    w->Summary(TStringList({L"Level", L"1.25 ft", L"Flow"}), 1);
    EXPECT_TRUE(TAssertRecorder::Has("'TSummaryWin'"));
    EXPECT_EQ(w->SummaryLines().Count(), 0u);
    TAssertRecorder::Clear();
}

TEST_F(MessageWin, ProgressBarCapsAtOneHundredAndKeepsTheFooters) {
    auto* w = new TProgressWin(PROGRESS_BAR);
    w->Heading(TString(L"Copying"), TString(L"Please wait"));
    w->SetFooterTexts(TStringList({L"File 3 of 9"}));
    Show(w);
    w->ProgressPos(40, TString(L"File 4 of 9"));
    Redraw(w);
    const auto gauge = [&] {
        for (const Call& b : m_rec.Bitmaps())
            if (b.bitmapId == 121) return b.rect;
        return PegRect();
    };
    EXPECT_EQ(gauge().left, 20);
    EXPECT_EQ(gauge().right, 99);  // 2 pixels a percent
    EXPECT_TRUE(InRow(*m_rec.FindText(L"File 4 of 9"), kInnerTop + 156));
    EXPECT_EQ(m_rec.FindText(L"File 3 of 9"), nullptr);
    w->ProgressPos(150, TString());
    Redraw(w);
    EXPECT_EQ(w->ProgressPos(), 100);
    EXPECT_EQ(gauge().right, 219);
    EXPECT_NE(m_rec.FindText(L"File 4 of 9"), nullptr);
    TString step(L"Done");
    w->DoStep(step);
    EXPECT_EQ(w->ProgressPos(), 100);
    EXPECT_EQ(w->Kind(), PROGRESS_BAR);
}

// The wheel turns on timer 3 every 5 toolkit ticks over its background, at
// (82, 126); the whole window is redrawn once every 128 frames.
TEST_F(MessageWin, WheelFramesAndOneFullRedrawIn128Frames) {
    auto* w = new TProgressWin(PROGRESS_WHEEL);
    w->Heading(TString(L"Searching"), TString());
    Show(w);
    size_t headings = 0;
    for (int f = 1; f <= 128; ++f) {
        m_rec.Clear();
        PegTicks(TProgressWin::kWheelTicks - 1);
        Settle();
        EXPECT_EQ(w->WheelFrame(), (f - 1) % 8);
        PegTicks(1);
        Settle();
        ASSERT_EQ(w->WheelFrame(), f % 8);
        const auto bitmaps = m_rec.Bitmaps();
        ASSERT_GE(bitmaps.size(), 2u);
        const Call& frame = bitmaps.back();
        EXPECT_EQ(frame.bitmapId, TProgressWin::m_wheelAnimateFrames[f % 8]);
        EXPECT_EQ(frame.rect.left, 82);
        EXPECT_EQ(frame.rect.top, 126);
        EXPECT_EQ(bitmaps[bitmaps.size() - 2].bitmapId, 130u);
        headings += Drawn(L"Searching");
    }
    EXPECT_EQ(headings, 1u);
}

TEST_F(MessageWin, AProgressWindowKeepsTheDisplayLitFor40Minutes) {
    Show(new TProgressWin(PROGRESS_WHEEL));
    EXPECT_TRUE(TUiFsm::KeepAwake());
    Ticks(40 * 60 * 100);
    EXPECT_NE(lcdG.GetBkltLevel(), TUiFsm::kDimLevel);
    // Closed, the display dims 30 minutes later.
    EXPECT_TRUE(TUiStateMgr::State(TUiStateMgr::State()->PreviousState()));
    Settle();
    EXPECT_FALSE(TUiFsm::KeepAwake());
    Ticks(TUiFsm::kDimTicks + TUiFsm::kUiTickTicks);
    EXPECT_EQ(lcdG.GetBkltLevel(), TUiFsm::kDimLevel);
}

}  // namespace
