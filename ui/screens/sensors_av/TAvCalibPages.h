#pragma once
#include "TDataDef.h"
#include "TNumericWin.h"
#include "TString.h"
#include "TUiStateInputScreen.h"
#include "Types.h"

class TAvCalibCopy;
class TPgmSettings;
class TSelectListWin;
class TWizardHome;

// The pages the Kir-Van and Kir-Vuko calibration wizards share: the count
// of readings (1 to 3), the choice of the kind, the confirmation before the
// readings and the entry of the actual value against the averaged one.
class TAvCalibPages {
public:
    static constexpr u32 kIcon = 100;
    static constexpr u8 kMaxReadings = 3;

    // The count spinner, heading 391, the range line; left prompt as given.
    static void CountPage(TNumericWin* w, const TString& title, u32 leftPrompt);
    static u8 Count(const TNumericWin* w);
    // Radio rows tagged with their text ids, the first checked.
    static void ChoicePage(TSelectListWin* w, const u32* rows, u32 count);
    // Confirmation (Cancel / Next) with the message lines of messageText.
    static TUiState* Confirmation(const TString& title, u32 icon, u32 messageText, UiStateFuncT acquire,
                                  UiStateFuncT commit);

    // The entry of an actual value on a two-heading TNumericWin: heading
    // 0 "label: average unit", heading 1 the instruction, the editor over
    // [lo, hi] from start (all in the user's unit), the range line.
    struct EntryT {
        TString title;
        u32 icon;
        u32 left, right;  // prompt text ids
        u32 label;        // heading 0
        u32 instruction;  // heading 1
        f32 average;      // user unit
        f32 start, lo, hi;
        u32 places;
        TString unit;
    };
    static void Entry(TNumericWin* w, const EntryT& e);
    // The value typed, in the user's unit.
    static f32 Typed(const TUiState* s);

    // The record's floats at the offsets; false (no reading) when one is
    // not a number.
    static bool TakeFloats(const u8* record, const u16* offsets, u32 count, f32* values);
    // Queues the verify question after from; its Yes stores the working
    // copy first.
    static void QueueVerify(TUiState* from, SensorPortT port, const TWizardHome& wizard, TAvCalibCopy& copy);
};
