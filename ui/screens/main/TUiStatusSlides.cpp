/*
 * Builds the status pages: measured data, channel alarms, system alarms and totalizers. A builder
 * reads the live program and the paging state in TUiStateStatus, fills the window, and installs
 * its kind's timer. Arrow handlers only change that paging state, so the new page appears when the
 * builder runs next; the timers use the right-arrow handlers to page on their own. In the
 * slideshow, m_slideshowFlag picks the kind (0 data, 1 channel alarms, 2 system alarms, 3
 * totalizers), and a right-arrow handler moves it on once its kind has been passed.
 */
#include "TUiStatusSlides.h"

#include <algorithm>

#include "ConfigLinks.h"
#include "QAssert.h"
#include "TDataLog.h"
#include "TGenSettings.h"
#include "TIOFsm.h"
#include "TIntIOFsm.h"
#include "TMfgSettings.h"
#include "TPromptBar.h"
#include "TSelectButton.h"
#include "TSelectListStatusWin.h"
#include "TSensor.h"
#include "TTimeDate.h"
#include "TTitleBar.h"
#include "TUiPgmStore.h"
#include "TUiStateAlarmProgram.h"
#include "TUiStateSlideScreen.h"
#include "TUiStateStatus.h"
#include "TUiText.h"
#include "TextIds.h"

namespace {

const char* const kModule = "'TUiStateStatus'";
constexpr u32 kHeadingColor = 109;
constexpr u32 kFreshColor = 112;
constexpr u32 kStaleColor = 100;
constexpr u32 kFreshSeconds = 30;
constexpr u8 kParamModuleIn1 = 23;
constexpr u8 kParamModuleIn2 = 24;
constexpr u8 kParamIntAi = 25;
// Totalizer numbers run 0 to 3 for the sensor ports, 4 for the logger's own analog input, and 5
// and 6 for the two module inputs.
constexpr u32 kTotIntAi = 4;
constexpr u32 kTotModuleIn1 = 5;
constexpr u32 kTotCount = 7;
// With position 0 this means that no source is chosen yet; the data page then takes the source of
// the first log channel.
constexpr u8 kNoSource = 6;
// Page positions are 0 for the logger, 1 to 4 for the sensor ports and 5 for the module.
constexpr u8 kModulePos = 5;
constexpr wchar_t kResettableIcon = 0x2607;
constexpr wchar_t kTotalIcon = 0x2608;

// The tile layout and tag of each sensor family's totalizer.
struct TotLayoutT {
    u32 labelId;
    TSelectButton* (*make)();
    unsigned long tag;
};
// Searched by the sensor's label, not by port. A sensor whose label is missing here gets no
// totalizer row.
const TotLayoutT kTotLayouts[] = {
    {kTextKirVan, &TSelectButton::TotKirvanStatusItem, 31}, {kTextKirVuko, &TSelectButton::TotVukoStatusItem, 32},
    {kTextRT5100, &TSelectButton::TotPirelStatusItem, 33},  {kTextRT5200, &TSelectButton::TotUlvexStatusItem, 30},
    {kTextRT5300, &TSelectButton::TotBubblerStatusItem, 34},
};
constexpr unsigned long kTagIoTotalizer = 29;

TSelectListStatusWin* Win(TUiState* s) {
    // The cast relies on the slide screens being created with a TSelectListStatusWin, as the three
    // New functions do.
    auto* w = static_cast<TSelectListStatusWin*>(s->Window());
    if (w == nullptr) Q_FAIL(kModule);
    return w;
}

TString ParamName(u32 param) {
    // The range is tested before the cast, so a bad parameter number does not reach the lookup of
    // its info.
    if (param >= PARAM_TYPE_COUNT) return TUiText::Of(kTextUnknown);
    return TUiText::Of(TDataDef::GetParamInfo(static_cast<ParamTypeT>(param))->labelId);
}

TString Cat(TString a, const TString& b) {
    a.Append(b);
    return a;
}

bool FourPorts() { return mfgSettingsG.GetModelType() == 1; }
bool SlideshowOn() { return genSettingsG.GetStatusScreenSlideshowStat() != 0; }

// The first part of every page: its timer, the title, the prompts by the
// slideshow's state and the kind's heading.
void StartPage(TUiState* s, TSelectListStatusWin* w, UiStateTimerFuncT timer, u32 heading) {
    // This replaces the timer that the slideshow builder has just set, so a page shown there
    // counts down with its own kind's setting and counter.
    s->SetTimerCallback(timer);
    w->TitleBar()->ShowDynamicTitle(1);
    TPromptBar* bar = w->PromptBar();
    if (SlideshowOn()) {
        if (TUiStateSlideScreen::m_PauseFlag == 1) bar->PromptLeft(TUiText::Id(kTextStart));
        bar->Cursor(TPromptBar::CURSOR_NONE);
    } else {
        bar->VisibleRight(0);
        bar->PromptLeft(TUiText::Id(kTextBack));
    }
    w->Heading(TUiText::Of(heading));
    w->HeadingStyle(0, static_cast<TextStyleT>(12), kHeadingColor);
}

// A now-value in the preferred unit of its parameter.
TString NowText(const TPgmSettings& pgm, u32 param, const TDataLog::DataNowStruct& now) {
    // A time of zero marks a channel without a reading, shown as dashes rather than as a value of
    // 0.
    if (now.time == 0 || param >= PARAM_TYPE_COUNT) return TString::DASHS;
    const TDataDef::ParamInfoStruct* info = TDataDef::GetParamInfo(static_cast<ParamTypeT>(param));
    const UmT pref = pgm.GetUnitPref(static_cast<ParamTypeT>(param));
    f64 v = now.value;
    // Readings arrive in the parameter's default unit, so equal units need no conversion. The
    // number of decimals belongs to the parameter and stays the same whatever unit is preferred.
    if (pref != info->defaultUnit) v = TUnit::Convert(v, info->defaultUnit, pref);
    TString text(v, static_cast<unsigned long>(info->decimals));
    text.Append(TString(L" "));
    text.Append(TUiText::Of(TUnit::GetUnitTextID(pref)));
    return text;
}

char NoStep(TBaseWin*) { return 1; }

}  // namespace

