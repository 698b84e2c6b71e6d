/*
 * Shows a graph between a line with the cursor's time and a line with its value. Seconds and float
 * values come in; AddPoint turns them into the minutes and scaled whole numbers the graph stores,
 * and the text methods turn them back. Message catches left and right keys and moves the cursor
 * through Arrow, while up and down go to the two functions given to the constructor. The graph is
 * created there and may be null, so the methods that use it test it first, except Move, which
 * relies on Message.
 */
#include "TGraphViewWin.h"

#include <cmath>
#include <cwchar>
#include <new>

#include "PegModelDump.h"
#include "QAssert.h"
#include "TIconText.h"
#include "TLanguageManager.h"
#include "TMsg.h"
#include "TPromptBar.h"
#include "TTimeDate.h"
#include "TextIds.h"

namespace {

const char* const kModule = "'TGraphViewWin.cpp'";
constexpr u32 kHelpHour = 729;
constexpr u32 kHelpWeek = 716;
constexpr u32 kHelpDay = 717;
constexpr TextStyleT kInfoStyle = static_cast<TextStyleT>(12);
constexpr TextStyleT kHelpStyle = static_cast<TextStyleT>(10);
constexpr unsigned long kHelpLines = 2;
// The held arrow: one point on each of the first four repeats, 20 on the
// next two and 40 from then on.
constexpr u32 kFastAfter = 3;
constexpr u32 kFasterAfter = 6;
constexpr int kFastStep = 19;
constexpr int kFasterStep = 20;
// Kept clear of the s32 limits so that the graph's range (value +- 1)
// never wraps.
constexpr double kValueLimit = 2147483646.0;

// Indexed by m_places, which the constructor caps at kMaxPlaces.
constexpr double kPow10[TGraphViewWin::kMaxPlaces + 1] = {1.0, 10.0, 100.0, 1e3, 1e4, 1e5, 1e6, 1e7};

u16 KeyCode(TKbPollDriver::KeyT key, TKbPollDriver::KeyStateT state) { return TMsg::m_keyMap[key][state]; }

}  // namespace

// One count for all windows of this class; a fresh key press sets it back to 0.
u32 TGraphViewWin::m_repeatCount = 0;

const PegRect TGraphViewWin::kGraphRect(0, 55, 239, 200);
const PegRect TGraphViewWin::kTimeRect(0, 30, 239, 55);
const PegRect TGraphViewWin::kValueRect(0, 200, 239, 225);
const PegRect TGraphViewWin::kHelpRect(0, 226, 239, 251);

TGraphViewWin::TGraphViewWin(WinKeyFuncT up, WinKeyFuncT down, long minimum, long maximum, unsigned char places,
                             const TString& valueLabel)
    : TBaseWin(CURSOR_REPEAT_ALL),
      m_up(up),
      m_down(down),
      m_numPoints(0),
      m_places(places > kMaxPlaces ? kMaxPlaces : places),
      m_valueLabel(valueLabel),
      m_graph(nullptr),
      m_dateFormat(MMDDYY_12H) {
    // A missing function is only reported; the up and down handlers test for it again.
    if (up == nullptr) Q_FAIL(kModule);
    if (down == nullptr) Q_FAIL(kModule);
    PromptBar()->PromptLeft(static_cast<ELngMess>(kTextBack));
    PromptBar()->PromptRight(static_cast<ELngMess>(kTextOptions));
    PromptBar()->Cursor(TPromptBar::CURSOR_ALL);
    m_graph = new (std::nothrow) TGraph(kGraphRect, minimum, maximum);
    if (m_graph == nullptr) {
        Q_FAIL(kModule);
        return;
    }
    Add(m_graph);
}

TGraphViewWin::~TGraphViewWin() {
    // Taken out of the window first, so that it holds no pointer to the deleted graph.
    if (m_graph != nullptr) delete Remove(m_graph);
}

void TGraphViewWin::ClearGraph() {
    if (m_graph == nullptr) {
        Q_FAIL(kModule);
        return;
    }
    m_graph->ResetGraph();
    m_graph->Invalidate();
    m_numPoints = 0;
}

char TGraphViewWin::AddPoint(unsigned long seconds, float value) {
    if (m_graph == nullptr) {
        Q_FAIL(kModule);
        return 0;
    }
    // Not a number would pass the limit tests below and has no defined conversion to long.
    if (std::isnan(value)) return 0;
    // In double: a float x 10^7 loses nothing before the cut.
    const double scaled = std::trunc(static_cast<double>(value) * kPow10[m_places]);
    const double held = scaled > kValueLimit ? kValueLimit : (scaled < -kValueLimit ? -kValueLimit : scaled);
    // 59 seconds fall in minute 0 and 60 in minute 1. The count grows only when the graph accepts
    // the point.
    if (!m_graph->AddPoint(seconds / 60UL, static_cast<long>(held))) return 0;
    ++m_numPoints;
    return 1;
}

void TGraphViewWin::SetCursorPos(unsigned long seconds) {
    if (m_graph == nullptr) {
        Q_FAIL(kModule);
        return;
    }
    // The same division as in AddPoint, because the graph looks for the exact minute.
    m_graph->SetCursorPos(seconds / 60UL);
}

