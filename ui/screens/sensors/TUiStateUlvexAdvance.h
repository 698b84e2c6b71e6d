#pragma once
#include "TSettingsMenu.h"

// The RT5200's acoustic settings of one port: sample rate, range distances
// kept 5.25 apart, gain profile and transmit power, on a copy held until
// the menu closes. An in-pipe sensor's range distances are shown and
// entered 5.25 lower than they are stored.
class TUiStateUlvexAdvance : public TSettingsMenu {
public:
    explicit TUiStateUlvexAdvance(SensorPortT port);
    ~TUiStateUlvexAdvance() override;

    static TPgmSettings* MyPgm();
    static TUiState* Create(SensorPortT port) { return new TUiStateUlvexAdvance(port); }
    // What an in-pipe mounting takes off the stored distances: 5.25, else 0.
    static f32 InPipeOffset(const TPgmSettings& p, SensorPortT port);

private:
    static TUiState* OpenEditor(TSettingsMenu& m, const RowT& r);
    static TUiState* OpenProfile(TSettingsMenu& m, const RowT& r);

    static const RowT m_rows[];
    static const MenuT m_menu;
    static TUiStateUlvexAdvance* m_open;
};