// One countdown per kind, counted in timer ticks. Zero means not started; KindTimer then loads it.
// They are static, so building a page again does not restart the wait.
u16 TUiStatusSlides::m_datalogCountdown = 0;
u16 TUiStatusSlides::m_alarmChCountdown = 0;
u16 TUiStatusSlides::m_alarmSysCountdown = 0;
u16 TUiStatusSlides::m_totalizerCountdown = 0;
// Filled afresh for each data page, so the whole loop works on one copy of the channel setup.
TPgmSettings::LogChanStruct TUiStatusSlides::m_logChannels[TPgmSettings::NUM_LOG_CHANNELS] = {};

TUiState* TUiStatusSlides::NewDatalogSlides() {
    return new TUiStateSlideScreen(new TSelectListStatusWin(&DataLogViewRightCursor, &DataLogViewLeftCursor),
                                   &DataLogStatusInfoScreenDataAcquire, nullptr, nullptr, nullptr);
}

TUiState* TUiStatusSlides::NewTotalizerSlides() {
    return new TUiStateSlideScreen(new TSelectListStatusWin(&TotalizerViewRightCursor, &TotalizerViewLeftCursor),
                                   &TotalizersStatusInfoScreenDataAcquire, nullptr, nullptr, nullptr);
}

TUiState* TUiStatusSlides::NewSlideShow() {
    // The slideshow's arrows are off: the timers step its pages.
    return new TUiStateSlideScreen(new TSelectListStatusWin(&NoStep, &NoStep), &SlideShowStatusInfoScreenDataAcquire,
                                   nullptr, nullptr, nullptr);
}

bool TUiStatusSlides::PortDetected(u32 port) {
    // Ports count from 0 here, while page positions 1 to 4 name the same ports, so callers pass
    // the position less one.
    return port < TSensor::kNumPorts && TSensor::GetSensorDriver(static_cast<SensorPortT>(port)) != nullptr;
}

bool TUiStatusSlides::ModuleShown() { return genSettingsG.GetRT54KEnFlgStat() == 1 && ioFsmG.IsModuleConnected(); }

bool TUiStatusSlides::HasChannels(u32 source) {
    return TPgmSettings::LivePgm().GetNumLogChannels(static_cast<DataSourceT>(source)) > 0;
}

// ---- data-log pages

