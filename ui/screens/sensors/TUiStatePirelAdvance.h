#pragma once
#include "TChoiceList.h"
#include "TSettingsMenu.h"
#include "TValueEditor.h"

class TPgmSettings;

// The RT5100 Advanced Settings: a tree of menus over the level and
// velocity filters, negative velocities to zero, the site multiplier and
// the low-level cutout, all on one copy that the top menu holds while it is
// open.
class TUiStatePirelAdvance : public TSettingsMenu {
public:
    static constexpr u32 kNegToZeroBit = 0x100000;

    explicit TUiStatePirelAdvance(SensorPortT port);
    ~TUiStatePirelAdvance() override;

    // The tree's copy; null while no tree is open.
    static TPgmSettings* MyPgm();
    static TUiState* Create(SensorPortT port) { return new TUiStatePirelAdvance(port); }

private:
    static TPgmSettings& Copy();
    static TUiState* OpenMenu(TSettingsMenu& m, const RowT& r);
    static TUiState* OpenChoice(TSettingsMenu& m, const RowT& r);
    static TUiState* OpenEditor(TSettingsMenu& m, const RowT& r);
    static TUiState* OpenFilterSize(TSettingsMenu& m, const RowT& r);
    static TUiState* OpenCalibration(TSettingsMenu& m, const RowT& r);
    static TString FilterTypeValue(TSettingsMenu& m, const RowT& r);
    static TString FilterSizeValue(TSettingsMenu& m, const RowT& r);
    static TString MultiplierValue(TSettingsMenu& m, const RowT& r);
    static TString CutoutValue(TSettingsMenu& m, const RowT& r);
    static TString LowLevelValue(TSettingsMenu& m, const RowT& r);
    static TString SubstituteValue(TSettingsMenu& m, const RowT& r);
    static TString CalibrateLabel(TSettingsMenu& m, const RowT& r);
    static bool HasFilter(TSettingsMenu& m, const RowT& r);
    static bool CutoutOn(TSettingsMenu& m, const RowT& r);
    static bool PirelDetected(TSettingsMenu& m, const RowT& r);
    static void FilterSizeDataAcquire(TUiState* s);
    static void FilterSizeDataCommit(TUiState* s);
    // Filter type tags of a filter (0 level, 1 velocity).
    static u32 FilterType(u32 port, u32 velocity);
    static u32 CurrentFilter(u32 misc);
    static TUiState* ChooseFilter(TChoiceList& list, u32 tag);
    static u32 CurrentNegToZero(u32 misc);
    static TUiState* ChooseNegToZero(TChoiceList& list, u32 tag);
    static u32 CurrentCutout(u32 misc);
    static TUiState* ChooseCutout(TChoiceList& list, u32 tag);

    static const RowT m_topRows[], m_levelRows[], m_velocityRows[], m_levelFilterRows[], m_velFilterRows[],
        m_siteRows[], m_cutoutRows[];
    static const MenuT m_top, m_levelMenu, m_velocityMenu, m_levelFilterMenu, m_velFilterMenu, m_siteMenu,
        m_cutoutMenu;
    static const TChoiceList::DefT m_choices[];
    static const TValueEditor::DefT m_editors[];
    static TUiStatePirelAdvance* m_this;
};
