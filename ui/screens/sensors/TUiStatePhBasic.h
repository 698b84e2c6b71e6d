#pragma once
#include "TSettingsMenu.h"

class TPgmSettings;

// The pH Basic Settings: the mains frequency, over a copy held while the
// menu is open.
class TUiStatePhBasic : public TSettingsMenu {
public:
    explicit TUiStatePhBasic(SensorPortT port);
    ~TUiStatePhBasic() override;

    static TPgmSettings* MyPgm();
    static TUiState* Create(SensorPortT port) { return new TUiStatePhBasic(port); }

private:
    static TString FreqValue(TSettingsMenu& m, const RowT& r);
    static TUiState* OpenFreq(TSettingsMenu& m, const RowT& r);
    static void FreqDataAcquire(TUiState* s);
    static void FreqDataCommit(TUiState* s);

    static const RowT m_rows[];
    static const MenuT m_menu;
    static TUiStatePhBasic* m_this;
};
