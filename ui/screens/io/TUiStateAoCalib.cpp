/*
 * Walks one output through its user calibration as a chain of pages. RightSoftkeyButton drives 4
 * mA and opens the low page, whose commit drives 20 mA and opens the high one. The high commit
 * stores both readings, lets the output go and shows a summary, from which the user goes home or
 * to a check current and back. The page handlers are static and share one record, the wizard
 * behind m_wizard, so it must outlive its pages. Hold and Release pair up through m_held, and a
 * hold the board refuses leads to a notice instead of the next page.
 */
#include "TUiStateAoCalib.h"

#include "TIoBoard.h"
#include "QAssert.h"
#include "SensorScreenLinks.h"
#include "TAoEdit.h"
#include "TIoSource.h"
#include "TNumericWin.h"
#include "TPgmCopyHolder.h"
#include "TPgmFile.h"
#include "TProgressWin.h"
#include "TPromptBar.h"
#include "TSensorText.h"
#include "TSensorUnits.h"
#include "TSpinner.h"
#include "TSummaryWin.h"
#include "TTitleBar.h"
#include "TUiStateInputScreen.h"
#include "TUiStateMgr.h"
#include "TextIds.h"

namespace {
const char* const kModule = "'TUiStateAoCalib'";
constexpr u32 kColour = 111;
constexpr u8 kPlaces = 2;

// Puts arg where the text has its placeholder, so one heading serves both the 4 and the 20 mA
// page.
TString WithNumber(u32 text, const TString& arg) {
    TString s = TSensorText::Of(text);
    s.Replace(arg);
    return s;
}

// The wizard a step belongs to; a step without one is a broken invariant.
TUiStateAoCalib* Live() {
    // The handlers test the result again, so nothing is dereferenced should Q_FAIL return.
    TUiStateAoCalib* w = TUiStateAoCalib::Current();
    if (w == nullptr) Q_FAIL(kModule);
    return w;
}

// Commit and cancel handlers return nothing, so the next page goes through the state manager
// instead of being a return value.
void Queue(TUiState* s) {
    if (!TUiStateMgr::AddState(s)) Q_FAIL(kModule);
}

// The page stays; the notice's OK comes back to it.
void Refused() { Queue(sensorScreenHostLinkG->SettingFailedNotice(1)); }

// The cast is unchecked: use it just for steps whose window was made as a TNumericWin.
f32 Entered(TUiState* s) { return static_cast<TNumericWin*>(s->Window())->Spinner()->CurrentNumericValue(); }
}  // namespace

// Set by the constructor, cleared by the destructor; the way from a static handler to the measured
// values and the hold.
TUiStateAoCalib* TUiStateAoCalib::m_wizard = nullptr;

// The readings start at the nominal 4.0 and 20.0, so a user whose meter agrees can accept both
// pages unchanged.
TUiStateAoCalib::TUiStateAoCalib(TIoTwin::TwinT twin, u32 chan, TUiState* home)
    : TUiStateIoCalib(twin, chan, TIoTwin::kMaxAO, home, kModule),
      m_measuredLow(kHoldLow),
      m_measuredHigh(kHoldHigh),
      m_result(0),
      m_verify(kVerifyStart),
      m_held(false),
      m_summary(nullptr) {
    m_wizard = this;
}

// The release comes first because the output would otherwise stay driven after the wizard is gone.
// The pointer is cleared just when it is still this wizard's, so that a newer one is not lost.
TUiStateAoCalib::~TUiStateAoCalib() {
    Release();
    if (m_wizard == this) m_wizard = nullptr;
}

// The flag is raised after the board accepts. If 20 mA is refused while 4 mA is held, it stays
// true from the first hold and the destructor still releases the output.
bool TUiStateAoCalib::Hold(f32 mA, u8 mode) {
    if (!TIoTwin::Board(m_twin).SetAOHold(static_cast<u8>(m_chan), mA, mode)) return false;
    m_held = true;
    return true;
}

// May be called at any time and more than once: without a hold it does nothing. The flag drops
// whatever the board answers, so the call is not repeated.
void TUiStateAoCalib::Release() {
    if (!m_held) return;
    (void)TIoTwin::Board(m_twin).ClrAOHold(static_cast<u8>(m_chan));
    m_held = false;
}

void TUiStateAoCalib::DataAcquire() {
    Intro(TAoEdit::OutputTitle(m_chan), kTextCalibrateN, kTextPressSkip);
}

TUiState* TUiStateAoCalib::RightSoftkeyButton() {
    HomeFromBelow();
    // The output must carry 4 mA before the page asks for the reading. A softkey handler returns
    // its next state, so the notice is returned here and not queued.
    if (!Hold(kHoldLow, HOLD_CAL)) return sensorScreenHostLinkG->SettingFailedNotice(1);
    return NextStep(this, &MeasureLowAcquire, &MeasureLowCommit, nullptr, true);
}

