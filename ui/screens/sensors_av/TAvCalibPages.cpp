/*
 * Builds the windows that the calibration wizards share and reads back what the user set in them.
 * CountPage pairs with Count, and Entry with Typed; both readers get the value from the window's
 * spinner. TakeFloats extracts a reading from a raw record, and QueueVerify adds the closing
 * question, which stores the working copy when answered Yes. The functions keep no state: the
 * wizards pass in windows, records and copies.
 */
#include "TAvCalibPages.h"

#include <cmath>

#include "QAssert.h"
#include "TConfirmationWin.h"
#include "TFixedPointEdit.h"
#include "TNumericSpinner.h"
#include "TPromptBar.h"
#include "TSelectButton.h"
#include "TSelectListWin.h"
#include "TSensorText.h"
#include "TSensorUnits.h"
#include "TSpinItem.h"
#include "TLeBytes.h"
#include "TAvCalibCopy.h"
#include "TStringList.h"
#include "TUiStateMgr.h"
#include "TAvVerifyQuestion.h"
#include "TWizardHome.h"
#include "TextIds.h"

namespace {
const char* const kModule = "'TAvCalibPages'";
constexpr u32 kColour = 111;

// The cursor starts on the units digit: the last digit before the point
// (the edit's width follows its bounds, so the index is not fixed).
unsigned short UnitsDigit(const TSpinner& spinner) {
    const TTemplateList<TSpinItem>& items = spinner.SpinList();
    unsigned short last = 0;
    // Leading items that can't spin are skipped until a first digit is seen; the next one that
    // can't spin ends the search. For the items 1, 2, point, 5 the result is index 1, the digit 2.
    // Without a digit it is 0.
    bool digits = false;
    for (unsigned long i = 0; i < items.Count(); ++i) {
        if (items[i]->CanSpin()) {
            last = static_cast<unsigned short>(i);
            digits = true;
        } else if (digits) {
            break;
        }
    }
    return last;
}
}  // namespace

void TAvCalibPages::CountPage(TNumericWin* w, const TString& title, u32 leftPrompt) {
    TSensorText::Title(w, title, kIcon);
    w->ArrowMask(CURSOR_REPEAT_UP_DOWN);
    w->Heading(TSensorText::Of(kTextCountHeading));
    w->Spinner(new TNumericSpinner(1, kMaxReadings, 1, 2, 2, SPINNER_UNITS_NONE, nullptr, nullptr, nullptr), 0);
    w->ShowRange(1);
    w->PromptBar()->PromptLeft(TSensorText::Id(leftPrompt));
    w->PromptBar()->PromptRight(TSensorText::Id(kTextNext));
}

u8 TAvCalibPages::Count(const TNumericWin* w) {
    const f32 v = w->Spinner() != nullptr ? w->Spinner()->CurrentNumericValue() : 1.0f;
    // Written as a negated comparison so that NaN also gives 1. Above that, 2.0 gives 2 and 5.0 is
    // cut to kMaxReadings, 3.
    if (!(v >= 1.0f)) return 1;
    return v > kMaxReadings ? kMaxReadings : static_cast<u8>(v);
}

void TAvCalibPages::ChoicePage(TSelectListWin* w, const u32* rows, u32 count) {
    w->ClearList();
    // The tag is the text id and not the row index, so the caller has to look the selected tag up
    // in the same rows array to find the kind.
    for (u32 i = 0; i < count; ++i) w->AddButton(TSelectButton::RadioButtonItem(TSensorText::Of(rows[i])), rows[i]);
    w->SelectedIx(0);
    w->Checked(0, 1);
}

TUiState* TAvCalibPages::Confirmation(const TString& title, u32 icon, u32 messageText, UiStateFuncT acquire,
                                      UiStateFuncT commit) {
    auto* w = new TConfirmationWin();
    TSensorText::Title(w, title, icon);
    TStringList lines;
    TSensorText::Lines(messageText, lines);
    w->ConfirmationMsg(lines);
    w->PromptBar()->PromptLeft(TSensorText::Id(kTextCancel));
    w->PromptBar()->PromptRight(TSensorText::Id(kTextNext));
    return new TUiStateInputScreen(w, acquire, commit, nullptr, nullptr);
}

void TAvCalibPages::Entry(TNumericWin* w, const EntryT& e) {
    TSensorText::Title(w, e.title, e.icon);
    w->ClientColor(kColour);
    w->ArrowMask(CURSOR_REPEAT_ALL);
    TString line0 = TSensorText::Of(e.label);
    line0.Append(TString(L": "));
    line0.Append(TSensorUnits::Number(e.average, e.places));
    line0.Append(TString(L" "));
    line0.Append(e.unit);
    w->SetHeading(TNumericWin::HEADER_0, line0, 0);
    w->SetHeading(TNumericWin::HEADER_1, TSensorText::Of(e.instruction), 1);
    auto* edit = new TFixedPointEdit(e.start, e.lo, e.hi, static_cast<unsigned char>(e.places), e.unit);
    auto* spinner = new TNumericSpinner(edit, SPINNER_UNITS_LABEL, nullptr, nullptr, nullptr, nullptr);
    w->Spinner(spinner, 0);
    // The index is counted on this spinner's own items, so it has to be built from its bounds
    // first.
    w->ActiveSpinIndex(UnitsDigit(*spinner));
    w->ShowRange(1);
    w->PromptBar()->PromptLeft(TSensorText::Id(e.left));
    w->PromptBar()->PromptRight(TSensorText::Id(e.right));
}

f32 TAvCalibPages::Typed(const TUiState* s) {
    auto* w = static_cast<TNumericWin*>(s->Window());
    return w->Spinner() != nullptr ? w->Spinner()->CurrentNumericValue() : 0.0f;
}

bool TAvCalibPages::TakeFloats(const u8* record, const u16* offsets, u32 count, f32* values) {
    for (u32 i = 0; i < count; ++i) {
        values[i] = TLeBytes::GetF32(record + offsets[i]);
        // Infinities are refused as well as NaN. The floats up to and including the bad one are
        // already in values, so the caller must ignore the array when this returns false.
        if (!std::isfinite(values[i])) return false;
    }
    return true;
}

void TAvCalibPages::QueueVerify(TUiState* from, SensorPortT port, const TWizardHome& wizard, TAvCalibCopy& copy) {
    // The copy is captured by reference and stored when Yes is pressed, not now, so it must
    // outlive the question.
    auto* verify = new TAvVerifyQuestion(port, wizard, [&copy] { return copy.Store(); });
    if (!TUiStateMgr::AddState(TWizardHome::Follow(from, verify, 1))) Q_FAIL(kModule);
}
