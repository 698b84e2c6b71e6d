/*
 * Shows one analog input's settings as a list and edits them in a program copy. Editor opens a
 * choice list or a numeric editor for the selected row, and DataReacquire rebuilds the rows from
 * the copy. The choice callbacks and value handlers are not tied to an object, so they find the
 * open list through the static m_basic. Enabling, disabling and a new type pass through Change and
 * the erase question, and come back through Apply; the scale and the two end values are written to
 * the copy directly. The destructor stores the result.
 */
#include "TUiStateAiBasic.h"

#include <cmath>
#include <cstring>

#include "QAssert.h"
#include "SensorScreenLinks.h"
#include "TAoEdit.h"
#include "TChoiceList.h"
#include "TIoCalCheck.h"
#include "TNumericWin.h"
#include "TPgmCopyHolder.h"
#include "TPgmFile.h"
#include "TSelectButton.h"
#include "TSelectListWin.h"
#include "TSensorText.h"
#include "TSensorUnits.h"
#include "TSpinner.h"
#include "TUiStateAiErase.h"
#include "TUiStateAiInputs.h"
#include "TUiStateAiSetup.h"
#include "TUiStateInputScreen.h"
#include "TUiStateMgr.h"
#include "TUnit.h"
#include "TextIds.h"

namespace {
const char* const kModule = "'TUiStateAiBasic'";
constexpr u32 kIcon = 100;
constexpr u32 kColour = 112;
constexpr u32 kHeadingColour = 110;
// The row constants are the tags of the list's rows. Except for kRowLow and kRowHigh, whose labels
// come from kTextEndValue, they are also the ids of the label texts, so changing one changes the
// wording.
constexpr u32 kRowInput = 534;
constexpr u32 kRowType = 591;
constexpr u32 kRowScale = 570;
constexpr u32 kRowLow = 568;
constexpr u32 kRowHigh = 569;
constexpr u32 kRowPulseWidth = 962;
constexpr u32 kRowPulseUnit = 963;
constexpr u32 kRowVolume = 27;
constexpr u8 kPulse = 1;

// The callers still handle a null result after Q_FAIL and fall back to the internal board, channel
// 0.
TUiStateAiBasic* Live() {
    TUiStateAiBasic* b = TUiStateAiBasic::Current();
    if (b == nullptr) Q_FAIL(kModule);
    return b;
}
TIoTwin::TwinT LiveTwin() { return Live() != nullptr ? Live()->Twin() : TIoTwin::TWIN_INTERNAL; }
u32 LiveChan() { return Live() != nullptr ? Live()->Chan() : 0; }
const TIoTwin::AiTraitsT& Traits() { return TIoTwin::Ai(LiveTwin()); }

TString Title(u32) { return TUiStateAiInputs::InputTitle(LiveChan()); }
TUiState* Refusal() { return sensorScreenHostLinkG->SettingFailedNotice(1); }

// A change to a scratch copy, put through the erase question; both answers
// end at the list, two screens down, or go on to what after gives.
TUiState* Change(void (*edit)(TPgmSettings&, u32, u32), u32 arg, TUiStateAiErase::AfterT after = nullptr) {
    // With no list open there is no copy to change, and no question is asked.
    TPgmSettings* p = TUiStateAiBasic::MyPgm();
    if (p == nullptr) return nullptr;
    auto candidate = std::make_unique<TPgmSettings>(0);
    // Only the program image is copied into the new object. The edit then works on this second
    // copy, so the list's own copy stays as it was until Apply brings the accepted bytes back.
    std::memcpy(candidate->PgmPtr(), p->PgmPtr(), TPgmSettings::PGM_SIZE);
    edit(*candidate, LiveChan(), arg);
    return TUiStateAiErase::Store(std::move(candidate), LiveTwin(), 2, after, 0, Title(0), &TUiStateAiBasic::Apply);
}

// The editor of one end of the loop. home: how far back both keys go; a
// chained editor reaches past the editors before it to the list.
TUiState* ValueEditor(u32 tag, u32 leftText, short home) {
    auto* s = new TUiStateInputScreen(new TNumericWin(0), &TUiStateAiBasic::ValueAcquire,
                                      &TUiStateAiBasic::ValueCommit, nullptr, nullptr);
    // The row tag travels in the state's data word: ValueAcquire and ValueCommit read it back to
    // tell the low end from the high one.
    s->MiscData(tag);
    s->HomeLevel(home);
    s->Window()->ClientColor(kColour);
    TSensorText::Title(s->Window(), Title(0), kIcon);
    TAoEdit::Prompts(s->Window(), leftText, kTextOk);
    return s;
}
// The values of a new type are asked at once, the low end first.
TUiState* AfterParam(u32, short levels) { return ValueEditor(kRowLow, Traits().chainedLeftText, levels); }

// Enabling only sets the flag. Disabling is left to TUiStateAiSetup::Disable, which gets the whole
// program and not just the input's flag.
void EditOn(TPgmSettings& p, u32 c, u32 on) {
    if (on == 0) {
        TUiStateAiSetup::Disable(LiveTwin(), c, p);
    } else if (!Traits().putEn(p, c, 1)) {
        Q_FAIL(kModule);
    }
}
void EditParam(TPgmSettings& p, u32 c, u32 param) {
    if (!Traits().putParam(p, c, static_cast<u8>(param))) Q_FAIL(kModule);
}

u32 CurrentOn(u32) {
    const TPgmSettings* p = TUiStateAiBasic::MyPgm();
    return p != nullptr && Traits().getEn(*p, LiveChan()) != 0 ? 1 : 0;
}
TUiState* ChooseOn(TChoiceList&, u32 tag) { return Change(&EditOn, tag); }
u32 CurrentParam(u32) {
    const TPgmSettings* p = TUiStateAiBasic::MyPgm();
    return p != nullptr ? Traits().getParam(*p, LiveChan()) : static_cast<u32>(PARAM_LEVEL);
}
TUiState* ChooseParam(TChoiceList&, u32 tag) {
    // Picking the type already set changes nothing, so neither the erase question nor the chain of
    // value editors is started.
    if (tag == CurrentParam(0)) return nullptr;
    return Change(&EditParam, tag, &AfterParam);
}
u32 CurrentScale(u32) {
    const TPgmSettings* p = TUiStateAiBasic::MyPgm();
    return p != nullptr ? TIoTwin::AiScale(LiveTwin(), *p, LiveChan()) : 1;
}
// Unlike the other two choices, this one writes straight to the list's copy, without the erase
// question. The stored counts are checked against the new scale before it is put in.
TUiState* ChooseScale(TChoiceList&, u32 tag) {
    TPgmSettings* p = TUiStateAiBasic::MyPgm();
    if (p == nullptr) return nullptr;
    const TIoTwin::AiTraitsT& t = Traits();
    const u8 scale = tag != 0 ? 1 : 0;
    // A user calibration that cannot serve the scale would have the whole
    // copy refused when the list is left.
    if (!TIoCalCheck::VerifyAI(t.getLowCount(*p, LiveChan()), t.getHighCount(*p, LiveChan()), scale)) return Refusal();
    return t.putScale(*p, LiveChan(), scale) ? nullptr : Refusal();
}

const TChoiceList::ItemT kOnItems[] = {{kTextDisable, 0}, {kTextEnable, 1}};
const TChoiceList::ItemT kScaleItems[] = {{kText420, 1}, {kText020, 0}};
const TChoiceList::DefT kOnChoice = {&Title, kIcon, kOnItems, 2, &CurrentOn, &ChooseOn, false, 0};
const TChoiceList::DefT kScaleChoice = {&Title, kIcon, kScaleItems, 2, &CurrentScale, &ChooseScale, false,
                                        kTextScale};

TString Labelled(u32 text, const TString& arg) {
    TString s = TSensorText::Of(text);
    s.Replace(arg);
    s.Append(TString(L":"));
    return s;
}

// A pulse unit that is no volume unit (a PC may write any) has no label.
bool IsVolume(u8 unit) {
    // The program's own setter serves as the range check. It runs on a throwaway program, so only
    // its verdict is used and the edited copy is not touched.
    TPgmSettings scratch(0);
    return scratch.PutAIIntPulseUnit(unit);
}
}  // namespace

