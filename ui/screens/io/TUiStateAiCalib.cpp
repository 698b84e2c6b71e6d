/*
 * Guides the user through a two-point calibration of one analog input: an introduction, a step at
 * 4 mA, a step at 20 mA and a summary, from which a check step can be opened. Confirming an apply
 * step captures the raw count, and the second confirmation saves both counts together before the
 * summary is built. The steps are separate screens with static handlers, which find the wizard
 * through m_wizard; the counts and the save result are kept there. A timer keeps the reading on
 * the apply and check steps current.
 */
#include "TUiStateAiCalib.h"

#include "TIoBoard.h"
#include "QAssert.h"
#include "TAoEdit.h"
#include "TPgmCopyHolder.h"
#include "TPgmFile.h"
#include "TProgressWin.h"
#include "TPromptBar.h"
#include "TSensorText.h"
#include "TSensorUnits.h"
#include "TSummaryWin.h"
#include "TTitleBar.h"
#include "TUiStateAiInputs.h"
#include "TUiStateAiSetup.h"
#include "TUiStateInputScreen.h"
#include "TUiStateMgr.h"
#include "TextIds.h"

namespace {
const char* const kModule = "'TUiStateAiCalib'";
constexpr u32 kPlaces = 2;

TString Number(u32 v) { return TString(static_cast<unsigned long>(v), 0UL); }

TUiStateAiCalib* Live() {
    TUiStateAiCalib* w = TUiStateAiCalib::Current();
    if (w == nullptr) Q_FAIL(kModule);
    return w;
}

void Queue(TUiState* s) {
    if (!TUiStateMgr::AddState(s)) Q_FAIL(kModule);
}
}  // namespace

TUiStateAiCalib* TUiStateAiCalib::m_wizard = nullptr;

TUiStateAiCalib::TUiStateAiCalib(TIoTwin::TwinT twin, u32 chan, TUiState* home)
    : TUiStateIoCalib(twin, chan, TIoTwin::Ai(twin).numAI, home, kModule), m_lowCount(0), m_highCount(0), m_saved(0) {
    m_wizard = this;
}

TUiStateAiCalib::~TUiStateAiCalib() {
    // Cleared only while it still names this wizard, so that a newer one stays registered.
    if (m_wizard == this) m_wizard = nullptr;
}

void TUiStateAiCalib::DataAcquire() {
    Intro(TUiStateAiInputs::InputTitle(m_chan), kTextCalibrateInput012, kTextIntro);
}

TUiState* TUiStateAiCalib::RightSoftkeyButton() {
    HomeFromBelow();
    TIoTwin::Board(m_twin).Refresh();
    return NextStep(this, &ApplyLowAcquire, &ApplyLowCommit, nullptr, false);
}

// Builds each step's screen with the window its handlers expect: they cast it back without a
// check, so summary handlers need summary true and the others false.
TUiState* TUiStateAiCalib::NextStep(TUiState* below, UiStateFuncT acquire, UiStateFuncT commit, UiStateFuncT cancel,
                                    bool summary) {
    TBaseWin* w = summary ? static_cast<TBaseWin*>(new TSummaryWin())
                          : static_cast<TBaseWin*>(new TProgressWin(PROGRESS_WHEEL));
    TUiStateInputScreen* s = Step(below, w, acquire, commit, cancel);
    // The summary gets no timer, because ApplyTimer ends in Footer, which treats the window as a
    // TProgressWin.
    if (!summary) s->SetTimerCallback(&ApplyTimer);
    return s;
}

