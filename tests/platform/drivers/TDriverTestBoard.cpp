/*
 * Gives each driver test reset models, an empty assertion record and no real delays until it ends.
 */
#include "TDriverTestBoard.h"

#include "TBoardModels.h"
#include "TChipModels.h"
#include "TTimer.h"

namespace {
void NoDelay(u64) {}
}  // namespace

void TDriverTest::SetUp() {
    TBoardModels::InstallAll();
    TChipModels::Reset();
    SetDelayHook(&NoDelay);
    TAssertRecorder::Clear();
}

void TDriverTest::TearDown() { SetDelayHook(nullptr); }
