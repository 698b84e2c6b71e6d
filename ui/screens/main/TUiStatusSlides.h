#pragma once
#include "TPgmSettings.h"
#include "TString.h"
#include "Types.h"

class TBaseWin;
class TSelectListStatusWin;
class TUiState;

// The status slides: data-log pages (the now-values of one data source's
// logged channels), channel- and system-alarm pages (ten alarms each, with
// their ON/OFF state) and totalizer pages (four software totalizers each).
// Every kind redraws its page on each UI tick from the page positions kept
// in TUiStateStatus; a step only moves a position. Shown from the status
// tiles, or one after the other as the slideshow.
class TUiStatusSlides {
public:
    static constexpr u32 kTotalizersPerPage = 4;
    static constexpr u32 kAlarmsPerPage = 10;

    // The screens: the data-log and totalizer slides of the status tiles,
    // and the slideshow.
    static TUiState* NewDatalogSlides();
    static TUiState* NewTotalizerSlides();
    static TUiState* NewSlideShow();

    // Page acquires (the screen's acquire callback runs them every tick).
    static void DataLogStatusInfoScreenDataAcquire(TUiState* s);
    static void AlarmChLogStatusInfoScreenDataAcquire(TUiState* s);
    static void AlarmSysLogStatusInfoScreenDataAcquire(TUiState* s);
    static void TotalizersStatusInfoScreenDataAcquire(TUiState* s);
    static void SlideShowStatusInfoScreenDataAcquire(TUiState* s);

    // Kind timers.
    static void DatalogStatusInfoScreenTimer(TUiState* s, TUiState*& next);
    static void AlarmChStatusInfoScreenTimer(TUiState* s, TUiState*& next);
    static void AlarmSysStatusInfoScreenTimer(TUiState* s, TUiState*& next);
    static void TotalizersStatusInfoScreenTimer(TUiState* s, TUiState*& next);
    static void SlideStatusInfoScreenTimer(TUiState* s, TUiState*& next);

    // Page steps (the arrows of the tile slides; the timers in the slideshow).
    static char DataLogViewRightCursor(TBaseWin* w);
    static char DataLogViewLeftCursor(TBaseWin* w);
    static char AlarmChLogViewRightCursor(TBaseWin* w);
    static char AlarmSysLogViewRightCursor(TBaseWin* w);
    static char TotalizerViewRightCursor(TBaseWin* w);
    static char TotalizerViewLeftCursor(TBaseWin* w);

    static void AddTotalizerFlowButton(TSelectListStatusWin* w, u32 t);

    // The software totalizer a logged channel feeds, when it is enabled and
    // its input measures flow; false otherwise.
    static bool UsableTotalizer(const TPgmSettings& pgm, const TPgmSettings::LogChanStruct& c, u32& t);
    // The usable totalizers in channel order (up to the first free slot; on
    // the two-port model up to a channel of port 3 or 4).
    static u32 UsableTotalizers(const TPgmSettings& pgm, u32* list, u32 max);

    // Per-kind countdowns in UI ticks (0 = not started yet).
    static u16 m_datalogCountdown;
    static u16 m_alarmChCountdown;
    static u16 m_alarmSysCountdown;
    static u16 m_totalizerCountdown;
    // The live program's logged channels, as the last data-log page read them.
    static TPgmSettings::LogChanStruct m_logChannels[TPgmSettings::NUM_LOG_CHANNELS];

private:
    static bool PortDetected(u32 port);
    static bool ModuleShown();
    static bool HasChannels(u32 source);
    static void KindTimer(TUiState* s, TUiState*& next, u8 kindOn, u16& countdown, char (*step)(TBaseWin*));
    static void ResetChannelAlarms();
    static void ResetSystemAlarms();
};
