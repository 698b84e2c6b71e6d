/*
 * Lets a test edit a private copy of the live program, which reaches the live image only when
 * Apply copies all its bytes over it.
 */
#include "TLivePgm.h"

#include <cstring>

#include "TPgmFile.h"

TLivePgm::TLivePgm() : m_pgm(0) { TPgmFile::CopyPgm(&m_pgm); }

void TLivePgm::Channel(u8 slot, u8 source, u8 sensorType, u8 param) {
    TPgmSettings::LogChanStruct c{source, sensorType, param, 15, 15};
    EXPECT_TRUE(m_pgm.PutLogChanSetupInfo(slot, c));
}

// Written field by field at the image offsets: a PC may store values that no
// setter takes.
void TLivePgm::ChanAlarm(u8 slot, u8 logChan, u8 type) {
    // Slots lie back to back, so slot 2 starts two record sizes after the offset; clearing the
    // record first leaves its other fields zero.
    u8* a = m_pgm.PgmPtr() + TPgmSettings::OFF_CHAN_ALARM + TPgmSettings::CHAN_ALARM_SIZE * slot;
    std::memset(a, 0, TPgmSettings::CHAN_ALARM_SIZE);
    a[0] = logChan;
    a[1] = type;
}

void TLivePgm::SysAlarm(u8 slot, u8 kind) {
    u8* a = m_pgm.PgmPtr() + TPgmSettings::OFF_SYS_ALARM + TPgmSettings::SYS_ALARM_SIZE * slot;
    std::memset(a, 0, TPgmSettings::SYS_ALARM_SIZE);
    a[0] = kind;
}

void TLivePgm::Apply() {
    // The ID is updated before the copy, so that the live image receives it too.
    m_pgm.UpdatePgmID();
    std::memcpy(TPgmFile::GetPgm()->PgmPtr(), m_pgm.PgmPtr(), TPgmSettings::PGM_SIZE);
}
