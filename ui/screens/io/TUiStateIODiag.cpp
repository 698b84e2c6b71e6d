/*
 * Shows live diagnostics of the analog, relay and digital channels of the board or the module. The
 * menu opens generic input screens made by Step, each driven by a static acquire and commit
 * function; the twin and channel travel in the screen's MiscData word, as these functions have no
 * object of their own. Analog rows lead through a channel list whose commit opens the page, while
 * relays and digital outputs open their page directly. The pages use RefreshPage as their commit,
 * which reads the values again and puts the same state back. Settings come from the live program,
 * readings from the TIoBoard of the twin.
 */
#include "TUiStateIODiag.h"

#include "TIoBoard.h"
#include <cmath>

#include "QAssert.h"
#include "TAoEdit.h"
#include "TIoSource.h"
#include "TMfgSettings.h"
#include "TPgmFile.h"
#include "TPromptBar.h"
#include "TSelectButton.h"
#include "TSelectListWin.h"
#include "TSensorText.h"
#include "TSensorUnits.h"
#include "TTitleBar.h"
#include "TUiStateInputScreen.h"
#include "TUiStateMgr.h"
#include "TUnit.h"
#include "TextIds.h"

namespace {
const char* const kModules[TIoTwin::TWIN_COUNT] = {"'TUiStateIntIODiag'", "'TUiStateIODiag'"};
constexpr u32 kIcon = 96;
constexpr u32 kListColour = 111;
// Each kRow number is both the text id of a row's label and the tag the row is found by. Two rows
// of one page must therefore not share a number.
constexpr u32 kRowAOs = 523;
constexpr u32 kRowIntAI = 904;
constexpr u32 kRowModAIs = 525;
constexpr u32 kRowRelays = 527;
constexpr u32 kRowDOs = 529;
constexpr u32 kRowLoopOut = 573;
constexpr u32 kRowLoopIn = 590;
constexpr u32 kRowSource = 571;
constexpr u32 kRowSourceType = 591;
constexpr u32 kRowProcess = 574;
constexpr u32 kRowScale = 570;
constexpr u32 kRowLow = 568;
constexpr u32 kRowHigh = 569;
constexpr u32 kRowTransfer = 550;
constexpr u32 kRowPower = 572;
constexpr u32 kRowDac = 579;
constexpr u32 kRowAdc = 580;
constexpr u32 kRowMfgGain = 575;
constexpr u32 kRowMfgOffset = 576;
constexpr u32 kRowUserGain = 577;
constexpr u32 kRowUserOffset = 578;
constexpr u8 kFullModel = 1;
constexpr u8 kModelRT5401 = 0;
constexpr u8 kNoModule = 2;
// Indexed by the result of ModuleModel: 0 is the RT5401, 1 the full module and 2 the title used
// when there is no known module.
constexpr u32 kModuleTitles[] = {kTextRT5401, kTextModule4, kTextModule};
constexpr u32 kIntAOs = 3;
constexpr u32 kModAIs = 2;
constexpr u32 kMaxDigital = 4;

// PageRows takes the label and tag of the first row as arguments and reads the table from index 1.
// Values are written by tag, so reordering the later entries moves the rows without mixing up
// their values.
const u32 kAoRows[] = {kTextOutputN, kRowLoopOut, kRowSource, kRowProcess, kRowScale,  kRowLow,       kRowHigh,
                       kRowTransfer, kRowPower,   kRowDac,    kRowMfgGain, kRowMfgOffset, kRowUserGain, kRowUserOffset};
const u32 kAiRows[] = {kTextIntAI, kRowLoopIn, kRowSourceType, kRowProcess, kRowScale,     kRowLow,
                       kRowHigh,   kRowAdc,    kRowMfgGain,    kRowMfgOffset, kRowUserGain, kRowUserOffset};

// An analog input's settings; the board's single input ignores the channel.
struct AiT {
    u8 en;
    u8 param;
    u8 scale;
    f32 low;
    f32 high;
};
// Gathers the settings through whichever accessors fit the twin, so the list and the page need no
// case of their own for reading them.
AiT Ai(TIoTwin::TwinT twin, const TPgmSettings& p, u32 c) {
    if (twin == TIoTwin::TWIN_INTERNAL) {
        return {p.GetAIIntChanEn(), p.GetAIIntChanParamType(), p.GetAIIntChanScale(), p.GetAIIntChanLowPrcsVal(),
                p.GetAIIntChanHighPrcsVal()};
    }
    return {p.GetAIChanEn(c), p.GetAIChanParamType(c), p.GetAIChanScale(c), p.GetAIChanLowPrcsVal(c),
            p.GetAIChanHighPrcsVal(c)};
}

TString Numbered(u32 text, u32 n) {
    TString s = TSensorText::Of(text);
    s.Replace(TString(static_cast<unsigned long>(n), 0UL));
    return s;
}

TString Label(u32 text, u32 n) {
    // Channel numbers on the screen start at 1, which leaves 0 free to mean a label without a
    // number.
    TString s = n != 0 ? Numbered(text, n) : TSensorText::Of(text);
    s.Append(TString(L":"));
    return s;
}

TString Ma(f32 v) {
    TString s = TSensorUnits::Number(v, 2);
    s.Append(TString(L" "));
    s.Append(TSensorText::Of(kTextMa));
    return s;
}

// A value in the program's unit of its parameter, no unit label; without a
// parameter as it stands.
TString Process(const TPgmSettings& p, bool known, ParamTypeT param, f32 base) {
    if (!known) return TSensorUnits::Number(base, 2);
    const UmT from = TSensorUnits::BaseUnit(param);
    const UmT to = TSensorUnits::UserUnit(p, param);
    // A reading that is not finite skips the conversion and goes to the formatter as it is; equal
    // units need none.
    const f64 v = from != to && std::isfinite(base) ? TUnit::Convert(base, from, to) : base;
    return TSensorUnits::Number(v, TSensorUnits::Decimals(param));
}

TString Scientific(f32 v) {
    TString s;
    TString::NumStringScientific(s, v, 0);
    return s;
}

TString Hex(u16 counts) {
    TString s(L"0x");
    s.Append(TString(TString::Hex(counts, 2).c_str()));
    return s;
}

void Value(TSelectListWin* w, u32 tag, const TString& v) {
    TSelectButton* b = w->ButtonByTag(tag);
    // A tag without a row on this page is passed over.
    if (b != nullptr) b->ValueText(v);
}

// Shared by the output and input pages, so both row tables have to keep these four tags.
void Calibration(TSelectListWin* w, const TIoBoard::DiagT& d) {
    Value(w, kRowMfgGain, Scientific(d.mfgGain));
    Value(w, kRowMfgOffset, Scientific(d.mfgOffset));
    Value(w, kRowUserGain, Scientific(d.userGain));
    Value(w, kRowUserOffset, Scientific(d.userOffset));
}

// Adds the rows with empty values; the acquire step fills them afterwards through Value. That way
// the rows are built once and a refresh changes only the texts.
void PageRows(TSelectListWin* w, const u32* tags, u32 count, u32 firstTag, const TString& first) {
    w->AddButton(TSelectButton::DiagnosticItem(first, TString(), TString()), firstTag);
    for (u32 i = 1; i < count; ++i) {
        w->AddButton(TSelectButton::DiagnosticItem(Label(tags[i], 0), TString(), TString()), tags[i]);
    }
    w->SelectedIx(0);
}

void Framed(TBaseWin* w, const TString& title, u32 right) {
    TSensorText::Title(w, title, kIcon);
    TAoEdit::Prompts(w, kTextBack, right);
}

TUiState* Step(unsigned char flags, UiStateFuncT acquire, UiStateFuncT commit, u32 word) {
    auto* s = new TUiStateInputScreen(new TSelectListWin(flags), acquire, commit, nullptr, nullptr);
    // The word has to be in place before the state is handed on, because the acquire steps take
    // their twin from it.
    s->MiscData(word);
    return s;
}

bool AnyAoOn(const TPgmSettings& p) {
    // The board has three analog outputs on the full model and two on the others, so the third is
    // asked for only where it exists.
    const u32 n = mfgSettingsG.GetModelType() == kFullModel ? kIntAOs : kIntAOs - 1;
    for (u32 c = 0; c < n; ++c) {
        if (p.GetAOIntChanEn(c) == 1) return true;
    }
    return false;
}

u8 ModuleModel() {
    const u8 m = TIoTwin::Board(TIoTwin::TWIN_MODULE).GetModelType();
    // Models above 2 count as no module: a reported 7 becomes 2, which keeps the index into
    // kModuleTitles in range.
    return m <= kNoModule ? m : kNoModule;
}
}  // namespace

