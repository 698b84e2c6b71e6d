/*
 * Leads from a menu through a source list and an options list to either the settings of one
 * software totalizer or a confirmed reset of it. The chosen source is kept as a row tag in the
 * static m_selectedPort, which the later steps use for their title and turn into a totalizer
 * number with TotalizerOfTag. Each list commit pushes the next screen with a home level that
 * decides how far back that screen returns. A source can be picked only if it measures flow, and
 * the lock is checked at the menu.
 */
#include "TUiStateTotalizerSetup.h"

#include "QAssert.h"
#include "TConfirmationWin.h"
#include "TGenSettings.h"
#include "TIOFsm.h"
#include "TIntIOFsm.h"
#include "TMfgSettings.h"
#include "TPgmSettings.h"
#include "TPromptBar.h"
#include "TSelectButton.h"
#include "TSelectListWin.h"
#include "TSensor.h"
#include "TStringList.h"
#include "TTitleBar.h"
#include "TUiStateInputScreen.h"
#include "TUiStateMechTotSetup.h"
#include "TUiStateMgr.h"
#include "TUiStateVirtualTotalizerSetup.h"
#include "TUiText.h"
#include "TextIds.h"

namespace {

const char* const kModule = "'TUiStateTotalizerSetup'";
constexpr u8 kParamModuleIn1 = 23;
constexpr u8 kParamModuleIn2 = 24;
constexpr u8 kParamIntAi = 25;

// Source items: tag, totalizer; the module rows' stand-ins when the input
// is off.
struct SourceT {
    u32 tag;
    u32 totalizer;
};
// The position matters as well as the tag: the source list reads entries 0 to 3 as sensor ports
// and 5 and 6 as the two module inputs. The totalizer numbers are those ResetDataCommit splits by
// range.
const SourceT kSources[] = {{kTextSensor1, 0}, {kTextSensor2, 1}, {kTextSensor3, 2}, {kTextSensor4, 3}, {kTextIntIo, 4},
                            {kTextAnalogInput1, 5}, {kTextAnalogInput2, 6}};
constexpr u32 kModuleOffTexts[2] = {kTextExternalIO1, kTextExternalIO2};

// Reports a missing window but still returns null, so callers test the result.
TSelectListWin* List(TUiState* s) {
    auto* w = static_cast<TSelectListWin*>(s->Window());
    if (w == nullptr) Q_FAIL(kModule);
    return w;
}

bool FourPorts() { return mfgSettingsG.GetModelType() == 1; }

TString ParamName(u32 param) {
    // Guards the parameter lookup against a stored number outside the known types, which shows as
    // dashes.
    if (param >= PARAM_TYPE_COUNT) return TString::DASHS;
    return TUiText::Of(TDataDef::GetParamInfo(static_cast<ParamTypeT>(param))->labelId);
}

TString AssignedLabel(const TPgmSettings& pgm, u32 port) {
    return TUiText::Of(TDataDef::GetSensorLblID(static_cast<SensorTypeT>(pgm.GetSensorTypeFromPortAssign(port))));
}

// Whether a logged channel, before the first free slot, logs flow of the port.
bool PortLogsFlow(const TPgmSettings& pgm, u32 port) {
    TPgmSettings::LogChanStruct c;
    for (u8 i = 0; i < TPgmSettings::NUM_LOG_CHANNELS; ++i) {
        if (!pgm.GetLogChanSetupInfo(i, c) || c.source == DATA_SRC_NONE) return false;
        // On the two-port model a channel with a source above port 2 ends the scan, so flow
        // channels behind it do not count.
        if (!FourPorts() && c.source > DATA_SRC_PORT2) return false;
        // Ports count from 0 here, so port 0 is compared with DATA_SRC_PORT1 and port 1 with the
        // source after it.
        if (c.source == port + DATA_SRC_PORT1 && c.param == PARAM_FLOW) return true;
    }
    return false;
}

void Titled(TBaseWin* w, const TString& title) {
    w->TitleBar()->Title(title);
    w->TitleBar()->LeftIconID(TUiStateTotalizerSetup::kIcon);
}

TUiState* NewListStep(UiStateFuncT acquire, UiStateFuncT commit) {
    return new TUiStateInputScreen(new TSelectListWin(0), acquire, commit, nullptr, nullptr);
}

// The home level is set before the state is handed over, so it is in place when the manager takes
// the screen.
void Next(TUiState* s, short homeLevel) {
    s->HomeLevel(homeLevel);
    if (!TUiStateMgr::AddState(s)) Q_FAIL(kModule);
}

}  // namespace

