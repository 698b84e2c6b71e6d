#pragma once
#include <mutex>

#include "TEventIds.h"
#include "TFileInterface.h"
#include "TSramDriver.h"
#include "Types.h"
#include "qpcpp.h"

// What every settings file shares: an image of a fixed size kept in stored
// copies (files of the log partition, or the start of a block of the
// battery-backed SRAM), a dirty flag under a lock, the background write of
// every copy in the idle object's upkeep with the event that records it, and
// the background erase. The subclass keeps the image, its layout and its
// rules for start-up; the flag and the lock are the subclass's own, since
// the program's are static.
class TSettingsFile : public TFileInterface {
public:
    // One stored copy: a file, or (path null) the start of an SRAM block.
    struct CopyStruct {
        const char* path;
        TSramDriver::SramBlksT block;
    };
    static constexpr TSramDriver::SramBlksT kNoBlock = TSramDriver::SRAM_BLK_COUNT;  // of a file copy
    // The name a file copy is written under before it replaces the copy.
    static constexpr const char* kNewSuffix = ".new";

    ~TSettingsFile() override;

    // When dirty: every copy is written from the image, then the write event
    // is logged; a failed write asserts and leaves the flag for the next
    // upkeep. Then a requested background erase runs.
    bool CheckFile() override;

protected:
    TSettingsFile(const char* module, const CopyStruct* copies, u8 copyCount, u32 imageSize,
                  TEventIds::EventIdT writeEvent, std::mutex& lock, u8& dirty);

    // Sets the flag under the lock and publishes each signal given (0: none)
    // as a change notice (TEvt::PublishChange).
    static void MarkDirty(std::mutex& lock, u8& dirty, QP::QSignal first = 0, QP::QSignal second = 0);
    static bool IsSet(std::mutex& lock, const u8& dirty);

    void EraseFileInBackground();
    u8 EraseFileInBackgroundStatus();

    // True when copy i could be read whole and the subclass finds it valid.
    bool ReadCopy(u8 i, u8* image);
    // A failed write (or SRAM read-back) is a broken invariant: false.
    bool WriteCopy(u8 i, const u8* image);
    // Removes copy i's file when it exists; a failed removal asserts: false.
    bool RemoveCopy(u8 i);
    // Removes every file copy, then sync.
    bool RemoveFileCopies();

    // The image as it is to be stored, sealed; taken with the lock held.
    virtual void TakeImage(u8* image) = 0;
    // Whether a copy read back is valid; storedSize is the file's length
    // (an SRAM copy has the image size).
    virtual bool IsValidCopy(const u8* image, s64 storedSize) = 0;
    // What a background erase does.
    virtual void RunBackgroundErase();

    const char* const m_module;

private:
    const CopyStruct* const m_copies;
    const u8 m_copyCount;
    const u32 m_imageSize;
    const TEventIds::EventIdT m_writeEvent;
    std::mutex& m_fileLock;
    u8& m_dirtyFlag;
    u8 m_eraseRequest;
};