// A twin out of range becomes the board, since m_twin later indexes kModules and picks the menu.
TUiStateIODiag::TUiStateIODiag(TIoTwin::TwinT twin)
    : TUiState(new TSelectListWin(0)), m_twin(twin < TIoTwin::TWIN_COUNT ? twin : TIoTwin::TWIN_INTERNAL) {}

TUiStateIODiag::~TUiStateIODiag() = default;

u32 TUiStateIODiag::Relays(TIoTwin::TwinT twin) {
    if (twin != TIoTwin::TWIN_MODULE) return 2;
    // A module that is not an RT5401 gets four relays here, even with no module found; the menu
    // greys the relay row in that case.
    return ModuleModel() == kModelRT5401 ? 1 : kMaxDigital;
}

// The RT5401 needs no case of its own, because its menu has no digital output row.
u32 TUiStateIODiag::DigitalOutputs(TIoTwin::TwinT twin) { return twin == TIoTwin::TWIN_MODULE ? kMaxDigital : 2; }

void TUiStateIODiag::DataAcquire() {
    auto* w = static_cast<TSelectListWin*>(Window());
    const TPgmSettings& p = *TPgmFile::GetPgm();
    // The rows are built from nothing on each call, so a second call does not double them and
    // picks up changed enables.
    w->ClearList();
    auto row = [w](u32 tag, bool on) {
        w->AddButton(TSelectButton::ListMenuItem(TSensorText::Of(tag)), tag);
        w->EnabledByTag(tag, on ? 1 : 0);
    };
    if (m_twin == TIoTwin::TWIN_INTERNAL) {
        TSensorText::Title(w, TSensorText::Of(kTextIntIo), kIcon);
        // On the board a row is enabled as soon as one of its channels is: with relay 0 off and
        // relay 1 on, the relay row can be opened.
        row(kRowAOs, AnyAoOn(p));
        row(kRowIntAI, p.GetAIIntChanEn() != 0);
        row(kRowRelays, p.GetACRelayIntChanEn(0) != 0 || p.GetACRelayIntChanEn(1) != 0);
        if (mfgSettingsG.GetModelType() == kFullModel) row(kRowDOs, p.GetDOIntChanEn(0) != 0 || p.GetDOIntChanEn(1) != 0);
    } else {
        // The module menu follows the model only, not the enables.
        const u8 model = ModuleModel();
        TSensorText::Title(w, TSensorText::Of(kModuleTitles[model]), kIcon);
        const bool on = model != kNoModule;
        // An RT5401 is left with the relay row alone. With no module (model 2) the four rows are
        // all listed but disabled, so the user still sees what belongs here.
        if (model != kModelRT5401) row(kRowAOs, on);
        if (model != kModelRT5401) row(kRowModAIs, on);
        row(kRowRelays, on);
        if (model != kModelRT5401) row(kRowDOs, on);
    }
    w->SelectedIx(0);
}

