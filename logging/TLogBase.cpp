#include "TLogBase.h"

#include <cstdio>
#include <cstring>

#include <unistd.h>

#include "Crc.h"
#include "FileHandler.h"
#include "LoggingLinks.h"
#include "ProcessFlags.h"
#include "QAssert.h"
#include "TEvt.h"
#include "TFileHeader.h"
#include "TLanguageManager.h"
#include "TLeBytes.h"
#include "TShell.h"
#include "TTimeDate.h"
#include "ZpkSignals.h"

namespace {

constexpr u32 kPieceAlign = 512;
constexpr u32 kRepairPiece = 2048;

}  // namespace


void TLogBase::InfoT::Clear() {
    time = 0;
    ringStart = 0;
    for (u32 p = 0; p < kPorts; ++p) delivered[p] = undelivered[p] = held[p] = 0;
    repairState = 0;
    erasePending = 0;
    extEventMode = 0;
}

void TLogBase::InfoT::Encode(u8* out) const {
    std::memset(out, 0, kInfoSize);
    TLeBytes::PutU32(out + 0, time);
    TLeBytes::PutU32(out + 4, ringStart);
    for (u32 p = 0; p < kPorts; ++p) {
        TLeBytes::PutU32(out + 8 + 12 * p, delivered[p]);
        TLeBytes::PutU32(out + 12 + 12 * p, undelivered[p]);
        TLeBytes::PutU32(out + 16 + 12 * p, held[p]);
    }
    TLeBytes::PutU16(out + 44, repairState);
    out[46] = erasePending;
    out[47] = extEventMode;
    TLeBytes::PutU16(out + 62, Crc(0xFFFF, out, 62));
}

void TLogBase::InfoT::Decode(const u8* in) {
    time = TLeBytes::GetU32(in + 0);
    ringStart = TLeBytes::GetU32(in + 4);
    for (u32 p = 0; p < kPorts; ++p) {
        delivered[p] = TLeBytes::GetU32(in + 8 + 12 * p);
        undelivered[p] = TLeBytes::GetU32(in + 12 + 12 * p);
        held[p] = TLeBytes::GetU32(in + 16 + 12 * p);
    }
    repairState = TLeBytes::GetU16(in + 44);
    erasePending = in[46];
    extEventMode = in[47];
}

bool TLogBase::InfoT::IsValid(const u8* in) {
    u32 first = TLeBytes::GetU32(in);
    return first != 0 && first != 0xFFFFFFFF && Crc(0xFFFF, in, 62) == TLeBytes::GetU16(in + 62);
}

TLogBase::TLogBase(const ParamsT& params, TSramDriver& sram)
    : m_p(params),
      m_sram(sram),
      m_path(std::string(kLogDir) + params.fileName),
      m_slot(0),
      m_stageStart(params.hasStage ? sram.GetBlkStartAddr(params.stageBlk) : 0),
      m_stageEnd(params.hasStage ? m_stageStart + sram.GetBlkLength(params.stageBlk) : 0),
      m_stageAddr(m_stageStart),
      m_infoStart(sram.GetBlkStartAddr(params.infoBlk)),
      m_lastMove(0),
      m_nameTblSize(0),
      m_damaged(0),
      m_ringEpoch(0),
      m_started(false) {
    m_info.Clear();
    for (PortT& port : m_port) {
        port.type = 0;
        port.open = false;
        std::memset(port.header, 0, sizeof(port.header));
        port.headerPart = 0;
        port.total = 0;
        port.txStart = 0;
        port.txLength = 0;
        port.hasBuffer = false;
        port.revoked = false;
        port.prep.valid = false;
        port.prep.epoch = 0;
        port.prep.start = 0;
        port.prep.walked = 0;
        port.prep.carried = 0;
    }
    // Error checking: a thread that already holds the lock gets a refusal
    // (an assertion) instead of a deadlock.
    pthread_mutexattr_t attr;
    pthread_mutexattr_init(&attr);
    pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_ERRORCHECK);
    pthread_mutex_init(&m_lock, &attr);
    pthread_mutexattr_destroy(&attr);
}

TLogBase::~TLogBase() { pthread_mutex_destroy(&m_lock); }

bool TLogBase::Lock() {
    if (pthread_mutex_lock(&m_lock) != 0) return Q_FAIL(m_p.module);
    return true;
}

void TLogBase::Unlock() {
    if (pthread_mutex_unlock(&m_lock) != 0) Q_FAIL(m_p.module);
}

TLogBase::InfoT TLogBase::Info() {
    InfoT copy;
    if (!Lock()) {
        copy.Clear();
        return copy;
    }
    copy = m_info;
    Unlock();
    return copy;
}

bool TLogBase::SramRead(u32 address, u8* data, u32 count) {
    if (!m_sram.Read(address, data, count)) return Q_FAIL(m_p.module);
    return true;
}

bool TLogBase::SramWrite(u32 address, const u8* data, u32 count) {
    if (!m_sram.Write(address, data, count)) return Q_FAIL(m_p.module);
    return true;
}

// ---- file primitives -------------------------------------------------------

