/*
 * Shows a menu with one row, the backlight level, and opens an editor for it. The row displays the
 * level held in the general settings, and the editor starts from that same value. Only the
 * editor's commit function writes a level back; cancelling leaves the settings as they were.
 */
#include "TUiStateDisplaySettings.h"

#include "QAssert.h"
#include "TBrightnessEditWin.h"
#include "TGenSettings.h"
#include "TPromptBar.h"
#include "TSelectButton.h"
#include "TSelectListWin.h"
#include "TTitleBar.h"
#include "TUiSettingSteps.h"
#include "TUiStateInputScreen.h"
#include "TUiText.h"
#include "TextIds.h"

namespace {

const char* const kModule = "'TUiStateDisplaySettings'";
constexpr u32 kIcon = 134;

}  // namespace

TUiStateDisplaySettings::TUiStateDisplaySettings() : TUiState(new TSelectListWin(0)) {}

TUiStateDisplaySettings::~TUiStateDisplaySettings() = default;

TSelectListWin* TUiStateDisplaySettings::MyWindow() const { return static_cast<TSelectListWin*>(Window()); }

void TUiStateDisplaySettings::DataAcquire() {
    TSelectListWin* w = MyWindow();
    if (w == nullptr) {
        Q_FAIL(kModule);
        return;
    }
    TUiSettingSteps::MenuFrame(w, kTextDisplay, kIcon);
    w->AddButton(TSelectButton::ListMenuItem(TUiText::Label(kTagBrightness)), kTagBrightness);
    // The row must already be in the list, since DataReacquire finds it by its tag to fill in the
    // value.
    DataReacquire();
    w->SelectedIx(0);
}

void TUiStateDisplaySettings::DataReacquire() {
    TSelectListWin* w = MyWindow();
    if (TSelectButton* b = w->ButtonByTag(kTagBrightness)) {
        // A level of 60 is shown as "60%". Only the value text is replaced, so the row and its
        // selection stay.
        TString level(static_cast<unsigned long>(genSettingsG.GetBkltLevel()), 0UL);
        level << L"%";
        b->ValueText(level);
    }
    w->Invalidate();
}

TUiState* TUiStateDisplaySettings::LeftSoftkeyButton() { return HomeState(HomeLevel()); }

TUiState* TUiStateDisplaySettings::RightSoftkeyButton() {
    if (MyWindow()->SelectedTag() != kTagBrightness) {
        Q_FAIL(kModule);
        return nullptr;
    }
    // The level is passed to the editor at construction, which is why the input screen gets no
    // acquire function.
    auto* editor = new TBrightnessEditWin(static_cast<unsigned char>(genSettingsG.GetBkltLevel()));
    return new TUiStateInputScreen(editor, nullptr, &BrightnessEditScreenDataCommit, &BrightnessEditScreenDataCancel,
                                   nullptr);
}

void TUiStateDisplaySettings::BrightnessEditScreenDataCommit(TUiState* s) {
    const u8 level = static_cast<TBrightnessEditWin*>(s->Window())->GetBrightness();
    if (!genSettingsG.PutBkltLevel(static_cast<TLcdDriver::BkLtT>(level))) Q_FAIL(kModule);
}

// Nothing was stored and the backlight was never moved.
void TUiStateDisplaySettings::BrightnessEditScreenDataCancel(TUiState*) {}
