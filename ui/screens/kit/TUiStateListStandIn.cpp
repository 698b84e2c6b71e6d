/*
 * Builds a select list from one static table whose rows carry a label, a layout, an enabled flag
 * and two optional function pointers. DataAcquire turns the rows into buttons tagged with their
 * index, so a tag read back from the window leads straight to its row. The right soft key calls
 * the opener of the selected row, and DataReacquire later rewrites just the values that come from
 * a function. The object itself holds no row data, so the table and the window are the two places
 * to look.
 */
#include "TUiStateListStandIn.h"

#include "TSelectListWin.h"
#include "TTitleBar.h"
#include "TUiStateEditStandIn.h"
#include "TUiStateGraphStandIn.h"
#include "TUiStateMessageStandIn.h"
#include "TUiStatePrimDevStandIn.h"

namespace {

// These wrappers take no argument so that their addresses fit the table's current pointer. The
// text is fetched at each call, not when the table is set up.
TString AcceptedNumeric() { return TUiStateEditStandIn::Accepted(TUiStateEditStandIn::EDIT_NUMERIC); }
TString AcceptedDateTime() { return TUiStateEditStandIn::Accepted(TUiStateEditStandIn::EDIT_DATE_TIME); }
TString AcceptedName() { return TUiStateEditStandIn::Accepted(TUiStateEditStandIn::EDIT_NAME); }
TString AcceptedDuration() { return TUiStateEditStandIn::Accepted(TUiStateEditStandIn::EDIT_DURATION); }
TString StoredDevice() { return TUiStatePrimDevStandIn::StoredName(); }

}  // namespace

// One row a line; the tag of a row is its index.
const TUiStateListStandIn::RowT TUiStateListStandIn::m_rows[] = {
    {L"List menu", L"12.5", LIST_MENU_ITEM, 1, nullptr, nullptr},
    {L"Not available", L"", LIST_MENU_ITEM, 0, nullptr, nullptr},
    {L"Numeric", L"", LIST_MENU_ITEM, 1, TUiStateEditStandIn::OpenNumeric, AcceptedNumeric},
    {L"Date and time", L"", LIST_MENU_ITEM, 1, TUiStateEditStandIn::OpenDateTime, AcceptedDateTime},
    {L"Name", L"", LIST_MENU_ITEM, 1, TUiStateEditStandIn::OpenName, AcceptedName},
    {L"Duration", L"", LIST_MENU_ITEM, 1, TUiStateEditStandIn::OpenDuration, AcceptedDuration},
    {L"Keypad test", L"", LIST_MENU_ITEM, 1, TUiStateMessageStandIn::OpenKeypad, nullptr},
    {L"Display test", L"", LIST_MENU_ITEM, 1, TUiStateMessageStandIn::OpenDisplay, nullptr},
    {L"Brightness", L"", LIST_MENU_ITEM, 1, TUiStateMessageStandIn::OpenBrightness, TUiStateMessageStandIn::Brightness},
    {L"Confirmation", L"", LIST_MENU_ITEM, 1, TUiStateMessageStandIn::OpenConfirmation, nullptr},
    {L"Summary", L"", LIST_MENU_ITEM, 1, TUiStateMessageStandIn::OpenSummary, nullptr},
    {L"Waiting", L"3 s", LIST_MENU_ITEM, 1, TUiStateMessageStandIn::OpenWaiting, nullptr},
    {L"10:00", L"Event log", EVENT_LOG_ITEM, 1, nullptr, nullptr},
    {L"10:00", L"Alarm log", ALARM_LOG_ITEM, 1, nullptr, nullptr},
    {L"Alarm list", L"Level high", ALARM_LIST_ITEM, 1, nullptr, nullptr},
    {L"Two-line value", L"12.5 in", TWO_LINE_VALUE_ITEM, 1, nullptr, nullptr},
    {L"Two-line arrow", L"More settings", TWO_LINE_ARROW_ITEM, 1, nullptr, nullptr},
    {L"Two-line plus", L"Add one", TWO_LINE_PLUS_ITEM, 1, nullptr, nullptr},
    {L"Check box", L"", CHECK_BUTTON_ITEM, 1, nullptr, nullptr},
    {L"Radio button", L"", RADIO_BUTTON_ITEM, 1, nullptr, nullptr},
    {L"Arrow", L"", ARROW_BUTTON_ITEM, 1, nullptr, nullptr},
    {L"Plus", L"", PLUS_BUTTON_ITEM, 1, nullptr, nullptr},
    {L"Minus", L"", MINUS_BUTTON_ITEM, 1, nullptr, nullptr},
    {L"Disclosure", L"On", PRG_DISCLOSURE_BUTTON_ITEM, 1, nullptr, nullptr},
    {L"Data log", L"12.5", DATA_LOG_STATUS_ITEM, 1, nullptr, nullptr},
    {L"Alarms", L"2", ALARM_STATUS_ITEM, 1, nullptr, nullptr},
    {L"Alarm tile", L"2", ALARM_TILE_STATUS_ITEM, 1, nullptr, nullptr},
    {L"Totalizer", L"1250", TOTALIZER_MAIN_MENU_ITEM, 1, nullptr, nullptr},
    {L"Controller", L"On", CNTRL_STATUS_ITEM, 1, nullptr, nullptr},
    {L"Trend graph", L"", LIST_MENU_ITEM, 1, TUiStateGraphStandIn::Open, nullptr},
    {L"Primary device", L"", LIST_MENU_ITEM, 1, TUiStatePrimDevStandIn::Open, StoredDevice},
};
// The count follows the initialiser, so a new row needs no other change. It bounds both loops and
// the tag check below.
const unsigned TUiStateListStandIn::m_rowCount = sizeof(m_rows) / sizeof(m_rows[0]);

