#pragma once
#include "TSettingsMenu.h"
#include "TValueEditor.h"

// The RT5200's application settings of one port: the input-rejection
// filter, the holds and the median filter, on a copy held until the menu
// closes. The reject counts wait in the menu until Back, which writes them
// only when the filter is larger than their sum.
class TUiStateUlvexApp : public TSettingsMenu {
public:
    explicit TUiStateUlvexApp(SensorPortT port);
    ~TUiStateUlvexApp() override;

    TUiState* LeftSoftkeyButton() override;

    static TPgmSettings* MyPgm();
    static TUiState* Create(SensorPortT port) { return new TUiStateUlvexApp(port); }
    static u8 RejectUp() { return m_rejectUp; }
    static u8 RejectLow() { return m_rejectLow; }

private:
    static TUiState* OpenEditor(TSettingsMenu& m, const RowT& r);
    static TUiState* OpenMedian(TSettingsMenu& m, const RowT& r);
    static void ReloadRejects(const TPgmSettings& p, SensorPortT port);
    static bool PutSize(TPgmSettings& p, SensorPortT port, f32 v);
    static bool PutUp(TPgmSettings& p, SensorPortT port, f32 v);
    static bool PutLow(TPgmSettings& p, SensorPortT port, f32 v);
    static f32 GetUp(const TPgmSettings& p, SensorPortT port);
    static f32 GetLow(const TPgmSettings& p, SensorPortT port);
    static void NoticeAcquire(TUiState* s);

    static const RowT m_rows[];
    static const MenuT m_menu;
    static const TValueEditor::DefT m_editors[];
    static TUiStateUlvexApp* m_open;
    static u8 m_rejectUp;
    static u8 m_rejectLow;
};
