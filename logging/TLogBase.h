#pragma once
#include <pthread.h>

#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "TFileInterface.h"
#include "TSramDriver.h"
#include "Types.h"

// The storage every log shares: a ring file in the log partition written like
// raw flash (created full of 0xFF, reclaimed in 4 KB blocks), a stage of
// records in battery-backed SRAM moved to the file in one write, and a 64-byte
// info record rewritten into the next of the 64 slots of its SRAM block at
// every change, so that a power loss leaves a valid one. Each log is a
// transfer file with one or more views per slave port, and keeps per port
// which of its data that port has already received.
class TLogBase : public TFileInterface {
public:
    static constexpr u32 kBlockSize = 4096;
    static constexpr u32 kInfoSize = 64;
    static constexpr u32 kInfoSlots = 64;
    static constexpr u32 kPorts = SLAVE_PORT_COUNT;
    static constexpr u32 kDayMoveSecs = 86401;
    static constexpr const char* kLogDir = "/media/zpk/log/";
    // What a record walk sees of the ring at once: more than the longest
    // record of any log.
    static constexpr u32 kWalkLook = kBlockSize + 16;

    // The ways a log presents itself as a transfer file.
    enum ViewT : u8 {
        VIEW_NAMES,      // header, name count and table, records
        VIEW_INFO_COPY,  // header, the info record as at the open, records
        VIEW_RECORDS,    // header, records
        VIEW_RAW,        // the info block and the whole ring, no header
        VIEW_NONE,
    };

    // A transfer type of the log: its view and its file number.
    struct ViewRowT {
        ViewT view;
        u8 fileNum;
    };

    struct ParamsT {
        const char* module;  // for assertions, e.g. "'TEventLog'"
        const char* fileName;
        u32 ringSize;
        u32 keptLimit;  // 0: the log manages its space itself
        bool hasStage;
        TSramDriver::SramBlksT stageBlk;
        TSramDriver::SramBlksT infoBlk;
        bool hasNames;
        TSramDriver::SramBlksT nameBlk;
        u16 nameCount;
        u16 recordSize;  // staged record size
        bool refuseReopen;  // a second open on a port is refused for every view
        // Logs of records of varying length: the size of a record header
        // (0 for the others) and the used bytes above which old records
        // are reclaimed.
        u16 spaceHeaderSize;
        u32 spaceThreshold;
        // Indexed by transfer type; another type has no view and names
        // the file of type 0.
        const ViewRowT* views;
        u8 viewCount;
    };

    // The bookkeeping record, coded at its byte offsets.
    struct InfoT {
        u32 time;
        u32 ringStart;
        u32 delivered[kPorts];
        u32 undelivered[kPorts];
        u32 held[kPorts];
        u16 repairState;
        u8 erasePending;
        u8 extEventMode;

        void Clear();
        void Encode(u8* out) const;  // 64 bytes with the CRC
        void Decode(const u8* in);
        static bool IsValid(const u8* in);
        u32 Used(u32 port) const { return delivered[port] + undelivered[port] + held[port]; }
    };

    TLogBase(const ParamsT& params, TSramDriver& sram);
    ~TLogBase() override;
    TLogBase(const TLogBase&) = delete;
    TLogBase& operator=(const TLogBase&) = delete;

    // Transfer file operations.
    void FileStartup() override;
    bool OpenFileForWrite(SlavePortT port, u32 words) override;
    bool OpenFileForRead(SlavePortT port) override;
    // Walks the port's records ahead of its open, the stage moved first.
    bool PrepareRead(SlavePortT port, u32 bytes, bool fresh) override;
    void CloseFile(SlavePortT port, char force) override;
    bool EraseFile() override;
    bool WriteFile(SlavePortT port, u32 wordOffset, u16 wordCount, u8* src) override;
    bool ReadFile(SlavePortT port, u32 byteOffset, u16 byteCount, u8* dst) override;
    u32 GetFileSize(SlavePortT port) override;
    bool CheckFile() override;