void TUiStateAiCalib::Footer(TBaseWin* w, bool user, bool onlyFooter) {
    TIoBoard board = TIoTwin::Board(m_twin);
    const u8 c = static_cast<u8>(m_chan);
    // The apply steps show the current through the manufacturing calibration, which does not
    // depend on the user calibration being replaced. Only the check step shows the user one.
    const f32 mA = user ? board.GetAILoopValWithUserCal(c) : board.GetAILoopValWithMfgCal(c);
    TString reading = TSensorText::Of(kTextActualReading041);
    reading.Replace(TString(mA, static_cast<unsigned long>(kPlaces)));
    TStringList lines;
    lines.Add(new TString(reading), 65535);
    lines.Add(new TString(), 65535);
    lines.Add(new TString(TSensorText::Of(kTextStable)), 65535);
    auto* p = static_cast<TProgressWin*>(w);
    // The acquire handlers set the footer in full; the timer only refreshes the texts of one
    // already set.
    if (onlyFooter) {
        p->RefreshFooterTexts(lines);
    } else {
        p->SetFooterTexts(lines);
    }
}

void TUiStateAiCalib::ApplyAcquire(TUiState* s, bool high) {
    // The screen is set up once; coming back to it leaves the window as it is.
    if (s->Reentering()) return;
    TUiStateAiCalib* z = Live();
    if (z == nullptr) return;
    auto* w = static_cast<TProgressWin*>(s->Window());
    s->CanHome(0);
    TAoEdit::Prompts(w, kTextBack, kTextNext);
    if (high) w->PromptBar()->VisibleLeft(0);
    // The currents to apply are 4 and 20 mA whatever the input's scale is, also on 0-20 mA.
    const TString mA = Number(high ? 20 : 4);
    TStringList args;
    args.Add(new TString(Number(z->m_chan + 1)), 65535);
    args.Add(new TString(mA), 65535);
    TString first = TSensorText::Of(kTextInputCal);
    first.Replace(args);
    TString second = TSensorText::Of(kTextApply);
    second.Replace(mA);
    w->Heading(first, second);
    TIoTwin::Board(z->m_twin).Refresh();
    z->Footer(w, false, false);
}

void TUiStateAiCalib::ApplyTimer(TUiState* s, TUiState*&) {
    TUiStateAiCalib* z = Live();
    if (z == nullptr) return;
    // The board's getters return the last conversion, so the refresh has to come before Footer
    // reads the current.
    TIoTwin::Board(z->m_twin).Refresh();
    // The check step (word 1) reads through the new calibration.
    z->Footer(s->Window(), s->MiscData() == 1, true);
}

void TUiStateAiCalib::ApplyLowAcquire(TUiState* s) { ApplyAcquire(s, false); }

void TUiStateAiCalib::ApplyLowCommit(TUiState* s) {
    TUiStateAiCalib* z = Live();
    if (z == nullptr) return;
    // There is no refresh here: the count belongs to the last conversion that the acquire handler
    // or the timer asked for.
    z->m_lowCount = TIoTwin::Board(z->m_twin).GetAIAdcCnts(static_cast<u8>(z->m_chan));
    Queue(NextStep(s, &ApplyHighAcquire, &ApplyHighCommit, nullptr, false));
}

void TUiStateAiCalib::ApplyHighAcquire(TUiState* s) { ApplyAcquire(s, true); }

void TUiStateAiCalib::ApplyHighCommit(TUiState* s) {
    TUiStateAiCalib* z = Live();
    if (z == nullptr) return;
    z->m_highCount = TIoTwin::Board(z->m_twin).GetAIAdcCnts(static_cast<u8>(z->m_chan));
    // Saving has to come before the summary is queued, since SummaryAcquire reads both m_saved and
    // the stored program.
    z->m_saved = static_cast<u8>(SaveCalWizardData());
    Queue(NextStep(s, &SummaryAcquire, &SummaryCommit, &SummaryCancel, true));
}

char TUiStateAiCalib::SaveCalWizardData() {
    TUiStateAiCalib* z = Live();
    if (z == nullptr) return 0;
    // The counts go into a fresh copy. When they are refused, StoreCopy is not called and the copy
    // is dropped, so a half-written pair never reaches the stored program.
    auto copy = TPgmCopyHolder::Fresh();
    // The program's check refuses counts that cannot calibrate the scale.
    const bool put = TIoTwin::Ai(z->m_twin).putCounts(*copy, z->m_chan, z->m_lowCount, z->m_highCount);
    return put && TPgmCopyHolder::StoreCopy(*copy) ? 1 : 0;
}