TUiStateListStandIn::TUiStateListStandIn(ELngMess title) : TUiState(new TSelectListWin(0)) {
    Window()->TitleBar()->Title(title);
}

TUiStateListStandIn::~TUiStateListStandIn() = default;

// Clearing first keeps a repeated acquire from adding the rows twice, which would leave two
// buttons with the same tag.
void TUiStateListStandIn::DataAcquire() {
    auto* w = static_cast<TSelectListWin*>(Window());
    w->ClearList();
    for (unsigned i = 0; i < m_rowCount; ++i) {
        const RowT& r = m_rows[i];
        TSelectButton* b = TSelectButton::Make(r.layout, {TString(r.label), RowValue(r)});
        // A disabled row is still added, so tag and index stay equal for the rows after it.
        b->Enabled(r.enabled);
        w->AddButton(b, i);
    }
    w->SelectedIx(0);
}

// The function wins over the fixed text: "Numeric" shows what its editor accepted, while "List
// menu" has no function and shows 12.5.
TString TUiStateListStandIn::RowValue(const RowT& r) { return r.current != nullptr ? r.current() : TString(r.value); }

// Back from an editor: the rows show what it accepted.
void TUiStateListStandIn::DataReacquire() {
    // The buttons are updated in place. Rebuilding them as DataAcquire does would put the
    // selection back on row 0.
    auto* w = static_cast<TSelectListWin*>(Window());
    for (unsigned i = 0; i < m_rowCount; ++i) {
        TSelectButton* b = w->ButtonByTag(i);
        if (b != nullptr && m_rows[i].current != nullptr) b->ValueText(m_rows[i].current());
    }
    w->Invalidate();
}

TUiState* TUiStateListStandIn::LeftSoftkeyButton() { return HomeState(HomeLevel()); }

TUiState* TUiStateListStandIn::RightSoftkeyButton() {
    const unsigned long row = static_cast<TSelectListWin*>(Window())->SelectedTag();
    // The bound is tested before the table is indexed, so a tag outside the table opens nothing.
    // Row 0 has no opener and gives null, while row 2 goes on to its numeric editor.
    if (row >= m_rowCount || m_rows[row].open == nullptr) return nullptr;
    return m_rows[row].open();
}