    // Marks the log for erasure by the idle object's upkeep.
    void EraseFileInBackground();
    bool EraseFileInBackgroundStatus();
    bool Lock();
    void Unlock();
    void SetFileTxfrType(u8 type, SlavePortT port);
    // Moves the stage to the file now (viewers do before reading records).
    bool StoreToFlash();
    // Builds the name table in its SRAM block when its CRC is wrong or when
    // forced.
    bool CreateStringTable(char force);

    bool IsStarted() const { return m_started; }
    const std::string& FilePath() const { return m_path; }
    u32 RingSize() const { return m_p.ringSize; }
    // A copy of the info record, taken under the lock.
    InfoT Info();
    // Kept records that cannot be records (damage the ring file took),
    // found by the last count; every reader skips them.
    u32 DamagedRecords() const { return m_damaged; }

protected:
    ViewT ViewOf(u8 type) const;
    u8 FileNumOf(u8 type) const;
    // A staged record is whole: the marker and its CRC in the last two bytes.
    virtual bool StagedRecordValid(const u8* rec) const;
    // A kept record of a fixed-size log can be one: whole, and (the logs
    // add their rules) every field in range.
    virtual bool RecordPossible(const u8* rec) const;
    // The kept record at p, of which `visible` bytes (at least kWalkLook
    // unless the kept data ends sooner) can be seen: its length, and whether
    // it passes the log's checks. Damage is passed over in one piece up to
    // where a record may start again. Fixed-size logs step a record at a
    // time.
    virtual u32 RecordAt(const u8* p, u32 visible, bool& whole) const;
    // Per-kind counters of the logs that keep them.
    virtual void CountRecord(const u8* rec);
    virtual void ClearCounts();
    virtual void Recount();
    // The log's own erase event, with the log's lock held.
    virtual void RecordEraseEvent();
    virtual u32 NameTableSize();
    virtual bool BuildNameTable(u8* table, u32 size);
    // Space manager: a record header starts with 0xAA 0xAA and ends with the
    // CRC of the bytes before it; no valid one found is the log's error.
    virtual bool RecordHeaderValid(const u8* header) const;
    virtual void RecordSpaceError();

    // The bytes of whole valid records at the stage start.
    virtual u32 ValidStagedBytes(const u8* stage);
    // Leaves no valid record in the stage.
    virtual bool ClearStage();

    // Everything below expects the log's lock to be held.
    virtual bool StoreToFlashLocked();
    bool EraseLocked();
    bool AppendRecordLocked(const u8* rec);
    // Walks the kept records of a fixed-size log oldest first: CountRecord
    // for each possible one, the others counted as damaged.
    void CountKeptRecords();
    // Every record (RecordAt) of total bytes from the ring position start,
    // oldest first, read in pieces of pieceSize: fn gets its offset from
    // start, its bytes, its length and whether it is whole, and returns
    // false to stop. False when the ring cannot be read.
    typedef std::function<bool(u32 offset, const u8* rec, u32 length, bool whole)> KeptFnT;
    bool WalkKept(u32 start, u32 total, u32 pieceSize, const KeptFnT& fn);
    // Where a record may start again after damage at p: the next even
    // offset holding the marker, or the visible end.
    static u32 NextMarker(const u8* p, u32 visible);
    // Data appended at the write position: held for the ports that have the
    // log open, undelivered for the others.
    void AddToPorts(u32 size);
    // The oldest bytes of the ring were reclaimed: off every port's counts.
    void ForgetOldest(u32 bytes);
    // Before a write of size bytes: reclaims the oldest records when no port
    // has the log open and the used bytes would pass the threshold.
    bool KeepSpaceFor(u32 size);
    bool ManageLogSpace(u32 size);
    // KeepSpaceFor, and when the ring still cannot take the write (a
    // transfer held open that long): the log's own transfers are closed,
    // delivering nothing, the log's error is recorded and space reclaimed.
    bool MakeRoomFor(u32 size);
    bool RingFull(u32 size) const;
    void RevokeTransfers();
    bool SaveInfo();  // writes the next slot, then supersedes the current one
    bool Cleanup();   // repairs the block under the write position
    bool WriteLog(u32 position, u32 count, const u8* data);
    bool ReadLog(u32 position, u32 count, u8* data);
    bool ReadRing(u32 position, u32 count, u8* data);  // wraps at the ring end
    bool EraseBlock(u32 position);
    u32 WritePosition() const;
    bool AnyPortOpen() const;
    // Copies the records of recordSize bytes in port 0's data from the ring
    // start that match, oldest first, while a whole one fits; read in
    // pieces of pieceSize. Under the lock, so that no block is reclaimed
    // meanwhile. Returns the number copied.
    u16 CopyRecords(u32 pieceSize, u8* buffer, u32 length, const std::function<bool(const u8*)>& match);
    // A name table of texts in the current language, each followed by a 0.
    static u32 TextTableSize(const u16* textIds, u32 count);
    static bool BuildTextTable(const u16* textIds, u32 count, u8* table, u32 size);
    bool SramRead(u32 address, u8* data, u32 count);
    bool SramWrite(u32 address, const u8* data, u32 count);