void TUiStatusSlides::DataLogStatusInfoScreenDataAcquire(TUiState* s) {
    TSelectListStatusWin* w = Win(s);
    if (w == nullptr) return;
    const TPgmSettings& pgm = TPgmSettings::LivePgm();
    pgm.CopyLogChannels(m_logChannels);
    StartPage(s, w, &DatalogStatusInfoScreenTimer, kTextMeasData);
    w->ClearList();
    // References to the shared page position and source: the arrow handlers set them, and the loop
    // below both reads and corrects them.
    u8& port = TUiStateStatus::m_activePort;
    u8& src = TUiStateStatus::dataSrc;
    bool headerOpen = false;
    // Headers are tagged upward from 16. Value rows use their channel index as tag, which the
    // colouring at the end needs to find them.
    unsigned long headerTag = 16;
    const u32 nowSecs = TTimeDate::GetSecondsSince2K();
    u32 colors[TPgmSettings::NUM_LOG_CHANNELS] = {};
    for (u8 i = 0; i < TPgmSettings::NUM_LOG_CHANNELS; ++i) {
        const TPgmSettings::LogChanStruct& c = m_logChannels[i];
        // The first channel without a source ends the list; channels after a gap are not shown.
        if (c.source == DATA_SRC_NONE) break;
        // Settles which source this page shows. With nothing chosen, the first channel decides: if
        // it belongs to port 2, src becomes 2 and only channels of source 2 get past the test
        // below.
        if (port == 0 && src == kNoSource) {
            src = c.source;
        } else if (genSettingsG.GetRT54KEnFlgStat() == 1 && port == kModulePos) {
            src = kModulePos;
        } else if (port == kModulePos) {
            // Position 5 without the module enabled falls back to the highest detected port. With
            // ports 1 and 3 fitted it steps 4, then 3, and stops; with no port detected it ends at
            // 0.
            do {
                --port;
            } while (port > 0 && !PortDetected(port - 1u));
            src = port;
        }
        if (!FourPorts() && (src == DATA_SRC_PORT3 || src == DATA_SRC_PORT4)) break;
        if (c.source != src) continue;
        const bool module = c.source == DATA_SRC_IO_MODULE && (c.param == kParamModuleIn1 || c.param == kParamModuleIn2);
        // Parameters 23 and 24 become inputs 0 and 1; the labels add one again, so the user sees
        // inputs 1 and 2.
        const u32 in = module ? c.param - kParamModuleIn1 : 0;
        const bool intAi = c.source == DATA_SRC_LOGGER && c.param == kParamIntAi;
        if (!headerOpen) {
            TString head;
            TString detail;
            if (c.source == DATA_SRC_IO_MODULE) {
                if (ioFsmG.GetModelType() == 1) {
                    head = TUiText::Of(kTextModule4);
                    detail = Cat(Cat(ParamName(pgm.GetAIChanParamType(in)), TString(L" ")), TString::ANLG_INP);
                    detail.Append(TString(in + 1, 0UL));
                } else {
                    head = TUiText::Of(TUiStateStatus::m_dataSrcStrID[c.source]);
                    detail = TUiText::Of(kTextModule);
                }
            } else {
                // The index is capped, so a larger source value reads entry 5 of the table.
                head = TUiText::Of(TUiStateStatus::m_dataSrcStrID[std::min<u32>(c.source, 5)]);
                if (intAi) {
                    detail = Cat(Cat(ParamName(pgm.GetAIIntChanParamType()), TString(L" ")), TString::AI_INT);
                } else if (c.source == DATA_SRC_LOGGER) {
                    detail = ParamName(c.param);
                } else {
                    detail = TUiText::Of(TDataDef::GetSensorLblID(static_cast<SensorTypeT>(c.sensorType)));
                }
            }
            head.Append(TString(L" ("));
            head.Append(detail);
            head.Append(TString(L")"));
            head.Append(TString::COLUMN_SPACE);
            head.Append(TString(static_cast<unsigned long>(dataLogG.GetLogActiveIntvl(c)), 0UL));
            head.Append(TString(L" "));
            head.Append(TUiText::Of(kTextMin));
            w->AddButton(TSelectButton::LineHeaderItem(head, 1), headerTag++);
            // A sensor port has one header for all its channels.
            headerOpen = c.source >= DATA_SRC_PORT1 && c.source <= DATA_SRC_PORT4;
        }
        u32 param = c.param;
        TString label;
        bool row = true;
        if (module) {
            row = pgm.GetAIChanEn(in) != 0;
            // The channel's own parameter only says which input it is. Name, unit and decimals
            // follow the parameter assigned to that input, and a disabled input gets no value row.
            param = pgm.GetAIChanParamType(in);
            label = Cat(Cat(ParamName(param), TString(L" ")), TString::ANLG_INP);
            label.Append(TString(in + 1, 0UL));
        } else if (intAi) {
            row = pgm.GetAIIntChanEn() != 0;
            param = pgm.GetAIIntChanParamType();
            label = Cat(Cat(ParamName(param), TString(L" ")), TString::AI_INT);
        } else {
            label = ParamName(param);
        }
        if (row) {
            TDataLog::DataNowStruct now{};
            dataLogG.GetNow(i, now);
            TSelectButton* b = TSelectButton::DiagnosticItem(label, TString(), TString());
            b->ValueText(NowText(pgm, param, now));
            // Testing nowSecs >= now.time first keeps the unsigned subtraction from wrapping when
            // a reading is stamped ahead of the clock; it then counts as stale. A reading 29
            // seconds old is fresh, one of 30 is not.
            const bool fresh = now.time != 0 && nowSecs >= now.time && nowSecs - now.time < kFreshSeconds;
            w->AddButton(b, i);
            // Zero stays in the table for channels without a row, and the pass below skips them.
            colors[i] = fresh ? kFreshColor : kStaleColor;
        }
        // Keeps the position in step with the source shown, so the arrows continue from this page.
        port = c.source;
    }
    // Only now: adding an item gives every item the window's colour.
    for (u8 i = 0; i < TPgmSettings::NUM_LOG_CHANNELS; ++i) {
        TSelectButton* b = colors[i] != 0 ? w->ButtonByTag(i) : nullptr;
        if (b != nullptr) b->SetBackgroundColor(colors[i]);
    }
    w->SelectedIx(0);
}

