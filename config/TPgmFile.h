#pragma once
#include <memory>
#include <mutex>

#include "TPgmSettings.h"
#include "TSettingsFile.h"
#include "TTransferGate.h"
#include "Types.h"

// Owner of the live program, the one read-only TPgmSettings every object and
// screen reads. Loads it from its file at start-up, applies verified
// programs (clearing the logged data first when the channel layout
// changes), announces each change, and has the idle object write the file.
// Transfer file 23: the 14-byte header, then the 3072-byte image.
class TPgmFile : public TSettingsFile {
public:
    static constexpr u32 kFileWords = 1543;
    static constexpr u32 kFileBytes = kFileWords * 2;
    static const char* const kFileName;

    TPgmFile();
    ~TPgmFile() override;

    static TPgmSettings* GetPgm();
    // dst's WritePgm with the live program as source; null dst is a broken invariant.
    static void CopyPgm(TPgmSettings* dst);
    // False and unchanged when the candidate does not verify.
    static bool SetPgm(TPgmSettings* candidate);
    static void Destroy();
    static void SetUpdateFlag();
    static void Lock();
    static void Unlock();

    using TSettingsFile::EraseFileInBackground;
    using TSettingsFile::EraseFileInBackgroundStatus;

    void FileStartup() override;
    bool OpenFileForWrite(SlavePortT link, u32 words) override;
    void CloseFile(SlavePortT link, char force) override;
    bool EraseFile() override;
    bool WriteFile(SlavePortT link, u32 wordOffset, u16 wordCount, u8* src) override;
    bool ReadFile(SlavePortT link, u32 byteOffset, u16 byteCount, u8* dst) override;
    u32 GetFileSize(SlavePortT link) override;

    static bool IsUpdatePending();
    // Whether a whole transfer file (header and image) passes every check
    // a write of it through the transfer registers runs.
    static bool CheckTransferFile(const u8* file, u32 bytes);
    // Whether a transfer is open on the link (its inbound buffers exist).
    bool HasInbound(SlavePortT link) const;

private:
    static void BuildHeader(u8* hdr);
    // The header of an upload names file 23, this body version and length.
    static bool IsUploadHeader(const u8* hdr);
    // The live image with its id refreshed.
    void TakeImage(u8* image) override;
    bool IsValidCopy(const u8* image, s64 storedSize) override;
    void RunBackgroundErase() override;

    static TPgmSettings m_myPgm;
    static u8 m_updateFile;
    static std::mutex m_lock;

    std::unique_ptr<TPgmSettings> m_inPgm[SLAVE_PORT_COUNT];
    std::unique_ptr<u8[]> m_inHeader[SLAVE_PORT_COUNT];
    TTransferGate m_gate;
};

extern TPgmFile pFileG;
