#pragma once
#include "TDataDef.h"
#include "TGraph.h"
#include "TLogCopy.h"
#include "TLogPaging.h"
#include "TLogViewScreens.h"
#include "TUiState.h"
#include "TUnit.h"

class TGraphViewWin;

// "Measurement Data": a data source, one of its logged channels, then the
// channel's samples as a table (newest first by day) or as a trend graph of
// one hour, day or week; values in the unit the program prefers. The view
// type and the zoom are kept between visits.
class TUiStateMeasLog : public TUiState {
public:
    TUiStateMeasLog();
    ~TUiStateMeasLog() override;
    static TUiState* Create(u32 arg);

    TUiState* LeftSoftkeyButton() override;
    TUiState* RightSoftkeyButton() override;
    void DataAcquire() override;
    void DataReacquire() override;

    // The graph's range of a parameter in a unit, x 10^places and held to
    // the 32-bit range; places at most 7.
    struct GraphRangeT {
        long minimum;
        long maximum;
        u8 places;
    };
    static GraphRangeT GraphRange(ParamTypeT param, UmT unit, const TDataDef::ParamInfoStruct& info);
    // Opens a channel of the live program: its newest samples (at most
    // 65535) newest first, in the preferred unit; false when it has none
    // or is no longer in use.
    static bool OpenChannel(u32 chan);

    static char GraphPageUp(TBaseWin* w);
    static char GraphPageDown(TBaseWin* w);
    static void GraphFill(TGraphViewWin* w);

    static u32 m_logChan;
    static TLogCopy m_measCopy;
    static s32 m_measViewOffset;
    static u8 m_isGraphView;
    static u32 m_graphZoom;
    static ParamTypeT m_param;
    static UmT m_unit;
    static const TLogPaging m_paging;
    static const TLogViewScreens::ViewerT m_viewer;

private:
    static TSelectButton* Row(const TLogCopy& copy, u32 i, const TString& timeOfDay);
    static bool SourcePresent(u32 source);
    static TString SourceLabel(u32 source);
    static void ChannelAcquire(TUiState* s);
    static void ChannelCommit(TUiState* s);
    static void ViewAcquire(TUiState* s);
    static void ViewCommit(TUiState* s);
    static void ExtraRows(TSelectListWin* w);
    static TUiState* ExtraSelect(u32 tag);
    static void ViewTypeCommit(TUiState* s);
    static void ZoomCommit(TUiState* s);
    // Adds records from i towards step until the graph refuses one; the
    // last index added, or -1 for none.
    static long AddPoints(TGraphViewWin* w, long i, int step);
    static void PlaceCursor(TGraphViewWin* w, u32 added);
};
