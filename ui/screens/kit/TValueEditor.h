#pragma once
#include "TDataDef.h"
#include "TUiStateInputScreen.h"

class TPgmCopyHolder;
class TPgmSettings;

// The one-value editor: a numeric entry over one setting of a port, shown
// and entered in the program's unit for its parameter and stored in the
// base unit with the setting's putter. Bounds come from functions, so a
// minimum can be bounded by the stored maximum and the other way round.
// Places 0 is the whole-number form. The edit goes into the holder's copy,
// or without one onto a fresh copy that is stored at once. Confirming after
// the lock closed stores nothing and asks for the password; a refused value
// shows "Setting failed".
class TValueEditor : public TUiStateInputScreen {
public:
    struct DefT {
        u32 title;
        u32 heading;
        ParamTypeT param;  // PARAM_TYPE_COUNT: a plain number, no unit
        u8 places;
        f32 (*get)(const TPgmSettings& pgm, SensorPortT port);
        bool (*put)(TPgmSettings& pgm, SensorPortT port, f32 base);
        f32 (*minimum)(const TPgmSettings& pgm, SensorPortT port);
        f32 (*maximum)(const TPgmSettings& pgm, SensorPortT port);
    };

    // How an editor looks and converts where it differs from the plain one
    // (colour 112, "Cancel"/"OK", all arrows, no active item, rounding).
    struct StyleT {
        u32 colour;
        u32 left;    // prompt text ids
        u32 right;
        u32 cursor;  // TPromptBar::CursorT
        u16 active;  // active spin item; 0: the spinner's own
        bool plain;  // TUnit::Convert both ways, no rounding
        bool colon;  // the heading ends in ":"
        u32 unit = 0;  // a plain number's fixed unit text id; 0: none
    };

    TValueEditor(const DefT& def, SensorPortT port, TPgmCopyHolder* holder);
    TValueEditor(const DefT& def, SensorPortT port, TPgmCopyHolder* holder, const StyleT* style);

    // A bound read from the program (a pair's other member): the stored
    // value when it is a number within [lo, hi], else the named limit, so
    // a program a PC wrote never gives an editor an empty or NaN range.
    static f32 Bound(f32 stored, f32 lo, f32 hi, f32 named);
    ~TValueEditor() override;

    TUiState* RightSoftkeyButton() override;
    void DataAcquire() override;

private:
    const TPgmSettings& Source() const;
    // Stores the edit (user unit); the screen to show instead when the lock
    // or the putter refuses it, else null.
    TUiState* Commit(f32 user);

    f32 ToUser(const TPgmSettings& pgm, f32 base) const;
    f32 ToBase(const TPgmSettings& pgm, f32 user) const;

    const DefT& m_def;
    const StyleT* m_style;
    SensorPortT m_port;
    TPgmCopyHolder* m_holder;
};
