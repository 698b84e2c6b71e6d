/*
 * Shows four status tiles (data log, alarms, totalizers, controller) and opens a slide show or a
 * detail list for the one selected. DataAcquire builds the tiles and fills them all once; after
 * that TimerTick refreshes one tile at a time in rotation. The two detail lists are generic input
 * screens driven by static callbacks here: the first acquire builds the rows, and later ones only
 * update values, finding rows by tag. The counters are static and so outlive the screen; the
 * destructor resets the slide and alarm ones, ResetCounters the refresh ones.
 */
#include "TUiStateStatus.h"

#include <bitset>

#include "QAssert.h"
#include "ConfigLinks.h"
#include "TAlarmLog.h"
#include "TDataLog.h"
#include "TGenSettings.h"
#include "TIOFsm.h"
#include "TMfgSettings.h"
#include "TPromptBar.h"
#include "TPwrMgmtDriver.h"
#include "TSelectButton.h"
#include "TSelectListWin.h"
#include "TSensor.h"
#include "TTimeDate.h"
#include "TTitleBar.h"
#include "TUiStateAlarmProgram.h"
#include "TUiStateInputScreen.h"
#include "TUiStatusSlides.h"
#include "TUiTargets.h"
#include "TUiText.h"
#include "TextIds.h"

namespace {

const char* const kModule = "'TUiStateStatus'";

constexpr unsigned char kNoScrollBar = 5;
constexpr unsigned char kPageMode = 3;
// With four tiles taking turns, each tile is refreshed once in 8 ticks.
constexpr u16 kTicksPerRefresh = 2;
constexpr u32 kHeadingColor = 109;
// These three parameters name an analog input, not a quantity; GetAlarmChannelName looks up what
// the input measures.
constexpr u8 kParamModuleIn1 = 23;
constexpr u8 kParamModuleIn2 = 24;
constexpr u8 kParamIntAi = 25;
constexpr wchar_t kAlertMark = 0x2606;

TString Concat(TString a, const TString& b) {
    a.Append(b);
    return a;
}

TString ParamName(u32 param) {
    // Keeps a number outside the parameter types from being cast and looked up.
    if (param >= PARAM_TYPE_COUNT) return TUiText::Of(kTextUnknown);
    return TUiText::Of(TDataDef::GetParamInfo(static_cast<ParamTypeT>(param))->labelId);
}

TTimeDate LocalTime(u32 secs) {
    TTimeDate t;
    TTimeDate::BuildFromSecsSince2KWithZoneOffset(t, secs);
    return t;
}

}  // namespace

const u16 TUiStateStatus::m_dataSrcStrID[6] = {kTextLogger, kTextSensor1, kTextSensor2, kTextSensor3, kTextSensor4,
                                               kTextIoModule};
const u16 TUiStateStatus::m_flowSrcStrID[4] = {kTextFlow1, kTextFlow2, kTextFlow3, kTextFlow4};
const u16 TUiStateStatus::m_scallingSrcStrID[8] = {kTextScaling1, kTextX10, kTextX100, kTextX1000, kTextX10000,
                                                   kTextX100000, kTextX1000000, kTextX01};

u8 TUiStateStatus::m_activePort = 0;
u8 TUiStateStatus::dataSrc = DATA_SRC_ALL;
u8 TUiStateStatus::m_slideshowFlag = 0;
u8 TUiStateStatus::m_channelalarmloop = 0;
u8 TUiStateStatus::totalChanAlms = 0;
u8 TUiStateStatus::m_channelloopcount = 0;
u8 TUiStateStatus::m_ChaAlarmLoop = 0;
u8 TUiStateStatus::m_sytemalarmloop = 0;
u8 TUiStateStatus::totalSysAlms = 0;
u8 TUiStateStatus::m_sysalarmcount = 0;
u8 TUiStateStatus::m_SysAlarmLoop = 0;
u8 TUiStateStatus::m_totRemaining = 0;
u8 TUiStateStatus::m_totPageStart = 0;
u8 TUiStateStatus::m_totKeep = 0;
// Must not be 0 when a tick arrives: TimerTick decrements before it tests, and an unsigned 0 would
// wrap to 65535.
u16 TUiStateStatus::m_tickCount = kTicksPerRefresh;
u8 TUiStateStatus::m_refreshCount = 0;
u8 TUiStateStatus::m_loggedChannels = 0;
u16 TUiStateStatus::m_countedPgmId = 0;

