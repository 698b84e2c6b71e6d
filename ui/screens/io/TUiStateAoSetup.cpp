/*
 * Collects an output's settings page by page in one record and writes them to the program through
 * SaveSetupWizardData. The constructor fills the record from the program; each commit handler puts
 * its answer there and queues the next page: source, scale, low, high, loop power, transfer. The
 * static handlers reach the record through m_wizard. Saving happens when the source page is shown
 * with a known source, before the data-log programming opens and after the last page, so an
 * abandoned wizard may already have stored part of its work.
 */
#include "TUiStateAoSetup.h"

#include "TIoBoard.h"
#include "IoScreenLinks.h"
#include "QAssert.h"
#include "SensorScreenLinks.h"
#include "TAoEdit.h"
#include "TIoCalCheck.h"
#include "TIoSource.h"
#include "TNumericWin.h"
#include "TPgmCopyHolder.h"
#include "TPgmFile.h"
#include "TPromptBar.h"
#include "TSelectListWin.h"
#include "TSensorText.h"
#include "TSpinner.h"
#include "TTitleBar.h"
#include "TUiStateAoCalib.h"
#include "TUiStateInputScreen.h"
#include "TUiStateMgr.h"
#include "TextIds.h"

namespace {
const char* const kModule = "'TUiStateAoSetup'";
constexpr u32 kIcon = 100;
constexpr u32 kColour = 111;
// Sources from this number up count as none: SaveSetupWizardData then stores the enable and
// nothing else.
constexpr u32 kNoSource = 16;
// The second number of each item is the tag SelectedTag gives back, and the commit handlers store
// it as the setting, so scale 1 is 4-20 and loop power 1 is internal.
const TAoEdit::ItemT kEnableItems[] = {{kTextDisable, 0}, {kTextEnable, 1}};
const TAoEdit::ItemT kScaleItems[] = {{kText420, 1}, {kText020, 0}};
const TAoEdit::ItemT kPowerItems[] = {{kTextInternal, 1}, {kTextExternal, 0}};

TUiStateAoSetup* Live() {
    TUiStateAoSetup* w = TUiStateAoSetup::Current();
    if (w == nullptr) Q_FAIL(kModule);
    return w;
}

void Queue(TUiState* s) {
    if (!TUiStateMgr::AddState(s)) Q_FAIL(kModule);
}

void Refused() { Queue(sensorScreenHostLinkG->SettingFailedNotice(1)); }

TSelectListWin* List(TUiState* s) { return static_cast<TSelectListWin*>(s->Window()); }
// Valid for the pages made with a TNumericWin; the cast is not checked.
f32 Entered(TUiState* s) { return static_cast<TNumericWin*>(s->Window())->Spinner()->CurrentNumericValue(); }
}  // namespace

TUiStateAoSetup* TUiStateAoSetup::m_wizard = nullptr;

// The record starts as the program stands, so accepting each page unchanged stores the same
// settings again.
TUiStateAoSetup::TUiStateAoSetup(TIoTwin::TwinT twin, u32 chan)
    : TUiStateIoSetup(twin, chan, TIoTwin::kMaxAO, &TAoEdit::OutputTitle, kModule) {
    const TIoTwin::TraitsT& t = TIoTwin::Of(twin);
    const TPgmSettings& pgm = *TPgmFile::GetPgm();
    m_source = (pgm.*t.getSrc)(m_chan);
    m_scale = TIoTwin::Scale(t, pgm, m_chan);
    m_low = (pgm.*t.getLowPv)(m_chan);
    m_high = (pgm.*t.getHighPv)(m_chan);
    m_loopPwr = TIoTwin::LoopPwr(t, pgm, m_chan);
    m_transfer = (pgm.*t.getErrLoop)(m_chan);
    m_wizard = this;
}

TUiStateAoSetup::~TUiStateAoSetup() {
    // A newer wizard may have taken the pointer already; it must not be cleared then.
    if (m_wizard == this) m_wizard = nullptr;
}

void TUiStateAoSetup::DataAcquire() {
    TSelectListWin* w = List(this);
    TAoEdit::Title(w, TAoEdit::OutputTitle(m_chan), kIcon);
    w->ClientColor(kColour);
    TAoEdit::Prompts(w, kTextCancel, kTextNext);
    const TIoTwin::TraitsT& t = TIoTwin::Of(m_twin);
    u32 on = (TPgmFile::GetPgm()->*t.getEn)(m_chan) != 0 ? 1 : 0;
    // An output the board does not have shows as disabled, whatever the program says: with two
    // outputs present, channel 2 and up read as off.
    if (m_chan >= TIoTwin::NumAO(m_twin)) on = 0;
    TAoEdit::Radio(w, kEnableItems, 2, on);
}