TUiStateAiBasic* TUiStateAiBasic::m_basic = nullptr;

TUiStateAiBasic::TUiStateAiBasic(TIoTwin::TwinT twin, u32 chan)
    : TUiStateIoBasic(twin, chan, TIoTwin::Ai(twin).numAI, kModule) {
    m_basic = this;
}

TUiStateAiBasic::~TUiStateAiBasic() {
    // Storing comes first, while Current still names this list. The pointer is then cleared only
    // if it still names this one, so that a list created in the meantime stays registered.
    StoreOnLeave();
    if (m_basic == this) m_basic = nullptr;
}

TPgmSettings* TUiStateAiBasic::MyPgm() { return m_basic != nullptr ? m_basic->m_copy->Pgm() : nullptr; }

// The bytes are copied into the existing program object, so pointers already taken from MyPgm
// remain usable.
void TUiStateAiBasic::Apply(const TPgmSettings& changed) {
    TPgmSettings* p = MyPgm();
    if (p != nullptr) std::memcpy(p->PgmPtr(), changed.PgmPtr(), TPgmSettings::PGM_SIZE);
}

// The number of rows follows the copy: one for a disabled input, four for a pulse input, and for a
// loop input three, or five when its type has a label.
void TUiStateAiBasic::DataReacquire() {
    auto* w = static_cast<TSelectListWin*>(Window());
    const bool had = w->ListCount() > 0;
    // The selection is remembered by tag, before the list is cleared, because a row's index shifts
    // when other rows come or go.
    const unsigned long selected = w->SelectedTag();
    w->ClearList();
    const TIoTwin::AiTraitsT& t = TIoTwin::Ai(m_twin);
    const TPgmSettings& p = *m_copy->Pgm();
    const bool on = t.getEn(p, m_chan) != 0;
    auto row = [&](u32 tag, const TString& label, const TString& value) {
        w->AddButton(TSelectButton::ListMenuItem(label, value), tag);
    };
    row(kRowInput, Labelled(kRowInput, TString(static_cast<unsigned long>(m_chan + 1), 0UL)),
        TSensorText::Of(on ? kTextEnable : kTextDisable));
    const u8 type = TIoTwin::AiInputType(m_twin, p);
    if (on && type == kPulse) {
        TString width(static_cast<unsigned long>(p.GetAIIntPulseWidthInMs()), 0UL);
        width.Append(TString(L" "));
        width.Append(TSensorText::Of(kTextMsec));
        row(kRowPulseWidth, TSensorText::Label(kRowPulseWidth), width);
        const u8 unit = p.GetAIPulseUnit();
        const bool volume = IsVolume(unit);
        row(kRowPulseUnit, TSensorText::Label(kRowPulseUnit),
            volume ? TSensorUnits::UnitText(static_cast<UmT>(unit)) : TString(L"---"));
        TString amount(L"---");
        if (volume) {
            // The stored amount is in gallons and is converted for display only. A unit that is no
            // volume unit never gets here and leaves the dashes standing.
            const f64 v = TUnit::Convert(p.GetAIIntPulseEqualValue(), UM_GAL, static_cast<UmT>(unit));
            amount = TSensorUnits::Number(v, TSensorUnits::Decimals(PARAM_VOLUME));
            amount.Append(TString(L" "));
            amount.Append(TSensorUnits::UnitText(static_cast<UmT>(unit)));
        }
        row(kRowVolume, TSensorText::Label(kRowVolume), amount);
    } else if (on) {
        const u8 param = t.getParam(p, m_chan);
        const u32 label = TUiStateAiSetup::ParamText(param);
        // ParamText gives 0 for a type that has no text here; the row then shows the invalid text
        // and the two value rows are left out.
        row(kRowType, TSensorText::Label(kRowType), TSensorText::Of(label != 0 ? label : kTextInvalid));
        const u8 scale = TIoTwin::AiScale(m_twin, p, m_chan);
        row(kRowScale, TSensorText::Label(kRowScale), TSensorText::Of(scale == 1 ? kText420 : kText020));
        // Values only for a type with a unit.
        if (label != 0) {
            const ParamTypeT pt = static_cast<ParamTypeT>(param);
            // The low end is labelled 4 or 0 mA by the scale; the high end is 20 mA on both
            // scales.
            row(kRowLow, Labelled(kTextEndValue, TString(scale == 1 ? L"4" : L"0")),
                TAoEdit::ProcessText(p, pt, t.getLowPv(p, m_chan)));
            row(kRowHigh, Labelled(kTextEndValue, TString(L"20")), TAoEdit::ProcessText(p, pt, t.getHighPv(p, m_chan)));
        }
    }
    // A selected row that has gone, such as the scale after the input was disabled, gives a
    // negative index, and the selection falls back to the first row.
    const int ix = had ? w->ButtonIxByTag(selected) : -1;
    w->SelectedIx(ix >= 0 ? ix : 0);
}