TUiStateStatus::TUiStateStatus() : TUiState(new TSelectListWin(kNoScrollBar)) { FlagSet(STATE_STATUS); }

// The slide and alarm loop state is shared through statics, so it is put back here, or the next
// status screen would start with the old port, source and positions.
TUiStateStatus::~TUiStateStatus() {
    m_activePort = 0;
    dataSrc = DATA_SRC_ALL;
    m_slideshowFlag = 0;
    totalChanAlms = totalSysAlms = 0;
    m_channelloopcount = m_channelalarmloop = m_ChaAlarmLoop = 0;
    m_sytemalarmloop = m_sysalarmcount = m_SysAlarmLoop = 0;
    m_totRemaining = m_totPageStart = m_totKeep = 0;
}

void TUiStateStatus::ResetCounters() {
    m_tickCount = kTicksPerRefresh;
    m_refreshCount = 0;
    m_loggedChannels = 0;
    // Cleared together with the cached channel count, which belongs to the program with this ID.
    m_countedPgmId = 0;
}

TSelectListWin* TUiStateStatus::List() const { return static_cast<TSelectListWin*>(Window()); }

// A missing tile is reported here, but callers still test for nullptr before they use the result.
TSelectButton* TUiStateStatus::Tile(TileT tag) const {
    TSelectButton* b = List()->ButtonByTag(tag);
    if (b == nullptr) Q_FAIL(kModule);
    return b;
}

void TUiStateStatus::DataAcquire() {
    TSelectListWin* w = List();
    w->TitleBar()->ShowDynamicTitle(1);
    w->AddButton(TSelectButton::LineHeaderItem(TUiText::Of(kTextStatus), 1), TILE_HEADER);
    TSelectButton* b = TSelectButton::DataLogStatusItem();
    b->SetStatusButtonLabels(TUiText::Label(kTextChannels), TUiText::Label(kTextLastUpdate),
                             TUiText::Label(kTextLogUsed));
    w->AddButton(b, TILE_DATALOG);
    b = TSelectButton::AlarmStatusItem();
    b->SetStatusButtonLabels(TUiText::Label(kTextActiveChannel), TUiText::Label(kTextActiveSystem),
                             TUiText::Label(kTextRecent));
    w->AddButton(b, TILE_ALARMS);
    b = TSelectButton::TotalizerMainMenuItem();
    b->SetStatusButtonLabels(TUiText::Label(kTextTotalizers977), TUiText::Label(kTextLastUpdate), TString());
    w->AddButton(b, TILE_TOTALIZERS);
    b = TSelectButton::CntrlStatusItem();
    b->SetStatusButtonLabels(TUiText::Label(kTextPort1), TUiText::Label(kTextPort2),
                             TUiText::Of(kTextSelectForDetails));
    w->AddButton(b, TILE_CONTROLLER);
    // All four are filled now, so no tile has to wait for its turn in the rotation. The tiles must
    // have been added first, as each refresh looks its own up by tag.
    RefreshDatalogStatusButton();
    RefreshAlarmsStatusButton();
    RefreshTotalizerStatusButton();
    RefreshControllerStatusButton();
    w->SelectedIx(0);
}

TUiState* TUiStateStatus::TimerTick() {
    // One tile's values each second; those that changed redraw themselves,
    // and the clock line draws only what changed on it.
    if (--m_tickCount == 0) {
        m_tickCount = kTicksPerRefresh;
        DataReacquire();
    }
    Window()->TitleBar()->Refresh();
    return this;
}

void TUiStateStatus::DataReacquire() {
    // Counts before choosing, so after a reset the order is data log, alarms, totalizers,
    // controller. The wrap of the u8 from 255 to 0 keeps the order, because 256 is a multiple of
    // 4.
    switch (++m_refreshCount % 4) {
        case 0:
            RefreshControllerStatusButton();
            break;
        case 1:
            RefreshDatalogStatusButton();
            break;
        case 2:
            RefreshAlarmsStatusButton();
            break;
        default:
            RefreshTotalizerStatusButton();
            break;
    }
}

