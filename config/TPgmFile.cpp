/*
 * Moves a program from an untrusted source, a stored file, a caller's candidate or an upload, into
 * the single static live program. Candidates and uploads are verified first; a change marked
 * destructive runs the destroy steps before the image is replaced, and a real change sets the
 * update flag and sends the change signal. Uploads are gathered per link in buffers that exist
 * from open to close. The file is written later from an image whose program id has just been
 * renewed.
 */
#include "TPgmFile.h"

#include <cstring>

#include "Crc.h"
#include "ProcessFlags.h"
#include "QAssert.h"
#include "ConfigLinks.h"
#include "UtilLinks.h"
#include "TEvt.h"
#include "TFileHeader.h"
#include "TLeBytes.h"
#include "ZpkSignals.h"

const char* const TPgmFile::kFileName = "/media/zpk/log/PgmSettings.bin";
// Built read-only, so the checked setters refuse to alter it. WritePgm does not look at that flag,
// which is how whole programs still get in.
TPgmSettings TPgmFile::m_myPgm(1);
u8 TPgmFile::m_updateFile = 0;
std::mutex TPgmFile::m_lock;

namespace {

const char kModule[] = "'TPgmFile'";
constexpr u32 kBodyLen = TPgmSettings::PGM_SIZE;
// The id stands behind these bytes and is left out of its own CRC, and out of the transfer body
// CRC as well.
constexpr u32 kIdBytes = TPgmSettings::PGM_ID_OFFSET;  // bytes the program id covers

const TSettingsFile::CopyStruct kCopies[] = {{TPgmFile::kFileName, TSettingsFile::kNoBlock}};

}  // namespace

TPgmFile::TPgmFile()
    : TSettingsFile(kModule, kCopies, 1, kBodyLen, TEventIds::EVT_PGM_SETTING_MODIFIED, m_lock, m_updateFile),
      m_gate(kFileWords, &TPgmFile::IsUploadHeader) {
    // Candidates verify against this program (only its address is taken here).
    TPgmSettings::SetLivePgm(&m_myPgm);
}

TPgmFile::~TPgmFile() {}

TPgmSettings* TPgmFile::GetPgm() { return &m_myPgm; }

void TPgmFile::CopyPgm(TPgmSettings* dst) {
    if (dst == nullptr) {
        Q_FAIL(kModule);
        return;
    }
    // Nothing is copied when dst already carries the same program id.
    dst->WritePgm(&m_myPgm, 0);
}

bool TPgmFile::SetPgm(TPgmSettings* candidate) {
    if (candidate == nullptr) {
        Q_FAIL(kModule);
        return false;
    }
    char valid = 0, destructive = 0, sensorChanged = 0;
    candidate->Verify(valid, destructive, sensorChanged);
    if (valid == 0) return false;
    // Must precede WritePgm: the destroy steps run while the old channel layout is still live.
    if (destructive != 0) Destroy();
    // Setting the identical program again returns true but neither marks the file for writing nor
    // signals a change.
    if (m_myPgm.WritePgm(candidate, 0)) SetUpdateFlag();
    return true;
}

void TPgmFile::Destroy() {
    RunDestroySteps();
    eventSinkLinkG->AddEvent(TEventIds::EVT_DESTRU_PARAM_CHG, 1);
}

void TPgmFile::SetUpdateFlag() { MarkDirty(m_lock, m_updateFile, PGM_CHANGED_SIG); }

bool TPgmFile::IsUpdatePending() { return IsSet(m_lock, m_updateFile); }

void TPgmFile::Lock() { m_lock.lock(); }

void TPgmFile::Unlock() { m_lock.unlock(); }

void TPgmFile::FileStartup() {
    // Loading into a separate program keeps the defaults in the live one intact if the read fails.
    // Its argument 0 makes it writable.
    std::unique_ptr<TPgmSettings> read(new TPgmSettings(0));
    const bool valid = ReadCopy(0, read->PgmPtr());
    if (valid) std::memcpy(m_myPgm.PgmPtr(), read->PgmPtr(), kBodyLen);
    // A first start discards even a valid file. EraseFile then restores the defaults and marks
    // them to be written.
    if (!valid || isFirstTimeG != 0) EraseFile();
}

bool TPgmFile::IsValidCopy(const u8* image, s64 storedSize) {
    // The exact size is tested first, so the CRC and the stored id are not read from a short
    // image.
    return storedSize == static_cast<s64>(kBodyLen) &&
           TLeBytes::GetU16(image + kIdBytes) == Crc(0xFFFF, image, kIdBytes);
}

bool TPgmFile::EraseFile() {
    // If the file cannot be removed, the live program stays as it was and the caller gets false.
    if (!RemoveFileCopies()) return false;
    m_myPgm.RestoreDefaults();
    SetUpdateFlag();
    return true;
}

// Direct writes to the live program leave its id stale.
void TPgmFile::TakeImage(u8* image) {
    m_myPgm.UpdatePgmID();
    std::memcpy(image, m_myPgm.PgmPtr(), kBodyLen);
}

void TPgmFile::RunBackgroundErase() { EraseFile(); }

