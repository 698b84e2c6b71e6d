/*
 * Shows a two-entry menu and turns the chosen entry into the next screen. DataAcquire tags each
 * row with its own text ID and the right softkey switches on that tag, so a new row needs a case
 * there too.
 */
#include "TUiStateReviewData.h"

#include "QAssert.h"
#include "TSelectButton.h"
#include "TSelectListWin.h"
#include "TTitleBar.h"
#include "TUiTargets.h"
#include "TUiText.h"
#include "TextIds.h"

namespace {
const char* const kModule = "'TUiStateReviewData'";
constexpr u32 kIconSmall = 94;
}  // namespace

TUiStateReviewData::TUiStateReviewData() : TUiState(new TSelectListWin(0)) {}

TUiStateReviewData::~TUiStateReviewData() = default;

void TUiStateReviewData::DataAcquire() {
    auto* w = static_cast<TSelectListWin*>(Window());
    w->TitleBar()->Title(TUiText::Id(kTextReviewData));
    w->TitleBar()->LeftIconID(kIconSmall);
    w->AddButton(TSelectButton::ListMenuItem(TUiText::Of(kTextMeasData)), kTextMeasData);
    w->AddButton(TSelectButton::ListMenuItem(TUiText::Of(kTextSampleHistory)), kTextSampleHistory);
    w->SelectedIx(0);
}

TUiState* TUiStateReviewData::LeftSoftkeyButton() { return HomeState(HomeLevel()); }

TUiState* TUiStateReviewData::RightSoftkeyButton() {
    switch (static_cast<TSelectListWin*>(Window())->SelectedTag()) {
        case kTextMeasData:
            return TUiTargets::Create(TARGET_MEAS_LOG);
        case kTextSampleHistory:
            return TUiTargets::Create(TARGET_SAMPLE_LOG);
        // A tag without a case means that the rows added in DataAcquire and this switch no longer
        // match.
        default:
            Q_FAIL(kModule);
            return nullptr;
    }
}