char TUiStatusSlides::DataLogViewRightCursor(TBaseWin*) {
    u8& port = TUiStateStatus::m_activePort;
    // Goes to the next position that has a page. With channels on ports 1 and 3 and no module, a
    // step from 1 tries 2, finds no sensor and stops at 3.
    ++port;
    if (port == kModulePos && ModuleShown()) return 1;
    for (;;) {
        if (port == 0 || port > 4) {
            // Past the last page the choice is cleared, so the next data page starts over from the
            // first channel's source. Flag 1 tells the slideshow to go on to the channel alarms.
            port = 0;
            TUiStateStatus::dataSrc = kNoSource;
            TUiStateStatus::m_slideshowFlag = 1;
            return 1;
        }
        if (PortDetected(port - 1u)) {
            // A detected sensor without log channels would give an empty page, so it is passed
            // over.
            if (HasChannels(port)) {
                TUiStateStatus::dataSrc = port;
                return 1;
            }
            ++port;
        } else {
            ++port;
            if (port == kModulePos && ModuleShown()) return 1;
        }
    }
}

char TUiStatusSlides::DataLogViewLeftCursor(TBaseWin*) {
    u8& port = TUiStateStatus::m_activePort;
    // Steps back one position, wrapping from 0 to 5. From 3, with nothing on port 2 and channels
    // on port 1, the walk below tries 2 and stops at 1.
    port = port == 0 ? kModulePos : static_cast<u8>(port - 1);
    const bool logger = HasChannels(DATA_SRC_LOGGER);
    if (port == 0 && logger) {
        TUiStateStatus::dataSrc = DATA_SRC_LOGGER;
        return 1;
    }
    // The count ends the walk when no source has a page: without logger channels position 0 wraps
    // to 4, and the loop would go round for good.
    for (u32 tries = 0; tries <= kModulePos; ++tries) {
        if (port > 4) {
            // The source is left alone here; the page builder turns position 5 into the module or
            // the highest detected port.
            port = kModulePos;
            return 1;
        }
        if (port == 0 && !logger) port = 4;
        if (port == 0) {
            TUiStateStatus::dataSrc = DATA_SRC_LOGGER;
            return 1;
        }
        if (PortDetected(port - 1u) && HasChannels(port)) {
            TUiStateStatus::dataSrc = port;
            return 1;
        }
        --port;
    }
    // No source has a page: back to the start, nothing chosen.
    port = 0;
    TUiStateStatus::dataSrc = kNoSource;
    return 1;
}

// ---- alarm pages

void TUiStatusSlides::ResetChannelAlarms() {
    // Clearing this flag makes the next build count the alarms again and start with the first.
    TUiStateStatus::m_channelalarmloop = 0;
    TUiStateStatus::totalChanAlms = 0;
    TUiStateStatus::m_channelloopcount = 0;
}

void TUiStatusSlides::ResetSystemAlarms() {
    TUiStateStatus::m_sytemalarmloop = 0;
    TUiStateStatus::totalSysAlms = 0;
    TUiStateStatus::m_sysalarmcount = 0;
    // The row count is cleared too; the next build sets it back to a full page because
    // m_sytemalarmloop is zero.
    TUiStateStatus::m_SysAlarmLoop = 0;
}