// Each primitive opens its own handler on the file, so that a transfer
// reading on a link thread never shares a stream with a writer.
bool TLogBase::WriteLog(u32 position, u32 count, const u8* data) {
    if (count == 0 || data == nullptr) return Q_FAIL(m_p.module);
    FileHandler f;
    if (!f.Open(m_path, "rb+")) return false;
    u32 pos = position % m_p.ringSize;
    bool ok = f.Seek(pos, SEEK_SET);
    while (ok && count > 0) {
        // Pieces end at the next 512-byte boundary (and at the ring end).
        u32 piece = kPieceAlign - pos % kPieceAlign;
        if (piece > count) piece = count;
        if (piece > m_p.ringSize - pos) piece = m_p.ringSize - pos;
        ok = f.Write(data, 1, piece);
        data += piece;
        count -= piece;
        pos += piece;
        if (ok && pos >= m_p.ringSize) {
            pos = 0;
            ok = f.Seek(0, SEEK_SET);
        }
    }
    ok = f.Close() && ok;
    TShell::Sync();
    return ok;
}

bool TLogBase::ReadLog(u32 position, u32 count, u8* data) {
    if (count == 0 || u64(position) + count > m_p.ringSize) return false;
    FileHandler f;
    if (!f.Open(m_path, "rb")) return false;
    bool ok = f.Seek(position, SEEK_SET) && f.Read(data, 1, count);
    f.Close();
    return ok;
}

bool TLogBase::ReadRing(u32 position, u32 count, u8* data) {
    if (count == 0) return true;
    position %= m_p.ringSize;
    u32 first = m_p.ringSize - position;
    if (first >= count) return ReadLog(position, count, data);
    return ReadLog(position, first, data) && ReadLog(0, count - first, data + first);
}

bool TLogBase::EraseBlock(u32 position) {
    ++m_ringEpoch;
    std::vector<u8> ff(kBlockSize, 0xFF);
    FileHandler f;
    if (!f.Open(m_path, "rb+")) return false;
    bool ok = f.Seek(position % m_p.ringSize, SEEK_SET) && f.Write(ff.data(), 1, kBlockSize);
    ok = f.Close() && ok;
    TShell::Sync();
    return ok;
}

// ---- bookkeeping -----------------------------------------------------------

u32 TLogBase::WritePosition() const { return (m_info.ringStart + m_info.Used(0)) % m_p.ringSize; }

bool TLogBase::AnyPortOpen() const {
    for (const PortT& port : m_port) {
        if (port.open) return true;
    }
    return false;
}

bool TLogBase::SaveInfo() {
    u8 rec[kInfoSize];
    m_info.time = TTimeDate::GetSecondsSince2K();
    // 0 and 0xFFFFFFFF mark superseded and unwritten slots: a clock at
    // either value must not make the record look invalid.
    if (m_info.time == 0 || m_info.time == 0xFFFFFFFF) m_info.time = 1;
    m_info.Encode(rec);
    u32 next = (m_slot + 1) % kInfoSlots;
    if (!SramWrite(m_infoStart + next * kInfoSize, rec, kInfoSize)) return false;
    const u8 zero[4] = {0, 0, 0, 0};
    if (!SramWrite(m_infoStart + m_slot * kInfoSize, zero, 4)) return false;
    m_slot = next;
    return true;
}

bool TLogBase::TakeNewestSlot(std::vector<u8>& block) {
    bool valid[kInfoSlots];
    u32 count = 0;
    for (u32 s = 0; s < kInfoSlots; ++s) {
        valid[s] = InfoT::IsValid(&block[s * kInfoSize]);
        if (valid[s]) ++count;
    }
    if (count == 0) return false;
    // A save writes the next slot before it supersedes the current one, so
    // two valid slots side by side mean a save was cut short: the later one
    // in slot order (after slot 63 comes slot 0) is the newer record.
    s32 chosen = -1;
    for (u32 s = 0; s < kInfoSlots; ++s) {
        if (!valid[s] || valid[(s + 1) % kInfoSlots]) continue;
        if (chosen < 0 || TLeBytes::GetU32(&block[s * kInfoSize]) > TLeBytes::GetU32(&block[u32(chosen) * kInfoSize])) {
            chosen = s32(s);
        }
    }
    if (chosen < 0) chosen = 0;  // every slot valid: no order to go by
    m_slot = u32(chosen);
    m_info.Decode(&block[m_slot * kInfoSize]);
    // Supersede the others, so that the next start-up finds one record only.
    const u8 zero[4] = {0, 0, 0, 0};
    for (u32 s = 0; s < kInfoSlots; ++s) {
        if (valid[s] && s != m_slot && !SramWrite(m_infoStart + s * kInfoSize, zero, 4)) return false;
    }
    return true;
}

bool TLogBase::Cleanup() {
    u32 end = WritePosition();
    u32 block = end - end % kBlockSize;
    u32 offset = end % kBlockSize;
    u32 spare = (block + kBlockSize) % m_p.ringSize;
    if (m_info.repairState == 0) {
        if (!EraseBlock(spare)) return Q_FAIL(m_p.module);
        std::vector<u8> piece(kRepairPiece);
        bool dirty = false;
        for (u32 pos = offset; pos < kBlockSize && !dirty;) {
            u32 n = kRepairPiece - pos % kRepairPiece;
            if (n > kBlockSize - pos) n = kBlockSize - pos;
            if (!ReadLog(block + pos, n, piece.data())) return Q_FAIL(m_p.module);
            for (u32 i = 0; i < n; ++i) {
                if (piece[i] != 0xFF) dirty = true;
            }
            pos += n;
        }
        if (!dirty) return true;
        if (offset > 0) {
            std::vector<u8> head(offset);
            if (!ReadLog(block, offset, head.data()) || !WriteLog(spare, offset, head.data())) return Q_FAIL(m_p.module);
        }
        m_info.repairState = 1;
        if (!SaveInfo()) return false;
    }
    // The spare block holds the valid head of the write block.
    if (!EraseBlock(block)) return Q_FAIL(m_p.module);
    if (offset > 0) {
        std::vector<u8> head(offset);
        if (!ReadLog(spare, offset, head.data()) || !WriteLog(block, offset, head.data())) return Q_FAIL(m_p.module);
    }
    m_info.repairState = 0;
    if (!SaveInfo()) return false;
    if (!EraseBlock(spare)) return Q_FAIL(m_p.module);
    return true;
}

