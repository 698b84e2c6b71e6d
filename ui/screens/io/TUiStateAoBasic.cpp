/*
 * Lists the settings of one analog output and edits them in a private copy of the program, which
 * is stored when the screen is destroyed. DataReacquire builds the rows from the copy, and Editor
 * opens a choice list, a numeric entry or the source list for a row. Their callbacks are static
 * and find the screen and its copy through m_basic. Accessors come from the twin's traits as
 * member pointers, so the same code serves internal and module outputs. A row's tag is also its
 * text id and, in the entry screens, the MiscData that tells the rows apart.
 */
#include "TUiStateAoBasic.h"

#include "IoScreenLinks.h"
#include "QAssert.h"
#include "SensorScreenLinks.h"
#include "TAoEdit.h"
#include "TChoiceList.h"
#include "TIoCalCheck.h"
#include "TIoSource.h"
#include "TNumericWin.h"
#include "TPgmCopyHolder.h"
#include "TPgmFile.h"
#include "TPromptBar.h"
#include "TSelectButton.h"
#include "TSelectListWin.h"
#include "TSensorText.h"
#include "TSensorUnits.h"
#include "TSpinner.h"
#include "TUiStateInputScreen.h"
#include "TUiStateMgr.h"
#include "TextIds.h"

namespace {
const char* const kModule = "'TUiStateAoBasic'";
constexpr u32 kIcon = 100;
constexpr u32 kColour = 112;
constexpr u32 kRowOutput = 533;
constexpr u32 kRowLow = 568;
constexpr u32 kRowHigh = 569;
constexpr u32 kRowScale = 570;
constexpr u32 kRowTransfer = 550;
constexpr u32 kRowSource = 571;
constexpr u32 kRowPower = 572;

TUiStateAoBasic* Live() {
    TUiStateAoBasic* b = TUiStateAoBasic::Current();
    if (b == nullptr) Q_FAIL(kModule);
    return b;
}
// Falls back to the internal twin, as LiveChan does to channel 0, when no screen is alive.
// Callbacks that touch the copy test MyPgm first, so they do not rely on this.
const TIoTwin::TraitsT& Traits() { return TIoTwin::Of(Live() != nullptr ? Live()->Twin() : TIoTwin::TWIN_INTERNAL); }
u32 LiveChan() { return Live() != nullptr ? Live()->Chan() : 0; }

// The output's source parameter in the copy; false when its channel is not in use.
bool SourceParam(const TPgmSettings& pgm, ParamTypeT& param, TString* label) {
    return TIoSource::Of(pgm, (pgm.*Traits().getSrc)(LiveChan()), param, label);
}

// The source on a sensor port the logger lacks: its values are shown as
// stored, without unit and places, and its label by the twin's rule.
bool AbsentSource(const TPgmSettings& pgm, TPgmSettings::LogChanStruct& chan) {
    // The order matters: Channel fills chan, and only then can IsAbsentPort judge it.
    return TIoSource::Channel(pgm, (pgm.*Traits().getSrc)(LiveChan()), chan) && TIoSource::IsAbsentPort(chan);
}
TString PlainValue(f32 v) { return TSensorUnits::Number(v, 0); }

TString Title(u32) { return TAoEdit::OutputTitle(LiveChan()); }
TUiState* Refusal() { return sensorScreenHostLinkG->SettingFailedNotice(1); }

u32 CurrentOn(u32) { return TUiStateAoBasic::MyPgm() != nullptr && (TUiStateAoBasic::MyPgm()->*Traits().getEn)(LiveChan()) != 0; }
TUiState* ChooseOn(TChoiceList&, u32 tag) {
    TPgmSettings* p = TUiStateAoBasic::MyPgm();
    if (p == nullptr) return nullptr;
    // Disabling runs restoreAo instead of putEn with 0, so it resets the output and does not
    // merely switch it off.
    if (tag == 0) {
        (p->*Traits().restoreAo)(LiveChan());
    } else if (!(p->*Traits().putEn)(LiveChan(), 1)) {
        return Refusal();
    }
    return nullptr;
}
u32 CurrentScale(u32) {
    return TUiStateAoBasic::MyPgm() != nullptr ? TIoTwin::Scale(Traits(), *TUiStateAoBasic::MyPgm(), LiveChan()) : 1;
}
TUiState* ChooseScale(TChoiceList&, u32 tag) {
    TPgmSettings* p = TUiStateAoBasic::MyPgm();
    if (p == nullptr) return nullptr;
    const TIoTwin::TraitsT& t = Traits();
    const u8 scale = tag != 0 ? 1 : 0;
    // A scale under which the stored calibration would give counts out of
    // range would be refused with the whole copy when the list is left.
    f32 gain = 1.0f, offset = 0.0f;
    TIoCalCheck::GetAOMfgCal(t.twin == TIoTwin::TWIN_MODULE ? TIoCalCheck::BOARD_MODULE : TIoCalCheck::BOARD_INTERNAL,
                             LiveChan(), gain, offset);
    // The measured ends come from the edited copy, gain and offset from the board's manufacturing
    // calibration. Only a scale that passes with both reaches putScale; otherwise the copy keeps
    // its old scale.
    if (!TIoCalCheck::VerifyAO((p->*t.getMeasuredLow)(LiveChan()), (p->*t.getMeasuredHigh)(LiveChan()), scale, gain, offset))
        return Refusal();
    return (p->*t.putScale)(LiveChan(), scale) ? nullptr : Refusal();
}
u32 CurrentPower(u32) {
    return TUiStateAoBasic::MyPgm() != nullptr ? TIoTwin::LoopPwr(Traits(), *TUiStateAoBasic::MyPgm(), LiveChan()) : 0;
}
TUiState* ChoosePower(TChoiceList&, u32 tag) {
    TPgmSettings* p = TUiStateAoBasic::MyPgm();
    if (p == nullptr) return nullptr;
    return (p->*Traits().putLoopPwr)(LiveChan(), tag != 0 ? 1 : 0) ? nullptr : Refusal();
}

const TChoiceList::ItemT kOnItems[] = {{kTextDisable, 0}, {kTextEnable, 1}};
// The tags are the stored values themselves, so choosing 4-20 passes 1 on to putScale without a
// lookup.
const TChoiceList::ItemT kScaleItems[] = {{kText420, 1}, {kText020, 0}};
const TChoiceList::ItemT kPowerItems[] = {{kTextInternal, 1}, {kTextExternal, 0}};
const TChoiceList::DefT kOnChoice = {&Title, kIcon, kOnItems, 2, &CurrentOn, &ChooseOn, false, 0};
const TChoiceList::DefT kScaleChoice = {&Title, kIcon, kScaleItems, 2, &CurrentScale, &ChooseScale, false, 538};
const TChoiceList::DefT kPowerChoice = {&Title, kIcon, kPowerItems, 2, &CurrentPower, &ChoosePower, false, 540};

TString Labelled(u32 text) {
    TString s = TSensorText::Of(text);
    // Outputs count from 0 but are labelled from 1, so channel 0 reads 1.
    s.Replace(TString(static_cast<unsigned long>(LiveChan() + 1), 0UL));
    s.Append(TString(L":"));
    return s;
}
}  // namespace