TUiState* TUiStateAiBasic::Editor(u32 tag) {
    // paramChoice points into params, so both are static and remain valid after Editor returns.
    // They are filled again each time the type row is opened.
    static TChoiceList::ItemT params[8];
    static TChoiceList::DefT paramChoice;
    switch (tag) {
        case kRowInput: return new TChoiceList(kOnChoice, m_chan);
        case kRowScale: return new TChoiceList(kScaleChoice, m_chan);
        case kRowType: {
            u32 count = 0;
            const TAoEdit::ItemT* offered = TUiStateAiSetup::Params(count);
            for (u32 i = 0; i < count && i < 8; ++i) params[i] = {offered[i].text, offered[i].tag};
            paramChoice = {&Title, kIcon, params, count, &CurrentParam, &ChooseParam, false, kTextSourceType,
                           0,      0,     kHeadingColour};
            return new TChoiceList(paramChoice, m_chan);
        }
        case kRowLow:
        // Opened straight from the list, the editor has only one level to go back.
        case kRowHigh: return ValueEditor(tag, kTextCancel, 1);
        default: return nullptr;  // the pulse rows open no editor
    }
}

void TUiStateAiBasic::ValueAcquire(TUiState* s) {
    TPgmSettings* p = MyPgm();
    // On re-entry nothing is loaded, so the stored value does not replace what is in the editor.
    if (p == nullptr || s->Reentering()) return;
    const TIoTwin::AiTraitsT& t = Traits();
    const u8 param = t.getParam(*p, LiveChan());
    if (TUiStateAiSetup::ParamText(param) == 0) return;
    const bool high = s->MiscData() == kRowHigh;
    const f32 v = high ? t.getHighPv(*p, LiveChan()) : t.getLowPv(*p, LiveChan());
    TAoEdit::ProcessEdit(static_cast<TNumericWin*>(s->Window()), *p, static_cast<ParamTypeT>(param), v,
                         high ? L"20" : (TIoTwin::AiScale(LiveTwin(), *p, LiveChan()) == 1 ? L"4" : L"0"));
}