TUiState* TUiStateAoSetup::RightSoftkeyButton() {
    // Tag 0 is Disable. Restoring the defaults replaces the rest of the wizard, and no other page
    // opens.
    if (List(this)->SelectedTag() == 0) {
        const TIoTwin::TraitsT& t = TIoTwin::Of(m_twin);
        auto copy = TPgmCopyHolder::Fresh();
        (copy.get()->*t.restoreAo)(m_chan);
        const bool stored = TPgmCopyHolder::StoreCopy(*copy);
        TIoTwin::Board(m_twin).Refresh();
        // The notice's OK ends the wizard too.
        return stored ? PreviousState() : sensorScreenHostLinkG->SettingFailedNotice(2);
    }
    // Taken before the first step is opened, while the state below is still the screen the wizard
    // came from; TransferCommit ends there or hands it to the calibration.
    m_home = PreviousState();
    // The second argument selects the window: true for the list pages, false for the numeric ones.
    // It must agree with the cast in the acquire handler.
    return Step(this, true, &SourceAcquire, &SourceCommit);
}

void TUiStateAoSetup::SourceAcquire(TUiState* s) {
    TUiStateAoSetup* z = Live();
    if (z == nullptr) return;
    TSelectListWin* w = List(s);
    // Just the heading is skipped on re-entry; the rows below are built again each time.
    if (!s->Reentering()) TAoEdit::SourceHead(w);
    // Read again each time: the data-log programming may have renumbered
    // the channels under the record.
    const TIoTwin::TraitsT& t = TIoTwin::Of(z->m_twin);
    const TPgmSettings& pgm = *TPgmFile::GetPgm();
    const u32 stored = (pgm.*t.getSrc)(z->m_chan);
    const TAoEdit::WalkT walk = {true, true, true};
    const int pos = TAoEdit::SourceRows(w, pgm, stored, walk);
    w->SelectedIx(pos);
    // With no row found for the stored source, nothing is checked and nothing saved, and the
    // record keeps its source.
    if (pos > 0) {
        w->Checked(pos, 1);
        // The record follows the stored source again, so a choice made earlier on this page but
        // not yet saved is dropped. The save also enables the output.
        z->m_source = stored;
        if (!SaveSetupWizardData()) Refused();
    }
}

void TUiStateAoSetup::SourceCommit(TUiState* s) {
    TUiStateAoSetup* z = Live();
    if (z == nullptr) return;
    const u32 tag = static_cast<u32>(List(s)->SelectedTag());
    if (tag == TAoEdit::kAddRow) {
        // Saved before leaving, because the other screen changes the program itself and this page
        // reads the source from there on return.
        if (!SaveSetupWizardData()) {
            Refused();
            return;
        }
        TUiState* program = ioScreenHostLinkG->DatalogProgram();
        if (program != nullptr) Queue(program);
        return;
    }
    z->m_source = tag;
    Queue(Step(z, true, &ScaleAcquire, &ScaleCommit));
}

void TUiStateAoSetup::ScaleAcquire(TUiState* s) {
    TUiStateAoSetup* z = Live();
    if (z == nullptr || s->Reentering()) return;
    TAoEdit::Heading(s->Window(), kTextScale, 3);
    TAoEdit::Radio(List(s), kScaleItems, 2, z->m_scale);
}

void TUiStateAoSetup::ScaleCommit(TUiState* s) {
    TUiStateAoSetup* z = Live();
    if (z == nullptr) return;
    const u8 scale = List(s)->SelectedTag() != 0 ? 1 : 0;
    // The stored calibration must still give counts in range.
    const TIoTwin::TraitsT& t = TIoTwin::Of(z->m_twin);
    const TPgmSettings& pgm = *TPgmFile::GetPgm();
    // A gain of 1 and an offset of 0 change nothing, should GetAOMfgCal leave them as they are.
    f32 gain = 1.0f, offset = 0.0f;
    TIoCalCheck::GetAOMfgCal(z->m_twin == TIoTwin::TWIN_MODULE ? TIoCalCheck::BOARD_MODULE : TIoCalCheck::BOARD_INTERNAL,
                             z->m_chan, gain, offset);
    // Checked before m_scale changes, so a refusal leaves the record on the old scale and the page
    // open for another choice.
    if (!TIoCalCheck::VerifyAO((pgm.*t.getMeasuredLow)(z->m_chan), (pgm.*t.getMeasuredHigh)(z->m_chan), scale, gain,
                               offset)) {
        Refused();
        return;
    }
    z->m_scale = scale;
    Queue(Step(z, false, &LowAcquire, &LowCommit));
}

void TUiStateAoSetup::ProcessAcquire(TUiState* s, bool high) {
    TUiStateAoSetup* z = Live();
    if (z == nullptr || s->Reentering()) return;
    auto* w = static_cast<TNumericWin*>(s->Window());
    const TIoTwin::TraitsT& t = TIoTwin::Of(z->m_twin);
    const TPgmSettings& pgm = *TPgmFile::GetPgm();
    f32 v = high ? z->m_high : z->m_low;
    // Some boards take the start value from the program and not from the record, so a value
    // entered earlier in this run but not yet saved is not shown.
    if (t.processFromLive) v = high ? (pgm.*t.getHighPv)(z->m_chan) : (pgm.*t.getLowPv)(z->m_chan);
    ParamTypeT param = PARAM_TYPE_COUNT;
    // The editor needs some parameter for its units, even when the source names none.
    if (!TIoSource::Of(pgm, z->m_source, param, nullptr)) param = PARAM_SUPPLY_VOLTAGE;
    // The label names the loop current this process value belongs to: 20 at the high end; at the
    // low end 4 for scale 1, 0 for scale 0.
    TAoEdit::ProcessEdit(w, pgm, param, v, high ? L"20" : (z->m_scale == 1 ? L"4" : L"0"));
}