void TUiStatusSlides::AlarmChLogStatusInfoScreenDataAcquire(TUiState* s) {
    TSelectListStatusWin* w = Win(s);
    if (w == nullptr) return;
    const TPgmSettings& pgm = TPgmSettings::LivePgm();
    StartPage(s, w, &AlarmChStatusInfoScreenTimer, kTextChanAlarms);
    // Runs for the first page only. Paging lowers the total as it goes, and counting again on a
    // refresh would undo that.
    if (TUiStateStatus::m_channelalarmloop == 0) {
        TUiStateStatus::totalChanAlms = static_cast<u8>(pgm.GetNumChannelAlarms(DATA_SRC_ALL));
        TUiStateStatus::m_ChaAlarmLoop = kAlarmsPerPage;
        TUiStateStatus::m_channelalarmloop = 1;
    }
    if (TUiStateStatus::totalChanAlms == 0) return;
    w->ClearList();
    const u64 asr = alarmStatusLinkG->AlarmStatus();
    TPgmSettings::ChanAlarmStruct a;
    TPgmSettings::LogChanStruct c;
    for (u32 r = 0; r < TUiStateStatus::m_ChaAlarmLoop; ++r) {
        // The page starts at m_channelloopcount, so row 2 of the second page is alarm 10 + 2 = 12.
        const u32 ix = TUiStateStatus::m_channelloopcount + r;
        if (ix >= TPgmSettings::NUM_ALARMS) break;
        // An unreadable alarm, or one whose channel number is out of range, ends the page before
        // the number is used for a lookup.
        if (!pgm.GetChanAlarm(static_cast<u8>(ix), a) || a.logChan >= TPgmSettings::NUM_LOG_CHANNELS) break;
        if (!pgm.GetLogChanSetupInfo(a.logChan, c) || c.source == DATA_SRC_NONE) break;
        TString name;
        // An alarm whose channel yields no name is left out, yet still uses up one of the page's
        // places.
        if (!TUiStateStatus::GetAlarmChannelName(pgm, c, name)) continue;
        const u32 state = ((asr >> ix) & 1u) != 0 ? kTextOn : kTextOff;
        TSelectButton* b =
            TSelectButton::StatusDiagnosticItem(name, TString(), TUiStateAlarmProgram::GetChanAlarmTrigShortString(a.type));
        b->ValueText(TUiText::Of(state));
        // The tag holds the on or off text id, not the alarm's number, so rows in the same state
        // share a tag.
        w->AddButton(b, state);
    }
}

void TUiStatusSlides::AlarmSysLogStatusInfoScreenDataAcquire(TUiState* s) {
    TSelectListStatusWin* w = Win(s);
    if (w == nullptr) return;
    const TPgmSettings& pgm = TPgmSettings::LivePgm();
    StartPage(s, w, &AlarmSysStatusInfoScreenTimer, kTextSystemAlarms);
    // As with the channel alarms, the total is taken once per round and then counted down by the
    // right arrow.
    if (TUiStateStatus::m_sytemalarmloop == 0) {
        TUiStateStatus::totalSysAlms = static_cast<u8>(pgm.GetNumSystemAlarms());
        TUiStateStatus::m_SysAlarmLoop = kAlarmsPerPage;
        TUiStateStatus::m_sytemalarmloop = 1;
    }
    if (TUiStateStatus::totalSysAlms == 0) return;
    w->ClearList();
    const u64 asr = alarmStatusLinkG->AlarmStatus();
    TPgmSettings::SysAlarmStruct a;
    for (u32 r = 0; r < TUiStateStatus::m_SysAlarmLoop; ++r) {
        const u32 ix = TUiStateStatus::m_sysalarmcount + r;
        if (ix >= TPgmSettings::NUM_ALARMS) break;
        // An id of 255 marks an unused entry and ends the list.
        if (!pgm.GetSysAlarm(static_cast<u8>(ix), a) || a.id == 255) break;
        // One status word serves both kinds: channel alarm ix is bit ix, and system alarm ix is
        // bit NUM_ALARMS + ix.
        const u32 state = ((asr >> (TPgmSettings::NUM_ALARMS + ix)) & 1u) != 0 ? kTextOn : kTextOff;
        TSelectButton* b =
            TSelectButton::StatusDiagnosticItem(TUiStateAlarmProgram::GetSysAlarmKindString(a.id), TString(), TString());
        b->ValueText(TUiText::Of(state));
        w->AddButton(b, state);
    }
}

namespace {

// The alarm paging of both kinds; false when the kind has been passed.
bool NextAlarmPage(u8& total, u8& rows, u8& first, u32 count) {
    // total holds the alarms from the current page on, first the index of its first row. With 12
    // alarms, the first step leaves total 2, rows 2 and first 10, so a second page follows. The
    // next step moves first to 20, past the count of 12, and returns false. Exactly 10 alarms
    // leave total 0 and also end at once.
    if (total > 9) {
        total = static_cast<u8>(total - 10);
        rows = static_cast<u8>(std::min<u32>(total, 10));
    }
    if (total >= 1 && total <= TPgmSettings::NUM_ALARMS) {
        first = static_cast<u8>(first + 10);
        return first <= count;
    }
    return false;
}

}  // namespace