// Holds a text tag from the source list, not a port number. It is static because the steps are
// separate screens with static callbacks, and it keeps its value until another source is chosen.
u32 TUiStateTotalizerSetup::m_selectedPort = 0;

TUiStateTotalizerSetup::TUiStateTotalizerSetup() : TUiState(new TSelectListWin(0)) {}

TUiStateTotalizerSetup::~TUiStateTotalizerSetup() = default;

void TUiStateTotalizerSetup::DataAcquire() {
    TSelectListWin* w = List(this);
    if (w == nullptr) return;
    Titled(w, TUiText::Of(kTextTotalizers917));
    w->AddButton(TSelectButton::ListMenuItem(TUiText::Of(kTagSoftware)), kTagSoftware);
    if (FourPorts()) w->AddButton(TSelectButton::ListMenuItem(TUiText::Of(kTagMechanical)), kTagMechanical);
    w->SelectedIx(0);
    // Runs after the rows exist, because it enables or disables them by tag.
    Refresh();
}

void TUiStateTotalizerSetup::Refresh() {
    TSelectListWin* w = List(this);
    if (w == nullptr) return;
    const char on = IsSecurityUnlocked() ? 1 : 0;
    w->EnabledByTag(kTagSoftware, on);
    w->EnabledByTag(kTagMechanical, on);
    w->Invalidate();
}

TUiState* TUiStateTotalizerSetup::TimerTick() {
    // The lock can close while the menu is shown.
    Refresh();
    // The base class still decides whether the tick leads to another state.
    return TUiState::TimerTick();
}

TUiState* TUiStateTotalizerSetup::LeftSoftkeyButton() { return HomeState(HomeLevel()); }

TUiState* TUiStateTotalizerSetup::RightSoftkeyButton() {
    TSelectListWin* w = List(this);
    // The lock is read again here because the rows' enabled state dates from the last refresh and
    // the lock may have closed since. The null test comes first, as the last test uses the window.
    if (w == nullptr || !IsSecurityUnlocked() || !w->Enabled(w->SelectedIx())) {
        Beep();
        return nullptr;
    }
    switch (w->SelectedTag()) {
        case kTagSoftware:
            return NewListStep(&SourceListDataAcquire, &SourceListDataCommit);
        case kTagMechanical:
            if (FourPorts()) return new TUiStateMechTotSetup();
            return nullptr;
        default:
            return nullptr;
    }
}

u32 TUiStateTotalizerSetup::TotalizerOfTag(u32 tag) {
    for (const SourceT& src : kSources) {
        if (src.tag == tag) return src.totalizer;
    }
    // Zero is also the first port's totalizer, so a caller cannot tell an unknown tag from that
    // port by the result.
    return 0;
}

