/*
 * Shows the logged measurements of one channel as a graph or a table, reached in steps: source,
 * channel, view. The source menu follows the current settings, the channel screen lists that
 * source's channels, and its commit has OpenChannel copy the records and convert them to the shown
 * unit before the view is queued. The copy, page offset, view type, zoom, parameter and unit are
 * static, so the view, its paging callbacks and the option screens share them. OpenChannel has to
 * succeed before ViewAcquire runs.
 */
#include "TUiStateMeasLog.h"

#include <cmath>
#include <cstdint>

#include "QAssert.h"
#include "TDataLog.h"
#include "TGenSettings.h"
#include "TGraphViewWin.h"
#include "TIOFsm.h"
#include "TLeBytes.h"
#include "TLogChanName.h"
#include "TLogViewWin.h"
#include "TMfgSettings.h"
#include "TPgmSettings.h"
#include "TSelectButton.h"
#include "TSelectListWin.h"
#include "TTitleBar.h"
#include "TUiStateInputScreen.h"
#include "TUiStateMgr.h"
#include "TUiText.h"
#include "TextIds.h"
#include "UiTools.h"

namespace {
const char* const kModule = "'TUiStateMeasLog'";
constexpr u32 kSensorTexts[4] = {kTextSensor1, kTextSensor2, kTextSensor3, kTextSensor4};
constexpr u32 kModuleTexts[3] = {kTextRT5401, kTextModule4, kTextModule};
constexpr u32 kIconReview = 94;
constexpr u32 kColorWizard = 111;
constexpr u32 kColorSubScreen = 112;
constexpr u32 kColorHeading = 110;
constexpr u32 kSources = 6;
// A record is a four-byte float value followed by a four-byte time.
constexpr u32 kRecordSize = 8;
constexpr u32 kTimeAt = 4;

const TPgmSettings& Pgm() { return TPgmSettings::LivePgm(); }

// Sensors that log channels of their own.
bool LogsChannels(u32 type) {
    switch (type) {
        case SENSOR_KIRVAN:
        case SENSOR_VUKO:
        case SENSOR_DUZ:
        case SENSOR_PIREL:
        case SENSOR_ULVEX:
        case SENSOR_PH:
        case SENSOR_BUBBLER: return true;
        default: return false;
    }
}

// A shown time of zero or below becomes 0, as a negative one would wrap to a huge unsigned value.
unsigned long ShownSeconds(u32 stored) {
    const s64 t = TLogPaging::ShownTime(stored);
    return t > 0 ? static_cast<unsigned long>(t) : 0;
}

TGraph::ZoomLevelT Zoom() {
    return TUiStateMeasLog::m_graphZoom <= TGraph::ZOOM_WEEK ? static_cast<TGraph::ZoomLevelT>(TUiStateMeasLog::m_graphZoom)
                                                            : TGraph::ZOOM_DAY;
}
}  // namespace

// The channel last opened; a fresh channel list checks its row if the source has it.
u32 TUiStateMeasLog::m_logChan = 15;
TLogCopy TUiStateMeasLog::m_measCopy(kRecordSize, kTimeAt);
// Index of the record the graph page starts at; a negative value asks GraphFill for the last page.
s32 TUiStateMeasLog::m_measViewOffset = 0;
u8 TUiStateMeasLog::m_isGraphView = 1;
u32 TUiStateMeasLog::m_graphZoom = TGraph::ZOOM_DAY;
ParamTypeT TUiStateMeasLog::m_param = PARAM_SUPPLY_VOLTAGE;
UmT TUiStateMeasLog::m_unit = UM_NONE;
const TLogPaging TUiStateMeasLog::m_paging({Row, 0, 0, 0, 1});
const TLogViewScreens::ViewerT TUiStateMeasLog::m_viewer = {
    &m_paging, &m_measCopy, &m_measViewOffset, nullptr, nullptr, 0, 0, kIconReview, kColorSubScreen,
    ExtraRows, ExtraSelect};

TUiStateMeasLog::TUiStateMeasLog() : TUiState(new TSelectListWin(0)) {}

TUiState* TUiStateMeasLog::Create(u32) { return new TUiStateMeasLog(); }

