/*
 * Holds timed values in a doubly linked list and draws them as a curve over a labelled plot.
 * AddPoint checks the period, widens the vertical range and stores each point with its pixel
 * position, so Draw only joins ready positions. Whatever moves the range or the rectangle must
 * therefore run MapAll. The first point fixes the period, and a change of zoom empties the list.
 * Cursor calls walk the same list, and reading the cursor can set it.
 */
#include "TGraph.h"

#include <algorithm>
#include <limits>
#include <new>

#include "PegModelDump.h"
#include "QAssert.h"
#include "TIconText.h"
#include "TLanguageManager.h"
#include "TTimeDate.h"
#include "TextIds.h"

namespace {

const char* const kModule = "'TGraph.cpp'";

constexpr u32 kPlotOutline = 104;
constexpr u32 kPlotFill = 109;
constexpr u32 kBandFill = 110;
constexpr u32 kGridColor = 100;
constexpr u32 kCursorColor = 103;
constexpr u32 kCurveColor = 101;
constexpr int kGridStep = 20;
constexpr int kWeekLabelWidth = 34;
constexpr TextStyleT kLabelStyle = static_cast<TextStyleT>(17);
constexpr TextStyleT kLastLabelStyle = static_cast<TextStyleT>(27);
constexpr TextStyleT kWeekStyle = static_cast<TextStyleT>(22);
// The fixed-point scale of the mapping.
constexpr s64 kScale = 256;

s32 Saturate(s64 v) {
    return static_cast<s32>(
        std::clamp<s64>(v, std::numeric_limits<s32>::min(), std::numeric_limits<s32>::max()));
}

bool Earlier(u32 a, u32 b) { return a < b; }
bool Later(u32 a, u32 b) { return a > b; }

}  // namespace

const wchar_t* const TGraph::m_weekLabels[7] = {L"S", L"S", L"M", L"T", L"W", L"T", L"F"};

TGraph::TGraph(const PegRect& rect, long minimum, long maximum)
    : PegThing(rect),
      m_periodStart(0),
      m_periodLength(kDayMinutes),
      m_vertMin(Saturate(minimum)),
      m_vertMax(Saturate(maximum)),
      m_graphType(GRAPH_LINES),
      m_zoomLevel(ZOOM_DAY),
      m_firstPoint(nullptr),
      m_cursorPoint(nullptr),
      m_lastPoint(nullptr),
      m_paramType(kNoParam),
      m_dateFormat(MMDDYY_12H) {
    m_plot = m_client;
    m_plot.top += kLabelStrip;
}

TGraph::~TGraph() { ResetGraph(); }

void TGraph::ResetGraph() {
    GraphPointStruct* p = m_firstPoint;
    while (p != nullptr) {
        GraphPointStruct* next = p->next;
        delete p;
        p = next;
    }
    // AddPoint takes a null first point as an empty list, and a cursor left behind would point at
    // freed memory.
    m_firstPoint = nullptr;
    m_cursorPoint = nullptr;
    m_lastPoint = nullptr;
}

u32 TGraph::NumPoints() const {
    u32 n = 0;
    for (const GraphPointStruct* p = m_firstPoint; p != nullptr; p = p->next) ++n;
    return n;
}

bool TGraph::SamePeriod(u32 a, u32 b) const {
    // Minutes count from midnight 2000-01-01 of the shown time, so hours,
    // days and the Saturday-to-Friday weeks of TTimeDate are whole blocks
    // of minutes: no calendar breakdown per point.
    switch (m_zoomLevel) {
        case ZOOM_HOUR:
            return a / kHourMinutes == b / kHourMinutes;
        case ZOOM_DAY:
            // Times 1439 and 1440 give 0 and 1, so midnight starts a new day.
            return a / kDayMinutes == b / kDayMinutes;
        case ZOOM_WEEK:
            return a / kWeekMinutes == b / kWeekMinutes;
    }
    return Q_FAIL(kModule);
}

char TGraph::AddPoint(unsigned long t, long value) {
    const u32 time = static_cast<u32>(t);
    const s32 y = Saturate(value);
    // y + 1 and y - 1 saturate, so a range is never turned around.
    const s32 above = Saturate(static_cast<s64>(y) + 1), below = Saturate(static_cast<s64>(y) - 1);
    const s32 oldMin = m_vertMin, oldMax = m_vertMax;
    if (m_firstPoint != nullptr) {
        // This test has to come before the range is touched for a refusal to leave no trace.
        if (!SamePeriod(m_firstPoint->time, time)) return 0;
        // An equal value widens too: 50 at a maximum of 50 makes it 51, which keeps the point off
        // the top edge.
        if (y >= m_vertMax) m_vertMax = above;
        if (m_paramType == kNoParam) {
            if (y <= m_vertMin) m_vertMin = below;
        } else if (y < m_vertMin && y >= 1) {
            m_vertMin = below;
        }
    } else {
        // The first point replaces the old range rather than widening it: 70 gives 69 to 71.
        m_vertMax = above;
        if (m_paramType == kNoParam || y >= 1) m_vertMin = below;
    }
    // The positions depend only on the range: remapped when it moved.
    if (m_vertMin != oldMin || m_vertMax != oldMax) MapAll();
    auto* p = new (std::nothrow) GraphPointStruct{time, y, PegPoint{0, 0}, nullptr, nullptr};
    if (p == nullptr) {
        Q_FAIL(kModule);
        return 0;
    }
    MapGraphPointToScreen(p);
    if (m_firstPoint == nullptr) {
        m_firstPoint = p;
        m_cursorPoint = p;
    } else {
        m_lastPoint->next = p;
        p->prev = m_lastPoint;
    }
    m_lastPoint = p;
    return 1;
}

