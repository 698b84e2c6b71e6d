#pragma once
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "TFileInterface.h"
#include "Types.h"

// The USB drive's data export, settings export and settings import, each
// one step per call on the USB-host object's thread, reading and writing
// the logger's files through slave port 1's transfer registers; and the
// drive port test on a thread of its own. Every drive path is built from
// the drive root, so the program's working directory is never changed.
class TUSBHostFileSys {
public:
    enum OpStatusT : u32 {
        ST_NONE = 0,
        ST_DIR_NOT_CREATED = 8,
        ST_DRIVE_WRITE_FAILED = 9,
        ST_IMP_FILE_BAD = 10,
        ST_IMP_REFUSED = 11,
        ST_LOGGER_FILE_FAILED = 12,
        ST_DIR_MISSING = 13,
        ST_ROOT_EXISTS = 14,
        ST_IMP_VERSION = 15,
        ST_IMP_RUNNING = 16,
        ST_IMP_DONE = 18,
        ST_EXP_RUNNING = 19,
        ST_FILE_NOT_CREATED = 20,
        ST_OLD_NOT_REMOVED = 21,
        ST_EXP_DONE = 22,
        ST_DIR_NOT_ENTERED = 23,
        ST_IMP_MODEL = 24,
    };
    enum DrvConnT : u32 { DRV_CONNECTED = 1, DRV_NOT_CONNECTED = 2 };
    enum ExpDataFilesT : u32 {
        EXP_DATA_LOG,
        EXP_MFG_SETT,
        EXP_GEN_SETT,
        EXP_FILE_LOG,
        EXP_PGM_SETT,
        EXP_ALARM_LOG,
        EXP_SAMPLE_LOG,
        EXP_EVENT_LOG,
        EXP_DATA_FILE_COUNT,
        EXP_INF_FILE = EXP_DATA_FILE_COUNT
    };
    enum ImpSettFilesT : u32 { IMP_MFG_SETT, IMP_GEN_SETT, IMP_PGM_SETT, IMP_FILE_COUNT };
    static constexpr u32 kExpSettFileCount = 3;
    static constexpr u32 kStepWords = 2048;
    static constexpr u32 kInfFileSize = 147;
    static constexpr u32 kSlotCount = 10;
    // The container is copied on the drive in pieces of this size, one per
    // step, so that no step holds the object's thread for long.
    static constexpr u32 kContainerPieceBytes = 65536;
    // A logger file's records are walked ahead of its open in pieces of
    // about this many bytes, one per step, for the same reason.
    static constexpr u32 kWalkPieceBytes = 1u << 19;
    static constexpr u32 kContainerEntries = 9;
    static constexpr u32 kEntryBytes = 18;

    struct FileOpInfoStruct {
        u32 m_status;
        u8 m_percentDone;
        u8 m_fileIndex;
        u16 m_seconds;
        u32 m_totalBytes;
    };

    // What an export copies: its files, and the step state it keeps.
    struct ExportPlan {
        u32 count;
        const char* const* names;
        const FileNumT* nums;
        bool data;
        u32 TUSBHostFileSys::*state;
    };

    static const char* const m_rootDir;
    static const char* const m_dataDir;
    static const char* const m_settDir;
    static const char* const m_settSubDir;
    static const char* const m_userDir;
    static const char* const m_backtraceSrcFilename;
    static const char* const m_backtraceDstFilename;
    static const char* const m_expDataFiles[EXP_DATA_FILE_COUNT + 1];
    static const char* const m_expSettFiles[kExpSettFileCount];
    static const char* const m_testDir;

    TUSBHostFileSys();
    virtual ~TUSBHostFileSys();
    TUSBHostFileSys(const TUSBHostFileSys&) = delete;
    TUSBHostFileSys& operator=(const TUSBHostFileSys&) = delete;

    u32 ExportData();
    u32 ExportSettings();
    u32 ImportSettings();
    // True when the running operation's next step is a piece of work split
    // only to keep each step short (a file's walk ahead of its open, the
    // container's pieces): it need not wait for the next tick.
    bool IsNextStepAtOnce() const;
    // The container's piece size (kContainerPieceBytes; tests shorten it).
    void SetContainerPieceBytes(u32 bytes) { m_contPieceBytes = bytes == 0 ? 1 : bytes; }
    // The walk's piece size (kWalkPieceBytes; tests shorten it).
    void SetWalkPieceBytes(u32 bytes) { m_walkPieceBytes = bytes == 0 ? 1 : bytes; }
    // "/Sett" and a slot number 1-10; anything else leaves the name empty,
    // so the export fails to create its folder.
    void SetExportSettName(const std::string& name);
    // 1-10; another slot leaves the import folder missing.
    void SetImportSlot(u32 slot);
    void GetExpImpStatus(FileOpInfoStruct& out);
    u32 GetDrvConnStat();
    void DisconnFromDrv();
    void ReinitUSBSys();
    bool VerifyRootDir(const std::string& path);
    static std::string GetRootDirName() { return m_rootDir; }
    static std::string GetSettingDirName() { return m_settDir; }
    static std::string GetSettSubDirName() { return m_settSubDir; }
    static bool IsEntryExist(const std::string& path);
    // The site id as it stands in the container's name: letters, digits,
    // "-" and "_" kept, every other byte "_".
    static std::string SiteIdForName(const u8* siteId, u32 length);