TString TUiStateTotalizerSetup::GetTotScreenTitle() {
    TString title = TUiText::Of(kTextFlow);
    title.Append(TString(L" "));
    // The case numbers are source tags, so they have to stay in step with the tags in kSources.
    switch (m_selectedPort) {
        case 918:
            title.Append(TString::AI_INT);
            return title;
        case 681:
        case 682:
            title.Append(TString::ANLG_INP);
            title.Append(TString(m_selectedPort == 681 ? L"1" : L"2"));
            return title;
        case 205:
        case 206:
        case 922:
        case 923: {
            const u32 port = TotalizerOfTag(m_selectedPort);
            // Totalizers count from 0 and the title from 1: totalizer 2 gives the flow text, then
            // 3 and the assigned sensor's label in brackets.
            title.Append(TString(static_cast<unsigned long>(port + 1), 0UL));
            title.Append(TString(L" ("));
            title.Append(AssignedLabel(TPgmSettings::LivePgm(), port));
            title.Append(TString(L") "));
            return title;
        }
        default:
            return TString();
    }
}

void TUiStateTotalizerSetup::SourceListDataAcquire(TUiState* s) {
    // The rows are only ever added, never cleared, so filling the list again on reentry would
    // double them.
    if (s->Reentering()) return;
    TSelectListWin* w = List(s);
    if (w == nullptr) return;
    Titled(w, TUiText::Of(kTextTotalizers917));
    w->PromptBar()->PromptRight(TUiText::Id(kTextOptions));
    const TPgmSettings& pgm = TPgmSettings::LivePgm();
    const u32 ports = FourPorts() ? 4 : 2;
    for (u32 p = 0; p < ports; ++p) {
        TString label = TUiText::Of(kSources[p].tag);
        label.Append(TString(L" ("));
        label.Append(AssignedLabel(pgm, p));
        label.Append(TString(L")"));
        w->AddButton(TSelectButton::ListMenuItem(label), kSources[p].tag);
        // A port that logs no flow stays visible but disabled, which keeps it from being chosen in
        // the commit.
        w->EnabledByTag(kSources[p].tag, PortLogsFlow(pgm, p) ? 1 : 0);
    }
    if (pgm.GetAIIntChanEn() != 0) {
        TString label = ParamName(pgm.GetAIIntChanParamType());
        label.Append(TString(L" "));
        label.Append(TString::AI_INT);
        w->AddButton(TSelectButton::ListMenuItem(label), kTextIntIo);
        // An enabled input is named after its parameter, but only one set to flow can be picked.
        w->EnabledByTag(kTextIntIo, pgm.GetAIIntChanParamType() == PARAM_FLOW ? 1 : 0);
    } else {
        w->AddButton(TSelectButton::ListMenuItem(TUiText::Of(kTextIntIo)), kTextIntIo);
        w->EnabledByTag(kTextIntIo, 0);
    }
    // Without this general setting the module inputs get no rows at all, not even disabled ones.
    if (genSettingsG.GetRT54KEnFlgStat() != 0) {
        for (u32 in = 0; in < 2; ++in) {
            // The first five entries are the four ports and the internal input, so input 0 uses
            // entry 5 and input 1 entry 6.
            const u32 tag = kSources[5 + in].tag;
            if (pgm.GetAIChanEn(in) != 0) {
                TString label = ParamName(pgm.GetAIChanParamType(in));
                label.Append(TString(L" "));
                label.Append(TString::ANLG_INP);
                label.Append(TString(static_cast<unsigned long>(in + 1), 0UL));
                w->AddButton(TSelectButton::ListMenuItem(label), tag);
                w->EnabledByTag(tag, pgm.GetAIChanParamType(in) == PARAM_FLOW ? 1 : 0);
            } else {
                // The tag of a switched-off input is not in kSources and would map to totalizer 0.
                // Disabling the row below keeps that tag from reaching m_selectedPort.
                w->AddButton(TSelectButton::ListMenuItem(TUiText::Of(kModuleOffTexts[in])), kModuleOffTexts[in]);
                w->EnabledByTag(kModuleOffTexts[in], 0);
            }
        }
    }
    // Row 0 is the fallback. The loop moves the cursor to the first enabled row, so with ports 1
    // and 2 disabled and port 3 enabled it lands on index 2. If no row is enabled the cursor stays
    // at 0 and the commit refuses it.
    w->SelectedIx(0);
    for (int i = 0; i < w->ListCount(); ++i) {
        if (w->Enabled(i)) {
            w->SelectedIx(i);
            break;
        }
    }
}

