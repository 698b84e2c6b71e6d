#include "TSensorScreenFixture.h"

#include <cstring>

#include "SensorLinks.h"
#include "TPgmFile.h"
#include "TSensor.h"
#include "TSensorFsm.h"
#include "TSensorScreenEntries.h"
#include "TSysClock.h"
#include "TSensorWait.h"
#include "TUiStateMgr.h"
#include "TUiStatePortAssign.h"
#include "TUiStateSensorDiag.h"

bool TFakeSensorRecords::GetLastSensorInfo(SensorPortT, void* buffer, u16 size) {
    // An empty record acts as no record: it matches no request of a real size, and the buffer
    // stays untouched.
    if (buffer == nullptr || record.size() != size) return false;
    std::memcpy(buffer, record.data(), size);
    return true;
}

void TSensorScreenFixture::Arrange() {
    WireSensorStandIns();
    WireSensorScreenStandIns();
    sensorFsmG.SetForcedQueries(&m_ctl);
    sensorRecordsLinkG.Wire(&m_recs);
    TSensorScreenEntries::Clear();
    // Every test starts from a new program, also when run in one process.
    PcWrites([](TPgmSettings& p) { p.RestoreDefaults(); });
    TUiStatePortAssign::ResetTable();
    for (u32 p = 0; p < 4; ++p) TSensor::SetSensorType(static_cast<SensorPortT>(p), SENSOR_NOT_ASSIGNED);
    ArrangeSensors();
}

void TSensorScreenFixture::TearDown() {
    // m_ctl dies with the fixture, so the global sensorFsmG must drop its pointer first.
    sensorFsmG.SetForcedQueries(nullptr);
    TSysClock::Release();
    TKeyScript::TearDown();
}

int TSensorScreenFixture::WaitLeft() {
    if (auto* w = dynamic_cast<TSensorWait*>(TUiStateMgr::State())) return w->Countdown();
    if (auto* d = dynamic_cast<TUiStateSensorDiag*>(TUiStateMgr::State())) return d->TimeLeft();
    return -1;
}

void TSensorScreenFixture::CopyLive(TPgmSettings& p) {
    std::memcpy(p.PgmPtr(), TPgmFile::GetPgm()->PgmPtr(), TPgmSettings::PGM_SIZE);
}

void TSensorScreenFixture::ApplyLive(TPgmSettings& p) {
    // Renewed in the edited copy first, so the live image receives the new content together with
    // its ID.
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