    char TestUSBHostPort(char start, char continuous);
    u32 GetTestResult();
    bool IsTestRunning();
    // The wait between two port-test records (10 s; tests shorten it).
    void SetTestPeriod(std::chrono::milliseconds period);
    // The port test as the remote command runs it: continuous. Start is
    // false when a test already runs, Stop when none runs; the result is 1
    // when the last test write succeeded, 2 while a write is under way,
    // else 0.
    bool Start();
    bool Stop();
    u8 Result();

    // The drive mount, shared by the operations and the port test: the
    // drive is mounted by the first user and unmounted by the last.
    void AcquireDrive();
    void ReleaseDrive();
    // Reboot: the drive is unmounted whoever holds it.
    void ForceUnmount();

private:
    enum ExpStateT : u32 { EXP_INIT = 0, EXP_SIZE = 2, EXP_OPEN = 3, EXP_CREATE = 5, EXP_COPY = 6, EXP_CONTAINER = 10, EXP_CONTAINER_COPY = 11 };
    enum ImpStateT : u32 { IMP_INIT = 7, IMP_OPEN = 8, IMP_CHECK = 9, IMP_COPY = 11 };
    u32 ExportStep(const ExportPlan& plan);
    u32 EndExport(u32 status);
    u32 EndImport(u32 status);
    u32 EndOperation(u32 status);
    void StartOperation();
    u32 ExportInit(const ExportPlan& plan);
    u32 ExportSize(const ExportPlan& plan);
    u32 ExportCopy(const ExportPlan& plan);
    u32 FinishDataExport();
    u32 FinishSettingsExport();
    u32 ImportInit();
    u32 ImportCheck();
    u32 ImportOpen();
    u32 ImportCopy();

    // The logger file for reading in mode 1 (data) or as it is: its size
    // in words, 0 when refused or empty.
    u32 FileExpInit(FileNumT file, bool data);
    // A piece of the walk ahead of that open: true once the open is short.
    bool FileExpPrepare(FileNumT file, bool data);
    bool FileImpInit(FileNumT file, u32 words);
    void ClosePort();
    void CloseDriveFile();
    bool CreateDir(const std::string& path);
    bool CreateInfFile();
    u32 ContainerOpen();
    u32 ContainerCopy();
    u32 ContainerClose();
    void CopyBacktrace();
    void TimeStamp(const std::string& path);
    std::string DriveFilePath(const std::string& name) const;
    static std::string ConvertSerialNumToString();
    static std::string ShownTimeString();
    std::string SlotDir() const;
    // Reads a whole slot file; false when missing, empty or unreadable.
    static bool ReadDriveFile(const std::string& path, std::string& out);
    void Begin(u32 status);

    void TestThread();
    bool WaitTestPeriod();

    u32 m_impSlot;
    u32 m_status;
    u32 m_drvState;
    SlavePortT m_slavePort;
    u32 m_wordsDone;
    u64 m_fileWordsDone;
    FileOpInfoStruct m_info;
    u16 m_bodyCrc[EXP_DATA_FILE_COUNT];
    char m_settName[8];
    std::FILE* m_file;
    u32 m_fileIndex;
    u32 m_fileWords;
    u32 m_sizeTotal;
    u32 m_walkPieceBytes;
    bool m_walkFresh;  // the next walk piece starts a file's walk
    bool m_walking;    // a file's walk goes on in the next step
    u32 m_expDataState;
    u32 m_expSettState;
    u32 m_impState;
    u32 m_startSecs;
    bool m_holdsPort;
    bool m_holdsDrive;
    std::string m_expDir;  // the data export's folder, or the settings slot
    // The container being written: its file, the entry being copied in and
    // where that entry began, its index filled as the entries are copied.
    std::FILE* m_contFile;
    std::FILE* m_contIn;
    std::string m_contPath;
    u32 m_contEntry;
    u64 m_contOffset;
    u8 m_contIndex[kContainerEntries * kEntryBytes];
    std::vector<u8> m_contBuf;
    u32 m_contPieceBytes;

    std::mutex m_infoLock;
    std::mutex m_driveLock;
    u32 m_driveUsers;

    std::mutex m_testLock;
    std::condition_variable m_testWake;
    u8 m_testRunning;
    bool m_testThreadAlive;
    u8 m_testContinuous;
    u32 m_testResult;
    std::chrono::milliseconds m_testPeriod;
};

extern TUSBHostFileSys fSysG;
