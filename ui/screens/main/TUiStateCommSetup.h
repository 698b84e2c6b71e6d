#pragma once
#include "TString.h"
#include "TUiState.h"

// "Communication Setup": the Modbus slave's RS-485 settings (protocol,
// address, baud rate, parity), each editor refused while the slave is
// handling a transmission.
class TUiStateCommSetup : public TUiState {
public:
    static constexpr u32 kTagRs485 = 968;
    static constexpr u32 kTagProtocol = 983;
    static constexpr u32 kTagAddress = 84;
    static constexpr u32 kTagBaud = 85;
    static constexpr u32 kTagParity = 86;

    TUiStateCommSetup();
    ~TUiStateCommSetup() override;

    TUiState* LeftSoftkeyButton() override;
    TUiState* RightSoftkeyButton() override;
    void DataAcquire() override;

    // "None", "Even", "Odd"; "---" for a stored value outside 0-2.
    static TString ParityText(u32 parity);

private:
    static void EditRS485SettingsDataAcquire(TUiState* s);
    static void EditRS485SettingsDataCommit(TUiState* s);
    static void ProtocolDataAcquire(TUiState* s);
    static void AddressDataAcquire(TUiState* s);
    static void AddressDataCommit(TUiState* s);
    static void BaudDataAcquire(TUiState* s);
    static void BaudDataCommit(TUiState* s);
    static void ParityDataAcquire(TUiState* s);
    static void ParityDataCommit(TUiState* s);
    static void DataTransmissionWarningDataAcquire(TUiState* s);
};