// The copy is static and outlives this screen, so it has to be emptied here.
TUiStateMeasLog::~TUiStateMeasLog() { m_measCopy.Clear(); }

// ---- source menu -------------------------------------------------------

bool TUiStateMeasLog::SourcePresent(u32 source) {
    if (source == DATA_SRC_LOGGER) return true;
    if (source >= DATA_SRC_PORT1 && source <= DATA_SRC_PORT4) {
        if (source >= DATA_SRC_PORT3 && mfgSettingsG.GetModelType() != 1) return false;
        return LogsChannels(Pgm().GetSensorTypeFromPortAssign(source - DATA_SRC_PORT1));
    }
    return source == DATA_SRC_IO_MODULE && (Pgm().GetAIChanEn(0) != 0 || Pgm().GetAIChanEn(1) != 0);
}

// Meant for sources SourcePresent accepts: anything but the logger and the I/O module is taken as
// a port and used as an index. Module models from 2 up share the last text.
TString TUiStateMeasLog::SourceLabel(u32 source) {
    if (source == DATA_SRC_LOGGER) return TUiText::Of(kTextLogger);
    if (source == DATA_SRC_IO_MODULE) {
        const u8 model = ioFsmG.GetModelType();
        return TUiText::Of(kModuleTexts[model < 2 ? model : 2]);
    }
    TString s = TUiText::Of(kSensorTexts[source - DATA_SRC_PORT1]);
    const u32 type = Pgm().GetSensorTypeFromPortAssign(source - DATA_SRC_PORT1);
    s << L" (" << TUiText::Of(TDataDef::GetSensorLblID(static_cast<SensorTypeT>(type))) << L")";
    return s;
}

void TUiStateMeasLog::DataAcquire() {
    Window()->TitleBar()->Title(TUiText::Of(kTextMeasData));
    Window()->TitleBar()->LeftIconID(kIconReview);
    DataReacquire();
    static_cast<TSelectListWin*>(Window())->SelectedIx(0);
}

// Brings the rows in line with the settings without rebuilding the list: absent sources lose their
// row, new ones gain one, and the channel counts are renewed.
void TUiStateMeasLog::DataReacquire() {
    auto* w = static_cast<TSelectListWin*>(Window());
    for (u32 src = 0; src < kSources; ++src) {
        TSelectButton* b = w->ButtonByTag(src);
        if (!SourcePresent(src)) {
            if (b != nullptr) w->RemoveButton(b);
            continue;
        }
        if (b == nullptr) {
            // In source order.
            int at = 0;
            while (at < w->ListCount() && w->Tag(at) < src) ++at;
            // With rows tagged 0 and 4, the search for source 2 stops at position 1, so its row
            // goes between them.
            b = TSelectButton::ListMenuItem(SourceLabel(src));
            w->InsertButton(b, src, at);
        }
        const u32 n = Pgm().GetNumLogChannels(static_cast<DataSourceT>(src));
        b->ValueText(TString(static_cast<unsigned long>(n), 1));
        w->EnabledByTag(src, n != 0 ? 1 : 0);
    }
}

TUiState* TUiStateMeasLog::LeftSoftkeyButton() { return HomeState(HomeLevel()); }

TUiState* TUiStateMeasLog::RightSoftkeyButton() {
    auto* w = static_cast<TSelectListWin*>(Window());
    const TSelectButton* b = w->SelectedButton();
    if (b == nullptr) return nullptr;
    if (b->Tag() >= kSources) {
        Q_FAIL(kModule);
        return nullptr;
    }
    auto* list = new TSelectListWin(0);
    list->Heading(b->LabelText());
    list->HeadingStyle(0, static_cast<TextStyleT>(4), kColorHeading);
    list->ClientColor(kColorWizard);
    list->TitleBar()->Title(TUiText::Of(kTextSelectChannel));
    list->TitleBar()->LeftIconID(kIconReview);
    auto* s = new TUiStateInputScreen(list, ChannelAcquire, ChannelCommit, nullptr, nullptr);
    s->MiscData(b->Tag());
    return s;
}

// ---- channel screen ----------------------------------------------------