TUiState* TUiStateIODiag::LeftSoftkeyButton() { return PreviousState(); }

TUiState* TUiStateIODiag::RightSoftkeyButton() {
    auto* w = static_cast<TSelectListWin*>(Window());
    // The empty list is tested first, so that the selected index is used only when there is a row
    // behind it.
    if (w->ListCount() == 0 || !w->Enabled(w->SelectedIx())) {
        Beep();
        return nullptr;
    }
    // The channel part stays 0 here: the channel lists pack the chosen one in their commits, and
    // the relay and digital output pages read only the twin.
    const u32 word = TIoTwin::Pack(m_twin, 0);
    switch (w->SelectedTag()) {
        case kRowAOs: return Step(0, &AOutSelectChannelDataAcquire, &AOutSelectChannelDataCommit, word);
        case kRowIntAI:
        case kRowModAIs: return Step(0, &AInSelectChannelDataAcquire, &AInSelectChannelDataCommit, word);
        case kRowRelays: return Step(0, &ACRelayDiagnosticsDataAcquire, &RefreshPage, word);
        case kRowDOs:
            // The board's outputs only on the full model, read at the key press.
            if (m_twin == TIoTwin::TWIN_INTERNAL && mfgSettingsG.GetModelType() != kFullModel) return nullptr;
            return Step(0, &DOutDiagnosticsDataAcquire, &RefreshPage, word);
        default: Q_FAIL(kModules[m_twin]); return nullptr;
    }
}

