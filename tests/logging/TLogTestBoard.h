#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TAssertRecorder.h"
#include "TEventLog.h"
#include "TTempBoard.h"

// A fresh board root with the SRAM model, a frozen clock and recorded
// assertions; logs are built over the one SRAM, so a second instance sees
// what a first left behind, as after a restart.
class TLogTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A new event log started as at power-up.
    std::unique_ptr<TEventLog> StartEventLog();
    void AddEvents(TEventLog& log, u32 n, TEventMgr::EventIdT id = TEventMgr::EVT_SENSOR_TIMEOUT);

    std::vector<u8> Sram(u32 address, u32 n);
    void PutSram(u32 address, const std::vector<u8>& bytes);
    std::vector<u8> Block(TSramDriver::SramBlksT b);
    void PutBlock(TSramDriver::SramBlksT b, const std::vector<u8>& bytes);
    // Leaves exactly this info record, in the given slot.
    void PutInfo(TSramDriver::SramBlksT b, const TLogBase::InfoT& info, u32 slot);
    // Under the current board root (a test may make a fresh one per case).
    std::string LogFile(const char* name) const;
    void PutLogBytes(const char* name, u32 position, const std::vector<u8>& bytes);
    std::vector<u8> LogBytes(const char* name, u32 position, u32 n);
    // The whole transfer of a view as a port reads it.
    std::vector<u8> ReadView(TLogBase& log, SlavePortT port, u8 type);

    TTempBoard m_board;
};

// Forks a writer that logs one round per token read from `tokens` and
// writes the round's number to `done` when it returns; gives it k + 3
// tokens, kills it with SIGKILL once k rounds are reported and returns the
// last round reported. The writer never returns.
u32 RunWriterAndKill(u32 k, void (*writer)(int tokens, int done));

// A 64-byte event record as read back.
TEventMgr::EvtStruct DecodeEvent(const u8* rec);