TUiState* TUiStateStatus::LeftSoftkeyButton() { return HomeState(HomeLevel()); }

TUiState* TUiStateStatus::RightSoftkeyButton() {
    switch (List()->SelectedTag()) {
        case TILE_DATALOG:
            return TUiTargets::Create(TARGET_DATALOG_SLIDES);
        case TILE_ALARMS:
            return NewDetailList(&AlarmLogStatusInfoScreenDataAcquire);
        case TILE_TOTALIZERS:
            return TUiTargets::Create(TARGET_TOTALIZER_SLIDES);
        case TILE_CONTROLLER:
            return NewDetailList(&ControllerStatusInfoScreenDataAcquire);
        // The header row has a tag of its own but no screen behind it.
        default:
            return nullptr;
    }
}

TString TUiStateStatus::LastLogTimeText() {
    return TString(TTimeDate::TimeString(LocalTime(dataLogG.GetLastLogTime()), genSettingsG.GetTimeDateFormat(), 0));
}

void TUiStateStatus::RefreshDatalogStatusButton() {
    TSelectButton* b = Tile(TILE_DATALOG);
    if (b == nullptr) return;
    const TPgmSettings& pgm = TPgmSettings::LivePgm();
    // The channels are counted again only when the live program's ID changes; other refreshes use
    // the cached number.
    if (pgm.GetPgmID() != m_countedPgmId) {
        m_countedPgmId = pgm.GetPgmID();
        m_loggedChannels = static_cast<u8>(pgm.GetNumLogChannels(DATA_SRC_ALL));
    }
    b->SetStatusButtonValues(TString(m_loggedChannels, 0UL), LastLogTimeText(), TString(dataLogG.GetPercentUsed(), 2UL));
    // Without logged channels the tile is disabled, so there is no way into the data log slides.
    if (m_loggedChannels == 0) List()->EnabledByTag(TILE_DATALOG, 0);
}

void TUiStateStatus::RefreshAlarmsStatusButton() {
    TSelectButton* b = Tile(TILE_ALARMS);
    if (b == nullptr) return;
    const u64 asr = alarmStatusLinkG->AlarmStatus();
    // The low 32 bits of the status word are channel alarms, the high 32 system alarms. With bits
    // 0, 3 and 32 set, the tile shows 2 channel alarms and 1 system alarm.
    const unsigned long channel = std::bitset<32>(static_cast<u32>(asr)).count();
    const unsigned long system = std::bitset<32>(static_cast<u32>(asr >> 32)).count();
    const u32 recent = aLogG.GetMostRecentLogTime2K();
    const TString recentText =
        recent == 0 ? TString::DASHS
                    : TString(TTimeDate::DateTimeString(LocalTime(recent), genSettingsG.GetTimeDateFormat()));
    b->SetStatusButtonValues(TString(channel, 0UL), TString(system, 0UL), recentText);
    const TPgmSettings& pgm = TPgmSettings::LivePgm();
    // Depends on the alarms set up in the program, not on those active now: the tile stays open to
    // look at alarms that are all off.
    List()->EnabledByTag(TILE_ALARMS, pgm.GetNumChannelAlarms(DATA_SRC_ALL) + pgm.GetNumSystemAlarms() > 0 ? 1 : 0);
}

void TUiStateStatus::RefreshTotalizerStatusButton() {
    TSelectButton* b = Tile(TILE_TOTALIZERS);
    if (b == nullptr) return;
    // The totalizer slides walk the channels the same way.
    const unsigned long count = TUiStatusSlides::UsableTotalizers(TPgmSettings::LivePgm(), nullptr, 0);
    b->SetStatusButtonValues(TString(count, 0UL), LastLogTimeText(), TString());
    if (count == 0) List()->EnabledByTag(TILE_TOTALIZERS, 0);
}

