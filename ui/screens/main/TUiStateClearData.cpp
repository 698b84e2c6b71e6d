/*
 * Lets the user erase one log or all five: a menu, a confirmation, a waiting screen for each log,
 * then a summary. The chosen row's tag travels from screen to screen as the misc data and doubles
 * as the title text. When all logs are chosen, the home level of a waiting screen also picks its
 * log in m_chain, so no separate counter is kept. A waiting screen requests its erasure on entry;
 * its timer then polls the log and brings up the next waiting screen or the summary.
 */
#include "TUiStateClearData.h"

#include "QAssert.h"
#include "TAlarmLog.h"
#include "TConfirmationWin.h"
#include "TDataLog.h"
#include "TEventLog.h"
#include "TFileLog.h"
#include "TProgressWin.h"
#include "TPromptBar.h"
#include "TSampleLog.h"
#include "TSelectButton.h"
#include "TSelectListWin.h"
#include "TSummaryWin.h"
#include "TTitleBar.h"
#include "TUiStateInputScreen.h"
#include "TUiStateMgr.h"
#include "TUiStateSummary.h"
#include "TUiStateWaiting.h"
#include "TUiText.h"
#include "TextIds.h"

namespace {
const char* const kModule = "'TUiStateClearData'";
constexpr u32 kIconSettings = 134;
// The confirmation is one level up, the first erasing screen two.
constexpr short kFirstErasingLevel = 2;
}  // namespace

// The row order is tied to the home level: in a run over all logs, level 2 erases the event log
// and level 6 the sample log. A further row lengthens that run by itself, but the menu in
// DataAcquire() lists its tags separately.
const TUiStateClearData::EraseT TUiStateClearData::m_chain[] = {
    {kTextEventLog, &eLogG, 675}, {kTextDataLog, &dataLogG, 677}, {kTextAlarmLog, &aLogG, 678},
    {kTextFileLog, &fLogG, 676},  {kTextSampleLog, &sLogG, 991},
};
const unsigned TUiStateClearData::m_chainCount = sizeof(m_chain) / sizeof(m_chain[0]);

TUiStateClearData::TUiStateClearData() : TUiState(new TSelectListWin(0)) {}

TUiState* TUiStateClearData::Create(u32) { return new TUiStateClearData(); }

TUiStateClearData::~TUiStateClearData() = default;

void TUiStateClearData::DataAcquire() {
    auto* w = static_cast<TSelectListWin*>(Window());
    w->TitleBar()->Title(TUiText::Of(kTextClearData));
    w->TitleBar()->LeftIconID(kIconSettings);
    for (u32 tag : {kTextDataLog, kTextEventLog, kTextAlarmLog, kTextFileLog, kTextSampleLog, kTagAll}) {
        w->AddButton(TSelectButton::RadioButtonItem(TUiText::Of(tag)), tag);
    }
    w->Checked(0, 1);
}

TUiState* TUiStateClearData::LeftSoftkeyButton() { return HomeState(HomeLevel()); }

TUiState* TUiStateClearData::RightSoftkeyButton() {
    auto* w = static_cast<TSelectListWin*>(Window());
    if (w->SelectedButton() == nullptr) return nullptr;
    auto* s = new TUiStateInputScreen(new TConfirmationWin(), ConfirmationAcquire, ConfirmationCommit, nullptr, nullptr);
    s->MiscData(static_cast<u32>(w->SelectedTag()));
    return s;
}

const TUiStateClearData::EraseT* TUiStateClearData::Find(u32 tag) {
    for (const EraseT& e : m_chain) {
        if (e.tag == tag) return &e;
    }
    return nullptr;
}

// For a single log the level plays no part. For kTagAll, level 2 gives row 0, level 6 gives row 4,
// and level 7 gives null, which ErasingTimer() reads as the end of the run.
const TUiStateClearData::EraseT* TUiStateClearData::Step(u32 tag, short level) {
    if (tag != kTagAll) return Find(tag);
    const int i = level - kFirstErasingLevel;
    return i >= 0 && unsigned(i) < m_chainCount ? &m_chain[i] : nullptr;
}

void TUiStateClearData::Decorate(TUiState* s) {
    s->Window()->TitleBar()->Title(TUiText::Of(s->MiscData()));
    s->Window()->TitleBar()->LeftIconID(kIconSettings);
}

void TUiStateClearData::ConfirmationAcquire(TUiState* s) {
    if (s->Reentering()) return;
    auto* w = static_cast<TConfirmationWin*>(s->Window());
    Decorate(s);
    w->Heading(TUiText::Of(kTextWarning));
    w->PromptBar()->PromptLeft(TUiText::Id(kTextNo));
    w->PromptBar()->PromptRight(TUiText::Id(kTextYes));
    w->ConfirmationMsg(TUiText::Of(kTextMessage));
}

void TUiStateClearData::ConfirmationCommit(TUiState* s) {
    const u32 tag = s->MiscData();
    // kTagAll is tested first because it stands for the whole chain and has no row that Find()
    // could return.
    if (tag != kTagAll && Find(tag) == nullptr) {
        Q_FAIL(kModule);
        return;
    }
    TUiStateMgr::AddState(ErasingScreen(tag, kFirstErasingLevel));
}

TUiState* TUiStateClearData::ErasingScreen(u32 tag, short level) {
    auto* s = new TUiStateWaiting(ErasingAcquire);
    s->MiscData(tag);
    s->HomeLevel(level);
    return s;
}

void TUiStateClearData::ErasingAcquire(TUiState* s) {
    // Coming back to this screen must not request the same erasure again.
    if (s->Reentering()) return;
    const EraseT* e = Step(s->MiscData(), s->HomeLevel());
    if (e == nullptr) {
        Q_FAIL(kModule);
        return;
    }
    Decorate(s);
    // The request precedes the timer, since the timer takes a zero status to mean that the erasure
    // is finished.
    e->log->EraseFileInBackground();
    s->SetTimerCallback(ErasingTimer);
    static_cast<TUiStateWaiting*>(s)->MyWindow()->Heading(TUiText::Of(e->heading), TUiText::Of(kTextWait));
}

void TUiStateClearData::ErasingTimer(TUiState* s, TUiState*& next) {
    const u32 tag = s->MiscData();
    const EraseT* e = Step(tag, s->HomeLevel());
    // No time-out: a pending erasure keeps this screen.
    if (e == nullptr || e->log->EraseFileInBackgroundStatus()) return;
    // A single log reaches its summary at level 3, a full run at level 7.
    const short level = static_cast<short>(s->HomeLevel() + 1);
    const bool more = tag == kTagAll && Step(tag, level) != nullptr;
    s->CanHome(1);
    // Polling ends here; a further tick would find the log idle again and build a second follow-up
    // screen.
    s->SetTimerCallback(nullptr);
    if (more) {
        next = ErasingScreen(tag, level);
        return;
    }
    auto* summary = new TUiStateSummary(SummaryAcquire, 0);
    summary->MiscData(tag);
    summary->HomeLevel(level);
    next = summary;
}

void TUiStateClearData::SummaryAcquire(TUiState* s) {
    Decorate(s);
    static_cast<TUiStateSummary*>(s)->MyWindow()->Heading(TUiText::Of(kTextErased), 1);
}