char TUiStatusSlides::AlarmChLogViewRightCursor(TBaseWin*) {
    // After the last page the state is reset, so an alarm screen outside the slideshow starts
    // again at its first page, while the slideshow goes on to phase 2.
    if (!NextAlarmPage(TUiStateStatus::totalChanAlms, TUiStateStatus::m_ChaAlarmLoop,
                       TUiStateStatus::m_channelloopcount, TPgmSettings::LivePgm().GetNumChannelAlarms(DATA_SRC_ALL))) {
        ResetChannelAlarms();
        TUiStateStatus::m_slideshowFlag = 2;
    }
    return 1;
}

char TUiStatusSlides::AlarmSysLogViewRightCursor(TBaseWin*) {
    if (!NextAlarmPage(TUiStateStatus::totalSysAlms, TUiStateStatus::m_SysAlarmLoop, TUiStateStatus::m_sysalarmcount,
                       TPgmSettings::LivePgm().GetNumSystemAlarms())) {
        ResetSystemAlarms();
        // Phase 3 is the totalizers.
        TUiStateStatus::m_slideshowFlag = 3;
    }
    return 1;
}

// ---- totalizer pages

bool TUiStatusSlides::UsableTotalizer(const TPgmSettings& pgm, const TPgmSettings::LogChanStruct& c, u32& t) {
    // Maps a flow channel to its totalizer number: port 2 gives 1, and module parameter 24 gives 5
    // + 1 = 6. Analog inputs must also be enabled and set to flow. t may be written even when the
    // result is false, so use it only after true.
    if (c.source == DATA_SRC_LOGGER && c.param == kParamIntAi) {
        t = kTotIntAi;
        return pgm.GetAIIntChanParamType() == PARAM_FLOW && pgm.GetAIIntChanEn() != 0 &&
               pgm.GetVirtualTotEnableFlag(t) != 0;
    }
    if (c.source >= DATA_SRC_PORT1 && c.source <= DATA_SRC_PORT4 && c.param == PARAM_FLOW) {
        t = c.source - DATA_SRC_PORT1;
        return pgm.GetVirtualTotEnableFlag(t) != 0;
    }
    if (c.source == DATA_SRC_IO_MODULE && (c.param == kParamModuleIn1 || c.param == kParamModuleIn2)) {
        const u32 in = c.param - kParamModuleIn1;
        t = kTotModuleIn1 + in;
        return pgm.GetAIChanParamType(in) == PARAM_FLOW && pgm.GetAIChanEn(in) != 0 &&
               pgm.GetVirtualTotEnableFlag(t) != 0;
    }
    return false;
}

u32 TUiStatusSlides::UsableTotalizers(const TPgmSettings& pgm, u32* list, u32 max) {
    u32 n = 0;
    TPgmSettings::LogChanStruct c;
    for (u8 i = 0; i < TPgmSettings::NUM_LOG_CHANNELS; ++i) {
        // Stops at the first empty channel, as the data page does, so the list follows the channel
        // order.
        if (!pgm.GetLogChanSetupInfo(i, c) || c.source == DATA_SRC_NONE) break;
        if (!FourPorts() && (c.source == DATA_SRC_PORT3 || c.source == DATA_SRC_PORT4)) break;
        u32 t = 0;
        if (!UsableTotalizer(pgm, c, t)) continue;
        // Counting goes on when the list is full or null, so passing nullptr and 0 just gives the
        // number. The result can exceed max; the page builder avoids that by offering one place
        // per log channel.
        if (list != nullptr && n < max) list[n] = t;
        ++n;
    }
    return n;
}