// Names the sensor detected on a port, counted from 0, so 0 is Port 1. The alert mark is added
// when it differs from the type the program assigns to that port.
TString TUiStateStatus::PortStatusText(u32 port) {
    const SensorTypeT detected = TSensor::GetSensorType(static_cast<SensorPortT>(port));
    TString s = TUiText::Of(TDataDef::GetSensorLblID(detected));
    const u32 assigned = TPgmSettings::LivePgm().GetSensorTypeFromPortAssign(port);
    // While the sensor is still being identified, a difference says nothing yet, so no mark is
    // shown.
    if (detected != SENSOR_IDENTIFYING && detected != assigned) s.Append(TString(kAlertMark));
    return s;
}

void TUiStateStatus::RefreshControllerStatusButton() {
    TSelectButton* b = Tile(TILE_CONTROLLER);
    if (b == nullptr) return;
    b->SetStatusButtonValues(PortStatusText(0), PortStatusText(1), TString());
}

// Builds the display name of a logged channel. Returns false, with name untouched, only for an I/O
// module input that is switched off; the caller then leaves the alarm out.
bool TUiStateStatus::GetAlarmChannelName(const TPgmSettings& pgm, const TPgmSettings::LogChanStruct& chan,
                                         TString& name) {
    if (chan.source == DATA_SRC_IO_MODULE && (chan.param == kParamModuleIn1 || chan.param == kParamModuleIn2)) {
        // Turns the parameter into an input index from 0: parameter 24 gives 1, shown as " IO 2".
        const u32 in = chan.param - kParamModuleIn1;
        if (pgm.GetAIChanEn(in) == 0) return false;
        name = Concat(ParamName(pgm.GetAIChanParamType(in)), TString(L" IO "));
        name.Append(TString(in + 1, 0UL));
        return true;
    }
    if (chan.source == DATA_SRC_LOGGER && chan.param == kParamIntAi) {
        name = Concat(ParamName(pgm.GetAIIntChanParamType()), TString(L" INT "));
        return true;
    }
    name = ParamName(chan.param);
    if (chan.source >= DATA_SRC_PORT1 && chan.source <= DATA_SRC_PORT4) {
        name.Append(TString(L" "));
        // The source value itself is printed as the port number, so a source of 2 adds " 2".
        name.Append(TString(static_cast<u32>(chan.source), 0UL));
    }
    return true;
}

TUiState* TUiStateStatus::NewDetailList(void (*acquire)(TUiState*)) {
    return new TUiStateInputScreen(new TSelectListWin(kPageMode), acquire, nullptr, nullptr, nullptr);
}

void TUiStateStatus::StatusInfoScreenTimer(TUiState* state, TUiState*& next) {
    state->DataReacquire();
    state->Window()->TitleBar()->Refresh();
    // Naming the same state as the next one keeps the detail list open.
    next = state;
}

namespace {

// The first-time part of both detail lists.
void StartDetailList(TUiState* state, TSelectListWin* w, u32 heading) {
    state->SetTimerCallback(&TUiStateStatus::StatusInfoScreenTimer);
    w->TitleBar()->ShowDynamicTitle(1);
    w->PromptBar()->PromptLeft(TUiText::Id(kTextBack));
    // The detail lists only show values, so the right softkey has no prompt.
    w->PromptBar()->VisibleRight(0);
    w->Heading(TUiText::Of(heading));
    w->HeadingStyle(0, static_cast<TextStyleT>(12), kHeadingColor);
}

}  // namespace