TUiStateAoBasic* TUiStateAoBasic::m_basic = nullptr;

TUiStateAoBasic::TUiStateAoBasic(TIoTwin::TwinT twin, u32 chan)
    : TUiStateIoBasic(twin, chan, TIoTwin::kMaxAO, kModule) {
    m_basic = this;
}

// Every way out stores; a refused store keeps the live program (no screen
// is left to tell it on Menu or Status).
TUiStateAoBasic::~TUiStateAoBasic() {
    const TIoTwin::TraitsT& t = TIoTwin::Of(m_twin);
    TPgmSettings* p = m_copy->Pgm();
    const u32 last = TIoTwin::kMaxAO - 1;
    // When the twin has no more than last outputs, the highest one does not exist on this model.
    // If the copy still has it enabled it is reset, which has to happen before the copy is stored.
    if (t.output3OnFullModelOnly && TIoTwin::NumAO(m_twin) <= last && (p->*t.getEn)(last) != 0) (p->*t.restoreAo)(last);
    StoreOnLeave();
    // A newer screen may already have taken over the pointer, and then it is left alone.
    if (m_basic == this) m_basic = nullptr;
}

TPgmSettings* TUiStateAoBasic::MyPgm() { return m_basic != nullptr ? m_basic->m_copy->Pgm() : nullptr; }