    const ParamsT m_p;
    TSramDriver& m_sram;
    std::string m_path;
    InfoT m_info;
    u32 m_slot;
    u32 m_stageStart;
    u32 m_stageEnd;
    u32 m_stageAddr;
    u32 m_infoStart;
    u32 m_lastMove;
    u32 m_nameTblSize;
    u32 m_damaged;
    // Counts every change to kept bytes other than an append.
    u32 m_ringEpoch;
    std::atomic<bool> m_started;

    struct PortT {
        u8 type;
        bool open;
        u8 header[78];
        u32 headerPart;  // bytes before the records
        u32 total;       // bytes of the whole transfer
        u32 txStart;     // ring position of the first record carried
        u32 txLength;    // bytes of the records carried
        // The stretches of whole records in the ring that the transfer
        // carries, one after the other: damage the ring kept stays out.
        struct RunT {
            u32 at;
            u32 length;
        };
        std::vector<RunT> runs;
        // The records walked ahead of the next open (PrepareRead): the runs
        // found up to `walked`, a record start at least a look ahead before
        // the end, so that no later record changes what was found there.
        // The next open takes them while the range starts at `start` and
        // the kept bytes are unchanged (m_ringEpoch).
        struct PreparedT {
            bool valid;
            u32 epoch;
            u32 start;
            u32 walked;
            u32 carried;
            std::vector<RunT> runs;
        } prep;
        bool hasBuffer;
        std::vector<u8> buffer;
        // Closed by the log itself: reads fail until the link closes it.
        std::atomic<bool> revoked;
    };
    PortT m_port[kPorts];

private:
    bool StartupLocked();
    // The ring back to 0xFF and the info record cleared; keepStage leaves the
    // staged records for the next move (a lost file loses no staged record).
    bool EraseRingLocked(bool keepStage);
    // A ring file of the wrong size is brought back to its size: the kept
    // bytes stay, 0xFF beyond them.
    bool RepairRingSize();
    bool CreateStringTableLocked(char force);
    bool TakeNewestSlot(std::vector<u8>& block);
    bool StageAlreadyInFile(const u8* stage, u32 size);
    bool InfoInRing() const;
    void BuildHeader(SlavePortT port, ViewT view);
    // The port's range as an open takes it.
    void TxRange(SlavePortT port, u32& start, u32& length) const;
    // The runs of whole records of the port's range, and their length:
    // what was walked ahead taken, only the rest walked.
    bool CollectRuns(PortT& pt);
    // Walks the records of [from, total) of the range at start into runs
    // and carried, from a record start. With a budget it stops before the
    // first record past it or within a look ahead of the end (finished),
    // and `from` ends at the record where it stopped.
    bool AddRuns(std::vector<PortT::RunT>& runs, u32& carried, u32 start, u32& from, u32 total, u32 budget,
                 bool& finished);
    bool ReadRuns(const PortT& pt, u32 offset, u32 count, u8* dst);

    pthread_mutex_t m_lock;
};
