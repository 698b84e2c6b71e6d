#pragma once
#include "TString.h"
#include "Types.h"

class TBaseWin;
class TNumericWin;
class TSelectListWin;
class TUiState;

// The pieces the settings screens build their edit steps from: the frame
// (colour, title, icon, prompts), the on/off radio list, the volume unit
// list and the number editor.
class TUiSettingSteps {
public:
    static constexpr u32 kStepColor = 112;
    static constexpr unsigned long kTagEnable = 1;
    static constexpr unsigned long kTagDisable = 0;

    // Client colour of the steps, title, left icon and both prompts.
    static void Frame(TBaseWin* w, const TString& title, u32 icon, u32 left, u32 right);
    // A settings menu's title text, left icon and its prompts "Back" and
    // "Select".
    static void MenuFrame(TBaseWin* w, u32 title, u32 icon);
    // The two prompts; text 0 hides its prompt.
    static void Prompts(TBaseWin* w, u32 left, u32 right);
    // Radio items "Enable" (tag 1) and "Disable" (tag 0), enableFirst giving
    // the order; the item of current checked, the first when none is.
    static void EnableDisableList(TSelectListWin* w, bool enableFirst, u32 current);
    // "Select Units" and one radio item per volume unit tagged with the
    // unit; the current one checked, none when it is not a volume unit.
    static void VolumeUnitList(TSelectListWin* w, u32 current);
    // A number editor: value within minimum..maximum, places decimals, the
    // unit's text as a fixed label, the active field and the range shown.
    static void NumberEditor(TNumericWin* w, const TString& heading, float value, float minimum, float maximum,
                             unsigned char places, const TString& unit, unsigned short active);
    // The number typed into a step's numeric window (0 without one).
    static float Entered(TUiState* s);
    // The tag of the checked item, else of the selected one.
    static unsigned long Chosen(TUiState* s);
    // "Enabled" / "Disabled".
    static TString OnOffText(u32 value);
};
