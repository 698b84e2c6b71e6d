#pragma once
#include "TDataDef.h"
#include "TPgmSettings.h"
#include "TString.h"
#include "Types.h"

class TBaseWin;
class TNumericWin;
class TSelectListWin;
class TUiState;

// What the analog output screens share: their titles, the radio and
// source lists, the process-value and transfer-value editors, and the value
// texts of a summary or settings row.
class TAoEdit {
public:
    static constexpr f32 kTransferLow420 = 3.0f;
    static constexpr f32 kTransferLow020 = 22.0f;
    static constexpr f32 kTransferHigh = 25.0f;
    static constexpr u32 kAddRow = 802;
    struct ItemT {
        u32 text;
        u32 tag;
    };

    // "Analog Output N".
    static TString OutputTitle(u32 chan);
    static void Title(TBaseWin* w, const TString& title, u32 icon);
    // The title of the window under a state, for the step above it.
    static TString TitleBelow(TUiState* s);
    // A blank line, then the text's lines, padded to minLines.
    static void Heading(TBaseWin* w, u32 text, u32 minLines);
    // Radio rows, the current tag checked (the first when none matches).
    static void Radio(TSelectListWin* w, const ItemT* items, u32 count, u32 current);
    // The "Add Datalog Channel" row and the heading of a source list.
    static void SourceHead(TSelectListWin* w);
    // Replaces the channel rows with the channels of the program: from the
    // first on, stopping at the first free one when asked and, when asked,
    // at the first from a sensor port the logger lacks (not listed);
    // channels without a parameter are skipped when asked. The stored
    // source's row position (0: the Add row) is returned.
    struct WalkT {
        bool stopAtFree;
        bool skipNoParam;
        bool stopAtAbsentPort;
    };
    static int SourceRows(TSelectListWin* w, const TPgmSettings& pgm, u32 stored, const WalkT& walk);
    // The process-value editor over a window: value and limits in the
    // program's unit (the flow limits as they stand), the parameter's places.
    // end: the loop end the heading names ("4", "0" or "20").
    static void ProcessEdit(TNumericWin* w, const TPgmSettings& pgm, ParamTypeT param, f32 base, const wchar_t* end);
    static f32 ProcessToBase(const TPgmSettings& pgm, ParamTypeT param, f32 user);
    static void TransferEdit(TNumericWin* w, f32 mA, u8 scale);
    // A measured current's editor (fixed mA unit).
    static void CurrentEdit(TNumericWin* w, f32 mA, f32 lo, f32 hi, u8 places, u16 cursor);
    // "value unit" of a process value, one place for a current.
    static TString ProcessText(const TPgmSettings& pgm, ParamTypeT param, f32 base);
    static TString CurrentText(f32 mA);
    static void Prompts(TBaseWin* w, u32 left, u32 right);
    // The rows of an input's or output's settings menu (Setup Wizard,
    // Calibration, Basic Settings, Restore Defaults), the first selected.
    static constexpr u32 kRowSetup = 216;
    static constexpr u32 kRowCalibration = 217;
    static constexpr u32 kRowBasic = 219;
    static constexpr u32 kRowRestore = 412;
    static void SettingsRows(TSelectListWin* w);
    // The restore prompt's question, on the generic step.
    static void RestoreAcquire(TUiState* s);
};
