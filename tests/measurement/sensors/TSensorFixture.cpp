#include "TSensorFixture.h"

#include <filesystem>

#include "Crc.h"
#include "ProcessFlags.h"
#include "TBoardModels.h"
#include "TChipModels.h"
#include "ConfigLinks.h"
#include "SensorLinks.h"
#include "TEvt.h"
#include "TFileLog.h"
#include "TLanguageManager.h"
#include "TLeBytes.h"
#include "TMfgSettings.h"
#include "TPgmFile.h"
#include "TSampleDriver.h"
#include "TSensor.h"
#include "TSramDriver.h"
#include "TSysClock.h"
#include "TTimer.h"
#include "UtilLinks.h"
#include "ZpkSignals.h"
#include "qpcpp.h"

namespace {

QP::QSubscrList subscr[MAX_SIG];
alignas(8) u8 pool[480 * 8];

}  // namespace

TSensorFixture::TSensorFixture() {
    SetDelayHook([](u64) {});
}
TSensorFixture::~TSensorFixture() { SetDelayHook(nullptr); }

void TSensorFixture::SetUp() {
    SetDelayHook([](u64) {});  // no settle times of lines and chips
    QP::QF::init();
    QP::QF::psInit(subscr, MAX_SIG);
    QP::QF::poolInit(pool, sizeof(pool), sizeof(TEvt));
    std::filesystem::create_directories(m_board.Path("/media/zpk/log"));
    TBoardModels::InstallAll();
    TChipModels::Reset();
    ASSERT_TRUE(sramG.Init());
    // The raw-data log on this test's board: a log an earlier test started
    // would write into that test's removed board root.
    fLogG.FileStartup();
    WireUtilStandIns();
    WireConfigStandIns();
    WireSensorStandIns();
    isFirstTimeG = 0;
    lngMgrG.Init();
    TSysClock::Freeze(static_cast<time_t>(kNow) + 946684800);
    TAssertRecorder::Clear();
    TPgmFile::GetPgm()->RestoreDefaults();
    SetModelType(1);
    TSensor::ResetPortTable();
    TSensor::ResetNonResetTotalizer();
    TSensor::ResetPaceVolResidue();
    TSensor::ResetTotVolResidue();
    TSensor::DebugInfo().Clear();
    // The raw-data log of this board: the one an earlier test left holds
    // another board's positions, and the pH driver writes its records here.
    fLogG.FileStartup();
}

void TSensorFixture::TearDown() {
    TSysClock::Release();
    WireUtilStandIns();
    WireConfigStandIns();
    isFirstTimeG = 0;
}

void TSensorFixture::SetModelType(u8 type) {
    // Through the record's file, as a unit is configured: the valid file
    // wins over the SRAM copy at start-up.
    static const char* kFile = "/media/zpk/log/MfgSettingsPri.bin";
    mfgSettingsG.FileStartup();
    std::string rec = m_board.ReadFile(kFile);
    ASSERT_EQ(rec.size(), 52u);
    rec[24] = static_cast<char>(type);
    u8* d = reinterpret_cast<u8*>(&rec[0]);
    TLeBytes::PutU16(d + 10, Crc(0xFFFF, d + 14, 38));
    TLeBytes::PutU16(d + 12, Crc(0xFFFF, d, 12));
    m_board.WriteFile(kFile, rec);
    mfgSettingsG.FileStartup();
    ASSERT_EQ(mfgSettingsG.GetModelType(), type);
}