void TUiStateIODiag::AOutSelectChannelDataAcquire(TUiState* s) {
    auto* w = static_cast<TSelectListWin*>(s->Window());
    const TIoTwin::TwinT twin = TIoTwin::TwinOf(s->MiscData());
    const TIoTwin::TraitsT& t = TIoTwin::Of(twin);
    // The rows are added on the first entry only, while the enables below are read on each pass,
    // so coming back to the list shows the program as it is now.
    if (!s->Reentering()) {
        w->ClientColor(kListColour);
        Framed(w, TSensorText::Of(kRowAOs), kTextNext);
        for (u32 c = 0; c < TIoTwin::NumAO(twin); ++c) {
            w->AddButton(TSelectButton::ListMenuItem(Numbered(kTextOutputN, c + 1)), c);
        }
        w->SelectedIx(0);
    }
    const TPgmSettings& p = *TPgmFile::GetPgm();
    for (int i = 0; i < w->ListCount(); ++i) w->Enabled(i, (p.*t.getEn)(static_cast<u32>(w->Tag(i))) != 0 ? 1 : 0);
}

void TUiStateIODiag::AOutSelectChannelDataCommit(TUiState* s) {
    auto* w = static_cast<TSelectListWin*>(s->Window());
    // The tag of a row is its channel counted from 0, so Output 1 packs channel 0 and the page
    // adds the 1 back for its title.
    const u32 word = TIoTwin::Pack(TIoTwin::TwinOf(s->MiscData()), static_cast<u32>(w->SelectedTag()));
    if (!TUiStateMgr::AddState(Step(2, &AOutDiagnosticsDataAcquire, &RefreshPage, word))) {
        Q_FAIL(kModules[TIoTwin::TwinOf(s->MiscData())]);
    }
}

void TUiStateIODiag::AOutDiagnosticsDataAcquire(TUiState* s) {
    auto* w = static_cast<TSelectListWin*>(s->Window());
    const TIoTwin::TwinT twin = TIoTwin::TwinOf(s->MiscData());
    const u32 chan = TIoTwin::ChanOf(s->MiscData());
    // The channel comes out of a packed word and indexes the program accessors, so it is tested
    // before its first use.
    if (w == nullptr || chan >= TIoTwin::kMaxAO) {
        Q_FAIL(kModules[twin]);
        return;
    }
    const TIoTwin::TraitsT& t = TIoTwin::Of(twin);
    if (!s->Reentering()) {
        Framed(w, Numbered(kTextAOutN, chan + 1), kTextRefresh);
        PageRows(w, kAoRows, sizeof(kAoRows) / sizeof(kAoRows[0]), kTextOutputN, Label(kTextOutputN, chan + 1));
    }
    const TPgmSettings& p = *TPgmFile::GetPgm();
    TPgmSettings::LogChanStruct logChan{};
    // When this is false the source row stays blank and the process values are printed without a
    // unit.
    const bool logged = TIoSource::Channel(p, (p.*t.getSrc)(chan), logChan);
    // A two-port logger has no values for sensor ports 3 and 4.
    if (logged && mfgSettingsG.GetModelType() == 0 && TIoSource::IsUpperPort(logChan)) return;
    // PARAM_TYPE_COUNT stands for no parameter. Param is asked only for a channel that was found,
    // and Process looks at the parameter only when known is true.
    ParamTypeT param = PARAM_TYPE_COUNT;
    const bool known = logged && TIoSource::Param(p, logChan, param);
    TIoBoard board = TIoTwin::Board(twin);
    board.Refresh();
    // Loop current, process value, counts and calibration figures come from this one reading, so
    // the rows of a page belong together.
    const TIoBoard::DiagT d = board.GetAODiag(static_cast<u8>(chan));
    Value(w, kTextOutputN, TSensorText::Of((p.*t.getEn)(chan) != 0 ? kTextEnable : kTextDisable));
    Value(w, kRowLoopOut, Ma(d.loop));
    Value(w, kRowSource, logged ? TIoSource::Label(p, logChan) : TString());
    Value(w, kRowProcess, Process(p, known, param, d.process));
    // Only the value 1 reads as 4-20; other values show as 0-20. The loop power row below treats 1
    // as internal in the same way.
    Value(w, kRowScale, TSensorText::Of(TIoTwin::Scale(t, p, chan) == 1 ? kText420 : kText020));
    Value(w, kRowLow, Process(p, known, param, (p.*t.getLowPv)(chan)));
    Value(w, kRowHigh, Process(p, known, param, (p.*t.getHighPv)(chan)));
    Value(w, kRowTransfer, Ma((p.*t.getErrLoop)(chan)));
    Value(w, kRowPower, TSensorText::Of(TIoTwin::LoopPwr(t, p, chan) == 1 ? kTextInternal : kTextExternal));
    Value(w, kRowDac, Hex(d.counts));
    Calibration(w, d);
}

