/*
 * Serves the factory record from a live copy in memory and keeps a file and an SRAM block in step
 * with it. Start-up picks the live copy from the stored ones, or builds defaults when neither can
 * be read. An upload gathers in the link's own inbound record and becomes live only after its last
 * packet passes the CRCs and fits the output calibration of the running program. The getters,
 * block reads and the replacement of the live record share m_recordLock, so no reader sees a
 * half-replaced record.
 */
#include "TMfgSettings.h"

#include <cstring>

#include "QAssert.h"
#include "TIoCalCheck.h"
#include "TPgmFile.h"
#include "TEvt.h"
#include "TFileHeader.h"
#include "TLeBytes.h"
#include "TMfgRecord.h"
#include "TShell.h"
#include "TSramDriver.h"
#include "ZpkSignals.h"

namespace {

const char kModule[] = "'TMfgSettings'";

using R = TMfgRecord;

// The header of an upload names file 24 of this instrument and the body
// length the record holds.
bool IsUploadHeader(const u8* hdr) {
    return TFileHeader::IsFor(hdr, FILE_MFG_SETTINGS) && TFileHeader::BodyLen(hdr) == TMfgSettings::kBodyLen;
}

// The live program's output calibration was measured against the factory
// counts: a record must leave it valid.
bool KeepsOutputCalibrationValid(const TMfgSettings::TMfgSettingsFile& rec) {
    u16 c4[3], c20[3];
    for (u32 c = 0; c < 3; ++c) {
        c4[c] = TLeBytes::GetU16(rec.bytes + R::kAo4mA + 4 * c);
        c20[c] = TLeBytes::GetU16(rec.bytes + R::kAo20mA + 4 * c);
    }
    // The comparison uses the program that is live at this moment, so the same record can be
    // accepted under one program and refused under another.
    return TIoCalCheck::IntAOCalFits(*TPgmFile::GetPgm(), c4, c20);
}

// The order is fixed by FileIdT, whose values are passed on as copy indexes: 0 is the file, 1 the
// SRAM block.
const TSettingsFile::CopyStruct kCopies[] = {{TMfgSettings::m_fileName, TSettingsFile::kNoBlock},
                                             {nullptr, TSramDriver::SRAM_BLK_MFG_SETTINGS}};

}  // namespace

TMfgSettings::TMfgSettingsHeader::TMfgSettingsHeader() : bytes() { TMfgRecord::PutHeader(bytes); }

// No write event: a received record is written at once, never left dirty.
TMfgSettings::TMfgSettings()
    : TSettingsFile(kModule, kCopies, 2, kRecordSize, TEventIds::EVT_COUNT, m_lock, m_dirty),
      m_live(),
      m_inbound(),
      m_startupDone(0),
      m_gate(kFileWords, &IsUploadHeader),
      m_dirty(0) {}

TMfgSettings::~TMfgSettings() {}

// ---- getters ----

u8 TMfgSettings::Byte(u32 offset) {
    // The lock is not recursive: code that already holds it must not call Byte, Word or SetLive.
    std::lock_guard<std::mutex> g(m_recordLock);
    return m_live.bytes[offset];
}

u16 TMfgSettings::Word(u32 offset) {
    std::lock_guard<std::mutex> g(m_recordLock);
    return TLeBytes::GetU16(m_live.bytes + offset);
}

u32 TMfgSettings::GetMfgTimeDate() {
    std::lock_guard<std::mutex> g(m_recordLock);
    return TLeBytes::GetU32(m_live.bytes + R::kMfgTime);
}

void TMfgSettings::ReadSerialNumStr(unsigned char* dst) {
    std::lock_guard<std::mutex> g(m_recordLock);
    // Copies exactly six bytes and adds no terminator, so dst needs room for six and is not a C
    // string by itself.
    std::memcpy(dst, m_live.bytes + R::kSerial, R::kSerialLen);
}