void TUiStateMeasLog::ChannelAcquire(TUiState* s) {
    auto* w = static_cast<TSelectListWin*>(s->Window());
    // Read before the list is cleared, so a refresh keeps the user's choice; the first time, the
    // channel last opened stands in. If it is not listed, the first row is checked.
    const unsigned long remembered = w->ListCount() > 0 ? w->SelectedTag() : m_logChan;
    w->ClearList();
    for (u32 c = 0; c < TPgmSettings::NUM_LOG_CHANNELS; ++c) {
        TPgmSettings::LogChanStruct chan;
        if (!TLogChanName::Channel(Pgm(), c, chan) || chan.source != s->MiscData()) continue;
        w->AddButton(TSelectButton::RadioButtonItem(TLogChanName::Name(Pgm(), chan, false, false)), c);
    }
    const int ix = w->ButtonIxByTag(remembered);
    w->Checked(ix >= 0 ? ix : 0, 1);
}

void TUiStateMeasLog::ChannelCommit(TUiState* s) {
    auto* w = static_cast<TSelectListWin*>(s->Window());
    // No channel listed, or one a PC removed meanwhile: back to the sources.
    if (w->SelectedButton() == nullptr || !OpenChannel(static_cast<u32>(w->SelectedTag()))) return;
    // No window is given, as ViewAcquire builds the graph or the table itself and puts it in
    // place.
    TUiStateMgr::AddState(new TUiStateInputScreen(nullptr, ViewAcquire, ViewCommit, nullptr, nullptr));
}

// Empties the copy first, so a failure leaves no records of another channel behind. The channel is
// remembered even if it holds no records, while parameter and unit change only on success.
bool TUiStateMeasLog::OpenChannel(u32 chan) {
    m_measCopy.Clear();
    m_measViewOffset = 0;
    TPgmSettings::LogChanStruct c;
    ParamTypeT param;
    if (!TLogChanName::Channel(Pgm(), chan, c) || !TLogChanName::EffectiveParam(Pgm(), c, false, param)) return false;
    m_logChan = chan;
    const u32 count = dataLogG.GetLogChanOccurance(static_cast<LogChanT>(chan));
    if (count == 0) return false;
    // The count stops at 65535: the newest that many, whatever the channel holds.
    u8* buf = m_measCopy.Prepare(count);
    // Each record takes 8 bytes, so 100 records ask for 800. Done is given the result of the read,
    // not the count asked for.
    m_measCopy.Done(dataLogG.ReadLastRecords(static_cast<LogChanT>(chan), buf, count * kRecordSize));
    m_param = param;
    m_unit = Pgm().GetUnitPref(param);
    const UmT base = TDataDef::GetParamInfo(param)->defaultUnit;
    // Converted once in the copy, so graph and table read the shown unit directly. Only the
    // value's four bytes are rewritten; the time behind them stays.
    if (m_unit != base) {
        for (u32 i = 0; i < m_measCopy.Count(); ++i) {
            u8* r = m_measCopy.Record(i);
            TLeBytes::PutF32(r, ConvertFromBaseUnit(param, m_unit, TLeBytes::GetF32(r)));
        }
    }
    return true;
}

// ---- view --------------------------------------------------------------

TUiStateMeasLog::GraphRangeT TUiStateMeasLog::GraphRange(ParamTypeT param, UmT unit,
                                                          const TDataDef::ParamInfoStruct& info) {
    GraphRangeT r{0, 0, 0};
    r.places = static_cast<u8>(info.decimals < TGraphViewWin::kMaxPlaces ? info.decimals : TGraphViewWin::kMaxPlaces);
    // Flow keeps its range in the base unit.
    const bool convert = param != PARAM_FLOW && unit != info.defaultUnit;
    const f64 scale = std::pow(10.0, r.places);
    // The lower test is negated so that a value that is not a number also ends at the lower bound
    // and does not reach the cast.
    auto scaled = [&](f32 v) {
        const f64 x = (convert ? f64(ConvertFromBaseUnit(param, unit, v)) : f64(v)) * scale;
        // Held to the 32-bit range: a cast of a larger value is undefined.
        if (!(x > f64(INT32_MIN))) return long(INT32_MIN);
        if (x >= f64(INT32_MAX)) return long(INT32_MAX);
        return long(x);
    };
    r.minimum = scaled(info.minimum);
    r.maximum = scaled(info.maximum);
    return r;
}