void TUiStateAoBasic::DataReacquire() {
    auto* w = static_cast<TSelectListWin*>(Window());
    // Both are read before the list is cleared. The selection is remembered by tag because rows
    // come and go with the settings, which shifts their positions.
    const bool had = w->ListCount() > 0;
    const unsigned long selected = w->SelectedTag();
    w->ClearList();
    const TIoTwin::TraitsT& t = TIoTwin::Of(m_twin);
    const TPgmSettings& p = *m_copy->Pgm();
    const bool on = (p.*t.getEn)(m_chan) != 0;
    auto row = [&](u32 tag, const TString& label, const TString& value) {
        w->AddButton(TSelectButton::ListMenuItem(label, value), tag);
    };
    row(kRowOutput, Labelled(kRowOutput), TSensorText::Of(on ? kTextEnable : kTextDisable));
    if (on) {
        ParamTypeT param = PARAM_TYPE_COUNT;
        TString label;
        const bool source = SourceParam(p, param, &label);
        TPgmSettings::LogChanStruct chan{};
        const bool absent = source && AbsentSource(p, chan);
        // For an absent port the label is kept only where the twin's traits ask for it; otherwise
        // the source row shows an empty text.
        if (absent) label = t.absentPortParamLabel ? TIoSource::ParamLabel(p, chan) : TString();
        auto value = [&](f32 v) { return absent ? PlainValue(v) : TAoEdit::ProcessText(p, param, v); };
        // Without a source in use there is no parameter to give the process values a unit. An
        // enabled output then has three rows (output, source, power) instead of seven, and a
        // disabled one has just the first.
        if (source) {
            row(kRowLow, TSensorText::Label(kRowLow), value((p.*t.getLowPv)(m_chan)));
            row(kRowHigh, TSensorText::Label(kRowHigh), value((p.*t.getHighPv)(m_chan)));
            row(kRowScale, TSensorText::Label(kRowScale),
                TSensorText::Of(TIoTwin::Scale(t, p, m_chan) == 1 ? kText420 : kText020));
            row(kRowTransfer, TSensorText::Label(kRowTransfer), TAoEdit::CurrentText((p.*t.getErrLoop)(m_chan)));
        }
        row(kRowSource, TSensorText::Label(kRowSource), source ? label : TSensorText::Of(kTextNone));
        row(kRowPower, TSensorText::Label(kRowPower),
            TSensorText::Of(TIoTwin::LoopPwr(t, p, m_chan) == 1 ? kTextInternal : kTextExternal));
    }
    // If the remembered row is gone, the first is selected: switching the output off removes the
    // source row, for example, so its tag is no longer found and index 0 is used.
    const int ix = had ? w->ButtonIxByTag(selected) : -1;
    w->SelectedIx(ix >= 0 ? ix : 0);
}

TUiState* TUiStateAoBasic::Editor(u32 tag) {
    TUiState* s = nullptr;
    switch (tag) {
        // The choice lists bring title and items in their definitions and return at once. The
        // other editors share the setup below the switch.
        case kRowOutput: return new TChoiceList(kOnChoice, m_chan);
        case kRowScale: return new TChoiceList(kScaleChoice, m_chan);
        case kRowPower: return new TChoiceList(kPowerChoice, m_chan);
        case kRowSource: s = new TUiStateInputScreen(new TSelectListWin(0), &SourceAcquire, &SourceCommit, nullptr, nullptr); break;
        case kRowLow:
        case kRowHigh:
        case kRowTransfer: s = new TUiStateInputScreen(new TNumericWin(0), &ValueAcquire, &ValueCommit, nullptr, nullptr); break;
        default: Q_FAIL(kModule); return nullptr;
    }
    // Needed before the editor is shown, as ValueAcquire and ValueCommit serve three rows and tell
    // them apart only by this.
    s->MiscData(tag);
    s->Window()->ClientColor(kColour);
    TSensorText::Title(s->Window(), TAoEdit::OutputTitle(m_chan), kIcon);
    TAoEdit::Prompts(s->Window(), kTextCancel, kTextOk);
    return s;
}

void TUiStateAoBasic::ValueAcquire(TUiState* s) {
    TPgmSettings* p = MyPgm();
    // Filled on the first show only, so returning to the entry does not replace a typed number
    // with the stored one.
    if (p == nullptr || s->Reentering()) return;
    auto* w = static_cast<TNumericWin*>(s->Window());
    const TIoTwin::TraitsT& t = Traits();
    const u8 scale = TIoTwin::Scale(t, *p, LiveChan());
    if (s->MiscData() == kRowTransfer) {
        TAoEdit::Heading(w, kTextTransfer, 2);
        TAoEdit::TransferEdit(w, (p->*t.getErrLoop)(LiveChan()), scale);
        return;
    }
    ParamTypeT param = PARAM_TYPE_COUNT;
    // With no source in use, the supply voltage type lends its format to the entry; ValueCommit
    // then stores the number as typed.
    if (!SourceParam(*p, param, nullptr)) param = PARAM_SUPPLY_VOLTAGE;
    const bool high = s->MiscData() == kRowHigh;
    const f32 v = high ? (p->*t.getHighPv)(LiveChan()) : (p->*t.getLowPv)(LiveChan());
    TAoEdit::ProcessEdit(w, *p, param, v, high ? L"20" : (scale == 1 ? L"4" : L"0"));
}