// ---- stage -----------------------------------------------------------------

bool TLogBase::StagedRecordValid(const u8* rec) const {
    u32 n = m_p.recordSize;
    return rec[0] == 0xAA && rec[1] == 0xAA && Crc(0xFFFF, rec, n - 2) == TLeBytes::GetU16(rec + n - 2);
}

bool TLogBase::RecordPossible(const u8* rec) const { return StagedRecordValid(rec); }

u32 TLogBase::RecordAt(const u8* p, u32 visible, bool& whole) const {
    const u32 size = m_p.recordSize;
    // A log that tells no record shape has its bytes carried as they are.
    if (size < 2) {
        whole = true;
        return visible;
    }
    whole = visible >= size && RecordPossible(p);
    return visible < size ? visible : size;
}

u32 TLogBase::NextMarker(const u8* p, u32 visible) {
    for (u32 at = 2; at + 1 < visible; at += 2) {
        if (p[at] == 0xAA && p[at + 1] == 0xAA) return at;
    }
    return visible;
}

bool TLogBase::WalkKept(u32 start, u32 total, u32 pieceSize, const KeptFnT& fn) {
    // A window of the ring, read again from the current record whenever
    // less than a look ahead of it is left.
    std::vector<u8> win;
    u32 winAt = 0;
    for (u32 off = 0; off < total;) {
        const u32 left = total - off;
        const u32 visible = left < kWalkLook ? left : kWalkLook;
        if (off + visible > winAt + u32(win.size())) {
            u32 n = pieceSize > visible ? pieceSize : visible;
            if (n > left) n = left;
            win.resize(n);
            if (!ReadRing(start + off, n, win.data())) return Q_FAIL(m_p.module);
            winAt = off;
        }
        bool whole = false;
        const u8* rec = &win[off - winAt];
        u32 length = RecordAt(rec, visible, whole);
        if (length == 0 || length > visible) {
            length = visible;
            whole = false;
        }
        if (!fn(off, rec, length, whole)) break;
        off += length;
    }
    return true;
}

void TLogBase::CountKeptRecords() {
    m_damaged = 0;
    constexpr u32 kPieceRecords = 256;
    WalkKept(m_info.ringStart, m_info.delivered[0] + m_info.undelivered[0], m_p.recordSize * kPieceRecords,
             [this](u32, const u8* rec, u32, bool whole) {
                 if (whole) {
                     CountRecord(rec);
                 } else {
                     ++m_damaged;
                 }
                 return true;
             });
}

void TLogBase::CountRecord(const u8*) {}
void TLogBase::ClearCounts() {}
void TLogBase::Recount() {}
void TLogBase::RecordEraseEvent() {}
u32 TLogBase::NameTableSize() { return 0; }
bool TLogBase::BuildNameTable(u8*, u32) { return false; }

u32 TLogBase::ValidStagedBytes(const u8* stage) {
    u32 length = m_stageEnd - m_stageStart;
    u32 size = 0;
    while (size + m_p.recordSize <= length && StagedRecordValid(stage + size)) size += m_p.recordSize;
    return size;
}

bool TLogBase::ClearStage() {
    m_stageAddr = m_stageStart;
    if (!m_sram.EraseAllocatedBlock(m_p.stageBlk, 0xFF)) return Q_FAIL(m_p.module);
    return true;
}

bool TLogBase::AppendRecordLocked(const u8* rec) {
    if (m_stageAddr + m_p.recordSize <= m_stageEnd) {
        if (!SramWrite(m_stageAddr, rec, m_p.recordSize)) return false;
        m_stageAddr += m_p.recordSize;
    }
    // A full stage goes to the file at once; while an erase is pending it
    // cannot, and further records are dropped.
    if (m_stageAddr + m_p.recordSize > m_stageEnd) return StoreToFlashLocked();
    return true;
}

bool TLogBase::StoreToFlashLocked() {
    if (!m_p.hasStage || m_info.erasePending) return true;
    u32 length = m_stageEnd - m_stageStart;
    std::vector<u8> stage(length);
    if (!SramRead(m_stageStart, stage.data(), length)) return false;
    u32 size = ValidStagedBytes(stage.data());
    if (size > 0) {
        if (m_p.keptLimit != 0 && !AnyPortOpen() && size + m_info.Used(0) > m_p.keptLimit) {
            // Drop the oldest 4 KB block.
            if (!EraseBlock(m_info.ringStart)) return Q_FAIL(m_p.module);
            ForgetOldest(kBlockSize);
            m_info.ringStart = (m_info.ringStart - m_info.ringStart % kBlockSize + kBlockSize) % m_p.ringSize;
            Recount();
        }
        if (!WriteLog(WritePosition(), size, stage.data())) return Q_FAIL(m_p.module);
        // Counted after any recount, so the counters include these records.
        for (u32 pos = 0; pos < size; pos += m_p.recordSize) CountRecord(&stage[pos]);
    }
    AddToPorts(size);
    if (!SaveInfo() || !ClearStage()) return false;
    m_lastMove = TTimeDate::GetSecondsSince2K();
    return true;
}