// The numeric flag picks the window class, which must match the cast in the acquire handler:
// TNumericWin when true, TSummaryWin when false.
TUiState* TUiStateAoCalib::NextStep(TUiState* below, UiStateFuncT acquire, UiStateFuncT commit, UiStateFuncT cancel,
                                    bool numeric) {
    TBaseWin* w = numeric ? static_cast<TBaseWin*>(new TNumericWin(0)) : static_cast<TBaseWin*>(new TSummaryWin());
    return Step(below, w, acquire, commit, cancel);
}

// The two measuring steps differ in their end, their limits and the key.
void TUiStateAoCalib::MeasureAcquire(TUiState* s, bool high) {
    // On the way back from a notice the page is already set up; filling it again would overwrite
    // the number the user typed.
    if (s->Reentering()) return;
    TUiStateAoCalib* z = Live();
    if (z == nullptr) return;
    auto* w = static_cast<TNumericWin*>(s->Window());
    w->ClientColor(kColour);
    w->PromptBar()->VisibleLeft(0);
    w->PromptBar()->PromptRight(TSensorText::Id(high ? kTextCalibrate : kTextNext));
    w->Heading(WithNumber(kTextEnterMeasured, TSensorText::Of(high ? kText20 : kText4)));
    if (high) {
        // Both ranges are the nominal current plus or minus 2 mA: 18.0 to 22.0 here, 2.0 to 6.0
        // for the low end.
        TAoEdit::CurrentEdit(w, z->m_measuredHigh, kMeasureHighMin, kMeasureHighMax, kPlaces, 0);
    } else {
        TAoEdit::CurrentEdit(w, z->m_measuredLow, kMeasureLowMin, kMeasureLowMax, kPlaces, 0);
    }
}

void TUiStateAoCalib::MeasureLowAcquire(TUiState* s) { MeasureAcquire(s, false); }

void TUiStateAoCalib::MeasureLowCommit(TUiState* s) {
    TUiStateAoCalib* z = Live();
    if (z == nullptr) return;
    // Kept before the hold is tried, so the reading survives a refusal.
    z->m_measuredLow = Entered(s);
    if (!z->Hold(kHoldHigh, HOLD_CAL)) {
        Refused();
        return;
    }
    Queue(NextStep(s, &MeasureHighAcquire, &MeasureHighCommit, nullptr, true));
}

void TUiStateAoCalib::MeasureHighAcquire(TUiState* s) { MeasureAcquire(s, true); }

void TUiStateAoCalib::MeasureHighCommit(TUiState* s) {
    TUiStateAoCalib* z = Live();
    if (z == nullptr) return;
    z->m_measuredHigh = Entered(s);
    // The result is taken before the summary is made, since SummaryAcquire chooses its contents by
    // it.
    z->m_result = static_cast<u8>(SaveCalWizardData());
    z->Release();
    TUiState* summary = NextStep(s, &SummaryAcquire, &SummaryCommit, &SummaryCancel, false);
    // Remembered because DrivingCommit returns to this same page after the check.
    z->m_summary = summary;
    Queue(summary);
}

char TUiStateAoCalib::SaveCalWizardData() {
    TUiStateAoCalib* z = Live();
    if (z == nullptr) return 0;
    const TIoTwin::TraitsT& t = TIoTwin::Of(z->m_twin);
    auto copy = TPgmCopyHolder::Fresh();
    // The first refused value ends the chain and StoreCopy is skipped, so the program never gets
    // one new end beside one old one.
    const bool put = (copy.get()->*t.putMeasuredLow)(z->m_chan, z->m_measuredLow) &&
                     (copy.get()->*t.putMeasuredHigh)(z->m_chan, z->m_measuredHigh);
    return put && TPgmCopyHolder::StoreCopy(*copy) ? 1 : 0;
}

