#pragma once
#include "TIoTwin.h"
#include "TUiState.h"

class TSelectListWin;

// The read-only diagnostic pages of one board's inputs and outputs: a menu
// of I/O kinds, channel lists, and pages of the present values, counts and
// calibration constants with a Refresh key. Nothing ticks and nothing is
// stored. The generic steps' word packs the twin and the channel.
class TUiStateIODiag : public TUiState {
public:
    explicit TUiStateIODiag(TIoTwin::TwinT twin);
    ~TUiStateIODiag() override;

    TUiState* LeftSoftkeyButton() override;
    TUiState* RightSoftkeyButton() override;
    void DataAcquire() override;

    static void AOutSelectChannelDataAcquire(TUiState* s);
    static void AOutSelectChannelDataCommit(TUiState* s);
    static void AOutDiagnosticsDataAcquire(TUiState* s);
    static void AInSelectChannelDataAcquire(TUiState* s);
    static void AInSelectChannelDataCommit(TUiState* s);
    static void AInDiagnosticsDataAcquire(TUiState* s);
    static void ACRelayDiagnosticsDataAcquire(TUiState* s);
    static void DOutDiagnosticsDataAcquire(TUiState* s);
    // Every page's Refresh: the values again, the page stays.
    static void RefreshPage(TUiState* s);

    // Relays and digital outputs of a board (the module's by its model).
    static u32 Relays(TIoTwin::TwinT twin);
    static u32 DigitalOutputs(TIoTwin::TwinT twin);

private:
    TIoTwin::TwinT m_twin;
};