u32 TPgmFile::GetFileSize(SlavePortT) { return kFileWords; }

bool TPgmFile::HasInbound(SlavePortT link) const {
    return link < SLAVE_PORT_COUNT && (m_inPgm[link] != nullptr || m_inHeader[link] != nullptr);
}

bool TPgmFile::OpenFileForWrite(SlavePortT link, u32 words) {
    // A second open on a busy link is refused, which protects the buffers of the transfer in
    // progress; CloseFile makes the link free again.
    if (link >= SLAVE_PORT_COUNT || HasInbound(link)) return false;
    // A refused open allocates nothing: the transfer layer never closes it.
    if (words != kFileWords) return false;
    m_inPgm[link].reset(new TPgmSettings(0));
    m_inHeader[link].reset(new u8[TFileHeader::kSize]());
    m_gate.Open(link);
    return true;
}

void TPgmFile::CloseFile(SlavePortT link, char) {
    if (link >= SLAVE_PORT_COUNT) return;
    m_inPgm[link].reset();
    m_inHeader[link].reset();
}

void TPgmFile::BuildHeader(u8* hdr) {
    TFileHeader::Build(hdr, FILE_PGM, TPgmSettings::GetBodyVer(), kBodyLen,
                       TFileHeader::BodyCrc(m_myPgm.PgmPtr(), kIdBytes));
}

bool TPgmFile::ReadFile(SlavePortT, u32 byteOffset, u16 byteCount, u8* dst) {
    if (dst == nullptr || byteOffset > kFileBytes || byteCount > kFileBytes - byteOffset) {
        Q_FAIL(kModule);
        return false;
    }
    u8 hdr[TFileHeader::kSize];
    // Rebuilt for every read, so the CRC in the header describes the program as it is now, not as
    // it was when an earlier packet was read.
    BuildHeader(hdr);
    const u8* image = m_myPgm.PgmPtr();
    for (u32 i = 0; i < byteCount; ++i) {
        const u32 at = byteOffset + i;
        dst[i] = at < TFileHeader::kSize ? hdr[at] : image[at - TFileHeader::kSize];
    }
    return true;
}

bool TPgmFile::CheckTransferFile(const u8* file, u32 bytes) {
    if (file == nullptr || bytes != kFileBytes) return false;
    if (!IsUploadHeader(file)) return false;
    TPgmSettings in(0);
    std::memcpy(in.PgmPtr(), file + TFileHeader::kSize, kBodyLen);
    // The last two bytes hold the program id and are not covered by the CRC.
    if (TFileHeader::StoredBodyCrc(file) != TFileHeader::BodyCrc(in.PgmPtr(), kBodyLen - 2)) return false;
    char valid = 0, destructive = 0, sensorChanged = 0;
    in.Verify(valid, destructive, sensorChanged);
    return valid != 0;
}

bool TPgmFile::IsUploadHeader(const u8* hdr) {
    return TFileHeader::IsFor(hdr, FILE_PGM) && TFileHeader::BodyVer(hdr) == TPgmSettings::GetBodyVer() &&
           TFileHeader::BodyLen(hdr) == kBodyLen;
}

// Bytes land at their offsets; the header is judged before it is kept, so
// the last packet's check always runs over a header that names this
// program's length.
bool TPgmFile::WriteFile(SlavePortT link, u32 wordOffset, u16 wordCount, u8* src) {
    if (link >= SLAVE_PORT_COUNT || m_inPgm[link] == nullptr || m_inHeader[link] == nullptr) return false;
    const TTransferGate::StepT step = m_gate.Admit(link, wordOffset, wordCount, src);
    if (step == TTransferGate::STEP_REFUSED) return false;
    TPgmSettings& in = *m_inPgm[link];
    u8* hdr = m_inHeader[link].get();
    const u32 at = wordOffset * 2;
    const u32 length = static_cast<u32>(wordCount) * 2;
    if (at == 0) {
        std::memcpy(hdr, src, TFileHeader::kSize);
        std::memcpy(in.PgmPtr(), src + TFileHeader::kSize, length - TFileHeader::kSize);
    } else {
        // A later packet may not reach into the header.
        if (at < TFileHeader::kSize) return false;
        // Image offsets lag file offsets by the 14 header bytes: word offset 123 is file byte 246
        // and lands at image byte 232.
        std::memcpy(in.PgmPtr() + at - TFileHeader::kSize, src, length);
    }
    if (step != TTransferGate::STEP_LAST) return true;

    if (TFileHeader::StoredBodyCrc(hdr) != TFileHeader::BodyCrc(in.PgmPtr(), kIdBytes)) return false;
    char valid = 0, destructive = 0, sensorChanged = 0;
    in.Verify(valid, destructive, sensorChanged);
    if (valid == 0) return false;
    if (destructive != 0) Destroy();
    // The sensor signal depends on the write as well as on Verify, so an upload with the id of the
    // live program announces nothing.
    if (m_myPgm.WritePgm(&in, 0)) {
        SetUpdateFlag();
        if (sensorChanged != 0) TEvt::PublishChange(SENSOR_CONFIG_CHANGED_SIG);
    }
    return true;
}