// Builds a new window on each run and swaps it in at the end, so a changed view type or zoom takes
// effect here.
void TUiStateMeasLog::ViewAcquire(TUiState* s) {
    TPgmSettings::LogChanStruct c;
    TString title;
    if (TLogChanName::Channel(Pgm(), m_logChan, c)) title = TLogChanName::Name(Pgm(), c, false, true);
    if (m_unit != UM_NONE) title << L" (" << TLogChanName::UnitLabel(m_unit) << L")";
    TLogViewScreens::Activate(m_viewer);
    TBaseWin* w;
    if (m_isGraphView != 0) {
        const GraphRangeT r = GraphRange(m_param, m_unit, *TDataDef::GetParamInfo(m_param));
        auto* g = new TGraphViewWin(GraphPageUp, GraphPageDown, r.minimum, r.maximum, r.places,
                                    TLogChanName::UnitLabel(m_unit));
        g->SetDateFormat(genSettingsG.GetTimeDateFormat());
        if (m_param == PARAM_RAIN) {
            g->SetParamType(PARAM_RAIN);
            g->SetGraphType(TGraph::GRAPH_BARS);
        } else {
            g->SetGraphType(TGraph::GRAPH_LINES);
        }
        GraphFill(g);
        w = g;
    } else {
        TLogViewWin* l = TLogViewScreens::NewListWin(m_viewer);
        TLogViewScreens::ListAcquire(l);
        w = l;
    }
    w->TitleBar()->Title(title);
    w->TitleBar()->LeftIconID(kIconReview);
    s->ReplaceWindow(w);
}

void TUiStateMeasLog::ViewCommit(TUiState* s) { TUiStateMgr::AddState(TLogViewScreens::OptionsScreen(s)); }

TSelectButton* TUiStateMeasLog::Row(const TLogCopy& copy, u32 i, const TString& timeOfDay) {
    const TDataDef::ParamInfoStruct* info = TDataDef::GetParamInfo(m_param);
    return TSelectButton::MeasureDataItem(timeOfDay, TString(TLeBytes::GetF32(copy.Record(i)), info->decimals));
}

// ---- graph -------------------------------------------------------------

long TUiStateMeasLog::AddPoints(TGraphViewWin* w, long i, int step) {
    long last = -1;
    for (; i >= 0 && i < long(m_measCopy.Count()); i += step) {
        const u8* r = m_measCopy.Record(u32(i));
        if (w->AddPoint(ShownSeconds(TLeBytes::GetU32(r + kTimeAt)), TLeBytes::GetF32(r)) == 0) break;
        last = i;
    }
    return last;
}

// Aims at the middle of the page: offset 20 with 10 points gives record 25. One or two points
// leave it on the first.
void TUiStateMeasLog::PlaceCursor(TGraphViewWin* w, u32 added) {
    const u32 at = u32(m_measViewOffset) + (added > 2 ? added / 2 : 0);
    if (at < m_measCopy.Count()) w->SetCursorPos(ShownSeconds(m_measCopy.Time(at)));
}

void TUiStateMeasLog::GraphFill(TGraphViewWin* w) {
    w->ClearGraph();
    if (m_measCopy.Count() == 0) {
        m_measViewOffset = 0;
        return;
    }
    w->SetZoomLevel(Zoom());
    if (m_measViewOffset >= 0) {
        if (u32(m_measViewOffset) >= m_measCopy.Count()) m_measViewOffset = 0;
        AddPoints(w, m_measViewOffset, 1);
    } else {
        // Fills from the end backwards to find where the last page starts: of 100 records with
        // room for 30, it adds 99 down to 70 and the offset becomes 70.
        const long last = AddPoints(w, long(m_measCopy.Count()) - 1, -1);
        m_measViewOffset = s32(last >= 0 ? last : 0);
    }
    PlaceCursor(w, w->GetNumPoints());
}