void TUiStateAoSetup::LowAcquire(TUiState* s) { ProcessAcquire(s, false); }
void TUiStateAoSetup::HighAcquire(TUiState* s) { ProcessAcquire(s, true); }

namespace {
// Turns an entry in the user's units into the base units the record holds. A source without a
// parameter leaves the number as entered.
f32 ToBase(TUiStateAoSetup* z, u32 source, f32 user) {
    (void)z;
    const TPgmSettings& pgm = *TPgmFile::GetPgm();
    ParamTypeT param = PARAM_TYPE_COUNT;
    if (!TIoSource::Of(pgm, source, param, nullptr)) return user;
    return TAoEdit::ProcessToBase(pgm, param, user);
}
}  // namespace

void TUiStateAoSetup::LowCommit(TUiState* s) {
    TUiStateAoSetup* z = Live();
    if (z == nullptr) return;
    z->m_low = ToBase(z, z->m_source, Entered(s));
    Queue(Step(z, false, &HighAcquire, &HighCommit));
}

void TUiStateAoSetup::HighCommit(TUiState* s) {
    TUiStateAoSetup* z = Live();
    if (z == nullptr) return;
    const f32 high = ToBase(z, z->m_source, Entered(s));
    // Compared in base units after conversion, against the low end just entered. m_high is
    // untouched on refusal, so the user can correct the value.
    if (high == z->m_low) {
        Refused();
        return;
    }
    z->m_high = high;
    Queue(Step(z, true, &LoopPowerAcquire, &LoopPowerCommit));
}

void TUiStateAoSetup::LoopPowerAcquire(TUiState* s) {
    TUiStateAoSetup* z = Live();
    if (z == nullptr || s->Reentering()) return;
    TAoEdit::Heading(s->Window(), kTextLoopPower, 3);
    TAoEdit::Radio(List(s), kPowerItems, 2, z->m_loopPwr);
}

void TUiStateAoSetup::LoopPowerCommit(TUiState* s) {
    TUiStateAoSetup* z = Live();
    if (z == nullptr) return;
    z->m_loopPwr = List(s)->SelectedTag() != 0 ? 1 : 0;
    Queue(Step(z, false, &TransferAcquire, &TransferCommit));
}

void TUiStateAoSetup::TransferAcquire(TUiState* s) {
    TUiStateAoSetup* z = Live();
    if (z == nullptr || s->Reentering()) return;
    auto* w = static_cast<TNumericWin*>(s->Window());
    TAoEdit::Heading(w, kTextTransfer, 2);
    TAoEdit::TransferEdit(w, z->m_transfer, z->m_scale);
}

void TUiStateAoSetup::TransferCommit(TUiState* s) {
    TUiStateAoSetup* z = Live();
    if (z == nullptr) return;
    z->m_transfer = Entered(s);
    // Stored before the calibration opens, since that wizard works on a fresh copy of its own and
    // does not know this record.
    if (!SaveSetupWizardData()) {
        Refused();
        return;
    }
    const TIoTwin::TraitsT& t = TIoTwin::Of(z->m_twin);
    // On boards with this trait, model types 2 and up skip the calibration and the wizard ends at
    // home.
    if (t.calibrateOnlyWithModule && TIoTwin::Board(z->m_twin).GetModelType() >= 2) {
        Queue(z->m_home);
        return;
    }
    auto* calib = new TUiStateAoCalib(z->m_twin, z->m_chan, z->m_home);
    TAoEdit::Title(calib->Window(), TAoEdit::TitleBelow(s), kIcon);
    Queue(calib);
}

bool TUiStateAoSetup::SaveSetupWizardData() {
    TUiStateAoSetup* z = Live();
    if (z == nullptr) return false;
    const TIoTwin::TraitsT& t = TIoTwin::Of(z->m_twin);
    auto copy = TPgmCopyHolder::Fresh();
    TPgmSettings* p = copy.get();
    const u32 c = z->m_chan;
    // The first refusal skips the remaining puts and the store. The changes made so far sit in the
    // local copy and go with it.
    bool ok = (p->*t.putEn)(c, 1);
    if (z->m_source < kNoSource) {
        ok = ok && (p->*t.putSrc)(c, static_cast<u8>(z->m_source)) && (p->*t.putScale)(c, z->m_scale);
        // Equal ends would make the output's scaling meaningless: kept out.
        if (z->m_low != z->m_high) ok = ok && (p->*t.putLowPv)(c, z->m_low) && (p->*t.putHighPv)(c, z->m_high);
        ok = ok && (p->*t.putLoopPwr)(c, z->m_loopPwr) && (p->*t.putErrLoop)(c, z->m_transfer);
    }
    ok = ok && TPgmCopyHolder::StoreCopy(*copy);
    TIoTwin::Board(z->m_twin).Refresh();
    return ok;
}
