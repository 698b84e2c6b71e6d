#include "TSensorScreenFixture.h"

#include <cstring>

#include "Crc.h"
#include "SensorLinks.h"
#include "TLeBytes.h"
#include "TMfgSettings.h"
#include "TPgmFile.h"
#include "TSensor.h"
#include "TSensorScreenEntries.h"
#include "TSysClock.h"
#include "TUiStatePortAssign.h"

bool TFakeSensorRecords::GetLastSensorInfo(SensorPortT, void* buffer, u16 size) {
    if (buffer == nullptr || record.size() != size) return false;
    std::memcpy(buffer, record.data(), size);
    return true;
}

void TSensorScreenFixture::Arrange() {
    WireSensorStandIns();
    WireSensorScreenStandIns();
    sensorControlLinkG.Wire(&m_ctl);
    sensorRecordsLinkG.Wire(&m_recs);
    TSensorScreenEntries::Clear();
    // Every test starts from a new program, also when run in one process.
    PcWrites([](TPgmSettings& p) { p.RestoreDefaults(); });
    TUiStatePortAssign::ResetTable();
    for (u32 p = 0; p < 4; ++p) TSensor::SetSensorType(static_cast<SensorPortT>(p), SENSOR_NOT_ASSIGNED);
    ArrangeSensors();
}

void TSensorScreenFixture::TearDown() {
    TSysClock::Release();
    TKeyScript::TearDown();
}

void TSensorScreenFixture::SetModelType(u8 type) {
    // Through the record's file, as a unit is configured.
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

void TSensorScreenFixture::CopyLive(TPgmSettings& p) {
    std::memcpy(p.PgmPtr(), TPgmFile::GetPgm()->PgmPtr(), TPgmSettings::PGM_SIZE);
}

void TSensorScreenFixture::ApplyLive(TPgmSettings& p) {
    p.UpdatePgmID();
    std::memcpy(TPgmFile::GetPgm()->PgmPtr(), p.PgmPtr(), TPgmSettings::PGM_SIZE);
}

std::vector<u8> TSensorScreenFixture::LiveImage() {
    const u8* b = TPgmFile::GetPgm()->PgmPtr();
    return std::vector<u8>(b, b + TPgmSettings::PGM_SIZE);
}

u32 TSensorScreenFixture::FieldOffset(TPgmSettings::PgmFieldT id, u32 i) {
    const auto& d = TPgmSettings::GetFieldDef(id);
    const auto& b = TPgmSettings::GetBlockDef(d.block);
    return b.base + d.offset + b.stride * i;
}
