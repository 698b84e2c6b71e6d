#include "TIoFixture.h"

#include <algorithm>
#include <filesystem>

#include "Crc.h"
#include "LoggingLinks.h"
#include "ProcessFlags.h"
#include "TBoardModels.h"
#include "TChipModels.h"
#include "TEvt.h"
#include "TLeBytes.h"
#include "TMfgSettings.h"
#include "TPgmFile.h"
#include "TSpiExpanderModel.h"
#include "TSpiPortExpander.h"
#include "TSramDriver.h"
#include "TSysClock.h"
#include "TTimer.h"
#include "ZpkSignals.h"
#include "qpcpp.h"

namespace {

QP::QSubscrList subscr[MAX_SIG];
alignas(8) u8 pool[480 * 8];
std::vector<TWaitT> waitsG;

// The hook gets microseconds and stores whole milliseconds, so a wait of 1500 us is listed as 1
// ms.
void RecordWait(u64 us) { waitsG.push_back(TWaitT{static_cast<u32>(us / 1000), Exp0Levels()}); }

}  // namespace

u16 Exp0Levels() {
    TSpiExpanderModel& m = TChipModels::SpiExpander(0);
    return static_cast<u16>(m.Register(0x14) | (m.Register(0x15) << 8));
}

u32 TIoWorld::Count(u32 id) const { return static_cast<u32>(std::count(events.begin(), events.end(), id)); }

void TIoFixture::SetUp() {
    SetDelayHook(&RecordWait);
    waitsG.clear();
    QP::QF::init();
    QP::QF::psInit(subscr, MAX_SIG);
    QP::QF::poolInit(pool, sizeof(pool), sizeof(TEvt));
    std::filesystem::create_directories(m_board.Path("/media/zpk/log"));
    TBoardModels::InstallAll();
    TChipModels::Reset();
    TAssertRecorder::Clear();
    ASSERT_TRUE(sramG.Init());
    WireUtilStandIns();
    WireConfigStandIns();
    WireDriverStandIns();
    WireLoggingStandIns();
    eventSinkLinkG.Wire(&m_world);
    alarmRefreshLinkG.Wire(&m_world);
    dataLogViewLinkG.Wire(&m_world);
    sensorTypesLinkG.Wire(&m_world);
    isFirstTimeG = 0;
    // 2026-12-21 10:00:00 UTC, on the hour.
    TSysClock::Freeze(1798106400);
    // The expanders as the system object configures them at start.
    static const u16 kStart[2] = {0x4CE0, 0xFEDF};
    for (u32 e = 0; e < 2; ++e) {
        ASSERT_TRUE(spiPExpdr[e].Init());
        for (u32 pin = 0; pin < 16; ++pin) {
            ASSERT_TRUE(spiPExpdr[e].CfgPinAsOutput(static_cast<TSpiPortExpander::PinT>(pin), (kStart[e] >> pin) & 1u));
        }
    }
    // Must precede the tests' edits, which copy or patch the live program in place.
    TPgmFile::GetPgm()->RestoreDefaults();
    SetModelType(1);
    // Drops the waits recorded during set-up, so that index 0 in a test is the first wait of the
    // code under test.
    waitsG.clear();
}

void TIoFixture::TearDown() {
    SetDelayHook(nullptr);
    TSysClock::Release();
    WireUtilStandIns();
    WireConfigStandIns();
    WireDriverStandIns();
    WireLoggingStandIns();
}

std::vector<TWaitT>& TIoFixture::Waits() { return waitsG; }

void TIoFixture::SetModelType(u8 type) {
    EditMfg([type](u8* d) { d[24] = type; });
    ASSERT_EQ(mfgSettingsG.GetModelType(), type);
}

void TIoFixture::EditMfg(const std::function<void(u8*)>& edit) {
    // Through the record's file, as a unit is configured.
    static const char* kFile = "/media/zpk/log/MfgSettingsPri.bin";
    mfgSettingsG.FileStartup();
    std::string rec = m_board.ReadFile(kFile);
    ASSERT_EQ(rec.size(), 52u);
    u8* d = reinterpret_cast<u8*>(&rec[0]);
    edit(d);
    // Order matters: this CRC covers the 38 bytes from 14 to 51, and the next one covers bytes 0
    // to 11, which include the CRC just stored at 10.
    TLeBytes::PutU16(d + 10, Crc(0xFFFF, d + 14, 38));
    TLeBytes::PutU16(d + 12, Crc(0xFFFF, d, 12));
    m_board.WriteFile(kFile, rec);
    mfgSettingsG.FileStartup();
}

void TIoFixture::CopyLivePgm(TPgmSettings* p) { TPgmFile::CopyPgm(p); }

void TIoFixture::SetLivePgm(TPgmSettings* p) { ASSERT_TRUE(TPgmFile::SetPgm(p)); }

void TIoFixture::PutLogChan(u8 n, u8 source, u8 sensorType, u8 param, u8 intvl) {
    u8* c = TPgmFile::GetPgm()->PgmPtr() + TPgmSettings::OFF_LOG_CHAN + TPgmSettings::LOG_CHAN_SIZE * n;
    c[0] = source;
    c[1] = sensorType;
    c[2] = param;
    c[3] = intvl;
    c[4] = intvl;
}

void TIoFixture::PokePgm(u32 offset, u8 value) { TPgmFile::GetPgm()->PgmPtr()[offset] = value; }

std::string TIoFixture::Gpio(u32 number) const {
    std::string v = m_board.ReadFile("/sys/class/gpio/gpio" + std::to_string(number) + "/value");
    while (!v.empty() && (v.back() == '\n' || v.back() == ' ')) v.pop_back();
    return v;
}

void TTestIntIo::Start() { init(); }

void TTestIntIo::Send(QP::QSignal sig) {
    // Pool number 0 marks a static event, so the framework does not try to recycle this one from
    // the stack.
    const QP::QEvt e{sig, 0, 0};
    dispatch(&e);
}
