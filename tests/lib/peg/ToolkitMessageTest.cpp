/*
 * Checks how messages travel: through the queue, from timers, to the focused window and down to
 * children, and what happens to them when a window is hidden, deleted or closed. Most tests add
 * TLogThing windows, queue messages or tick the timers, pump, and compare the shared log with an
 * expected list. Entries carry message types as decimal numbers: 8 for shown, 7 for hidden, 32 for
 * a timer. Showing a window writes to the log too, so several tests clear it before the part they
 * check.
 */
#include <gtest/gtest.h>

#include "PegModelDump.h"
#include "TPegFixture.h"

namespace {

using Log = std::vector<std::string>;

class ToolkitMessageTest : public TPegFixture {};

TEST_F(ToolkitMessageTest, FoldKeepsThePlaceAndReplacesThePayload) {
    PegMessage a(0x4000), b(0x4003), a2(0x4000);
    a.lData = 1;
    b.lData = 2;
    a2.lData = 3;
    ASSERT_TRUE(Queue().Fold(a));
    ASSERT_TRUE(Queue().Fold(b));
    // Has the type of the first message, so it overwrites that entry: 3 comes out first, ahead of
    // the 2 queued before it.
    ASSERT_TRUE(Queue().Fold(a2));
    ASSERT_EQ(Queue().Count(), 2u);
    PegMessage m;
    ASSERT_TRUE(Queue().Pop(&m));
    EXPECT_EQ(m.type, 0x4000);
    EXPECT_EQ(m.lData, 3);
    ASSERT_TRUE(Queue().Pop(&m));
    EXPECT_EQ(m.lData, 2);

    // A different data word is a different message; Push never folds.
    PegMessage t1(PM_TIMER, nullptr, 1), t2(PM_TIMER, nullptr, 2);
    Queue().Fold(t1);
    Queue().Fold(t2);
    Queue().Push(t1);
    EXPECT_EQ(Queue().Count(), 3u);
}

TEST_F(ToolkitMessageTest, PeriodicTimerFiresOncePerPeriodAndOneShotOnce) {
    Log log;
    auto* w = new TLogThing(PegRect(0, 0, 9, 9), "w", &log);
    Pm().AddWindow(w);
    log.clear();
    // Expires at ticks 3, 5, 7 and 9. Each tick's marker is logged after pumping, so a timer entry
    // stands before the marker of its own tick.
    w->SetTimer(2, 3, 2);  // first after 3 ticks, then every 2
    w->SetTimer(1, 2, 0);  // one-shot after 2 ticks
    for (int tick = 1; tick <= 9; ++tick) {
        PegFramework::TimerTick();
        PumpAll();
        log.push_back("tick" + std::to_string(tick));
    }
    const Log expected = {"tick1", "w:32/1", "tick2", "w:32/2", "tick3", "tick4", "w:32/2", "tick5",
                          "tick6", "w:32/2", "tick7", "tick8", "w:32/2", "tick9"};
    EXPECT_EQ(log, expected);
    EXPECT_FALSE(PegFramework::Timers()->IsRunning(w, 1));
    w->KillTimer(2);
    EXPECT_EQ(PegFramework::Timers()->Count(), 0u);
}

TEST_F(ToolkitMessageTest, ExpiredTimersFoldWhileTheirMessageWaits) {
    Log log;
    auto* w = new TLogThing(PegRect(0, 0, 9, 9), "w", &log);
    Pm().AddWindow(w);
    w->SetTimer(4, 1, 1);
    // Nothing is pumped between the ticks, so five expiries end up as a single waiting message.
    for (int i = 0; i < 5; ++i) PegFramework::TimerTick();
    EXPECT_EQ(Queue().Count(), 1u);
}

TEST_F(ToolkitMessageTest, MessagesAndTimersOfADeletedThingAreGone) {
    Log log;
    auto* keep = new TLogThing(PegRect(0, 0, 9, 9), "keep", &log);
    auto* gone = new TLogThing(PegRect(0, 0, 9, 9), "gone", &log);
    auto* child = new TLogThing(PegRect(0, 0, 4, 4), "child", &log);
    gone->Add(child);
    Pm().AddWindow(keep);
    Pm().AddWindow(gone);
    gone->SetTimer(1, 1, 1);
    child->SetTimer(2, 1, 1);
    keep->SetTimer(3, 2, 0);
    Queue().Push(PegMessage(0x4100, gone));
    Queue().Push(PegMessage(0x4101, child));
    Queue().Push(PegMessage(0x4102, keep));
    // This request is addressed to the presentation manager and names the window only as its
    // source. It must vanish with the window as well, or it would later refer to a deleted object.
    PegMessage close(PM_CLOSE, &Pm());
    close.source = gone;
    Queue().Push(close);

    delete gone;  // also deletes its child
    EXPECT_EQ(Queue().Count(), 1u);
    EXPECT_EQ(PegFramework::Timers()->Count(), 1u);
    EXPECT_EQ(Pm().Focus(), keep);
    log.clear();
    PegFramework::TimerTick();
    PegFramework::TimerTick();
    PumpAll();
    // 16642 is 0x4102. It was queued before the two ticks, so it arrives ahead of the timer
    // message.
    const Log expected = {"keep:16642", "keep:32/3"};
    EXPECT_EQ(log, expected);
}

TEST_F(ToolkitMessageTest, ShowAndHideReachChildrenInOrder) {
    Log log;
    auto* w = new TLogThing(PegRect(0, 0, 99, 99), "w", &log);
    auto* a = new TLogThing(PegRect(0, 0, 9, 9), "a", &log);
    auto* b = new TLogThing(PegRect(0, 10, 9, 19), "b", &log);
    auto* b1 = new TLogThing(PegRect(0, 10, 4, 14), "b1", &log);
    for (TLogThing* t : {w, a, b, b1}) t->m_logDraw = true;
    w->Add(a);
    w->Add(b);
    b->Add(b1);
    PegMessage add(PM_ADD, &Pm());
    add.source = w;
    Queue().Push(add);
    PegFramework::Pump();
    EXPECT_TRUE(b1->IsVisible());
    EXPECT_EQ(Pm().Focus(), w);
    Pm().HideWindow(w);
    EXPECT_FALSE(b1->IsVisible());
    EXPECT_EQ(Pm().Focus(), nullptr);
    // A parent is told before its children, each child's subtree comes before the next sibling,
    // and drawing starts only after all have been shown.
    const Log expected = {"w:8", "a:8", "b:8", "b1:8", "w:draw", "a:draw", "b:draw", "b1:draw",
                          "w:7", "a:7", "b:7", "b1:7"};
    EXPECT_EQ(log, expected);

    // Shown again (the state stack's way back) and then closed through a request.
    log.clear();
    // HideWindow took the window off the screen without deleting it, so the same object can be
    // added again.
    Pm().AddWindow(w);
    PegMessage close(PM_CLOSE, &Pm());
    close.source = w;
    Queue().Push(close);
    PegFramework::Pump();
    EXPECT_TRUE(Pm().Children().empty());
    EXPECT_EQ(log.front(), "w:8");
    EXPECT_EQ(log.back(), "b1:7");
}

TEST_F(ToolkitMessageTest, KeysGoToTheFocusedWindowAndAreDroppedWithoutOne) {
    Log log;
    EXPECT_EQ(Pm().Focus(), nullptr);
    Queue().Fold(PegMessage(0x4006));
    EXPECT_EQ(PegFramework::Pump(), 0);
    EXPECT_TRUE(Queue().IsEmpty());

    auto* lower = new TLogThing(PegRect(0, 0, 9, 9), "lower", &log);
    auto* upper = new TLogThing(PegRect(0, 0, 9, 9), "upper", &log);
    Pm().AddWindow(lower);
    Pm().AddWindow(upper);
    log.clear();
    Queue().Fold(PegMessage(0x4006));
    PegFramework::Pump();
    Pm().SetFocus(lower);
    Queue().Fold(PegMessage(0x4009));
    PegFramework::Pump();
    // Taken off the screen directly: the focus no longer reaches it.
    Pm().Remove(lower);
    // "upper" is still on the screen but does not inherit the focus, so this key is dropped and
    // does not appear in the log.
    Queue().Fold(PegMessage(0x400C));
    PegFramework::Pump();
    const Log expected = {"upper:16390", "lower:16393", "lower:7"};
    EXPECT_EQ(log, expected);
    // Remove hands the window back to the caller, so the framework will not delete it.
    delete lower;
}

TEST_F(ToolkitMessageTest, ExitMakesDispatchAnswerMinus22) {
    Queue().Push(PegMessage(0x4000));
    Queue().Fold(PegMessage(PM_EXIT, &Pm()));
    // Each pump handles one queued message here: the first takes 0x4000 and answers 0, the second
    // reaches the exit message.
    EXPECT_EQ(PegFramework::Pump(), 0);
    EXPECT_EQ(PegFramework::Pump(), -22);
}

TEST_F(ToolkitMessageTest, DestroyDeletesWindowsWaitingInCloseRequests) {
    // Under the sanitizer build a window left behind is reported as a leak.
    Log log;
    auto* shown = new TLogThing(PegRect(0, 0, 9, 9), "shown", &log);
    auto* hidden = new TLogThing(PegRect(0, 0, 9, 9), "hidden", &log);
    Pm().AddWindow(hidden);
    Pm().AddWindow(shown);
    Pm().HideWindow(hidden);
    Queue().Fold(PegMessage(PM_EXIT, &Pm()));
    // "hidden" is named twice and is no longer on the screen, so only the requests lead to it, and
    // it must still be deleted just once. The exit message queued ahead leaves all three requests
    // waiting when Destroy runs.
    for (PegThing* w : {static_cast<PegThing*>(hidden), static_cast<PegThing*>(shown), static_cast<PegThing*>(hidden)}) {
        PegMessage close(PM_CLOSE, &Pm());
        close.source = w;
        Queue().Push(close);
    }
    EXPECT_EQ(PegFramework::Pump(), -22);
    PegFramework::Destroy();
    EXPECT_FALSE(PegFramework::IsCreated());
    // Created again for TearDown.
    ASSERT_TRUE(PegFramework::Create(PegRect(0, 0, 239, 319)));
}

TEST_F(ToolkitMessageTest, ModelDumpShowsKindsRectanglesAndFocus) {
    Log log;
    auto* w = new PegWindow(PegRect(0, 0, 239, 319));
    w->Add(new PegThing(PegRect(0, 0, 239, 24), 5));
    Pm().AddWindow(w);
    const auto items = PegModelDump::Items();
    // The first item is the root at depth 0, above the window and its child. Text(w) starts at the
    // window instead, so the child is indented by one step only.
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[1].kind, "window");
    EXPECT_TRUE(items[1].focus);
    EXPECT_EQ(items[2].id, 5u);
    EXPECT_EQ(items[2].depth, 2);
    EXPECT_EQ(PegModelDump::Text(w),
              "window id=0 (0,0)-(239,319) visible focus\n  thing id=5 (0,0)-(239,24) visible\n");
}

}  // namespace
