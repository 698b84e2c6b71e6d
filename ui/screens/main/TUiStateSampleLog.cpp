/*
 * Offers the sample records as two lists, all or missed only, and builds the rows for both. Each
 * acquire copies the log into one static copy and filters the missed records into a second; the
 * right softkey then picks the viewer that points at the wanted copy. Row is static and learns the
 * choice from m_bShowMissedOnly, so the flag must be set before rows are built.
 */
#include "TUiStateSampleLog.h"

#include "TLeBytes.h"
#include "TSampleLog.h"
#include "TSelectButton.h"
#include "TSelectListWin.h"
#include "TTitleBar.h"
#include "TUiText.h"
#include "TextIds.h"

namespace {
constexpr u32 kIconReview = 94;
// Record layout.
constexpr u32 kTimeAt = 2;
// Four bytes, little-endian, so the number ends just before the status byte at 10.
constexpr u32 kNumberAt = 6;
constexpr u32 kStatusAt = 10;
constexpr u32 kResultAt = 11;
constexpr u32 kBottleAt = 12;
}  // namespace

u8 TUiStateSampleLog::m_bShowMissedOnly = 0;
TLogCopy TUiStateSampleLog::m_sampleCopy(TSampleLog::kRecordSize, kTimeAt);
TLogCopy TUiStateSampleLog::m_missedCopy(TSampleLog::kRecordSize, kTimeAt);
s32 TUiStateSampleLog::m_sampleViewOffset = 0;
s32 TUiStateSampleLog::m_missedViewOffset = 0;
const TLogPaging TUiStateSampleLog::m_paging({Row, 0, 0, 0, 0});
// Newest and oldest move both lists; a date moves the one shown.
const TLogViewScreens::ViewerT TUiStateSampleLog::m_allViewer = {
    &m_paging, &m_sampleCopy, &m_sampleViewOffset, &m_missedViewOffset, nullptr, 0, 0, 0, 0, nullptr, nullptr};
const TLogViewScreens::ViewerT TUiStateSampleLog::m_missedViewer = {
    &m_paging, &m_missedCopy, &m_missedViewOffset, &m_sampleViewOffset, nullptr, 0, 0, 0, 0, nullptr, nullptr};

TUiStateSampleLog::TUiStateSampleLog() : TUiState(new TSelectListWin(0)) {}

TUiState* TUiStateSampleLog::Create(u32) { return new TUiStateSampleLog(); }

TUiStateSampleLog::~TUiStateSampleLog() {
    // The copies are static and outlive this object, so they are emptied here; the view offsets
    // stay until the right softkey zeroes them.
    m_sampleCopy.Clear();
    m_missedCopy.Clear();
}

void TUiStateSampleLog::DataAcquire() {
    auto* w = static_cast<TSelectListWin*>(Window());
    w->TitleBar()->Title(TUiText::Of(kTextSampleHistory));
    w->TitleBar()->LeftIconID(kIconReview);
    w->AddButton(TSelectButton::ListMenuItem(TUiText::Of(kTextAll)), kTextAll);
    w->AddButton(TSelectButton::ListMenuItem(TUiText::Of(kTextMissed)), kTextMissed);
    // Needs both rows in place, since it enables or disables them by tag.
    DataReacquire();
    w->SelectedIx(0);
}

bool TUiStateSampleLog::Missed(const u8* rec) { return rec[kStatusAt] == 0; }

void TUiStateSampleLog::DataReacquire() {
    const u32 count = sLogG.GetSampleRecordsCount();
    u8* buf = m_sampleCopy.Prepare(count);
    // Done gets what ReadRecords returned, not the count asked for, and the filter may run only
    // after that.
    m_sampleCopy.Done(sLogG.ReadRecords(buf, count * TSampleLog::kRecordSize));
    m_missedCopy.Filter(m_sampleCopy, Missed);
    auto* w = static_cast<TSelectListWin*>(Window());
    w->EnabledByTag(kTextAll, m_sampleCopy.Count() != 0 ? 1 : 0);
    w->EnabledByTag(kTextMissed, m_missedCopy.Count() != 0 ? 1 : 0);
}

TUiState* TUiStateSampleLog::LeftSoftkeyButton() { return HomeState(HomeLevel()); }

TUiState* TUiStateSampleLog::RightSoftkeyButton() {
    auto* w = static_cast<TSelectListWin*>(Window());
    const TSelectButton* b = w->SelectedButton();
    // Nothing to show (no sample at all): no list.
    if (b == nullptr || !b->Enabled()) return nullptr;
    // Row reads this flag, so it has to agree with the viewer chosen below.
    m_bShowMissedOnly = w->SelectedTag() == kTextMissed ? 1 : 0;
    m_sampleViewOffset = 0;
    m_missedViewOffset = 0;
    const TLogViewScreens::ViewerT& v = m_bShowMissedOnly != 0 ? m_missedViewer : m_allViewer;
    return TLogViewScreens::ListScreen(v, b->LabelText(), kIconReview);
}

TSelectButton* TUiStateSampleLog::Row(const TLogCopy& copy, u32 i, const TString& timeOfDay) {
    const u8* rec = copy.Record(i);
    TString number(L"S");
    number << TString(static_cast<unsigned long>(TLeBytes::GetU32(rec + kNumberAt)), 1);
    TString bottle(L"B");
    bottle << TString(static_cast<unsigned long>(rec[kBottleAt]), 1);
    if (m_bShowMissedOnly != 0) {
        // The byte comes straight from the log: a value of RESULT_COUNT or more shows dashes and
        // is not cast to a result ID.
        const u8 result = rec[kResultAt];
        const TString text = result < TSampleLog::RESULT_COUNT
                                 ? TUiText::Of(sLogG.GetResultStrID(static_cast<TSampleLog::ResultIdT>(result)))
                                 : TString::DASHS;
        return TSelectButton::SampleHistoryMissed(timeOfDay, number, bottle, text);
    }
    // In the list of all samples a missed one gets the warning form, without its result text.
    if (Missed(rec)) return TSelectButton::SampleHistoryWarning(timeOfDay, number, bottle);
    return TSelectButton::SampleHistoryItem(timeOfDay, number, bottle);
}