void TUiStateIODiag::AInSelectChannelDataAcquire(TUiState* s) {
    auto* w = static_cast<TSelectListWin*>(s->Window());
    const TIoTwin::TwinT twin = TIoTwin::TwinOf(s->MiscData());
    const bool board = twin == TIoTwin::TWIN_INTERNAL;
    if (!s->Reentering()) {
        w->ClientColor(kListColour);
        Framed(w, TSensorText::Of(board ? kRowIntAI : kRowModAIs), kTextNext);
        if (board) {
            // The board's single input gets tag 0, so the commit can pack the tag as the channel
            // for both twins.
            w->AddButton(TSelectButton::ListMenuItem(TSensorText::Of(kTextIntAI)), 0);
        } else {
            for (u32 c = 0; c < kModAIs; ++c) w->AddButton(TSelectButton::ListMenuItem(Numbered(kTextInputN, c + 1)), c);
        }
        w->SelectedIx(0);
    }
    const TPgmSettings& p = *TPgmFile::GetPgm();
    for (int i = 0; i < w->ListCount(); ++i) w->Enabled(i, Ai(twin, p, static_cast<u32>(w->Tag(i))).en != 0 ? 1 : 0);
}

void TUiStateIODiag::AInSelectChannelDataCommit(TUiState* s) {
    auto* w = static_cast<TSelectListWin*>(s->Window());
    const u32 word = TIoTwin::Pack(TIoTwin::TwinOf(s->MiscData()), static_cast<u32>(w->SelectedTag()));
    TUiState* page = Step(2, &AInDiagnosticsDataAcquire, &RefreshPage, word);
    page->Window()->TitleBar()->Title(w->TitleBar()->Title());
    if (!TUiStateMgr::AddState(page)) Q_FAIL(kModules[TIoTwin::TwinOf(s->MiscData())]);
}

