#include "TAppCode.h"

#include <cstring>

#include "TDiskManger.h"
#include "TEvt.h"
#include "TLeBytes.h"
#include "TNvDriver.h"
#include "TShell.h"
#include "ZpkSignals.h"

const char* const TAppCode::m_fileName = "/mnt/ram/QM4820_0_134_P01_AC_VX_XX.bin";
const char* const TAppCode::m_fileOrig = "/media/zpk/update/QM4820_0_134_P01_AC_VX_XX.bin";
TAppCode::FileStateStruct TAppCode::m_appCodeFileState = {0, 0, APP_IDLE};

namespace {
constexpr u32 kMfgIdAt = 2;
constexpr u32 kInstIdAt = 4;
const u8 kUpdateWaiting[1] = {'1'};
}  // namespace

TAppCode::TAppCode()
    : m_header{}, m_copyBuffer{}, m_pendingCopy(0), m_wordsReceived(0), m_lastOffset(0), m_lastCount(0) {}

TAppCode::~TAppCode() {}

TAppCode::FileStateStruct TAppCode::State() { return m_appCodeFileState; }

void TAppCode::FileStartup() {
    std::lock_guard<std::mutex> g(m_lock);
    (void)m_ramFile.Close();
    m_appCodeFileState = FileStateStruct{0, 0, APP_IDLE};
    m_pendingCopy = 0;
}

bool TAppCode::OpenFileForWrite(SlavePortT, u32 words) {
    std::lock_guard<std::mutex> g(m_lock);
    // A complete image waiting for its copy keeps the receiver until the restart.
    if (m_appCodeFileState.state != APP_IDLE) return false;
    // The expected length is counted in bytes.
    if (words > kMaxWords) return false;
    if (!m_ramFile.Open(m_fileName, "wb")) return false;
    m_ramFile.Rewind();
    m_appCodeFileState = FileStateStruct{0, 2 * words, APP_OPENED};
    m_wordsReceived = 0;
    m_lastOffset = 0;
    m_lastCount = 0;
    return true;
}

// Writes the chunk at its word offset and flushes it.
bool TAppCode::Store(u32 wordOffset, u16 wordCount, const u8* src) {
    return m_ramFile.Seek(static_cast<long long>(wordOffset) * 2, SEEK_SET) &&
           m_ramFile.Write(src, 1, 2u * wordCount) && m_ramFile.Flush();
}

// Chunks must come in order: the first carries the 30-byte header copy,
// each later one starts at the words received so far, and the last
// accepted chunk may come again (same offset and count) and replaces itself.
bool TAppCode::WriteFile(SlavePortT, u32 wordOffset, u16 wordCount, u8* src) {
    std::lock_guard<std::mutex> g(m_lock);
    const u32 state = m_appCodeFileState.state;
    if ((state != APP_OPENED && state != APP_RECEIVING) || src == nullptr || wordCount == 0) return false;
    const bool retry = state == APP_RECEIVING && wordOffset == m_lastOffset && wordCount == m_lastCount;
    const bool next = wordOffset == m_wordsReceived;
    if (!retry && !next) return false;
    if (wordOffset == 0) {
        if (2u * wordCount < kHeaderCopySize) return false;
        if (TLeBytes::GetU16(src + kMfgIdAt) != kMfgId || TLeBytes::GetU16(src + kInstIdAt) != kInstId) return false;
        std::memcpy(m_header, src, kHeaderCopySize);
    }
    if (!Store(wordOffset, wordCount, src)) return false;
    m_lastOffset = wordOffset;
    m_lastCount = wordCount;
    m_wordsReceived = wordOffset + wordCount;
    m_appCodeFileState.state = APP_RECEIVING;
    return true;
}

void TAppCode::CloseFile(SlavePortT, char) {
    std::lock_guard<std::mutex> g(m_lock);
    const u32 state = m_appCodeFileState.state;
    if (state != APP_OPENED && state != APP_RECEIVING) return;
    bool ok = m_ramFile.Seek(0, SEEK_END);
    const s64 end = ok ? m_ramFile.Tell() : -1;
    (void)m_ramFile.Flush();
    TShell::Sync();
    (void)m_ramFile.Close();
    TShell::Sync();
    // Only an upload whose first write passed the header check is an image.
    ok = ok && state == APP_RECEIVING && end >= 0 && static_cast<u64>(end) == m_appCodeFileState.expected;
    m_appCodeFileState.received = end >= 0 ? static_cast<u32>(end) : 0;
    if (!ok) {
        m_appCodeFileState.state = APP_IDLE;
        return;
    }
    // The flag and state 3 go last: the idle thread acts only on both.
    m_pendingCopy = 1;
    m_appCodeFileState.state = APP_COMPLETE;
    TEvt::Publish(FILESYS_UPDATE_SIG);
}

// A failed copy sets no marks and leaves no partial file: the receiver goes
// back to idle for a new transfer (the master chose the size).
void TAppCode::Discard() {
    (void)m_ramFile.Close();
    (void)m_updateFile.Close();
    (void)FileHandler::Remove(m_fileOrig);
    m_pendingCopy = 0;
    m_appCodeFileState.state = APP_IDLE;
}

bool TAppCode::Install() {
    const u32 length = m_appCodeFileState.expected;
    const u32 remainder = length % kCopyBlockSize;
    if (!m_updateFile.Open(m_fileOrig, "wb") || !m_ramFile.Open(m_fileName, "rb")) return false;
    for (u32 done = 0; done < length - remainder; done += kCopyBlockSize) {
        if (!m_ramFile.Read(m_copyBuffer, 1, kCopyBlockSize) || !m_updateFile.Write(m_copyBuffer, 1, kCopyBlockSize) ||
            !m_updateFile.Flush()) {
            return false;
        }
    }
    if (remainder != 0 && (!m_ramFile.Read(m_copyBuffer, 1, remainder) ||
                           !m_updateFile.Write(m_copyBuffer, 1, remainder) || !m_updateFile.Flush())) {
        return false;
    }
    const bool closed = m_updateFile.Close();
    (void)m_ramFile.Close();
    return closed;
}

bool TAppCode::CheckFile() {
    std::lock_guard<std::mutex> g(m_lock);
    if (m_pendingCopy == 0 || m_appCodeFileState.state != APP_COMPLETE) return true;
    if (!Install()) {
        Discard();
        return true;
    }
    if (!nvG.SetMemoryKey(TNvDriver::NV_APP_UPDATE_FLAG, kUpdateWaiting, sizeof kUpdateWaiting)) return false;
    TShell::Sync();
    m_pendingCopy = 0;
    diskG.SetUpdateEnvFlag(1);
    TEvt::Publish(REBOOT_SIG, kRebootPayload);
    return true;
}
