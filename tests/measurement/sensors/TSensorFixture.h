#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TAssertRecorder.h"
#include "TTempBoard.h"
#include "Types.h"

// A fresh board root with the chip models and a started SRAM, recorded
// assertions, a frozen clock, a framework for the signals the live program
// publishes, and the sensor class state back at its start.
class TSensorFixture : public ::testing::Test {
protected:
    static constexpr u32 kNow = 850000000;  // seconds since 2000

    // Before the members of a test: lines claimed there skip their settle time.
    TSensorFixture();
    ~TSensorFixture() override;

    void SetUp() override;
    void TearDown() override;
    // The model type of the manufacturing settings (0 two ports, 1 four).
    void SetModelType(u8 type);

    TTempBoard m_board;
};
