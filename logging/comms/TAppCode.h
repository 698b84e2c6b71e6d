#pragma once
#include <mutex>

#include "FileHandler.h"
#include "TFileInterface.h"
#include "Types.h"

// The firmware image receiver, transfer file 4 (write only). It collects the
// image on the RAM disk, checks its two ids and its length, and after a
// complete transfer copies it to the update partition in the idle thread,
// marks the update for the boot loader and asks for an orderly reboot.
class TAppCode : public TFileInterface {
public:
    enum StateT : u32 { APP_IDLE = 0, APP_OPENED = 1, APP_RECEIVING = 2, APP_COMPLETE = 3 };
    struct FileStateStruct {
        u32 received;  // bytes, measured at the close
        u32 expected;  // bytes
        u32 state;     // StateT
    };
    static constexpr u32 kHeaderCopySize = 30;
    static constexpr u32 kCopyBlockSize = 4096;
    static constexpr u16 kMfgId = 0;
    static constexpr u16 kInstId = 134;
    static constexpr u32 kRebootPayload = 0;
    static constexpr u32 kMaxWords = 0x7FFFFFFF;  // the largest size whose bytes a u32 counts  // not 1234, the mark of a reboot from the UI

    TAppCode();
    ~TAppCode() override;

    // Idle, as after a restart (the RAM disk does not keep an image).
    void FileStartup() override;
    bool OpenFileForWrite(SlavePortT link, u32 words) override;
    void CloseFile(SlavePortT link, char force) override;
    bool WriteFile(SlavePortT link, u32 wordOffset, u16 wordCount, u8* src) override;
    bool CheckFile() override;

    static FileStateStruct State();
    static const char* const m_fileName;
    static const char* const m_fileOrig;

private:
    bool Store(u32 wordOffset, u16 wordCount, const u8* src);
    bool Install();
    void Discard();

    std::mutex m_lock;
    u8 m_header[kHeaderCopySize];
    FileHandler m_ramFile;
    FileHandler m_updateFile;
    u8 m_copyBuffer[kCopyBlockSize];
    u8 m_pendingCopy;
    // Words accepted so far and the last accepted chunk, which a master may
    // send again after a lost reply.
    u32 m_wordsReceived;
    u32 m_lastOffset;
    u16 m_lastCount;

    static FileStateStruct m_appCodeFileState;
};

extern TAppCode appG;
