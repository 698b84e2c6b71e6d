#pragma once
#include "TChoiceList.h"
#include "TSettingsMenu.h"
#include "TValueEditor.h"

class TPgmSettings;

// The RT5100 Basic Settings: the sensor direction, the sensor offset, the
// sediment and the level offset, over a copy held while the menu is open.
class TUiStatePirelBasic : public TSettingsMenu {
public:
    explicit TUiStatePirelBasic(SensorPortT port);
    ~TUiStatePirelBasic() override;

    // The copy of the open menu; null while none is open.
    static TPgmSettings* MyPgm();
    static TUiState* Create(SensorPortT port) { return new TUiStatePirelBasic(port); }

private:
    static TString DirectionValue(TSettingsMenu& m, const RowT& r);
    static TString LevelValue(TSettingsMenu& m, const RowT& r);
    static TUiState* OpenDirection(TSettingsMenu& m, const RowT& r);
    static TUiState* OpenEditor(TSettingsMenu& m, const RowT& r);
    static u32 CurrentDirection(u32 port);
    static TUiState* ChooseDirection(TChoiceList& list, u32 tag);
    static TString DirectionTitle(u32 port);

    static const RowT m_rows[];
    static const MenuT m_menu;
    static const TValueEditor::DefT m_editors[];
    static const TChoiceList::DefT m_direction;
    static TUiStatePirelBasic* m_this;
};
