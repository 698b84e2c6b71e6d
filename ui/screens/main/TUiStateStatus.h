#pragma once
#include "TPgmSettings.h"
#include "TString.h"
#include "TUiState.h"
#include "Types.h"

class TSelectButton;
class TSelectListWin;

// The home screen: four tiles that summarise the data log, the alarms, the
// software totalizers and the sensor ports, one of them refreshed per
// second in turn, each opening its detail screen.
class TUiStateStatus : public TUiState {
public:
    enum TileT : u32 { TILE_HEADER = 0, TILE_DATALOG = 16, TILE_ALARMS = 17, TILE_TOTALIZERS = 20, TILE_CONTROLLER = 21 };

    static const u16 m_dataSrcStrID[6];
    static const u16 m_flowSrcStrID[4];
    static const u16 m_scallingSrcStrID[8];

    // The page positions of the status slides; this screen's destructor
    // resets them.
    static u8 m_activePort;
    static u8 dataSrc;
    static u8 m_slideshowFlag;
    static u8 m_channelalarmloop;
    static u8 totalChanAlms;
    static u8 m_channelloopcount;
    static u8 m_ChaAlarmLoop;
    static u8 m_sytemalarmloop;
    static u8 totalSysAlms;
    static u8 m_sysalarmcount;
    static u8 m_SysAlarmLoop;
    static u8 m_totRemaining;
    static u8 m_totPageStart;
    static u8 m_totKeep;

    TUiStateStatus();
    ~TUiStateStatus() override;

    TUiState* TimerTick() override;
    TUiState* LeftSoftkeyButton() override;
    TUiState* RightSoftkeyButton() override;
    void DataAcquire() override;
    void DataReacquire() override;

    // Detail lists of the alarm and controller tiles (acquire callbacks of
    // their screens) and their timer.
    static void AlarmLogStatusInfoScreenDataAcquire(TUiState* state);
    static void ControllerStatusInfoScreenDataAcquire(TUiState* state);
    static void StatusInfoScreenTimer(TUiState* state, TUiState*& next);

    // The name of an alarm's logged channel; false when the channel gets no
    // row (a disabled module input).
    static bool GetAlarmChannelName(const TPgmSettings& pgm, const TPgmSettings::LogChanStruct& chan, TString& name);
    // The detected sensor's label on a port, with the alert mark when it is
    // identified and differs from the type the program assigns.
    static TString PortStatusText(u32 port);
    // Back to the state of a fresh start: counters and the channel cache.
    static void ResetCounters();

private:
    TSelectListWin* List() const;
    void RefreshDatalogStatusButton();
    void RefreshAlarmsStatusButton();
    void RefreshTotalizerStatusButton();
    void RefreshControllerStatusButton();
    TSelectButton* Tile(TileT tag) const;
    static TString LastLogTimeText();
    static TUiState* NewDetailList(UiStateFuncT acquire);

    static u16 m_tickCount;
    static u8 m_refreshCount;
    static u8 m_loggedChannels;
    static u16 m_countedPgmId;
};