void TUiStatusSlides::AddTotalizerFlowButton(TSelectListStatusWin* w, u32 t) {
    const TPgmSettings& pgm = TPgmSettings::LivePgm();
    u32 factor = pgm.GetVirtualTotScallingFactor(t);
    // The factor indexes the eight entries of kScale below, so a larger stored value is treated as
    // 0, no scaling.
    if (factor > 7) factor = 0;
    const TString scaling = TUiText::Of(TUiStateStatus::m_scallingSrcStrID[factor]);
    TString line1;
    TSelectButton* b = nullptr;
    unsigned long tag = kTagIoTotalizer;
    f64 resettable = 0;
    f64 total = 0;
    if (t < TSensor::kNumPorts) {
        const auto port = static_cast<SensorPortT>(t);
        const u32 label = TDataDef::GetSensorLblID(TSensor::GetSensorType(port));
        for (const TotLayoutT& l : kTotLayouts) {
            if (l.labelId == label) {
                b = l.make();
                tag = l.tag;
            }
        }
        // Leaves before a row is added when the port's sensor has no layout.
        if (b == nullptr) return;
        line1 = TUiText::Of(TUiStateStatus::m_flowSrcStrID[t]);
        line1.Append(TString(L" ("));
        line1.Append(TUiText::Of(label));
        line1.Append(TString(L")"));
        resettable = TSensor::GetResetTotalizerFlow(port);
        total = TSensor::GetFlowTotalizer(port);
    } else if (t == kTotIntAi) {
        b = TSelectButton::TotIOStatusItem();
        line1 = Cat(Cat(ParamName(PARAM_FLOW), TString(L" ")), TString::AI_INT);
        resettable = intIoFsmG.GetResetTotalizerFlow();
        total = intIoFsmG.GetFlowTotalizer();
    } else if (t < kTotCount) {
        const u8 in = static_cast<u8>(t - kTotModuleIn1);
        b = TSelectButton::TotIOStatusItem();
        line1 = Cat(Cat(ParamName(PARAM_FLOW), TString(L" ")), TString::ANLG_INP);
        line1.Append(TString(static_cast<unsigned long>(in + 1), 0UL));
        resettable = ioFsmG.GetResetTotalizerFlow(in);
        total = ioFsmG.GetFlowTotalizer(in);
    } else {
        return;
    }
    line1.Append(TString::DASH_SPACE);
    line1.Append(scaling);
    const u32 unit = pgm.GetVirtualTotDisplayUnit(t);
    // Volumes in UM_AF are shown with 5 decimals, those in other units with 2.
    const unsigned long places = unit == UM_AF ? 5 : 2;
    // Applied after the conversion from gallons to the display unit. A converted total of 12345
    // with factor 2 shows as 123.45; factor 7 multiplies by ten instead.
    static const f64 kScale[8] = {1, 1e-1, 1e-2, 1e-3, 1e-4, 1e-5, 1e-6, 10};
    auto valueText = [&](wchar_t icon, f64 gallons) {
        TString s(icon);
        s.Append(TString(L"  "));
        // Without a valid volume unit there is nothing to convert to, so the line shows dashes.
        if (!TUiPgmStore::IsVolumeUnit(unit)) {
            s.Append(TString::DASHS);
        } else {
            s.Append(TString(TUiPgmStore::FromGallons(gallons, unit) * kScale[factor], places));
        }
        return s;
    };
    b->SetStatusButtonLabels(line1, valueText(kResettableIcon, resettable), valueText(kTotalIcon, total));
    const TString unitText = TUiPgmStore::VolumeUnitText(unit);
    // The first value stays empty because that line is the heading; the unit stands beside the
    // resettable and the overall total.
    b->SetStatusButtonValues(TString(), unitText, unitText);
    w->AddButton(b, tag);
}

void TUiStatusSlides::TotalizersStatusInfoScreenDataAcquire(TUiState* s) {
    TSelectListStatusWin* w = Win(s);
    if (w == nullptr) return;
    StartPage(s, w, &TotalizersStatusInfoScreenTimer, kTextTotalizers);
    w->ClearList();
    u32 list[TPgmSettings::NUM_LOG_CHANNELS];
    const u32 n = UsableTotalizers(TPgmSettings::LivePgm(), list, TPgmSettings::NUM_LOG_CHANNELS);
    const u32 start = TUiStateStatus::m_totPageStart;
    for (u32 i = start; i < n && i < start + kTotalizersPerPage; ++i) AddTotalizerFlowButton(w, list[i]);
    // The remaining count is loaded while the first page is shown. On the second page m_totKeep is
    // 1, and a refresh must not overwrite the count the paging has lowered.
    if (TUiStateStatus::m_totKeep == 0) TUiStateStatus::m_totRemaining = static_cast<u8>(n);
    w->SelectedIx(0);
}

namespace {

// The totalizer paging; true on the second page.
bool NextTotalizerPage() {
    // Four totalizers fit on a page. With 6, the first step sets the start to 4 and leaves 2
    // remaining, so the page shows entries 4 and 5; the next step finds 2, goes back to start 0
    // and returns false. With 4 or fewer there is no second page.
    if (TUiStateStatus::m_totRemaining < 5) {
        TUiStateStatus::m_totPageStart = 0;
        TUiStateStatus::m_totKeep = 0;
    } else {
        TUiStateStatus::m_totPageStart = 4;
        TUiStateStatus::m_totRemaining = static_cast<u8>(TUiStateStatus::m_totRemaining - 4);
        TUiStateStatus::m_totKeep = 1;
    }
    if (TUiStateStatus::m_totPageStart == 4) return true;
    TUiStateStatus::m_totRemaining = 0;
    TUiStateStatus::m_totKeep = 0;
    return false;
}

}  // namespace

char TUiStatusSlides::TotalizerViewRightCursor(TBaseWin*) {
    // Flag 0 closes the round: the slideshow starts again with the data pages.
    if (!NextTotalizerPage()) TUiStateStatus::m_slideshowFlag = 0;
    return 1;
}

char TUiStatusSlides::TotalizerViewLeftCursor(TBaseWin*) {
    // Pages forward like the right arrow, without ending the slideshow round.
    NextTotalizerPage();
    return 1;
}

