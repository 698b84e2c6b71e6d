#pragma once
#include "TIoTwin.h"
#include "TString.h"
#include "TUiState.h"

// The analog channels of one board, inputs or outputs, with their enable
// state; Select opens a channel's settings menu (Setup Wizard, Calibration,
// Basic Settings, Restore Defaults), whose Back goes past this list. The
// table holds what the inputs and the outputs do differently.
class TUiStateIoChannels : public TUiState {
public:
    typedef TUiState* (*OpenT)(TIoTwin::TwinT twin, u32 chan);
    struct DefT {
        // The module the assertions name.
        const char* module;
        TString (*listTitle)(TIoTwin::TwinT twin);
        u32 selectText;
        // A row's label: the text with the channel's number and a colon.
        u32 rowText;
        // The rows listed, and the channels a settings menu accepts.
        u32 (*count)(TIoTwin::TwinT twin);
        u32 (*limit)(TIoTwin::TwinT twin);
        bool (*isOn)(TIoTwin::TwinT twin, u32 chan);
        TString (*chanTitle)(u32 chan);
        bool (*calibratable)(TIoTwin::TwinT twin, u32 chan);
        OpenT setup;
        OpenT calibration;
        OpenT basic;
        // The settings callbacks: SettingsAcquireOf and SettingsCommitOf of
        // this table.
        UiStateFuncT settingsAcquire;
        UiStateFuncT settingsCommit;
        UiStateFuncT restoreCommit;
    };

    TUiStateIoChannels(TIoTwin::TwinT twin, const DefT& def);
    ~TUiStateIoChannels() override;

    TUiState* LeftSoftkeyButton() override;
    TUiState* RightSoftkeyButton() override;
    void DataAcquire() override;
    void DataReacquire() override;

    // The settings menu and the restore prompt, on the generic step; the
    // step's word packs the twin and the channel.
    static void SettingsAcquire(TUiState* s, const DefT& def);
    static void SettingsCommit(TUiState* s, const DefT& def);
    // A row's screen: S(twin, chan), a calibration S(twin, chan, null).
    template <class S>
    static TUiState* Open(TIoTwin::TwinT twin, u32 chan) {
        return new S(twin, chan);
    }
    template <class S>
    static TUiState* OpenCalibration(TIoTwin::TwinT twin, u32 chan) {
        return new S(twin, chan, nullptr);
    }
    // The two as callbacks of one kind's table.
    template <const DefT& kDef>
    static void SettingsAcquireOf(TUiState* s) {
        SettingsAcquire(s, kDef);
    }
    template <const DefT& kDef>
    static void SettingsCommitOf(TUiState* s) {
        SettingsCommit(s, kDef);
    }

private:
    TIoTwin::TwinT m_twin;
    const DefT& m_def;
};
