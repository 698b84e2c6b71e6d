#pragma once
#include "TBaseWin.h"
#include "TGraph.h"
#include "TString.h"
#include "Types.h"

// The full-screen trend of one period: the graph, the date and time and the
// value under the cursor, and the key help. Left and right move the cursor
// (faster while held); up and down ask the screen for the previous or next
// period through the callbacks. Times are seconds since 2000 in the time
// the screens show (stored time plus the user time offset), so that a day
// runs from the shown midnight; values are given as floats and kept as
// whole numbers x 10^places. The screen clears the graph, sets the zoom,
// adds the period's points in time order (rising or falling) until one is
// refused, then places the cursor.
class TGraphViewWin : public TBaseWin {
public:
    static constexpr u8 kMaxPlaces = 7;
    static const PegRect kGraphRect;
    static const PegRect kTimeRect;
    static const PegRect kValueRect;
    static const PegRect kHelpRect;

    // Both callbacks are required; minimum and maximum are already
    // x 10^places; places above 7 count as 7.
    TGraphViewWin(WinKeyFuncT up, WinKeyFuncT down, long minimum, long maximum, unsigned char places,
                  const TString& valueLabel);
    ~TGraphViewWin() override;

    void Draw(const PegRect& invalid) override;
    int Message(const PegMessage& msg) override;
    void Describe(PegModelItem& item) const override;
    void CursorUp() override;
    void CursorDown() override;

    void ClearGraph();
    u16 GetNumPoints() const { return m_numPoints; }
    // Time in seconds (the graph keeps minutes). The value x 10^places is
    // cut towards zero and held to the 32-bit range; a value that is not a
    // number is refused, as is a time outside the first point's period.
    char AddPoint(unsigned long seconds, float value);
    // Time in seconds.
    void SetCursorPos(unsigned long seconds);
    void SetGraphType(TGraph::GraphTypeT type);
    void SetParamType(ParamTypeT param);
    // Of the time labels and the cursor's time; the screen passes the
    // unit's setting.
    void SetDateFormat(TimeDateFormatT format);
    void SetZoomLevel(TGraph::ZoomLevelT level);
    TGraph::ZoomLevelT GetZoomLevel() const;
    TGraph* Graph() const { return m_graph; }
    u8 Places() const { return m_places; }

    // What Draw shows under and over the graph (empty without points).
    TString CursorTimeText() const;
    TString CursorValueText() const;

    // Shared by every graph window: the repeats of the held arrow so far.
    static u32 m_repeatCount;

private:
    // Up to n cursor steps; false at the first refused one.
    bool Move(int n, bool right);
    void Arrow(bool right, bool repeat);

    WinKeyFuncT m_up;
    WinKeyFuncT m_down;
    u16 m_numPoints;
    u8 m_places;
    TString m_valueLabel;
    TGraph* m_graph;
    TimeDateFormatT m_dateFormat;
};
