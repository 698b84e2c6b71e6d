#pragma once
#include <string>
#include <vector>

#include "ConfigLinks.h"
#include "PegModelDump.h"
#include "TEventIds.h"
#include "TLanguageManager.h"
#include "TPgmFile.h"
#include "TSelectListWin.h"
#include "TKeyScript.h"
#include "TUiStateMgr.h"
#include "UtilLinks.h"
#include "qpcpp.h"

// Records the program's announcements (PGM_CHANGED_SIG and
// SENSOR_CONFIG_CHANGED_SIG) on the test thread.
class TPgmSignalProbe : public QP::QActive {
public:
    TPgmSignalProbe();
    ~TPgmSignalProbe() override;
    // The signals published since the last call.
    std::vector<u16> Drain();

private:
    static QP::QState Initial(TPgmSignalProbe* const me, QP::QEvt const* const e);
    static QP::QState Run(TPgmSignalProbe* const me, QP::QEvt const* const e);

    std::vector<u16> m_sigs;
    QP::QEvt const* m_queue[32];
};

// Key scripts on the program's home screens with a fresh live program (a
// fresh board: no password, the main menu's first entry is Programming),
// recorded events and destroy steps, and the program's announcements.
class TProgrammingHarness : public TKeyScript {
protected:
    void Arrange() override;
    void TearDown() override;

    // The current screen's window model as text, and whether a text occurs.
    std::string Dump() const;
    bool Shows(const std::wstring& text) const;
    static bool AtMainMenu() { return (TUiStateMgr::State()->Flags() & TUiState::STATE_MAIN_MENU) != 0; }
    TSelectListWin* List() const { return static_cast<TSelectListWin*>(TUiStateMgr::State()->Window()); }

    // Stores a change of the live program made by f on a copy.
    template <class F>
    void Live(F f) {
        TPgmSettings copy(0);
        TPgmFile::CopyPgm(&copy);
        f(copy);
        ASSERT_TRUE(TPgmFile::SetPgm(&copy));
        m_probe->Drain();
        m_events.clear();
        m_steps.clear();
    }
    static TPgmSettings::LogChanStruct Chan(u8 c);
    // Opens a logger channel of parameter p with the intervals.
    static void AddChan(TPgmSettings& p, u8 slot, u8 src, u8 type, u8 param, u8 primary = 15, u8 secondary = 15);

    TPgmSignalProbe* m_probe = nullptr;
    std::vector<u32> m_events;
    // Destroy steps run, by number.
    std::vector<u32> m_steps;
};