void TUiStateTotalizerSetup::SourceListDataCommit(TUiState* s) {
    TSelectListWin* w = List(s);
    if (w == nullptr || !w->Enabled(w->SelectedIx())) return;
    // Stored before the options screen is added, since that screen builds its title from it.
    m_selectedPort = static_cast<u32>(w->SelectedTag());
    Next(NewListStep(&OptionsDataAcquire, &OptionsDataCommit), 1);
}

void TUiStateTotalizerSetup::OptionsDataAcquire(TUiState* s) {
    if (s->Reentering()) return;
    TSelectListWin* w = List(s);
    if (w == nullptr) return;
    Titled(w, GetTotScreenTitle());
    w->AddButton(TSelectButton::ListMenuItem(TUiText::Of(kTagSettings)), kTagSettings);
    w->AddButton(TSelectButton::ListMenuItem(TUiText::Of(kTagReset)), kTagReset);
    w->SelectedIx(0);
}

void TUiStateTotalizerSetup::OptionsDataCommit(TUiState* s) {
    TSelectListWin* w = List(s);
    if (w == nullptr) return;
    const u32 t = TotalizerOfTag(m_selectedPort);
    if (w->SelectedTag() == kTagSettings) {
        // The settings screen takes no argument, so its totalizer is set through this static call
        // before it is constructed.
        TUiStateVirtualTotalizerSetup::SetTotalizerSrc(t);
        Next(new TUiStateVirtualTotalizerSetup(), 1);
    } else if (w->SelectedTag() == kTagReset) {
        TUiState* reset = new TUiStateInputScreen(new TConfirmationWin(), &ResetDataAcquire, &ResetDataCommit,
                                                  nullptr, nullptr);
        // The confirmation carries the totalizer number itself, so its commit does not look at the
        // tag again. Its home level of 2 takes it back past the options list.
        reset->MiscData(t);
        Next(reset, 2);
    }
}

void TUiStateTotalizerSetup::ResetDataAcquire(TUiState* s) {
    if (s->Reentering()) return;
    auto* w = static_cast<TConfirmationWin*>(s->Window());
    if (w == nullptr) {
        Q_FAIL(kModule);
        return;
    }
    Titled(w, GetTotScreenTitle());
    w->Heading(TUiText::Of(kTagReset));
    w->PromptBar()->PromptLeft(TUiText::Id(kTextNo));
    w->PromptBar()->PromptRight(TUiText::Id(kTextYes));
    TStringList lines;
    TUiText::Of(kTextResetMessage).Split(lines, L'\n');
    TTemplateList<TTaggedString> tagged;
    for (unsigned long i = 0; i < lines.Count(); ++i) {
        // Only the last line of the message is emphasised: with three lines, those at 0 and 1 get
        // tag 0 and the one at 2 gets kEmphasised.
        tagged.Add(new TTaggedString(lines.SafeString(i), i + 1 == lines.Count() ? TConfirmationWin::kEmphasised : 0));
    }
    w->ConfirmationMsg(tagged);
}

void TUiStateTotalizerSetup::ResetDataCommit(TUiState* s) {
    const u32 t = s->MiscData();
    // Sensor ports come first, then 4 for the internal input. What remains is a module input
    // counted from 0, so totalizer 5 resets input 0 and 6 resets input 1.
    if (t < TSensor::kNumPorts) {
        TSensor::ResetFlowTotalizer(static_cast<SensorPortT>(t));
    } else if (t == 4) {
        intIoFsmG.ResetVirtualFlowTotalizer();
    } else {
        ioFsmG.ResetFlowTotalizer(static_cast<u8>(t - 5));
    }
}