void TUiStateIODiag::AInDiagnosticsDataAcquire(TUiState* s) {
    auto* w = static_cast<TSelectListWin*>(s->Window());
    const TIoTwin::TwinT twin = TIoTwin::TwinOf(s->MiscData());
    const u32 chan = TIoTwin::ChanOf(s->MiscData());
    const bool board = twin == TIoTwin::TWIN_INTERNAL;
    // The limit follows the twin: channel 0 alone for the board, 0 and 1 for the module.
    if (w == nullptr || chan >= (board ? 1 : kModAIs)) {
        Q_FAIL(kModules[twin]);
        return;
    }
    // The first row is tagged differently on the two twins, and the enable text below must use the
    // same tag. The table's own first entry fits the board only.
    const u32 firstTag = board ? kTextIntAI : kTextInputN;
    if (!s->Reentering()) {
        Framed(w, board ? TSensorText::Of(kTextIntAI) : Numbered(kTextAInN, chan + 1), kTextRefresh);
        PageRows(w, kAiRows, sizeof(kAiRows) / sizeof(kAiRows[0]), firstTag,
                 board ? Label(kTextIntAI, 0) : Label(kTextInputN, chan + 1));
    }
    const TPgmSettings& p = *TPgmFile::GetPgm();
    const AiT ai = Ai(twin, p, chan);
    // A type a PC wrote out of range has no parameter: "Invalid", plain values.
    const bool known = ai.param < PARAM_TYPE_COUNT;
    // The cast is made only for a type in range; the source type row likewise looks up the
    // parameter's info only when known is true.
    const ParamTypeT param = known ? static_cast<ParamTypeT>(ai.param) : PARAM_TYPE_COUNT;
    TIoBoard io = TIoTwin::Board(twin);
    io.Refresh();
    const TIoBoard::DiagT d = io.GetAIDiag(static_cast<u8>(chan));
    Value(w, firstTag, TSensorText::Of(ai.en != 0 ? kTextEnable : kTextDisable));
    Value(w, kRowLoopIn, Ma(d.loop));
    Value(w, kRowSourceType,
          TSensorText::Of(known ? TDataDef::GetParamInfo(param)->labelId : static_cast<u32>(kTextInvalid)));
    Value(w, kRowProcess, Process(p, known, param, d.process));
    Value(w, kRowScale, TSensorText::Of(ai.scale == 0 ? kText020 : kText420));
    Value(w, kRowLow, Process(p, known, param, ai.low));
    Value(w, kRowHigh, Process(p, known, param, ai.high));
    Value(w, kRowAdc, Hex(d.counts));
    Calibration(w, d);
}

void TUiStateIODiag::ACRelayDiagnosticsDataAcquire(TUiState* s) {
    auto* w = static_cast<TSelectListWin*>(s->Window());
    const TIoTwin::TwinT twin = TIoTwin::TwinOf(s->MiscData());
    if (!s->Reentering()) Framed(w, TSensorText::Of(kRowRelays), kTextRefresh);
    TIoBoard io = TIoTwin::Board(twin);
    // The relay rows share tag 0 and cannot be told apart by it, so each pass rebuilds the list
    // with the states already in the rows. This also follows a change in the relay count, and the
    // selection returns to the top.
    w->ClearList();
    for (u32 r = 0; r < Relays(twin); ++r) {
        const bool on = io.GetRelayStatus(static_cast<u8>(r)) != 0;
        w->AddButton(TSelectButton::DiagnosticItem(Label(kTextRelayN, r + 1), TSensorText::Of(on ? kTextArmed : kTextDisarmed),
                                                   TString()),
                     0);
    }
    w->SelectedIx(0);
}

void TUiStateIODiag::DOutDiagnosticsDataAcquire(TUiState* s) {
    auto* w = static_cast<TSelectListWin*>(s->Window());
    const TIoTwin::TwinT twin = TIoTwin::TwinOf(s->MiscData());
    if (!s->Reentering()) {
        Framed(w, TSensorText::Of(kRowDOs), kTextRefresh);
        for (u32 o = 0; o < DigitalOutputs(twin); ++o) {
            // Unlike the relay rows these carry their output number as the tag, so a later pass
            // can rewrite the texts in place and keep the selection.
            w->AddButton(TSelectButton::DiagnosticItem(Label(kTextOutputN, o + 1), TString(), TString()), o);
        }
        w->SelectedIx(0);
    }
    TIoBoard io = TIoTwin::Board(twin);
    for (int i = 0; i < w->ListCount(); ++i) {
        const bool on = io.GetDOStatus(static_cast<u8>(w->Tag(i))) != 0;
        w->ButtonByIx(i)->ValueText(TSensorText::Of(on ? kTextArmed : kTextDisarmed));
    }
}

void TUiStateIODiag::RefreshPage(TUiState* s) {
    // The values are read again ahead of the redraw request. The state added back is the same
    // object, not a new one, so its window and its word with twin and channel are kept.
    s->DataReacquire();
    s->Window()->Invalidate();
    if (!TUiStateMgr::AddState(s)) Q_FAIL(kModules[TIoTwin::TwinOf(s->MiscData())]);
}