u8 TMfgSettings::ReadSerialNum(unsigned char i) {
    if (i >= R::kSerialLen) {
        Q_FAIL(kModule);
        return 0;
    }
    return Byte(R::kSerial + i);
}

u8 TMfgSettings::GetModelType() { return Byte(R::kModelType); }
u8 TMfgSettings::GetBodyVer() { return Byte(TFileHeader::kBodyVerOffset); }
u8 TMfgSettings::GetPowerModelType() { return Byte(R::kPowerModel); }
u8 TMfgSettings::GetWirelessModemType() { return Byte(R::kModem); }
u16 TMfgSettings::GetACPwrSply8vCnts() { return Word(R::kAc8v); }
u16 TMfgSettings::GetACPwrSply15vCnts() { return Word(R::kAc15v); }
u16 TMfgSettings::GetDCPwrSply8vCnts() { return Word(R::kDc8v); }
u16 TMfgSettings::GetDCPwrSply15vCnts() { return Word(R::kDc15v); }
u16 TMfgSettings::GetIntAI4mACnts() { return Word(R::kAi4mA); }
u16 TMfgSettings::GetIntAI20mACnts() { return Word(R::kAi20mA); }
u16 TMfgSettings::GetIntAO4mACnts_Chan_1() { return Word(R::kAo4mA); }
u16 TMfgSettings::GetIntAO20mACnts_Chan_1() { return Word(R::kAo20mA); }
u16 TMfgSettings::GetIntAO4mACnts_Chan_2() { return Word(R::kAo4mA + 4); }
u16 TMfgSettings::GetIntAO20mACnts_Chan_2() { return Word(R::kAo20mA + 4); }
u16 TMfgSettings::GetIntAO4mACnts_Chan_3() { return Word(R::kAo4mA + 8); }
u16 TMfgSettings::GetIntAO20mACnts_Chan_3() { return Word(R::kAo20mA + 8); }

// ---- copies ----

void TMfgSettings::BuildDefaults(TMfgSettingsFile& rec) { TMfgRecord::BuildDefaults(rec.bytes); }

// The length is compared before the body CRC is worked out, and a record sealed with another
// length is refused even if its CRCs match.
bool TMfgSettings::VerifyFile(TMfgSettingsFile& rec) {
    return TFileHeader::IsSealed(rec.bytes) && TFileHeader::BodyLen(rec.bytes) == kBodyLen &&
           TFileHeader::StoredBodyCrc(rec.bytes) == TFileHeader::BodyCrc(rec.bytes + TFileHeader::kSize, kBodyLen);
}

void TMfgSettings::SetLive(const TMfgSettingsFile& rec) {
    std::lock_guard<std::mutex> g(m_recordLock);
    m_live = rec;
}

bool TMfgSettings::IsValidCopy(const u8* image, s64) {
    return TFileHeader::IsSealed(image) &&
           TFileHeader::StoredBodyCrc(image) == TFileHeader::BodyCrc(image + TFileHeader::kSize, kBodyLen);
}

void TMfgSettings::TakeImage(u8* image) {
    std::lock_guard<std::mutex> g(m_recordLock);
    std::memcpy(image, m_live.bytes, kRecordSize);
}

void TMfgSettings::UpdateFile(TMfgSettingsFile* rec, FileIdT id) {
    // The id also serves as the index of the copy, so anything above FILE_ID_SRAM is stopped
    // before it reaches the copy functions.
    if (rec == nullptr || id > FILE_ID_SRAM) {
        Q_FAIL(kModule);
        return;
    }
    // The file is made anew rather than truncated.
    if (id == FILE_ID_FILE && !RemoveCopy(FILE_ID_FILE)) return;
    (void)WriteCopy(static_cast<u8>(id), rec->bytes);
}

bool TMfgSettings::ReadandVerifyPrimaryFile(TMfgSettingsFile& rec) {
    // Reading into a local leaves the caller's record untouched when the read fails.
    TMfgSettingsFile read;
    if (!ReadCopy(FILE_ID_FILE, read.bytes)) return false;
    rec = read;
    return true;
}