// Builds the rows on first entry and then, on that and later calls, writes the current values into
// them.
void TUiStateStatus::ControllerStatusInfoScreenDataAcquire(TUiState* state) {
    auto* w = static_cast<TSelectListWin*>(state->Window());
    const bool fourPorts = mfgSettingsG.GetModelType() == 1;
    if (!state->Reentering()) {
        StartDetailList(state, w, kTextControllerStatus);
        const u32 rows[] = {kTextPort1, kTextPort2, kTextPort3, kTextPort4, kTextIoModule, kTextAcPower};
        for (u32 tag : rows) {
            // Only model type 1 has rows for ports 3 and 4.
            if (!fourPorts && (tag == kTextPort3 || tag == kTextPort4)) continue;
            w->AddButton(TSelectButton::DiagnosticItem(TUiText::Label(tag), TString(), TString()), tag);
        }
    }
    const u32 ports[] = {kTextPort1, kTextPort2, kTextPort3, kTextPort4};
    for (u32 p = 0; p < 4; ++p) {
        // Goes through all four ports on each model; a row that was not added is simply not found.
        if (TSelectButton* b = w->ButtonByTag(ports[p])) b->ValueText(PortStatusText(p));
    }
    if (TSelectButton* b = w->ButtonByTag(kTextIoModule)) {
        // The connection is tested first, so the enable setting shows only while the module is
        // present.
        const u32 text = !ioFsmG.IsModuleConnected()            ? kTextNotDetected
                         : genSettingsG.GetRT54KEnFlgStat() != 0 ? kTextEnabled
                                                                 : kTextDisabled;
        b->ValueText(TUiText::Of(text));
    }
    if (TSelectButton* b = w->ButtonByTag(kTextAcPower)) {
        b->ValueText(TUiText::Of(pwrMgmtG.GetPwrSupplyMode() == TPwrMgmtDriver::PWR_MODE_0 ? kTextYes : kTextNo));
    }
}

// Each alarm row carries as its tag the bit number of that alarm in the status word, and the loop
// at the end reads its state through the tag. Channel alarm i has tag i, system alarm i has
// NUM_ALARMS + i; this fits the split at bit 32 in RefreshAlarmsStatusButton only while NUM_ALARMS
// is 32.
void TUiStateStatus::AlarmLogStatusInfoScreenDataAcquire(TUiState* state) {
    auto* w = static_cast<TSelectListWin*>(state->Window());
    const TPgmSettings& pgm = TPgmSettings::LivePgm();
    if (!state->Reentering()) {
        StartDetailList(state, w, kTextAlarmStatus);
        w->ClearList();
        if (pgm.GetNumChannelAlarms(DATA_SRC_ALL) > 0) {
            w->AddButton(TSelectButton::LineHeaderItem(TUiText::Of(kTextChanAlarms), 1), 0);
            TPgmSettings::ChanAlarmStruct a;
            TPgmSettings::LogChanStruct c;
            for (u8 i = 0; i < TPgmSettings::NUM_ALARMS; ++i) {
                // The first slot that is unset or has no valid log channel ends the list; later
                // slots are not looked at.
                if (!pgm.GetChanAlarm(i, a) || a.logChan >= TPgmSettings::NUM_LOG_CHANNELS) break;
                if (!pgm.GetLogChanSetupInfo(a.logChan, c) || c.source == DATA_SRC_NONE) break;
                TString name;
                // Skips just this alarm. The loop index still advances, so the tags of later rows
                // keep matching their status bits.
                if (!GetAlarmChannelName(pgm, c, name)) continue;
                w->AddButton(TSelectButton::DiagnosticItem(name, TString(),
                                                           TUiStateAlarmProgram::GetChanAlarmTrigShortString(a.type)),
                             i);
            }
        }
        if (pgm.GetNumSystemAlarms() > 0) {
            w->AddButton(TSelectButton::LineHeaderItem(TUiText::Of(kTextSystemAlarms), 1), 0);
            TPgmSettings::SysAlarmStruct s;
            for (u8 i = 0; i < TPgmSettings::NUM_ALARMS; ++i) {
                // An id of 255 ends the system alarms, just as a failed read does.
                if (!pgm.GetSysAlarm(i, s) || s.id == 255) break;
                w->AddButton(TSelectButton::DiagnosticItem(TUiStateAlarmProgram::GetSysAlarmKindString(s.id),
                                                           TString(), TString()),
                             TPgmSettings::NUM_ALARMS + i);
            }
        }
    }
    const u64 asr = alarmStatusLinkG->AlarmStatus();
    for (int i = 0; i < w->ListCount(); ++i) {
        TSelectButton* b = w->ButtonByIx(i);
        // Header rows also have tag 0, the same as channel alarm 0, so the button type must be
        // tested or they would get an On or Off too.
        if (b == nullptr || b->ButtonType() != DIAGNOSTIC_ITEM) continue;
        // For example, the row with tag 3 shows On exactly when bit 3 of the status word is set.
        b->ValueText(TUiText::Of(((asr >> b->Tag()) & 1u) != 0 ? kTextOn : kTextOff));
    }
}
