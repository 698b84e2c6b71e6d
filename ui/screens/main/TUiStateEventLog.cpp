/*
 * Lists the event types that have records, with their counts, and hands the records of the chosen
 * type to the shared log viewer. DataReacquire builds the list from eLogG; RightSoftkeyButton
 * copies the matching records into m_evtCopy and opens the viewer's list screen, which uses Row
 * for its rows and RightCursor to open a detail. The copy, the chosen type and the view offset are
 * static because these callbacks are static and have no object of this class to work on. The copy
 * must be filled before a viewer screen opens, and it is cleared when this state is destroyed.
 */
#include "TUiStateEventLog.h"

#include <cstring>

#include "TEventLog.h"
#include "TLeBytes.h"
#include "TLogViewWin.h"
#include "TPromptBar.h"
#include "TSelectButton.h"
#include "TSelectListWin.h"
#include "TTitleBar.h"
#include "TUiStateInputScreen.h"
#include "TUiStateMgr.h"
#include "TUiText.h"
#include "TextIds.h"

namespace {
constexpr u32 kIconDiagnostics = 96;
// Record layout: time, id, then the two parameters.
constexpr u32 kTimeAt = 2;
constexpr u32 kIdAt = 6;
constexpr u32 kParam1At = 8;
// A parameter takes 27 bytes, so the second one starts at 8 + 27 = 35.
constexpr u32 kParam2At = 35;

}  // namespace

u32 TUiStateEventLog::m_evtType = kAllEvents;
TLogCopy TUiStateEventLog::m_evtCopy(TEventMgr::kRecordSize, kTimeAt);
s32 TUiStateEventLog::m_evtViewOffset = 0;
const TLogPaging TUiStateEventLog::m_paging({Row, 0, 1, 1, 1});
// Holds the addresses of the statics above, so a new copy or offset set by RightSoftkeyButton
// reaches the viewer through this one constant descriptor.
const TLogViewScreens::ViewerT TUiStateEventLog::m_viewer = {
    &m_paging, &m_evtCopy, &m_evtViewOffset, nullptr, RightCursor, 1, kTextEventLog, kIconDiagnostics, 0,
    nullptr,   nullptr};

TUiStateEventLog::TUiStateEventLog() : TUiState(new TSelectListWin(0)) {}

TUiState* TUiStateEventLog::Create(u32) { return new TUiStateEventLog(); }

TUiStateEventLog::~TUiStateEventLog() { m_evtCopy.Clear(); }

void TUiStateEventLog::DataAcquire() {
    Window()->TitleBar()->ShowDynamicTitle(1);
    // A first entry starts on "all events". DataReacquire leaves m_evtType alone, so a later
    // refresh selects the type chosen last.
    m_evtType = kAllEvents;
    DataReacquire();
}

void TUiStateEventLog::DataReacquire() {
    auto* w = static_cast<TSelectListWin*>(Window());
    w->ClearList();
    TSelectButton* all = TSelectButton::ListMenuItem(TUiText::Of(kTextAllEvents));
    w->AddButton(all, kAllEvents);
    // The counts of what is still staged too.
    eLogG.StoreToFlash();
    unsigned long sum = 0;
    for (u32 id = 0; id < TEventMgr::EVT_COUNT; ++id) {
        const u16 n = eLogG.GetEvtOccurance(static_cast<TEventMgr::EventIdT>(id));
        if (n == 0) continue;
        sum += n;
        w->AddButton(TSelectButton::ListMenuItem(EventName(u16(id)), TString(static_cast<unsigned long>(n), 1)), id);
    }
    // The total is known only after the loop, so the first row gets its value here although it was
    // added before the others.
    all->ValueText(TString(sum, 1));
    const int ix = w->ButtonIxByTag(m_evtType);
    w->SelectedIx(ix >= 0 ? ix : 0);
}

TUiState* TUiStateEventLog::LeftSoftkeyButton() { return HomeState(HomeLevel()); }

