/*
 * Brings the global objects behind the I/O screens to a known state before each test and releases
 * them afterwards. It also lets a test change the live program as a PC would: PcWrites takes a
 * copy through CopyLive, changes it and puts it back through ApplyLive, past any check a store
 * makes.
 */
#include "TIoScreenFixture.h"

#include <cstring>

#include "Crc.h"
#include "TAssertRecorder.h"
#include "TGenSettings.h"
#include "TLeBytes.h"
#include "TMfgSettings.h"
#include "TPgmFile.h"
#include "TSensorScreenEntries.h"
#include "IoScreenLinks.h"
#include "TIoScreens.h"
#include "SensorScreenLinks.h"
#include "TSramDriver.h"

void TIoScreenFixture::Arrange() {
    WireSensorScreenStandIns();
    WireIoScreenStandIns();
    m_int.Start();
    m_mod.Start();
    aoMfgCalLinkG.Wire(&m_mfg);
    TSensorScreenEntries::Clear();
    TIoScreens::Install();
    PcWrites([](TPgmSettings& p) { p.RestoreDefaults(); });
    Model(1);
    // Cleared last, so that a test counts only the asserts raised after the setup.
    TAssertRecorder::Clear();
}

void TIoScreenFixture::TearDown() {
    (void)genSettingsG.PutUsrPwd(0);
    TKeyScript::TearDown();
    // The link points at m_mfg, a member of this fixture, and must let go of it before the fixture
    // is destroyed.
    aoMfgCalLinkG.WireStandIn();
    m_int.Stop();
    m_mod.Stop();
}

void TIoScreenFixture::Model(u8 type) {
    ASSERT_TRUE(sramG.Init());
    TMfgSettings::TMfgSettingsFile f;
    TMfgSettings::BuildDefaults(f);
    f.bytes[24] = type;
    // The order matters: this checksum covers bytes 14 to 51, which include the type at 24, and
    // the next covers bytes 0 to 11, which include this checksum.
    TLeBytes::PutU16(&f.bytes[10], Crc(0xFFFF, &f.bytes[14], 38));
    TLeBytes::PutU16(&f.bytes[12], Crc(0xFFFF, &f.bytes[0], 12));
    ASSERT_TRUE(mfgSettingsG.WriteFile(SLAVE_PORT_RS485, 0, TMfgSettings::kFileWords, f.bytes));
    ASSERT_EQ(mfgSettingsG.GetModelType(), type);
}

void TIoScreenFixture::Lock() {
    ASSERT_TRUE(genSettingsG.PutUsrPwd(1234));
    TUiState::m_isSecurityUnlocked = 0;
}

void TIoScreenFixture::CopyLive(TPgmSettings& p) {
    std::memcpy(p.PgmPtr(), TPgmFile::GetPgm()->PgmPtr(), TPgmSettings::PGM_SIZE);
}

void TIoScreenFixture::ApplyLive(TPgmSettings& p) {
    // The ID is renewed in the copy first, so the live image receives contents and ID together.
    p.UpdatePgmID();
    std::memcpy(TPgmFile::GetPgm()->PgmPtr(), p.PgmPtr(), TPgmSettings::PGM_SIZE);
}

std::vector<u8> TIoScreenFixture::LiveImage() {
    const u8* b = TPgmFile::GetPgm()->PgmPtr();
    return std::vector<u8>(b, b + TPgmSettings::PGM_SIZE);
}

void TIoScreenFixture::LogChannel(TPgmSettings& p, u32 c, u8 source, u8 param) {
    const u32 off = TPgmSettings::OFF_LOG_CHAN + c * TPgmSettings::LOG_CHAN_SIZE;
    p.Wr8(off, source);
    const u8 type = source == DATA_SRC_LOGGER ? SENSOR_LOGGER : source == DATA_SRC_IO_MODULE ? SENSOR_IO_MODULE : SENSOR_KIRVAN;
    p.Wr8(off + 1, type);
    p.Wr8(off + 2, param);
    p.Wr8(off + 3, 15);
    p.Wr8(off + 4, 15);
}
