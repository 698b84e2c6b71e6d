#pragma once
#include <vector>

#include "ELngMess.h"
#include "TDataDef.h"
#include "TPgmSettings.h"
#include "TString.h"
#include "TUiState.h"

class TSelectListWin;

// "Datalog Programming": which parameters of which sources the data log
// records (at most 16 logged channels) and at which intervals, and the way
// to the sensor port assignment. Under the programming menu it edits the
// menu's shared copy; opened elsewhere it takes a private copy and stores
// it when it closes.
class TUiStateDatalogProgram : public TUiState {
public:
    static const ELngMess timeIntervals[13];

    TUiStateDatalogProgram();
    ~TUiStateDatalogProgram() override;

    TUiState* LeftSoftkeyButton() override;
    TUiState* RightSoftkeyButton() override;
    void DataAcquire() override;
    void DataReacquire() override;

    // Minutes to the editor's index (unknown: 0) and an interval text to
    // minutes (unknown, 198 included: 15).
    static u8 GetLoggingIntervalEnumIndex(u8 minutes);
    static u8 GetLoggingIntervalIndex(ELngMess id);

    // The programming menu's copy, else the private one (made on first use).
    static TPgmSettings* MyPgm();
    static TPgmSettings*& PrivatePgm() { return m_myPgmPtr; }
    static u32 GetNumLogChannels(DataSourceT src);
    static bool GetLogChanSetupInfo(unsigned char c, TPgmSettings::LogChanStruct& chan);
    static bool PutLogChanSetupInfo(unsigned char c, TPgmSettings::LogChanStruct& chan);
    // Logger 3, ports: the live program's assignment, module 10, else 1.
    static SensorTypeT GetSensorType(DataSourceT src);
    static void PutChangeportAssignment(unsigned char on) { m_changeportassign = on; }
    static unsigned char GetChangeportAssignment() { return m_changeportassign; }
    static TUiState* SaveMyPgm(char freeCopy);

    static void ListMenuAutoRefreshTimer(TUiState* state, TUiState*& next);
    static void ChannelLoggingSourceListMenuDataAcquire(TUiState* state);
    static void ChannelLoggingSourceListMenuDataCommit(TUiState* state);
    static void ChannelLoggingSelectParamDataAcquire(TUiState* state);
    static void ChannelLoggingSelectParamRightKey(TUiState* state);
    static void LoggingIntervalSourceListMenuDataAcquire(TUiState* state);
    static void LoggingIntervalSourceListMenuDataCommit(TUiState* state);
    static void LoggingIntervalEditorScreenDataAcquire(TUiState* state);
    static void LoggingIntervalEditorScreenDataCommit(TUiState* state);

private:
    struct RowT {
        u32 tag;
        TString label;
        TString value;
        char enabled;
    };
    // The rows of a list brought to the wanted ones, in their order; rows
    // kept keep the selection.
    static void SyncRows(TSelectListWin* w, const std::vector<RowT>& rows);
    // Name of a source as the lists show it ("Sensor 1 (RT5200)").
    static TString SourceName(u32 src);
    static TString ParamName(u32 param);
    // Whether a port's row is listed, and enabled (detected = assigned).
    static bool PortListed(u32 port);
    static bool PortUsable(u32 port);
    // The logged channels an interval row sets: every one of a port, or one
    // logger or module channel by parameter.
    static bool RowMatches(u32 tag, const TPgmSettings::LogChanStruct& chan);
    static TString CountHeading(u32 textId, u32 n, u32 max);

    static TPgmSettings* m_myPgmPtr;
    static unsigned char m_changeportassign;
};
