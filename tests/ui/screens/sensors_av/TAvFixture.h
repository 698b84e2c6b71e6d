#pragma once
#include <memory>
#include <string>
#include <vector>

#include "TSensorScreenFixture.h"
#include "qpcpp.h"

// Counts the PGM_CHANGED_SIG publications on the test thread.
class TPgmChangedProbe : public QP::QActive {
public:
    TPgmChangedProbe();
    ~TPgmChangedProbe() override;
    u32 Count();

private:
    static QP::QState Initial(TPgmChangedProbe* const me, QP::QEvt const* const e);
    static QP::QState Run(TPgmChangedProbe* const me, QP::QEvt const* const e);

    u32 m_count = 0;
    QP::QEvt const* m_queue[16];
};

// The Kir-Van and Kir-Vuko menus installed as at bring-up, a Kir-Van
// assigned to port 1 and a Kir-Vuko to port 2.
class TAvFixture : public TSensorScreenFixture {
protected:
    void ArrangeSensors() override;
    void TearDown() override;

    // Opens the port settings menu of the port and there the row of tag.
    void OpenEntry(u32 port, u32 tag);
    // Down to the row of tag on the current list, then Select.
    void Select(long tag);
    // Bytes of the live image from off.
    static std::vector<u8> Live(u32 off, u32 n);
    static f32 LiveF32(u32 off);
    // The open editor's range line and error text.
    static std::wstring Range();
    static std::wstring Error();
    static std::wstring Text(u32 id);
    static std::wstring Footer();
    // Whether the editor shows the error text id (its fixed part).
    static bool ShowsError(u32 id);
    // PGM_CHANGED_SIG publications since the last call.
    u32 Changes() { return m_probe->Count(); }

    static constexpr u32 kKirvan = 779;
    static constexpr u32 kVuko = 1167;
    std::unique_ptr<TPgmChangedProbe> m_probe;
};