bool TMfgSettings::ReadandVerifySecondaryFile(TMfgSettingsFile& rec) {
    TMfgSettingsFile read;
    if (!ReadCopy(FILE_ID_SRAM, read.bytes)) return false;
    rec = read;
    return true;
}

void TMfgSettings::RestoreDefaults() {
    TMfgSettingsFile rec;
    BuildDefaults(rec);
    UpdateFile(&rec, FILE_ID_FILE);
    UpdateFile(&rec, FILE_ID_SRAM);
    SetLive(rec);
    // Taken only after SetLive has released the same mutex; locking earlier in this method would
    // deadlock there.
    std::lock_guard<std::mutex> g(m_recordLock);
    if (std::memcmp(m_live.bytes, rec.bytes, kRecordSize) != 0) Q_FAIL(kModule);
}

void TMfgSettings::FileStartup() {
    TMfgSettingsFile fromFile, fromSram;
    const bool fileOk = ReadandVerifyPrimaryFile(fromFile);
    const bool sramOk = ReadandVerifySecondaryFile(fromSram);
    // The file takes precedence. If both copies read well, the SRAM copy is left as it is and the
    // live record comes from the file, even if the two differ.
    if (fileOk) {
        if (!sramOk) UpdateFile(&fromFile, FILE_ID_SRAM);
        SetLive(fromFile);
    } else if (sramOk) {
        UpdateFile(&fromSram, FILE_ID_FILE);
        SetLive(fromSram);
    } else {
        RestoreDefaults();
    }
    // Set after the live record is in place on all three paths, so a caller that sees 1 can rely
    // on the startup choice having been made.
    m_startupDone = 1;
}

// ---- transfer file 24 ----

u32 TMfgSettings::GetFileSize(SlavePortT) { return kFileWords; }

bool TMfgSettings::OpenFileForWrite(SlavePortT link, u32 words) {
    // The link indexes m_inbound later on, and 26 words are exactly the 52 bytes of the record; a
    // partial upload cannot be opened.
    if (link >= SLAVE_PORT_COUNT || words != kFileWords) return false;
    m_gate.Open(link);
    return true;
}

bool TMfgSettings::ReadFile(SlavePortT, u32 byteOffset, u16 byteCount, u8* dst) {
    // Testing the offset first keeps the subtraction from wrapping. Offset 50 with 4 bytes is
    // refused because only 2 bytes remain.
    if (byteOffset > kRecordSize || byteCount > kRecordSize - byteOffset) {
        Q_FAIL(kModule);
        return false;
    }
    std::lock_guard<std::mutex> g(m_recordLock);
    std::memcpy(dst, m_live.bytes + byteOffset, byteCount);
    return true;
}

// Each link uploads into its own inbound record.
bool TMfgSettings::WriteFile(SlavePortT link, u32 wordOffset, u16 wordCount, u8* src) {
    const TTransferGate::StepT step = m_gate.Admit(link, wordOffset, wordCount, src);
    if (step == TTransferGate::STEP_REFUSED) return false;
    TMfgSettingsFile& inbound = m_inbound[link];
    std::memcpy(inbound.bytes + wordOffset * 2, src, static_cast<u32>(wordCount) * 2);
    if (step != TTransferGate::STEP_LAST) return true;

    // Checked once, when the last packet is in; until then the live record and both stored copies
    // are unaffected by the upload.
    if (!VerifyFile(inbound) || !KeepsOutputCalibrationValid(inbound)) return false;
    UpdateFile(&inbound, FILE_ID_FILE);
    UpdateFile(&inbound, FILE_ID_SRAM);
    TShell::Sync();
    // The live record follows the stored copies, and the change is announced last, so a listener
    // that reads the getters on the signal gets the new values.
    SetLive(inbound);
    TEvt::PublishChange(MFG_SETTINGS_CHANGED_SIG);
    return true;
}