void TUiStateAoBasic::ValueCommit(TUiState* s) {
    TPgmSettings* p = MyPgm();
    if (p == nullptr) return;
    const TIoTwin::TraitsT& t = Traits();
    const f32 user = static_cast<TNumericWin*>(s->Window())->Spinner()->CurrentNumericValue();
    const u32 c = LiveChan();
    if (s->MiscData() == kRowTransfer) {
        // The transfer value belongs to the loop, not to the source, so it is stored without unit
        // conversion.
        if (!(p->*t.putErrLoop)(c, user)) (void)TUiStateMgr::AddState(Refusal());
        return;
    }
    ParamTypeT param = PARAM_TYPE_COUNT;
    const f32 base = SourceParam(*p, param, nullptr) ? TAoEdit::ProcessToBase(*p, param, user) : user;
    // An end equal to the other is left as it was.
    if (s->MiscData() == kRowHigh) {
        // Compared in base units, after the conversion. With ends 0 and 10, entering 10 as the low
        // end is dropped without a notice, while 12 is passed to putLowPv: a low end above the
        // high one is not barred here.
        if (base != (p->*t.getLowPv)(c)) (void)(p->*t.putHighPv)(c, base);
    } else if (base != (p->*t.getHighPv)(c)) {
        (void)(p->*t.putLowPv)(c, base);
    }
}

void TUiStateAoBasic::SourceAcquire(TUiState* s) {
    TPgmSettings* p = MyPgm();
    // There is no early return on re-entry as in ValueAcquire: the channels may have changed in
    // the data-log programming, so the rows are built anew each time.
    if (p == nullptr) return;
    // The copy follows the live program when it changed since it was taken
    // (then edits not yet stored are lost, as the data-log programming may
    // have renumbered the channels).
    TPgmFile::CopyPgm(p);
    auto* w = static_cast<TSelectListWin*>(s->Window());
    const bool had = w->ListCount() > 0;
    unsigned long selected = w->SelectedTag();
    w->ClearList();
    // The heading outlives ClearList, so a list shown again only gets its add row back; building
    // the head twice would repeat it.
    if (!s->Reentering() && w->Heading().Count() == 0) {
        TAoEdit::SourceHead(w);
    } else {
        w->AddButton(TSelectButton::PlusButtonItem(TSensorText::Of(TAoEdit::kAddRow)), TAoEdit::kAddRow);
    }
    const TIoTwin::TraitsT& t = Traits();
    const u32 stored = (p->*t.getSrc)(LiveChan());
    const TAoEdit::WalkT walk = {false, false, t.twin == TIoTwin::TWIN_MODULE};
    const int pos = TAoEdit::SourceRows(w, *p, stored, walk);
    // Row 0 is the add row, so only a positive position means the stored source was found. It then
    // wins over the row selected before.
    if (pos > 0) selected = w->Tag(pos);
    const int ix = (had || pos > 0) ? w->ButtonIxByTag(selected) : -1;
    // Only a real source gets the check mark. With none stored on the first show, ix is -1 and the
    // add row is selected unchecked.
    if (ix > 0) {
        w->SelectedIx(ix);
        w->Checked(ix, 1);
    } else {
        w->SelectedIx(0);
    }
}

void TUiStateAoBasic::SourceCommit(TUiState* s) {
    TUiStateAoBasic* b = Live();
    if (b == nullptr) return;
    const u32 tag = static_cast<u32>(static_cast<TSelectListWin*>(s->Window())->SelectedTag());
    if (tag == TAoEdit::kAddRow) {
        // Edits are stored before the data-log programming opens, because SourceAcquire copies a
        // changed live program over them on return. If the store is refused, the programming is
        // not opened.
        if (!b->m_copy->Store()) {
            (void)TUiStateMgr::AddState(Refusal());
            return;
        }
        TUiState* program = ioScreenHostLinkG->DatalogProgram();
        if (program != nullptr && !TUiStateMgr::AddState(program)) Q_FAIL(kModule);
        return;
    }
    // The add row has been dealt with above, so the tag is a source number here and is narrowed to
    // the stored byte.
    if (!(b->m_copy->Pgm()->*TIoTwin::Of(b->m_twin).putSrc)(b->m_chan, static_cast<u8>(tag)))
        (void)TUiStateMgr::AddState(Refusal());
}