void TGraph::MapAll() {
    for (GraphPointStruct* p = m_firstPoint; p != nullptr; p = p->next) MapGraphPointToScreen(p);
}

void TGraph::MapGraphPointToScreen(GraphPointStruct* p) {
    if (p == nullptr) {
        Q_FAIL(kModule);
        return;
    }
    const PegRect& r = m_plot;
    const u32 span = m_periodLength - m_periodStart;
    // The offset in the period becomes a fraction of 256: noon in the day view is 720 x 256 / 1440
    // = 128. With right - left = 239, x is then left + 2 + 234 x 128 / 256 = left + 119.
    const u64 f = span == 0 ? 0 : static_cast<u64>((p->time % m_periodLength) - m_periodStart) * kScale / span;
    p->pos.x = r.left + 2 + static_cast<int>((static_cast<s64>(r.right - r.left - 5) * static_cast<s64>(f)) / kScale);
    // 64 bits: values x 10^4 of ordinary flows pass 2^31 / 256.
    const s64 range = static_cast<s64>(m_vertMax) - m_vertMin;
    s64 g = (static_cast<s64>(p->value) - m_vertMin) * kScale;
    // With a parameter type, a first value of 0 and a minimum of 1 make both limits 1. The
    // division is then skipped and g = -256 is clamped to 0, the bottom edge.
    if (range != 0) g /= range;
    // A value the range does not cover (one below 1 with a parameter type)
    // sits on the plot's edge rather than over the labels.
    g = std::clamp<s64>(g, 0, kScale);
    // Screen y grows downwards, so the height is taken off the bottom. For bottom - top = 120, a
    // value halfway up gives 115 x 128 / 256 = 57 and lands at bottom - 59.
    p->pos.y = r.bottom - 2 - static_cast<int>((static_cast<s64>(r.bottom - r.top - 5) * g) / kScale);
}

s32 TGraph::GetCursorValue() {
    // Reading has a side effect: after SetCursorPos has found no match, this puts the cursor on
    // the first point.
    if (m_cursorPoint == nullptr) m_cursorPoint = m_firstPoint;
    return m_cursorPoint != nullptr ? m_cursorPoint->value : 0;
}

u32 TGraph::GetCursorPos() {
    if (m_cursorPoint == nullptr) m_cursorPoint = m_firstPoint;
    return m_cursorPoint != nullptr ? m_cursorPoint->time : 0;
}

void TGraph::SetCursorPos(unsigned long t) {
    // Cleared first, so that a miss leaves no cursor. Nothing is invalidated here, so the caller
    // has to see to the repaint.
    m_cursorPoint = nullptr;
    for (GraphPointStruct* p = m_firstPoint; p != nullptr; p = p->next) {
        if (p->time == t) {
            m_cursorPoint = p;
            return;
        }
    }
}

char TGraph::Step(bool (*towards)(u32, u32), bool nextFirst) {
    if (m_cursorPoint == nullptr) {
        // With no cursor yet, the step only places it on the first point, and that counts as a
        // move.
        m_cursorPoint = m_firstPoint;
        Invalidate();
        return m_cursorPoint != nullptr ? 1 : 0;
    }
    // Points may have been added in falling time order, so both neighbours are tried. With times
    // 300, 200, 100 and the cursor on 200, a left step rejects 300 behind it and takes 100 ahead
    // of it.
    GraphPointStruct* const order[2] = {nextFirst ? m_cursorPoint->next : m_cursorPoint->prev,
                                        nextFirst ? m_cursorPoint->prev : m_cursorPoint->next};
    for (GraphPointStruct* p : order) {
        // Both tests are strict, so a neighbour with the same time is not taken.
        if (p != nullptr && towards(p->time, m_cursorPoint->time)) {
            m_cursorPoint = p;
            Invalidate();
            return 1;
        }
    }
    return 0;
}

char TGraph::CursorLeft() { return Step(Earlier, false); }

char TGraph::CursorRight() { return Step(Later, true); }

void TGraph::SetGraphType(GraphTypeT type) {
    m_graphType = type;
    Invalidate();
}

void TGraph::SetZoomLevel(ZoomLevelT level) {
    if (level == m_zoomLevel) return;
    switch (level) {
        case ZOOM_HOUR:
            m_periodLength = kHourMinutes;
            break;
        case ZOOM_WEEK:
            m_periodLength = kWeekMinutes;
            break;
        case ZOOM_DAY:
            m_periodLength = kDayMinutes;
            break;
        default:
            Q_FAIL(kModule);
            return;
    }
    m_zoomLevel = level;
    // The old points were admitted and mapped for the old period length.
    ResetGraph();
    Invalidate();
}