void TGraphViewWin::SetGraphType(TGraph::GraphTypeT type) {
    if (m_graph == nullptr) {
        Q_FAIL(kModule);
        return;
    }
    m_graph->SetGraphType(type);
}

void TGraphViewWin::SetDateFormat(TimeDateFormatT format) {
    m_dateFormat = format;
    if (m_graph != nullptr) m_graph->SetDateFormat(format);
}

void TGraphViewWin::SetParamType(ParamTypeT param) {
    if (m_graph != nullptr) m_graph->SetParamType(param);
}

void TGraphViewWin::SetZoomLevel(TGraph::ZoomLevelT level) {
    if (m_graph == nullptr) {
        Q_FAIL(kModule);
        return;
    }
    m_graph->SetZoomLevel(level);
    Invalidate();
}

TGraph::ZoomLevelT TGraphViewWin::GetZoomLevel() const {
    return m_graph != nullptr ? m_graph->GetZoomLevel() : TGraph::ZOOM_DAY;
}

TString TGraphViewWin::CursorTimeText() const {
    // Without points the graph would report time 0, which would show as a real date.
    if (m_graph == nullptr || m_graph->FirstPoint() == nullptr) return TString();
    TTimeDate t;
    TTimeDate::BuildFromSecsSince2K(t, m_graph->GetCursorPos() * 60U);
    return TString(TTimeDate::DateTimeString(t, m_dateFormat));
}

TString TGraphViewWin::CursorValueText() const {
    if (m_graph == nullptr || m_graph->FirstPoint() == nullptr) return TString();
    wchar_t buf[48];
    // A stored 123 at one place prints as 12.3.
    std::swprintf(buf, sizeof(buf) / sizeof(buf[0]), L"%.*f", static_cast<int>(m_places),
                  static_cast<double>(m_graph->GetCursorValue()) / kPow10[m_places]);
    TString text(buf);
    text << L" " << m_valueLabel;
    return text;
}

void TGraphViewWin::Draw(const PegRect& invalid) {
    if (m_graph == nullptr) {
        Q_FAIL(kModule);
        return;
    }
    TBaseWin::Draw(invalid);
    TIconText::Draw(this, kInfoStyle, kTimeRect, CursorTimeText());
    TIconText::Draw(this, kInfoStyle, kValueRect, CursorValueText());
    const u32 help = m_graph->GetZoomLevel() == TGraph::ZOOM_HOUR   ? kHelpHour
                     : m_graph->GetZoomLevel() == TGraph::ZOOM_WEEK ? kHelpWeek
                                                                    : kHelpDay;
    TStringList lines;
    TString(lngMgrG.String(static_cast<ELngMess>(help), TLanguageManager::ALL_LINES, 0)).Split(lines, L'\n');
    // A line per help line, the second under the first.
    TIconText(this, kHelpStyle).Draw(kHelpRect, lines, kHelpLines);
}

bool TGraphViewWin::Move(int n, bool right) {
    for (int i = 0; i < n; ++i) {
        // Points passed before the end was reached stay passed; false only says that not all n
        // were.
        if (!(right ? m_graph->CursorRight() : m_graph->CursorLeft())) return false;
    }
    return true;
}

void TGraphViewWin::Arrow(bool right, bool repeat) {
    bool moved = true;
    if (!repeat) {
        m_repeatCount = 0;
    } else {
        // n is the count before this repeat, m_repeatCount the count with it. The fifth repeat has
        // n = 4 and moves 19 + 1 points; the seventh has n = 6 and a count of 7 and moves 19 + 20
        // + 1.
        const u32 n = m_repeatCount++;
        if (n > kFastAfter) moved = Move(kFastStep, right);
        if (moved && m_repeatCount > kFasterAfter) moved = Move(kFasterStep, right);
    }
    if (moved) moved = Move(1, right);
    if (!moved) Beep();
    // The time and value lines belong to the window, so it has to be repainted along with the
    // graph.
    Invalidate();
}

int TGraphViewWin::Message(const PegMessage& msg) {
    if (m_graph != nullptr) {
        using K = TKbPollDriver;
        if (msg.type == KeyCode(K::KB_LEFT, K::KEY_PRESSED) || msg.type == KeyCode(K::KB_RIGHT, K::KEY_PRESSED)) {
            Arrow(msg.type == KeyCode(K::KB_RIGHT, K::KEY_PRESSED), false);
            return 0;
        }
        if (msg.type == KeyCode(K::KB_LEFT, K::KEY_REPEATED) || msg.type == KeyCode(K::KB_RIGHT, K::KEY_REPEATED)) {
            Arrow(msg.type == KeyCode(K::KB_RIGHT, K::KEY_REPEATED), true);
            return 0;
        }
    }
    return TBaseWin::Message(msg);
}

void TGraphViewWin::CursorUp() {
    // The function's true means something changed and needs a repaint; a null function or a false
    // result beeps.
    if (m_up != nullptr && m_up(this)) Invalidate();
    else Beep();
}

void TGraphViewWin::CursorDown() {
    if (m_down != nullptr && m_down(this)) Invalidate();
    else Beep();
}

void TGraphViewWin::Describe(PegModelItem& item) const {
    TBaseWin::Describe(item);
    // Must follow the base call to have the last word on the kind.
    item.kind = "graph-view-window";
    item.texts.push_back(CursorTimeText());
    item.texts.push_back(CursorValueText());
}