void TUiStateAiBasic::ValueCommit(TUiState* s) {
    TPgmSettings* p = MyPgm();
    if (p == nullptr) return;
    const TIoTwin::AiTraitsT& t = Traits();
    const u8 param = t.getParam(*p, LiveChan());
    if (TUiStateAiSetup::ParamText(param) == 0) return;
    const f32 user = static_cast<TNumericWin*>(s->Window())->Spinner()->CurrentNumericValue();
    // The spinner holds the value as the user sees it, while the program stores it in the base
    // unit.
    const f32 base = TAoEdit::ProcessToBase(*p, static_cast<ParamTypeT>(param), user);
    const bool high = s->MiscData() == kRowHigh;
    const bool ok = high ? t.putHighPv(*p, LiveChan(), base) : t.putLowPv(*p, LiveChan(), base);
    if (!ok) {
        (void)TUiStateMgr::AddState(Refusal());
        // After a refusal the chain stops: the notice is queued and the high editor is not opened.
        return;
    }
    // The high end follows the low one, one level further from the list.
    if (high) return;
    // A low editor opened from its row has level 1, so the high editor gets 2 and still ends at
    // the list.
    TUiState* next = ValueEditor(kRowHigh, t.chainedLeftText, static_cast<short>(s->HomeLevel() + 1));
    if (!TUiStateMgr::AddState(next)) Q_FAIL(kModule);
}