// ---- timers and the slideshow

void TUiStatusSlides::KindTimer(TUiState* s, TUiState*& next, u8 kindOn, u16& countdown, char (*step)(TBaseWin*)) {
    // The page is refreshed on each tick, before the tests below, so the values stay current even
    // when paused or when the slideshow is off.
    s->DataReacquire();
    if (s->Window() != nullptr) s->Window()->Invalidate();
    next = s;
    // While paused the countdown keeps its value, so the page resumes with the time it had left.
    if (TUiStateSlideScreen::m_PauseFlag != 0 || genSettingsG.GetStatusScreenSlideshowStat() != 1 || kindOn != 1) {
        return;
    }
    // Two ticks are counted per unit of the set duration: a duration of 5 loads 10, and the tenth
    // tick turns the page. A changed duration applies from the next load, not to a countdown
    // already running.
    const u16 reload = static_cast<u16>(2u * genSettingsG.GetStatusScreenSlideDuration());
    if (countdown == 0) countdown = reload;
    if (--countdown == 0) {
        countdown = reload;
        // Only the paging state moves here; the new page is built at a later refresh, as after a
        // key press.
        step(s->Window());
    }
}

void TUiStatusSlides::DatalogStatusInfoScreenTimer(TUiState* s, TUiState*& next) {
    KindTimer(s, next, genSettingsG.GetStatusScreenDatalogChannelsDisplayStat(), m_datalogCountdown,
              &DataLogViewRightCursor);
}

void TUiStatusSlides::AlarmChStatusInfoScreenTimer(TUiState* s, TUiState*& next) {
    KindTimer(s, next, genSettingsG.GetStatusScreenAlarmsDisplayStat(), m_alarmChCountdown,
              &AlarmChLogViewRightCursor);
}

void TUiStatusSlides::AlarmSysStatusInfoScreenTimer(TUiState* s, TUiState*& next) {
    KindTimer(s, next, genSettingsG.GetStatusScreenAlarmsDisplayStat(), m_alarmSysCountdown,
              &AlarmSysLogViewRightCursor);
}

void TUiStatusSlides::TotalizersStatusInfoScreenTimer(TUiState* s, TUiState*& next) {
    KindTimer(s, next, genSettingsG.GetStatusScreenTotalizersDisplayStat(), m_totalizerCountdown,
              &TotalizerViewRightCursor);
}

void TUiStatusSlides::SlideStatusInfoScreenTimer(TUiState* s, TUiState*& next) {
    // Refreshes without counting. It serves the slideshow while the current phase has nothing to
    // show and no page builder has put its own timer in place.
    s->DataReacquire();
    if (s->Window() != nullptr) s->Window()->Invalidate();
    next = s;
}

void TUiStatusSlides::SlideShowStatusInfoScreenDataAcquire(TUiState* s) {
    // This must come before the switch, because the page builders replace it with their own timer.
    s->SetTimerCallback(&SlideStatusInfoScreenTimer);
    const TPgmSettings& pgm = TPgmSettings::LivePgm();
    // The phase is changed in place, one step per pass. If only totalizers can be shown, three
    // passes move it from 0 to 3 and the fourth draws the page.
    u8& phase = TUiStateStatus::m_slideshowFlag;
    // A phase with nothing to show leaves the window as it is for this tick.
    switch (phase) {
        case 0:
            if (genSettingsG.GetStatusScreenDatalogChannelsDisplayStat() == 1 &&
                pgm.GetNumLogChannels(DATA_SRC_ALL) > 0) {
                DataLogStatusInfoScreenDataAcquire(s);
            } else {
                phase = 1;
            }
            break;
        case 1:
            // The counts come from the program, not from the alarm status, so alarms that are
            // currently off have pages too.
            if (genSettingsG.GetStatusScreenAlarmsDisplayStat() == 1 && pgm.GetNumChannelAlarms(DATA_SRC_ALL) > 0) {
                AlarmChLogStatusInfoScreenDataAcquire(s);
            } else {
                phase = 2;
            }
            break;
        case 2:
            if (genSettingsG.GetStatusScreenAlarmsDisplayStat() == 1 && pgm.GetNumSystemAlarms() > 0) {
                AlarmSysLogStatusInfoScreenDataAcquire(s);
            } else {
                phase = 3;
            }
            break;
        default:
            // The null list asks just for the number, so the page is entered only when at least
            // one totalizer qualifies.
            if (genSettingsG.GetStatusScreenTotalizersDisplayStat() == 1 && UsableTotalizers(pgm, nullptr, 0) > 0) {
                TotalizersStatusInfoScreenDataAcquire(s);
            } else {
                phase = 0;
            }
            break;
    }
}
