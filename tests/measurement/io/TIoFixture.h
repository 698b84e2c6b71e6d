#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ConfigLinks.h"
#include "DriverLinks.h"
#include "TAssertRecorder.h"
#include "TIntIOFsm.h"
#include "TPgmSettings.h"
#include "TTempBoard.h"
#include "UtilLinks.h"

// What the I/O objects report upward, recorded.
struct TIoWorld : IEventSink, IAlarmRefresh, IDataLogView, ISensorTypes {
    std::vector<u32> events;
    std::vector<u32> refreshes;
    f32 now[16] = {};
    u8 sensorType[4] = {};
    void AddEvent(TEventIds::EventIdT id, char) override { events.push_back(id); }
    void RefreshAlarms(u32 group) override { refreshes.push_back(group); }
    f32 NowValue(u8 c) override { return c < 16 ? now[c] : 0; }
    f32 DataLogPercentUsed() override { return 0; }
    u8 SensorType(u8 port) override { return port < 4 ? sensorType[port] : 0; }
    u32 Count(u32 id) const;
};

// The output levels of SPI expander 0, bit n = pin n.
u16 Exp0Levels();

// A wait of the bring-up sequences, with the levels of SPI expander 0 when
// it began.
struct TWaitT {
    u32 ms;
    u16 exp0;
};

// The internal board with the host chip models in-process: SRAM for the
// totals, the SPI expanders as the system object leaves them, the I2C
// converters of bus 1, GPIO lines under a fresh board root; waits recorded
// instead of slept, a frozen clock, assertions recorded.
class TIoFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    void SetModelType(u8 type);
    // Edits the manufacturing record's 52 bytes (CRCs are made afresh).
    void EditMfg(const std::function<void(u8*)>& edit);
    // Changes the live program through a copy, as the editors do.
    template <class F>
    void EditPgm(F edit) {
        std::unique_ptr<TPgmSettings> copy(new TPgmSettings(0));
        CopyLivePgm(copy.get());
        edit(*copy);
        SetLivePgm(copy.get());
    }
    static void CopyLivePgm(TPgmSettings* p);
    static void SetLivePgm(TPgmSettings* p);
    // One log channel of the live program, written in place (also values
    // that the program's checks refuse, as a received program may hold).
    static void PutLogChan(u8 n, u8 source, u8 sensorType, u8 param, u8 intvl);
    static void PokePgm(u32 offset, u8 value);
    std::string Gpio(u32 number) const;
    static std::vector<TWaitT>& Waits();

    TTempBoard m_board;
    TIoWorld m_world;
};

// Self-posted wake-ups are counted instead of queued.
class TTestIntIo : public TIntIOFsm {
public:
    u32 wakes = 0;
    void Start();
    void Send(QP::QSignal sig);

protected:
    void PostWake() override { ++wakes; }
};