void TLogBase::ForgetOldest(u32 bytes) {
    // A port's data run delivered, undelivered, held from the ring start:
    // the oldest bytes come off in that order. The held part only gives way
    // when a port that had the log open has less than that delivered and
    // undelivered, which would otherwise wrap its count.
    for (u32 p = 0; p < kPorts; ++p) {
        u32 left = bytes;
        u32* parts[3] = {&m_info.delivered[p], &m_info.undelivered[p], &m_info.held[p]};
        for (u32* part : parts) {
            u32 n = *part < left ? *part : left;
            *part -= n;
            left -= n;
        }
    }
}

void TLogBase::AddToPorts(u32 size) {
    for (u32 p = 0; p < kPorts; ++p) {
        if (m_port[p].open) {
            m_info.held[p] += size;
        } else {
            m_info.undelivered[p] += size + m_info.held[p];
            m_info.held[p] = 0;
        }
    }
}

bool TLogBase::RecordHeaderValid(const u8* header) const {
    u32 n = m_p.spaceHeaderSize;
    return header[0] == 0xAA && header[1] == 0xAA && Crc(0xFFFF, header, n - 2) == TLeBytes::GetU16(header + n - 2);
}

void TLogBase::RecordSpaceError() {}

bool TLogBase::RingFull(u32 size) const {
    // Two blocks stay free: the reclaim erases from the start of the ring
    // start's block, and the start-up repair uses the block after the write
    // position as its spare; neither may hold the newest records.
    return u64(size) + m_info.Used(0) + 2 * kBlockSize > m_p.ringSize;
}

bool TLogBase::MakeRoomFor(u32 size) {
    if (!KeepSpaceFor(size)) return false;
    if (!RingFull(size)) return true;
    RevokeTransfers();
    RecordSpaceError();
    // Each pass reclaims at least a block, or erases the log.
    while (RingFull(size) && !m_info.erasePending) {
        if (!ManageLogSpace(size)) return false;
    }
    return true;
}

void TLogBase::RevokeTransfers() {
    // The ports' buffers stay until their links close: a read may be using
    // one on a link thread.
    for (PortT& pt : m_port) {
        if (!pt.open) continue;
        pt.open = false;
        pt.revoked = true;
    }
}

bool TLogBase::KeepSpaceFor(u32 size) {
    if (AnyPortOpen() || size + m_info.Used(0) <= m_p.spaceThreshold) return true;
    return ManageLogSpace(size);
}

bool TLogBase::ManageLogSpace(u32 size) {
    if (m_info.erasePending) return true;
    if (size > kBlockSize || m_p.spaceHeaderSize == 0) return Q_FAIL(m_p.module);
    const u32 ring = m_p.ringSize;
    u32 old = m_info.ringStart;
    u32 base = (old - old % kBlockSize + 2 * kBlockSize) % ring;
    // The first valid record header in the 8 KB after the two oldest blocks
    // becomes the ring start.
    constexpr u32 kWindow = 2048;
    std::vector<u8> window(kWindow);
    std::vector<u8> header(m_p.spaceHeaderSize);
    bool found = false;
    u32 start = 0;
    for (u32 w = 0; w < 4 && !found; ++w) {
        u32 at = (base + w * kWindow) % ring;
        if (!ReadRing(at, kWindow, window.data())) return Q_FAIL(m_p.module);
        for (u32 off = 0; off < kWindow && !found; off += 2) {
            if (window[off] != 0xAA || window[off + 1] != 0xAA) continue;
            u32 pos = (at + off) % ring;
            if (!ReadRing(pos, m_p.spaceHeaderSize, header.data())) return Q_FAIL(m_p.module);
            if (RecordHeaderValid(header.data())) {
                found = true;
                start = pos;
            }
        }
    }
    if (!found) {
        RecordSpaceError();
        return EraseLocked();
    }
    u32 freed = (start + ring - old) % ring;
    u32 first = old - old % kBlockSize;
    if (!EraseBlock(first) || !EraseBlock((first + kBlockSize) % ring)) return Q_FAIL(m_p.module);
    ForgetOldest(freed);
    m_info.ringStart = start;
    if (!SaveInfo()) return false;
    Recount();
    return true;
}

bool TLogBase::StoreToFlash() {
    if (!Lock()) return false;
    bool ok = StoreToFlashLocked();
    Unlock();
    return ok;
}

bool TLogBase::StageAlreadyInFile(const u8* stage, u32 size) {
    // A save cut short after its first write leaves the newer info record
    // valid while the stage still holds what that save moved: the staged
    // bytes then stand right before the write position.
    if (size == 0 || size > m_info.Used(0)) return false;
    std::vector<u8> tail(size);
    u32 from = (WritePosition() + m_p.ringSize - size) % m_p.ringSize;
    if (!ReadRing(from, size, tail.data())) return false;
    return std::memcmp(tail.data(), stage, size) == 0;
}