void TUiStateAoCalib::SummaryAcquire(TUiState* s) {
    if (s->Reentering()) return;
    TUiStateAoCalib* z = Live();
    if (z == nullptr) return;
    auto* w = static_cast<TSummaryWin*>(s->Window());
    TStringList lines;
    if (!SummaryHead(w, z->m_result != 0, kTextComplete)) {
        // The counts the refused currents give; the low one may be negative.
        TIoBoard board = TIoTwin::Board(z->m_twin);
        // VerifyAO is called for the counts it leaves in the board object, which the lines below
        // read; its answer is dropped because the refusal is already known.
        const u8 c = static_cast<u8>(z->m_chan);
        (void)board.VerifyAO(c, z->m_measuredLow, z->m_measuredHigh);
        lines.Add(new TString(TSensorText::Of(kTextLowCounts)), 65535);
        // Read as signed: a count of -5 would show as 65531 if it went through unsigned short like
        // the high one.
        lines.Add(new TString(static_cast<short>(board.GetAOCalLowDacCnts(c)), 0UL), 65535);
        lines.Add(new TString(TSensorText::Of(kTextHighCounts)), 65535);
        lines.Add(new TString(static_cast<unsigned short>(board.GetAOCalHighDacCnts(c)), 0UL), 65535);
        w->Summary(lines, 1);
        return;
    }
    const TIoTwin::TraitsT& t = TIoTwin::Of(z->m_twin);
    // Read from the program after the store, so the summary shows what is in force.
    const TPgmSettings& pgm = *TPgmFile::GetPgm();
    ParamTypeT param = PARAM_TYPE_COUNT;
    const bool known = TIoSource::Of(pgm, (pgm.*t.getSrc)(z->m_chan), param, nullptr);
    // Without a known parameter there is no unit to convert to, and the base value is shown as a
    // plain number with two places.
    auto value = [&](f32 base) {
        return known ? TAoEdit::ProcessText(pgm, param, base) : TSensorUnits::Number(base, kPlaces);
    };
    // The low end is labelled 4 for scale 1 and 0 otherwise; the high end is 20 on both scales.
    EndLines(lines, TString(TIoTwin::Scale(t, pgm, z->m_chan) == 1 ? L"4" : L"0"), value((pgm.*t.getLowPv)(z->m_chan)),
             TSensorText::Of(kText20), value((pgm.*t.getHighPv)(z->m_chan)));
    lines.Add(new TString(TSensorText::Label(kTextTransferValue)), 65535);
    lines.Add(new TString(TAoEdit::CurrentText((pgm.*t.getErrLoop)(z->m_chan))), 65535);
    w->Summary(lines, 1);
}

void TUiStateAoCalib::SummaryCommit(TUiState*) { if (TUiStateAoCalib* z = Live()) Queue(z->m_home); }

void TUiStateAoCalib::SummaryCancel(TUiState* s) {
    // A false answer ends the handler here and no check page is opened.
    if (!SummaryVerify(s)) return;
    Queue(NextStep(s, &VerifyAcquire, &VerifyCommit, nullptr, true));
}

void TUiStateAoCalib::VerifyAcquire(TUiState* s) {
    if (s->Reentering()) return;
    auto* w = static_cast<TNumericWin*>(s->Window());
    w->ClientColor(kColour);
    TAoEdit::Prompts(w, kTextBack, kTextNext);
    TStringList lines;
    TSensorText::Lines(kTextEnterVerify, lines);
    // The heading gets its own copies because lines ends with this function.
    for (unsigned long i = 0; i < lines.Count(); ++i) w->Heading().Add(new TString(*lines[i]), 65535);
    TAoEdit::CurrentEdit(w, kVerifyStart, kVerifyMin, kVerifyMax, kPlaces, 1);
}

void TUiStateAoCalib::VerifyCommit(TUiState* s) {
    TUiStateAoCalib* z = Live();
    if (z == nullptr) return;
    z->m_verify = Entered(s);
    // The driving page opens after the board has taken the current, so it never claims an output
    // that was refused.
    if (!z->Hold(z->m_verify, HOLD_VERIFY)) {
        Refused();
        return;
    }
    Queue(Step(s, new TProgressWin(PROGRESS_WHEEL), &DrivingAcquire, &DrivingCommit, &DrivingCancel));
}

void TUiStateAoCalib::DrivingAcquire(TUiState* s) {
    if (s->Reentering()) return;
    TUiStateAoCalib* z = Live();
    if (z == nullptr) return;
    auto* w = static_cast<TProgressWin*>(s->Window());
    // Home is barred while the output is driven; DrivingCommit allows it again once the hold is
    // released.
    s->CanHome(0);
    TAoEdit::Prompts(w, kTextBack, kTextOk);
    w->Heading(WithNumber(kTextDriving, TString(z->m_verify, 1UL)), TSensorText::Of(kTextMeasureDesired));
    TStringList footer;
    TSensorText::Lines(kTextPressOk, footer);
    w->SetFooterTexts(footer);
}

void TUiStateAoCalib::DrivingCommit(TUiState* s) {
    TUiStateAoCalib* z = Live();
    if (z == nullptr) return;
    // Released before the summary returns, so the output is back under normal control while it is
    // read.
    z->Release();
    s->CanHome(1);
    Queue(z->m_summary);
}

// Back to the check: the output is no longer driven.
void TUiStateAoCalib::DrivingCancel(TUiState*) {
    if (TUiStateAoCalib* z = Live()) z->Release();
}