void TGraph::Resize(const PegRect& rect) {
    PegThing::Resize(rect);
    m_plot = m_client;
    m_plot.top += kLabelStrip;
    MapAll();
}

void TGraph::Band(int from, int to) {
    // Inset by 2 at top and bottom to spare the outline already drawn there.
    Rectangle(PegRect(m_plot.left + from, m_plot.top + 2, m_plot.left + to, m_plot.bottom - 2),
              PegBrush(kBandFill, kBandFill, PegBrush::BF_FILL, 0));
}

void TGraph::DrawLabels() {
    const int top = m_plot.top - kLabelStrip, bottom = m_plot.top - 1, x0 = m_rect.left;
    auto label = [&](int from, int to, TextStyleT style, const TString& text) {
        TIconText::Draw(this, style, PegRect(x0 + from, top, x0 + to, bottom), text);
    };
    switch (m_zoomLevel) {
        case ZOOM_HOUR: {
            Band(120, 238);
            // Taken from the first point: nothing to label without one.
            if (m_firstPoint == nullptr) return;
            const TimeDateFormatT format = m_dateFormat;
            TTimeDate t;
            // Dividing first drops the minutes: 125 gives 2 x 3600 seconds, so the labels read
            // 2:00, 2:30 and 3:00.
            TTimeDate::BuildFromSecsSince2K(t, m_firstPoint->time / 60U * 3600U);
            t.m_second = 0;
            t.m_minute = 0;
            label(0, 55, kLabelStyle, TString(TTimeDate::TimeString(t, format, 0)));
            t.m_minute = 30;
            label(110, 165, kLabelStyle, TString(TTimeDate::TimeString(t, format, 0)));
            t.m_minute = 0;
            // Hour 23 wraps to 0; the date can stay behind because only the time is printed.
            t.m_hour = static_cast<u8>((t.m_hour + 1) % 24);
            label(185, 240, kLastLabelStyle, TString(TTimeDate::TimeString(t, format, 0)));
            return;
        }
        case ZOOM_DAY: {
            // At about 10 pixels an hour, the bands cover the second and fourth quarters of the
            // day.
            Band(60, 120);
            Band(180, 238);
            const TString am(lngMgrG.String(static_cast<ELngMess>(kTextAm), 0, 0));
            const TString pm(lngMgrG.String(static_cast<ELngMess>(kTextPm), 0, 0));
            label(0, 55, kLabelStyle, TString(L"12") << am);
            label(55, 110, kLabelStyle, TString(L"6") << am);
            label(110, 165, kLabelStyle, TString(L"12") << pm);
            label(170, 225, kLabelStyle, TString(L"6") << pm);
            label(185, 240, kLastLabelStyle, TString(L"12") << am);
            return;
        }
        case ZOOM_WEEK:
            Band(34, 68);
            Band(102, 136);
            Band(170, 203);
            for (int i = 0; i < 7; ++i) {
                const int from = 1 + kWeekLabelWidth * i;
                label(from, from + kWeekLabelWidth - 1, kWeekStyle, TString(m_weekLabels[i]));
            }
            return;
    }
    Q_FAIL(kModule);
}

void TGraph::Draw(const PegRect&) {
    // The order sets what covers what: fill, bands, grid, cursor, then the curve on top.
    Rectangle(m_plot, PegBrush(kPlotOutline, kPlotFill, PegBrush::BF_FILL, 2));
    DrawLabels();
    const PegBrush grid(kGridColor, kGridColor, PegBrush::BF_NONE, 1);
    for (int y = m_plot.top + kGridStep; y < m_plot.bottom; y += kGridStep) Line(3, y, 237, y, grid);
    if (m_cursorPoint != nullptr) {
        Line(m_cursorPoint->pos.x, m_plot.top + 2, m_cursorPoint->pos.x, m_plot.bottom - 2,
             PegBrush(kCursorColor, kCursorColor, PegBrush::BF_NONE, 2));
    }
    const PegBrush curve(kCurveColor, kCurveColor, PegBrush::BF_NONE, 2);
    switch (m_graphType) {
        case GRAPH_LINES:
            // A segment needs two points, so a single point draws nothing in this mode.
            for (const GraphPointStruct* p = m_firstPoint; p != nullptr && p->next != nullptr; p = p->next) {
                Line(p->pos.x, p->pos.y, p->next->pos.x, p->next->pos.y, curve);
            }
            break;
        case GRAPH_BARS:
            for (const GraphPointStruct* p = m_firstPoint; p != nullptr; p = p->next) {
                Line(p->pos.x, p->pos.y, p->pos.x, m_plot.bottom - 2, curve);
            }
            break;
        default:
            Q_FAIL(kModule);
            break;
    }
}

void TGraph::Describe(PegModelItem& item) const {
    item.kind = "graph";
    item.texts.push_back(std::to_wstring(NumPoints()) + L" points");
    item.texts.push_back(std::to_wstring(m_vertMin) + L" to " + std::to_wstring(m_vertMax));
}
