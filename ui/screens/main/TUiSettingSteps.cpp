/*
 * Fills windows for the edit steps of the settings screens and reads the user's answer back. Frame
 * or MenuFrame sets title, icon and prompts, a list or number builder adds the content, and Chosen
 * or Entered later fetches the result from the state's window. The functions keep no state. The
 * readers cast the window without checking its type, so Chosen belongs to list windows and Entered
 * to numeric ones.
 */
#include "TUiSettingSteps.h"

#include "QAssert.h"
#include "TFixedPointEdit.h"
#include "TNumericSpinner.h"
#include "TNumericWin.h"
#include "TPromptBar.h"
#include "TSelectButton.h"
#include "TSelectListWin.h"
#include "TTitleBar.h"
#include "TUiPgmStore.h"
#include "TUiState.h"
#include "TUiText.h"
#include "TextIds.h"

namespace {
const char* const kModule = "'TUiSettingSteps'";
constexpr u32 kHeadingColor = 110;
}  // namespace

void TUiSettingSteps::Frame(TBaseWin* w, const TString& title, u32 icon, u32 left, u32 right) {
    w->ClientColor(kStepColor);
    w->TitleBar()->Title(title);
    w->TitleBar()->LeftIconID(icon);
    w->PromptBar()->PromptLeft(TUiText::Id(left));
    w->PromptBar()->PromptRight(TUiText::Id(right));
}

void TUiSettingSteps::MenuFrame(TBaseWin* w, u32 title, u32 icon) {
    w->TitleBar()->Title(TUiText::Id(title));
    w->TitleBar()->LeftIconID(icon);
    w->PromptBar()->PromptLeft(TUiText::Id(kTextBack));
    w->PromptBar()->PromptRight(TUiText::Id(kTextSelect));
}

void TUiSettingSteps::Prompts(TBaseWin* w, u32 left, u32 right) {
    TPromptBar* pb = w->PromptBar();
    if (left != 0) {
        pb->PromptLeft(TUiText::Id(left));
    } else {
        // A text id of 0 means no prompt, so it is not looked up as a text.
        pb->VisibleLeft(0);
    }
    if (right != 0) {
        pb->PromptRight(TUiText::Id(right));
    } else {
        pb->VisibleRight(0);
    }
}

void TUiSettingSteps::EnableDisableList(TSelectListWin* w, bool enableFirst, u32 current) {
    // Only the order depends on enableFirst; the tags stay 1 and 0, so Chosen gives the same value
    // for either order.
    const unsigned long tags[2] = {enableFirst ? kTagEnable : kTagDisable, enableFirst ? kTagDisable : kTagEnable};
    for (unsigned long tag : tags) {
        w->AddButton(TSelectButton::RadioButtonItem(TUiText::Of(tag == kTagEnable ? kTextEnable : kTextDisable)),
                     tag);
    }
    const int ix = w->ButtonIxByTag(current);
    // A stored value of 5, say, matches neither tag; the first row is then checked, so one row has
    // a check mark in any case.
    w->Checked(ix >= 0 ? ix : 0, 1);
}

void TUiSettingSteps::VolumeUnitList(TSelectListWin* w, u32 current) {
    w->Heading(TUiText::Of(kTextSelectUnits));
    w->HeadingStyle(0, static_cast<TextStyleT>(3), kHeadingColor);
    for (UmT u : TUiPgmStore::m_volumeUnits) {
        w->AddButton(TSelectButton::RadioButtonItem(TUiText::Of(TUnit::GetUnitTextID(u))), u);
    }
    const int ix = w->ButtonIxByTag(current);
    // An unknown unit leaves every row unchecked and only selects the first, so no unit passes for
    // the stored one.
    if (ix >= 0) {
        w->Checked(ix, 1);
    } else {
        w->SelectedIx(0);
    }
}

void TUiSettingSteps::NumberEditor(TNumericWin* w, const TString& heading, float value, float minimum,
                                   float maximum, unsigned char places, const TString& unit, unsigned short active) {
    w->Heading(heading);
    w->Spinner(new TNumericSpinner(new TFixedPointEdit(value, minimum, maximum, places, unit), SPINNER_UNITS_LABEL,
                                   nullptr, nullptr, nullptr, nullptr),
               0);
    w->ActiveSpinIndex(active);
    w->ShowRange(1);
}

float TUiSettingSteps::Entered(TUiState* s) {
    auto* w = static_cast<TNumericWin*>(s->Window());
    // Catches a missing window and one that has no spinner yet; the 0 returned looks the same as a
    // typed 0.
    if (w == nullptr || w->Spinner() == nullptr) {
        Q_FAIL(kModule);
        return 0.0f;
    }
    return w->Spinner()->CurrentNumericValue();
}

unsigned long TUiSettingSteps::Chosen(TUiState* s) {
    auto* w = static_cast<TSelectListWin*>(s->Window());
    if (w == nullptr) {
        Q_FAIL(kModule);
        // Also the tag of Disable, so a caller cannot tell this failure from that choice.
        return 0;
    }
    return w->SelectedTag();
}

// Any nonzero value reads as enabled, whereas EnableDisableList matches only the exact tags 0 and
// 1.
TString TUiSettingSteps::OnOffText(u32 value) { return TUiText::Of(value != 0 ? kTextEnabled : kTextDisabled); }