// ---- start-up, erase, upkeep -----------------------------------------------

bool TLogBase::InfoInRing() const {
    if (m_info.ringStart >= m_p.ringSize) return false;
    for (u32 p = 0; p < kPorts; ++p) {
        if (u64(m_info.delivered[p]) + m_info.undelivered[p] + m_info.held[p] > m_p.ringSize) return false;
    }
    return true;
}

bool TLogBase::RepairRingSize() {
    ++m_ringEpoch;
    FileHandler f;
    if (!f.Open(m_path, "rb+")) return false;
    const s64 size = f.Seek(0, SEEK_END) ? f.Tell() : -1;
    bool ok = size >= 0;
    if (ok && size > s64(m_p.ringSize)) {
        ok = f.Flush() && ftruncate(f.GetFileDescriptor(), off_t(m_p.ringSize)) == 0;
    } else if (ok && size < s64(m_p.ringSize)) {
        std::vector<u8> ff(m_p.ringSize - u32(size), 0xFF);
        ok = f.Write(ff.data(), 1, u32(ff.size()));
    }
    ok = f.Close() && ok;
    if (size != s64(m_p.ringSize)) TShell::Sync();
    return ok;
}

bool TLogBase::StartupLocked() {
    std::vector<u8> block(kBlockSize);
    if (!SramRead(m_infoStart, block.data(), kBlockSize)) return false;
    // A raw image written by a PC may carry any info record: one that points
    // beyond the ring is as corrupt as a missing one.
    bool found = TakeNewestSlot(block) && InfoInRing();
    FileHandler file;
    bool exists = file.Exists(m_path);
    if (!found || m_info.erasePending || isFirstTimeG) {
        if (!EraseLocked()) return Q_FAIL(m_p.module);
    } else if (!exists) {
        // The file went, the SRAM did not: the staged records still go to
        // the recreated ring.
        if (!EraseRingLocked(true)) return Q_FAIL(m_p.module);
    } else if (!RepairRingSize()) {
        return Q_FAIL(m_p.module);
    }
    u8 next[4];
    if (!SramRead(m_infoStart + ((m_slot + 1) % kInfoSlots) * kInfoSize, next, 4)) return false;
    if (TLeBytes::GetU32(next) != 0xFFFFFFFF) {
        if (!SaveInfo() || !SaveInfo()) return false;
    }
    if (!Cleanup()) return false;
    if (m_p.hasStage) {
        u32 length = m_stageEnd - m_stageStart;
        std::vector<u8> stage(length);
        if (!SramRead(m_stageStart, stage.data(), length)) return false;
        if (StageAlreadyInFile(stage.data(), ValidStagedBytes(stage.data()))) {
            if (!ClearStage()) return false;
        }
        if (!StoreToFlashLocked()) return false;
    }
    Recount();
    return true;
}

void TLogBase::FileStartup() {
    if (!Lock()) return;
    ++m_ringEpoch;
    if (StartupLocked()) m_started = true;
    Unlock();
}

bool TLogBase::EraseLocked() { return EraseRingLocked(false); }

bool TLogBase::EraseRingLocked(bool keepStage) {
    ++m_ringEpoch;
    // The whole ring back to 0xFF in one buffer; a file of another size
    // takes the ring's size.
    {
        FileHandler f;
        bool ok = f.Open(m_path, "wb");
        if (!ok) return Q_FAIL(m_p.module);
        std::vector<u8> ff(m_p.ringSize, 0xFF);
        ok = f.Write(ff.data(), 1, m_p.ringSize);
        ok = f.Close() && ok;
        TShell::Sync();
        if (!ok) return Q_FAIL(m_p.module);
    }
    m_slot = 0;
    if (!m_sram.EraseAllocatedBlock(m_p.infoBlk, 0xFF)) return Q_FAIL(m_p.module);
    m_info.Clear();
    if (!SaveInfo()) return false;
    if (m_p.hasStage) {
        if (!keepStage) {
            if (!ClearStage()) return false;
        } else {
            // Records logged from here go after the kept ones.
            std::vector<u8> stage(m_stageEnd - m_stageStart);
            if (!SramRead(m_stageStart, stage.data(), u32(stage.size()))) return false;
            m_stageAddr = m_stageStart + ValidStagedBytes(stage.data());
        }
    }
    ClearCounts();
    m_damaged = 0;
    RecordEraseEvent();
    return true;
}

bool TLogBase::EraseFile() {
    if (!Lock()) return false;
    bool ok = EraseLocked();
    Unlock();
    return ok;
}

void TLogBase::EraseFileInBackground() {
    if (!Lock()) return;
    m_info.erasePending = 1;
    SaveInfo();
    Unlock();
    TEvt::Publish(FILESYS_UPDATE_SIG);
}

bool TLogBase::EraseFileInBackgroundStatus() { return m_info.erasePending != 0; }

bool TLogBase::CheckFile() {
    if (!Lock()) return false;
    bool ok = true;
    if (m_info.erasePending) {
        ok = EraseLocked();
    } else if (m_p.hasStage) {
        u32 now = TTimeDate::GetSecondsSince2K();
        if (m_lastMove > now || now - m_lastMove >= kDayMoveSecs) ok = StoreToFlashLocked();
    }
    Unlock();
    return ok;
}

// ---- name table --------------------------------------------------------------

