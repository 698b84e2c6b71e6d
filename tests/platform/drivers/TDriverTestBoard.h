#pragma once
#include <gtest/gtest.h>

#include <string>

#include "TAssertRecorder.h"
#include "TTempBoard.h"

// A fresh board root per test, with sleeps skipped and assertions recorded;
// the host chip models are installed and reset to their power-up state.
class TDriverTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    TTempBoard m_board;
};
