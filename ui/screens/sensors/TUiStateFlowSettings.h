#pragma once
#include "PrimDevTypeT.h"
#include "TSettingsMenu.h"

class TPgmSettings;

// Flow Settings of one sensor port: the calculation method, the primary
// device, its dimensions and, for level sensors on the area-velocity
// method, the port that supplies the velocity. It edits a copy held while
// it is open; a device changed since the last rebuild gets its default
// dimensions.
class TUiStateFlowSettings : public TSettingsMenu {
public:
    explicit TUiStateFlowSettings(SensorPortT port);
    ~TUiStateFlowSettings() override;

    void DataAcquire() override;
    void DataReacquire() override;

    // The copy of the open screen; null while none is open.
    static TPgmSettings* MyPgm();
    static SensorPortT OpenPort() { return m_port; }
    // The default of dimension n of a device, in base units (0 when none).
    static f32 GetDefaultPrimDevValue(PrimDevTypeT type, unsigned char n);
    static TUiState* Create(SensorPortT port) { return new TUiStateFlowSettings(port); }

private:
    // Writes the defaults when the device changed since the last rebuild.
    void Defaults();

    static PrimDevTypeT Device();
    static TString DeviceValue(TSettingsMenu& m, const RowT& r);
    static TString TypeValue(TSettingsMenu& m, const RowT& r);
    static TString ArgLabel(TSettingsMenu& m, const RowT& r);
    static TString ArgValue(TSettingsMenu& m, const RowT& r);
    static TString VelocityValue(TSettingsMenu& m, const RowT& r);
    static bool HasType(TSettingsMenu& m, const RowT& r);
    static bool TypeEnabled(TSettingsMenu& m, const RowT& r);
    static bool ArgShown(TSettingsMenu& m, const RowT& r);
    static bool VelocityShown(TSettingsMenu& m, const RowT& r);
    static TUiState* OpenDevice(TSettingsMenu& m, const RowT& r);
    static TUiState* OpenType(TSettingsMenu& m, const RowT& r);
    static TUiState* OpenArg(TSettingsMenu& m, const RowT& r);
    static TUiState* OpenVelocity(TSettingsMenu& m, const RowT& r);
    static void Decorate(TUiState* s);
    static void MethodDataAcquire(TUiState* s);
    static void MethodDataCommit(TUiState* s);
    static void TypeDataAcquire(TUiState* s);
    static void TypeDataCommit(TUiState* s);
    static void ArgDataAcquire(TUiState* s);
    static void ArgDataCommit(TUiState* s);
    static void VelocityDataAcquire(TUiState* s);
    static void VelocityDataCommit(TUiState* s);

    static const RowT m_rows[];
    static const MenuT m_menu;
    static SensorPortT m_port;
    static TUiStateFlowSettings* m_this;
    PrimDevTypeT m_shownType;
};