bool TLogBase::CreateStringTable(char force) {
    if (!m_p.hasNames) return false;
    // Under the lock: an open copies the table.
    if (!Lock()) return false;
    bool ok = CreateStringTableLocked(force);
    Unlock();
    return ok;
}

bool TLogBase::CreateStringTableLocked(char force) {
    u32 size = NameTableSize();
    u32 blockLen = m_sram.GetBlkLength(m_p.nameBlk);
    if (size == 0 || size + 2 > blockLen) return Q_FAIL(m_p.module);
    u32 start = m_sram.GetBlkStartAddr(m_p.nameBlk);
    std::vector<u8> table(size + 2);
    if (!SramRead(start, table.data(), size + 2)) return false;
    if (force || Crc(0xFFFF, table.data(), size) != TLeBytes::GetU16(&table[size])) {
        if (!BuildNameTable(table.data(), size)) return false;
        TLeBytes::PutU16(&table[size], Crc(0xFFFF, table.data(), size));
        if (!m_sram.EraseAllocatedBlock(m_p.nameBlk, 0xFF)) return Q_FAIL(m_p.module);
        if (!SramWrite(start, table.data(), size + 2)) return false;
    }
    m_nameTblSize = size;
    return true;
}

u32 TLogBase::TextTableSize(const u16* textIds, u32 count) {
    const u8 lang = lngMgrG.LanguageID();
    u32 size = 0;
    for (u32 i = 0; i < count; ++i) {
        size += u32(lngMgrG.GetUTF8String(static_cast<ELngMess>(textIds[i]), lang).size()) + 1;
    }
    return size;
}

bool TLogBase::BuildTextTable(const u16* textIds, u32 count, u8* table, u32 size) {
    const u8 lang = lngMgrG.LanguageID();
    u32 at = 0;
    for (u32 i = 0; i < count; ++i) {
        std::string name = lngMgrG.GetUTF8String(static_cast<ELngMess>(textIds[i]), lang);
        // The language may have changed since the size was taken.
        if (at + name.size() + 1 > size) return false;
        std::memcpy(table + at, name.data(), name.size());
        at += u32(name.size());
        table[at++] = 0;
    }
    std::memset(table + at, 0, size - at);
    return true;
}

// ---- record readers ----------------------------------------------------------

u16 TLogBase::CopyRecords(u32 pieceSize, u8* buffer, u32 length, const std::function<bool(const u8*)>& match) {
    std::memset(buffer, 0, length);
    const u32 recSize = m_p.recordSize;
    if (!Lock()) return 0;
    u16 copied = 0;
    u32 out = 0;
    WalkKept(m_info.ringStart, m_info.Used(0), pieceSize, [&](u32, const u8* rec, u32, bool whole) {
        if (out + recSize > length || copied == 0xFFFF) return false;
        // Damage the ring kept is skipped, never taken for a record.
        if (!whole || !match(rec)) return true;
        std::memcpy(buffer + out, rec, recSize);
        out += recSize;
        ++copied;
        return true;
    });
    Unlock();
    return copied;
}

// ---- transfers -------------------------------------------------------------

TLogBase::ViewT TLogBase::ViewOf(u8 type) const { return type < m_p.viewCount ? m_p.views[type].view : VIEW_NONE; }

u8 TLogBase::FileNumOf(u8 type) const { return m_p.views[type < m_p.viewCount ? type : 0].fileNum; }

void TLogBase::SetFileTxfrType(u8 type, SlavePortT port) {
    if (port >= kPorts) {
        Q_FAIL(m_p.module);
        return;
    }
    m_port[port].type = type;
}

void TLogBase::BuildHeader(SlavePortT port, ViewT view) {
    PortT& pt = m_port[port];
    u8 fileNum = FileNumOf(pt.type);
    std::memset(pt.header, 0, sizeof(pt.header));
    switch (view) {
        case VIEW_NAMES: {
            TLeBytes::PutU16(pt.header + 14, m_p.nameCount);
            TLeBytes::PutU16(pt.header + 16, u16(m_nameTblSize));
            u16 crc = Crc(0xFFFF, pt.header + 14, 4);
            crc = Crc(crc, pt.buffer.data(), m_nameTblSize);
            u32 body = m_nameTblSize + 4 + pt.txLength;
            TFileHeader::Build(pt.header, fileNum, 1, body, crc);
            pt.headerPart = TFileHeader::kSize + 4 + m_nameTblSize;
            pt.total = TFileHeader::kSize + body;
            break;
        }
        case VIEW_INFO_COPY: {
            m_info.Encode(pt.header + 14);
            u32 body = kInfoSize + pt.txLength;
            TFileHeader::Build(pt.header, fileNum, 1, body, Crc(0xFFFF, pt.header + 14, kInfoSize));
            pt.headerPart = TFileHeader::kSize + kInfoSize;
            pt.total = TFileHeader::kSize + body;
            break;
        }
        case VIEW_RECORDS:
            TFileHeader::Build(pt.header, fileNum, 1, pt.txLength, 0xFFFF);
            pt.headerPart = TFileHeader::kSize;
            pt.total = TFileHeader::kSize + pt.txLength;
            break;
        default:
            pt.headerPart = 0;
            pt.total = kBlockSize + m_p.ringSize;
            break;
    }
}

