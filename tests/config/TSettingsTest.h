#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TAssertRecorder.h"
#include "TTempBoard.h"
#include "Types.h"
#include "qpcpp.h"

// Records the signals the settings publish. Drain() publishes a sentinel
// and waits for it, so every earlier event has been taken by then.
class TSettingsProbe : public QP::QActive {
public:
    TSettingsProbe();
    ~TSettingsProbe() override;
    std::vector<u16> Drain();

private:
    static QP::QState Initial(TSettingsProbe* const me, QP::QEvt const* const e);
    static QP::QState Run(TSettingsProbe* const me, QP::QEvt const* const e);

    std::vector<u16> m_sigs;
    bool m_sentinel;
    QP::QEvt const* m_queue[64];
};

// A fresh board root with the log partition directory, the chip models,
// a started SRAM, recorded assertions and events, and a signal probe.
class TSettingsTest : public ::testing::Test {
public:
    // Ids of the events logged since SetUp.
    static std::vector<u32>& Events();

protected:
    static constexpr const char* kLogDir = "/media/zpk/log";

    void SetUp() override;
    void TearDown() override;
    std::string Read(const char* unitPath) { return m_board.ReadFile(unitPath); }

    TTempBoard m_board;
    TSettingsProbe* m_probe = nullptr;
};
