#pragma once
#include "TDataDef.h"
#include "TUiState.h"

// "Unit Preferences": the unit system of the logger and the display unit
// of each measured parameter, both in the live program. Every accepted
// choice is stored at once; the screens keep no values of their own.
class TUiStateUnitsPref : public TUiState {
public:
    static constexpr unsigned long kTagUnitSystem = 800;
    static constexpr unsigned long kTagSelectUnits = 448;
    static constexpr unsigned kParamCount = 12;
    struct ParamT {
        ParamTypeT param;
        u32 label;
    };
    // The parameters with a selectable unit; the index is the row tag.
    static const ParamT m_paramList[kParamCount];

    TUiStateUnitsPref();
    ~TUiStateUnitsPref() override;

    TUiState* LeftSoftkeyButton() override;
    TUiState* RightSoftkeyButton() override;
    void DataAcquire() override;
    void DataReacquire() override;

    static void UnitSystemSelectorScreenDataAcquire(TUiState* s);
    static void UnitSystemSelectorScreenDataCommit(TUiState* s);
    static void ParamSelectorScreenDataAcquire(TUiState* s);
    static void ParamSelectorScreenDataCommit(TUiState* s);
    static void UnitSelectorScreenDataAcquire(TUiState* s);
    static void UnitSelectorScreenDataCommit(TUiState* s);
};
