#pragma once
#include "PegThing.h"
#include "TDataDef.h"
#include "TTimeDate.h"
#include "Types.h"

// The trend plot of one period (an hour, a day or a week): the points in the
// order added, a vertical range widened to them, the time labels and shaded
// bands of the period, a grid, a cursor on one point and the curve (lines
// between points, or one bar per point for rain). Times are minutes since
// 2000-01-01 00:00 in the time the screen shows; values are whole numbers
// (the measured value x 10^places).
class TGraph : public PegThing {
public:
    enum GraphTypeT : u32 { GRAPH_LINES = 0, GRAPH_BARS = 1 };
    enum ZoomLevelT : u32 { ZOOM_DAY = 0, ZOOM_HOUR = 1, ZOOM_WEEK = 2 };

    static constexpr u32 kDayMinutes = 1440;
    static constexpr u32 kHourMinutes = 60;
    static constexpr u32 kWeekMinutes = 10080;
    // The strip above the plot that holds the time labels.
    static constexpr int kLabelStrip = 25;
    // No parameter: any value may lower the minimum.
    static constexpr ParamTypeT kNoParam = PARAM_TYPE_COUNT;

    struct GraphPointStruct {
        u32 time;  // minutes
        s32 value;
        PegPoint pos;
        GraphPointStruct* prev;
        GraphPointStruct* next;
    };

    // Day zoom, lines, no parameter type.
    TGraph(const PegRect& rect, long minimum, long maximum);
    ~TGraph() override;

    void Draw(const PegRect& invalid) override;
    void Resize(const PegRect& rect) override;
    void Describe(PegModelItem& item) const override;

    // False (nothing changes) when points exist and t is outside the first
    // point's period.
    char AddPoint(unsigned long t, long value);
    void MapGraphPointToScreen(GraphPointStruct* p);
    // Deletes all points; the vertical range stays until the next point.
    void ResetGraph();
    // Of the cursor point (the first point becomes the cursor when there is
    // none); 0 without points.
    s32 GetCursorValue();
    u32 GetCursorPos();
    // The first point at exactly t becomes the cursor, else none.
    void SetCursorPos(unsigned long t);
    // To the neighbour in the list that is earlier (later); false when
    // neither is.
    char CursorLeft();
    char CursorRight();

    void SetGraphType(GraphTypeT type);
    GraphTypeT GetGraphType() const { return m_graphType; }
    void SetParamType(ParamTypeT param) { m_paramType = param; }
    ParamTypeT GetParamType() const { return m_paramType; }
    // Of the time labels; the screen passes the unit's setting.
    void SetDateFormat(TimeDateFormatT format) { m_dateFormat = format; }
    ZoomLevelT GetZoomLevel() const { return m_zoomLevel; }
    // A new level sets the period and deletes all points.
    void SetZoomLevel(ZoomLevelT level);

    s32 Minimum() const { return m_vertMin; }
    s32 Maximum() const { return m_vertMax; }
    u32 PeriodLength() const { return m_periodLength; }
    const PegRect& PlotRect() const { return m_plot; }
    const GraphPointStruct* FirstPoint() const { return m_firstPoint; }
    const GraphPointStruct* CursorPoint() const { return m_cursorPoint; }
    u32 NumPoints() const;

    // The week view's day labels, from the start of its week block
    // (2000-01-01 was a Saturday).
    static const wchar_t* const m_weekLabels[7];

private:
    bool SamePeriod(u32 a, u32 b) const;
    void MapAll();
    void DrawLabels();
    void Band(int from, int to);
    // One step of the cursor to a neighbour for which towards(neighbour,
    // cursor) holds, the next one tried first with nextFirst.
    char Step(bool (*towards)(u32, u32), bool nextFirst);

    u32 m_periodStart;
    u32 m_periodLength;
    s32 m_vertMin;
    s32 m_vertMax;
    GraphTypeT m_graphType;
    ZoomLevelT m_zoomLevel;
    PegRect m_plot;
    GraphPointStruct* m_firstPoint;
    GraphPointStruct* m_cursorPoint;
    // Where the next point goes: a day's 1440 appends stay linear.
    GraphPointStruct* m_lastPoint;
    ParamTypeT m_paramType;
    TimeDateFormatT m_dateFormat;
};