bool TLogBase::OpenFileForRead(SlavePortT port) {
    if (port >= kPorts) return Q_FAIL(m_p.module);
    // Under the lock: the stage move and the counts it changes are shared
    // with the record writers.
    if (!Lock()) return false;
    PortT& pt = m_port[port];
    ViewT view = ViewOf(pt.type);
    bool ok = true;
    if (m_p.hasStage) {
        // While an erase is pending nothing is moved and the open goes on.
        ok = StoreToFlashLocked() || m_info.erasePending;
    } else if (m_info.held[port] != 0) {
        // Written straight to the file: what the port missed while it had
        // the log open becomes undelivered now.
        m_info.undelivered[port] += m_info.held[port];
        m_info.held[port] = 0;
        ok = SaveInfo();
    }
    bool usesBuffer = view == VIEW_NAMES || view == VIEW_RAW;
    if (ok && view == VIEW_NONE) ok = false;
    if (ok && usesBuffer && pt.hasBuffer) ok = false;
    if (ok && m_p.refuseReopen && pt.open) ok = false;
    if (ok && view == VIEW_NAMES && m_nameTblSize == 0) ok = Q_FAIL(m_p.module);
    if (ok) {
        TxRange(port, pt.txStart, pt.txLength);
        // Only whole records go: what damage left in the ring stays out.
        if (view != VIEW_RAW) ok = CollectRuns(pt);
        if (ok && view == VIEW_NAMES) {
            pt.buffer.assign(m_nameTblSize, 0);
            ok = SramRead(m_sram.GetBlkStartAddr(m_p.nameBlk), pt.buffer.data(), m_nameTblSize);
        } else if (ok && view == VIEW_RAW) {
            pt.buffer.assign(kBlockSize, 0);
            ok = SramRead(m_infoStart, pt.buffer.data(), kBlockSize);
        }
    }
    if (ok) {
        pt.hasBuffer = usesBuffer;
        BuildHeader(port, view);
        pt.open = true;
        pt.revoked = false;
    }
    Unlock();
    return ok;
}

void TLogBase::TxRange(SlavePortT port, u32& start, u32& length) const {
    if (txfrModeLinkG->TxfrMode(port) == 0) {
        start = (m_info.ringStart + m_info.delivered[port]) % m_p.ringSize;
        length = m_info.undelivered[port];
    } else {
        start = m_info.ringStart;
        length = m_info.delivered[port] + m_info.undelivered[port];
    }
}

bool TLogBase::PrepareRead(SlavePortT port, u32 bytes, bool fresh) {
    // Whatever goes wrong here, the open does all the work itself.
    if (port >= kPorts || !Lock()) return true;
    PortT& pt = m_port[port];
    PortT::PreparedT& pr = pt.prep;
    const ViewT view = ViewOf(pt.type);
    bool finished = true;
    if (!pt.open && view != VIEW_RAW && view != VIEW_NONE) {
        // As the open does: moved now, the stage leaves the open little to walk.
        if (m_p.hasStage) (void)StoreToFlashLocked();
        u32 start = 0, length = 0;
        TxRange(port, start, length);
        if (fresh || !pr.valid || pr.epoch != m_ringEpoch || pr.start != start || pr.walked > length) {
            pr.valid = true;
            pr.epoch = m_ringEpoch;
            pr.start = start;
            pr.walked = 0;
            pr.carried = 0;
            pr.runs.clear();
        }
        if (!AddRuns(pr.runs, pr.carried, start, pr.walked, length, bytes == 0 ? 1 : bytes, finished)) {
            pr.valid = false;
            finished = true;
        }
    }
    Unlock();
    return finished;
}

bool TLogBase::OpenFileForWrite(SlavePortT port, u32 words) {
    if (port >= kPorts) return Q_FAIL(m_p.module);
    return ViewOf(m_port[port].type) == VIEW_RAW && words == (kBlockSize + m_p.ringSize + 1) / 2;
}

void TLogBase::CloseFile(SlavePortT port, char force) {
    if (port >= kPorts) {
        Q_FAIL(m_p.module);
        return;
    }
    // Under the lock: delivery changes the counts that the writers change.
    if (!Lock()) return;
    PortT& pt = m_port[port];
    pt.buffer.clear();
    pt.buffer.shrink_to_fit();
    pt.hasBuffer = false;
    pt.runs.clear();
    pt.runs.shrink_to_fit();
    if (pt.open && !force && ViewOf(pt.type) != VIEW_RAW) {
        m_info.delivered[port] += m_info.undelivered[port];
        m_info.undelivered[port] = 0;
        SaveInfo();
    }
    pt.type = 0;
    pt.open = false;
    pt.revoked = false;
    Unlock();
}

u32 TLogBase::GetFileSize(SlavePortT port) {
    if (port >= kPorts) return Q_FAIL(m_p.module);
    const PortT& pt = m_port[port];
    u32 bytes = ViewOf(pt.type) == VIEW_RAW ? kBlockSize + m_p.ringSize : pt.total;
    return (bytes + 1) / 2;
}