void TUiStateAiCalib::SummaryAcquire(TUiState* s) {
    if (s->Reentering()) return;
    TUiStateAiCalib* z = Live();
    if (z == nullptr) return;
    auto* w = static_cast<TSummaryWin*>(s->Window());
    TStringList lines;
    TIoBoard board = TIoTwin::Board(z->m_twin);
    const u8 c = static_cast<u8>(z->m_chan);
    // When SummaryHead returns false, the raw count the input reads at present is the only line
    // shown, and the end values are left out.
    if (!SummaryHead(w, z->m_saved != 0, kTextSuccess)) {
        lines.Add(new TString(TSensorText::Label(kTextAdcCounts)), 65535);
        lines.Add(new TString(Number(board.GetAIAdcCnts(c))), 65535);
        w->Summary(lines, 1);
        return;
    }
    const TIoTwin::AiTraitsT& t = TIoTwin::Ai(z->m_twin);
    // The end values come from the program in TPgmFile, as the copy used for saving no longer
    // exists.
    const TPgmSettings& pgm = *TPgmFile::GetPgm();
    const u8 param = t.getParam(pgm, z->m_chan);
    // Only the offered types have a unit; whatever else a PC wrote shows as
    // a bare number.
    auto value = [&](f32 base) {
        return TUiStateAiSetup::ParamText(param) != 0 ? TAoEdit::ProcessText(pgm, static_cast<ParamTypeT>(param), base)
                              : TSensorUnits::Number(base, kPlaces);
    };
    // The low end is named 4 or 0 by the input's scale and the high end is 20 on both.
    EndLines(lines, Number(TIoTwin::AiScale(z->m_twin, pgm, z->m_chan) == 1 ? 4 : 0), value(t.getLowPv(pgm, z->m_chan)),
             Number(20), value(t.getHighPv(pgm, z->m_chan)));
    lines.Add(new TString(TSensorText::Label(kTextProcess)), 65535);
    lines.Add(new TString(value(board.GetAIPrcsVal(c))), 65535);
    w->Summary(lines, 1);
}

void TUiStateAiCalib::SummaryCommit(TUiState*) {
    if (TUiStateAiCalib* z = Live()) Queue(z->m_home);
}

// The summary's cancel handler opens the check step, provided SummaryVerify agrees. The data word
// is set before the step is queued, so the timer reads through the user calibration from its first
// tick.
void TUiStateAiCalib::SummaryCancel(TUiState* s) {
    if (!SummaryVerify(s)) return;
    TUiState* check = NextStep(s, &VerifyAcquire, &VerifyCommit, nullptr, false);
    check->MiscData(1);
    Queue(check);
}

void TUiStateAiCalib::VerifyAcquire(TUiState* s) {
    if (s->Reentering()) return;
    TUiStateAiCalib* z = Live();
    if (z == nullptr) return;
    auto* w = static_cast<TProgressWin*>(s->Window());
    s->CanHome(0);
    TAoEdit::Prompts(w, kTextBack, kTextOk);
    w->PromptBar()->VisibleLeft(0);
    w->Heading(TSensorText::Of(kTextVerifyCal), TSensorText::Of(kTextVerifyApply));
    TIoTwin::Board(z->m_twin).Refresh();
    // The user calibration is chosen here for the first reading, matching what the data word makes
    // ApplyTimer choose afterwards.
    z->Footer(w, true, false);
}

void TUiStateAiCalib::VerifyCommit(TUiState* s) {
    // VerifyAcquire switched this off; it is switched on again before the home state is asked for.
    s->CanHome(1);
    Queue(s->HomeState(1));
}