// Fills backwards from the record before the page: from offset 70 with room for 30 it adds 69 down
// to 40. Returns 0 with the page untouched when nothing lies before it.
char TUiStateMeasLog::GraphPageUp(TBaseWin* win) {
    auto* w = static_cast<TGraphViewWin*>(win);
    if (m_measCopy.Count() == 0 || m_measViewOffset <= 0) return 0;
    w->ClearGraph();
    w->SetZoomLevel(Zoom());
    const long last = AddPoints(w, m_measViewOffset - 1, -1);
    if (last >= 0) m_measViewOffset = s32(last);
    PlaceCursor(w, w->GetNumPoints());
    return 1;
}

char TUiStateMeasLog::GraphPageDown(TBaseWin* win) {
    auto* w = static_cast<TGraphViewWin*>(win);
    // The next page starts behind the points now drawn, 40 + 30 = 70, so they have to be counted
    // before the graph is cleared.
    const u32 s = u32(m_measViewOffset < 0 ? 0 : m_measViewOffset) + w->GetNumPoints();
    if (m_measCopy.Count() == 0 || s >= m_measCopy.Count()) return 0;
    w->ClearGraph();
    w->SetZoomLevel(Zoom());
    AddPoints(w, long(s), 1);
    m_measViewOffset = s32(s);
    PlaceCursor(w, w->GetNumPoints());
    return 1;
}

// ---- options -----------------------------------------------------------

void TUiStateMeasLog::ExtraRows(TSelectListWin* w) {
    w->AddButton(TSelectButton::ListMenuItem(TUiText::Label(kTextViewType),
                                             TUiText::Of(m_isGraphView != 0 ? kTextGraph : kTextTabular)),
                 kTextViewType);
    if (m_isGraphView == 0) return;
    const u32 zoom = m_graphZoom == TGraph::ZOOM_HOUR ? kTextHour : m_graphZoom == TGraph::ZOOM_WEEK ? kTextWeek : kTextDay;
    w->AddButton(TSelectButton::ListMenuItem(TUiText::Label(kTextZoom), TUiText::Of(zoom)), kTextZoom);
}

// Each choice's value is its row's tag, which the commit stores. A current value outside the table
// checks the first row, and a tag that is neither option gives null.
TUiState* TUiStateMeasLog::ExtraSelect(u32 tag) {
    struct ChoiceT {
        u32 text;
        u32 value;
    };
    static const ChoiceT kViewTypes[] = {{kTextTabular, 0}, {kTextGraph, 1}};
    static const ChoiceT kZooms[] = {{kTextWeek, TGraph::ZOOM_WEEK}, {kTextDay, TGraph::ZOOM_DAY}, {kTextHour, TGraph::ZOOM_HOUR}};
    const bool viewType = tag == kTextViewType;
    if (!viewType && tag != kTextZoom) return nullptr;
    auto* w = new TSelectListWin(0);
    const u32 current = viewType ? m_isGraphView : m_graphZoom;
    const ChoiceT* choices = viewType ? kViewTypes : kZooms;
    const int count = viewType ? 2 : 3;
    int checked = 0;
    for (int n = 0; n < count; ++n) {
        w->AddButton(TSelectButton::RadioButtonItem(TUiText::Of(choices[n].text)), choices[n].value);
        if (choices[n].value == current) checked = n;
    }
    w->Checked(checked, 1);
    return new TUiStateInputScreen(w, nullptr, viewType ? ViewTypeCommit : ZoomCommit, nullptr, nullptr);
}

// Only stores the choice; ViewAcquire reads it when it builds its window.
void TUiStateMeasLog::ViewTypeCommit(TUiState* s) {
    m_isGraphView = static_cast<TSelectListWin*>(s->Window())->SelectedTag() != 0 ? 1 : 0;
}

void TUiStateMeasLog::ZoomCommit(TUiState* s) {
    const u32 z = static_cast<u32>(static_cast<TSelectListWin*>(s->Window())->SelectedTag());
    m_graphZoom = z <= TGraph::ZOOM_WEEK ? z : TGraph::ZOOM_DAY;
}