bool TLogBase::ReadFile(SlavePortT port, u32 offset, u16 count, u8* dst) {
    if (port >= kPorts || dst == nullptr) return Q_FAIL(m_p.module);
    PortT& pt = m_port[port];
    if (pt.revoked) return false;
    if (ViewOf(pt.type) == VIEW_RAW) {
        if (u64(offset) + count > kBlockSize + m_p.ringSize) return false;
        while (count > 0 && offset < kBlockSize) {
            u32 n = kBlockSize - offset;
            if (n > count) n = count;
            if (pt.hasBuffer) {
                std::memcpy(dst, pt.buffer.data() + offset, n);
            } else if (!SramRead(m_infoStart + offset, dst, n)) {
                return false;
            }
            dst += n;
            offset += n;
            count = u16(count - n);
        }
        if (count == 0) return true;
        if (!ReadLog(offset - kBlockSize, count, dst)) return Q_FAIL(m_p.module);
        return true;
    }
    // The size is told in words: an odd transfer ends with a pad byte of 0.
    // Beyond that the request is refused (the file system passes any).
    if (u64(offset) + count > u64(pt.total + 1) / 2 * 2) return false;
    if (u64(offset) + count > pt.total) {
        u32 pad = u32(u64(offset) + count - pt.total);
        if (pad > count) pad = count;
        std::memset(dst + count - pad, 0, pad);
        count = u16(count - pad);
    }
    while (count > 0 && offset < pt.headerPart) {
        u32 n = pt.headerPart - offset;
        if (n > count) n = count;
        for (u32 i = 0; i < n; ++i) {
            u32 o = offset + i;
            bool inTable = ViewOf(pt.type) == VIEW_NAMES && o >= TFileHeader::kSize + 4;
            dst[i] = inTable ? pt.buffer[o - TFileHeader::kSize - 4] : pt.header[o];
        }
        dst += n;
        offset += n;
        count = u16(count - n);
    }
    if (count == 0) return true;
    if (!ReadRuns(pt, offset - pt.headerPart, count, dst)) return Q_FAIL(m_p.module);
    return true;
}

bool TLogBase::CollectRuns(PortT& pt) {
    PortT::PreparedT& pr = pt.prep;
    // Taken by this open only: a later one walks again.
    const bool ahead = pr.valid && pr.epoch == m_ringEpoch && pr.start == pt.txStart && pr.walked <= pt.txLength;
    pr.valid = false;
    u32 from = ahead ? pr.walked : 0;
    u32 carried = ahead ? pr.carried : 0;
    pt.runs.clear();
    if (ahead) pt.runs.swap(pr.runs);
    pr.runs.clear();
    pr.runs.shrink_to_fit();
    bool finished = true;
    const bool ok = AddRuns(pt.runs, carried, pt.txStart, from, pt.txLength, 0, finished);
    pt.txLength = carried;
    return ok;
}

bool TLogBase::AddRuns(std::vector<PortT::RunT>& runs, u32& carried, u32 start, u32& from, u32 total, u32 budget,
                       bool& finished) {
    finished = true;
    if (from >= total) return true;
    const u32 base = from;
    u32 walked = 0;
    return WalkKept(start + base, total - base, 16 * kBlockSize, [&](u32 off, const u8*, u32 length, bool whole) {
        // A record seen with less than a look ahead may read otherwise once
        // more is appended: a budgeted walk leaves it to the open.
        const u32 left = total - base - off;
        if (budget != 0 && (left < kWalkLook || walked >= budget)) {
            finished = left < kWalkLook;
            return false;
        }
        walked += length;
        from = base + off + length;
        if (!whole) return true;
        const u32 at = (start + base + off) % m_p.ringSize;
        PortT::RunT* last = runs.empty() ? nullptr : &runs.back();
        if (last != nullptr && (last->at + last->length) % m_p.ringSize == at) {
            last->length += length;
        } else {
            runs.push_back(PortT::RunT{at, length});
        }
        carried += length;
        return true;
    });
}

bool TLogBase::ReadRuns(const PortT& pt, u32 offset, u32 count, u8* dst) {
    // The runs lie one after the other in the transfer.
    for (const PortT::RunT& run : pt.runs) {
        if (count == 0) break;
        if (offset >= run.length) {
            offset -= run.length;
            continue;
        }
        u32 n = run.length - offset;
        if (n > count) n = count;
        if (!ReadRing(run.at + offset, n, dst)) return false;
        dst += n;
        count -= n;
        offset = 0;
    }
    return count == 0;
}

bool TLogBase::WriteFile(SlavePortT port, u32 wordOffset, u16 wordCount, u8* src) {
    if (port >= kPorts || src == nullptr) return Q_FAIL(m_p.module);
    if (ViewOf(m_port[port].type) != VIEW_RAW) return false;
    u64 pos = u64(wordOffset) * 2;
    u32 count = u32(wordCount) * 2;
    if (pos + count > kBlockSize + m_p.ringSize) return false;
    if (pos < kBlockSize) {
        u32 n = u32(kBlockSize - pos);
        if (n > count) n = count;
        if (!SramWrite(m_infoStart + u32(pos), src, n)) return false;
        src += n;
        pos += n;
        count -= n;
    }
    if (count == 0) return true;
    ++m_ringEpoch;
    u32 ringPos = u32(pos - kBlockSize);
    // Every 4 KB block the write reaches the start of is erased first, as
    // flash must be.
    for (u32 b = ringPos + (kBlockSize - ringPos % kBlockSize) % kBlockSize; b < ringPos + count; b += kBlockSize) {
        if (!EraseBlock(b)) return Q_FAIL(m_p.module);
    }
    if (!WriteLog(ringPos, count, src)) return Q_FAIL(m_p.module);
    return true;
}
