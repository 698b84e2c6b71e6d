#pragma once
#include "TAoEdit.h"
#include "TIoTwin.h"
#include "TUiStateIoSetup.h"

// The setup wizard of one analog input: enable, what it measures, its loop
// scale and the process values at both loop ends, stored together and
// followed by the input's calibration (the module's only with a module
// connected). Disable restores the input's defaults and frees the log
// channels that record it. Whatever erases data is asked first.
class TUiStateAiSetup : public TUiStateIoSetup {
public:
    TUiStateAiSetup(TIoTwin::TwinT twin, u32 chan);
    ~TUiStateAiSetup() override;

    TUiState* RightSoftkeyButton() override;
    void DataAcquire() override;

    static void ParamAcquire(TUiState* s);
    static void ParamCommit(TUiState* s);
    static void ScaleAcquire(TUiState* s);
    static void ScaleCommit(TUiState* s);
    static void LowAcquire(TUiState* s);
    static void LowCommit(TUiState* s);
    static void HighAcquire(TUiState* s);
    static void HighCommit(TUiState* s);

    // The label of an offered parameter type; 0 for any other.
    static u32 ParamText(u8 param);
    // The offered types, as rows {label, type}.
    static const TAoEdit::ItemT* Params(u32& count);
    // The program with the input off at its defaults and every log channel
    // that recorded it freed.
    static void Disable(TIoTwin::TwinT twin, u32 chan, TPgmSettings& pgm);

    static TUiStateAiSetup* Current() { return m_wizard; }

private:
    static void ValueAcquire(TUiState* s, bool high);
    // What follows the store: the calibration, or the settings menu.
    static TUiState* AfterSave(u32 word, short levels);

    u8 m_param;
    u8 m_scale;
    f32 m_low;
    f32 m_high;

    static TUiStateAiSetup* m_wizard;
};