TUiState* TUiStateEventLog::RightSoftkeyButton() {
    auto* w = static_cast<TSelectListWin*>(Window());
    if (w->SelectedButton() == nullptr) return nullptr;
    m_evtType = static_cast<u32>(w->SelectedTag());
    // A tag from EVT_COUNT upwards stands for all events, so the id passed on is either a real
    // event id or EVT_ALL.
    const TEventMgr::EventIdT id =
        m_evtType < TEventMgr::EVT_COUNT ? static_cast<TEventMgr::EventIdT>(m_evtType) : TEventMgr::EVT_ALL;
    u32 count = 0;
    if (id == TEventMgr::EVT_ALL) {
        for (u32 i = 0; i < TEventMgr::EVT_COUNT; ++i) count += eLogG.GetEvtOccurance(static_cast<TEventMgr::EventIdT>(i));
    } else {
        count = eLogG.GetEvtOccurance(id);
    }
    // The cap comes before Prepare and ReadRecords so that the buffer and the read length follow
    // from the same count: with 70000 records, 65535 are asked for.
    if (count > 0xFFFF) count = 0xFFFF;
    u8* buf = m_evtCopy.Prepare(count);
    m_evtCopy.Done(eLogG.ReadRecords(id, buf, count * TEventMgr::kRecordSize));
    m_evtViewOffset = 0;
    return TLogViewScreens::ListScreen(m_viewer, TString(), 0);
}

TSelectButton* TUiStateEventLog::Row(const TLogCopy& copy, u32 i, const TString& timeOfDay) {
    return TSelectButton::EventLogItem(timeOfDay, EventName(TLeBytes::GetU16(copy.Record(i) + kIdAt)));
}

TString TUiStateEventLog::EventName(u16 storedId) {
    // The top bit is masked off before the range check: 0x8005 and 0x0005 both name event 5. An id
    // outside the known range gets the "unknown" text and never reaches the string lookup.
    const u16 id = storedId & 0x7FFF;
    if (id >= TEventMgr::EVT_COUNT) return TUiText::Of(kTextUnknown);
    return TUiText::Of(TEventMgr::GetEvtStrId(static_cast<TEventMgr::EventIdT>(id)));
}

TString TUiStateEventLog::ParamText(const u8* param) {
    const u8 kind = param[0];
    // Used by the two floating-point kinds only; the integer, hex and text kinds ignore it.
    const u8 decimals = param[1];
    const u8* v = param + 2;
    switch (kind) {
        case TEventMgr::PARAM_UINT: return TString(static_cast<unsigned long>(TLeBytes::GetU32(v)), 1);
        case TEventMgr::PARAM_HEX:
        case TEventMgr::PARAM_HEX2: return TString(TString::Hex(TLeBytes::GetU32(v), 1).c_str());
        case TEventMgr::PARAM_SINT: return TString(static_cast<long>(TLeBytes::GetS32(v)), 1);
        case TEventMgr::PARAM_F32: return TString(TLeBytes::GetF32(v), decimals);
        case TEventMgr::PARAM_F64: return TString(TLeBytes::GetF64(v), decimals);
        case TEventMgr::PARAM_TEXT: {
            // Never past the value bytes: a full text has no terminator.
            char text[TEventMgr::kParamValueSize + 1];
            std::memcpy(text, v, TEventMgr::kParamValueSize);
            text[TEventMgr::kParamValueSize] = 0;
            return TString(text);
        }
        default: return TString(L"N/A");
    }
}

char TUiStateEventLog::RightCursor(TBaseWin* w) { return TLogViewScreens::OpenDetail(w, DetailScreen); }

TUiState* TUiStateEventLog::DetailScreen(u32 index) { return TLogViewScreens::DetailScreen(index, DetailAcquire); }

void TUiStateEventLog::DetailAcquire(TUiState* s) {
    auto* w = static_cast<TSelectListWin*>(s->Window());
    w->ClearList();
    const u8* rec = m_evtCopy.Record(s->MiscData());
    // The list was cleared already, so an index without a record leaves an empty screen.
    if (rec == nullptr) return;
    TString p1 = TUiText::Of(kTextParam);
    p1.Replace(TString(L"1"));
    TString p2 = TUiText::Of(kTextParam);
    p2.Replace(TString(L"2"));
    TSelectButton* rows[] = {
        TSelectButton::DiagnosticItem(TString(), TString(), TString()),
        TSelectButton::DiagnosticHeading(TUiText::Label(kTextEvent)),
        TSelectButton::DiagnosticItem(EventName(TLeBytes::GetU16(rec + kIdAt)), TString(), TString()),
        TSelectButton::DiagnosticHeading(TUiText::Label(kTextTimestamp)),
        TSelectButton::DiagnosticItem(TLogPaging::DateTimeText(TLeBytes::GetU32(rec + kTimeAt)), TString(), TString()),
        TSelectButton::DiagnosticHeading(p1),
        TSelectButton::DiagnosticItem(ParamText(rec + kParam1At), TString(), TString()),
        TSelectButton::DiagnosticHeading(p2),
        TSelectButton::DiagnosticItem(ParamText(rec + kParam2At), TString(), TString()),
    };
    for (TSelectButton* b : rows) w->AddButton(b, 0);
    // Only Back acts.
    w->PromptBar()->VisibleRight(0);
}
