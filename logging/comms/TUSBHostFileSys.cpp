/*
 * Copies logger files to a USB drive, loads a settings slot back from one, and tests the drive
 * from a thread of its own. Exports and imports are state machines: each ExportData,
 * ExportSettings or ImportSettings call does one step under the slave port's lock, and the caller
 * repeats it until the status is no longer the running one. Logger files are reached through
 * TFileTransfer: select, open, read or write, close. StartOperation takes the port and the drive;
 * EndOperation hands both back. The operations share m_file, m_expDir and the counters, so one
 * must end before another starts.
 */
#include "TUSBHostFileSys.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstring>
#include <ctime>
#include <thread>
#include <vector>

#include "Crc.h"
#include "QAssert.h"
#include "TBoard.h"
#include "TDiskManger.h"
#include "TFileHeader.h"
#include "TFileTransfer.h"
#include "TGenSettings.h"
#include "TLeBytes.h"
#include "TMfgSettings.h"
#include "TPgmFile.h"
#include "TPgmSettings.h"
#include "TTimeDate.h"
#include "UtilLinks.h"

namespace {
constexpr const char* kModule = "'TUSBHostFileSys'";
constexpr u32 kEpoch2K = 946684800;  // 2000-01-01 in Unix seconds
constexpr u32 kContainerFormat = 1;
constexpr const char kContainerText[] = "Tesk QM4820 Site File";
// The terminating zero is left out: the text is stored with its length, 21 bytes.
constexpr u32 kContainerTextLen = sizeof kContainerText - 1;
constexpr u32 kContainerEntries = TUSBHostFileSys::kContainerEntries;
constexpr u32 kEntryBytes = TUSBHostFileSys::kEntryBytes;
constexpr u32 kSiteIdBytes = 16;
// Bigger slot files fail their checks; no more of one is read.
constexpr u64 kMaxSlotFileBytes = 65536;

// Runs parallel to m_expDataFiles: the same index gives the logger file and its name on the drive,
// so both lists must change together.
const FileNumT kExpDataNums[TUSBHostFileSys::EXP_DATA_FILE_COUNT] = {
    FILE_DATA_LOG, FILE_MFG_SETTINGS, FILE_GEN_SETTINGS, FILE_RAW_LOG,
    FILE_PGM,      FILE_ALARM_LOG,    FILE_SAMPLE_LOG,   FILE_EVENT_LOG};
// Parallel to m_expSettFiles, and in another order than the import lists below.
const FileNumT kExpSettNums[TUSBHostFileSys::kExpSettFileCount] = {FILE_GEN_SETTINGS, FILE_PGM, FILE_MFG_SETTINGS};
const char* const kImpNames[TUSBHostFileSys::IMP_FILE_COUNT] = {"MfrSett.bin", "GenSett.bin", "ProgSett.bin"};
// Parallel to kImpNames and also the import order. FILE_MFG_SETTINGS stands first so that
// ImportCopy can compare the model before it writes the other two.
const FileNumT kImpNums[TUSBHostFileSys::IMP_FILE_COUNT] = {FILE_MFG_SETTINGS, FILE_GEN_SETTINGS, FILE_PGM};
// Container entries 1-9: the information file, then the data files by index.
const u32 kContainerOrder[kContainerEntries] = {
    TUSBHostFileSys::EXP_INF_FILE,  TUSBHostFileSys::EXP_PGM_SETT,   TUSBHostFileSys::EXP_GEN_SETT,
    TUSBHostFileSys::EXP_MFG_SETT,  TUSBHostFileSys::EXP_DATA_LOG,   TUSBHostFileSys::EXP_EVENT_LOG,
    TUSBHostFileSys::EXP_FILE_LOG,  TUSBHostFileSys::EXP_ALARM_LOG,  TUSBHostFileSys::EXP_SAMPLE_LOG};

bool IsDir(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool WriteAll(std::FILE* f, const void* data, size_t n) { return n == 0 || std::fwrite(data, 1, n, f) == n; }

void SyncAll() { sync(); }
}  // namespace

const char* const TUSBHostFileSys::m_rootDir = "/run/media/sda1/QM4820";
const char* const TUSBHostFileSys::m_dataDir = "/Data";
const char* const TUSBHostFileSys::m_settDir = "/Settings";
const char* const TUSBHostFileSys::m_settSubDir = "/Sett";
const char* const TUSBHostFileSys::m_userDir = "/home/root";
const char* const TUSBHostFileSys::m_backtraceSrcFilename = "/home/root/Backtrace.txt";
const char* const TUSBHostFileSys::m_backtraceDstFilename = "/Backtrace.txt";
// The last name has no partner in kExpDataNums: CreateInfFile builds that file here instead of
// reading it through the port, so the export plan's count leaves it out.
const char* const TUSBHostFileSys::m_expDataFiles[EXP_DATA_FILE_COUNT + 1] = {
    "DataLog.bin", "MfrSett.bin", "GenSett.bin", "FileLog.bin", "ProgSett.bin",
    "AlarmLog.bin", "SampLog.bin", "EventLog.bin", "QM4820INF.bin"};
const char* const TUSBHostFileSys::m_expSettFiles[kExpSettFileCount] = {"GenSett.bin", "ProgSett.bin", "MfrSett.bin"};
const char* const TUSBHostFileSys::m_testDir = "/run/media/sda1/QM4820_CompTestFiles";

TUSBHostFileSys::TUSBHostFileSys()
    : m_impSlot(1),
      m_status(ST_NONE),
      m_drvState(DRV_NOT_CONNECTED),
      m_slavePort(SLAVE_PORT_USB),
      m_wordsDone(0),
      m_fileWordsDone(0),
      m_info(),
      m_bodyCrc(),
      m_settName(),
      m_file(nullptr),
      m_fileIndex(0),
      m_fileWords(0),
      m_sizeTotal(0),
      m_walkPieceBytes(kWalkPieceBytes),
      m_walkFresh(true),
      m_walking(false),
      m_expDataState(EXP_INIT),
      m_expSettState(EXP_INIT),
      m_impState(IMP_INIT),
      m_startSecs(0),
      m_holdsPort(false),
      m_holdsDrive(false),
      m_contFile(nullptr),
      m_contIn(nullptr),
      m_contEntry(0),
      m_contOffset(0),
      m_contIndex(),
      m_contPieceBytes(kContainerPieceBytes),
      m_driveUsers(0),
      m_testRunning(0),
      m_testThreadAlive(false),
      m_testContinuous(0),
      m_testResult(0),
      m_testPeriod(std::chrono::seconds(10)) {}

// The test thread is detached and works on this object, so destruction asks it to stop and then
// waits until it has reported its end. The lock is released before the drive files are closed.
TUSBHostFileSys::~TUSBHostFileSys() {
    std::unique_lock<std::mutex> g(m_testLock);
    m_testRunning = 0;
    m_testContinuous = 0;
    m_testWake.notify_all();
    m_testWake.wait(g, [this] { return !m_testThreadAlive; });
    g.unlock();
    CloseDriveFile();
}

// ---- names and small helpers ----

std::string TUSBHostFileSys::SiteIdForName(const u8* siteId, u32 length) {
    // Ends at the first zero byte or at the full length, so an ID that fills its field needs no
    // terminator. Characters other than ASCII letters, digits, '-' and '_' become '_', which keeps
    // separators out of the file name: "Site 7/A" gives "Site_7_A".
    std::string out;
    for (u32 i = 0; i < length && siteId[i] != 0; ++i) {
        const unsigned char c = siteId[i];
        out += (std::isalnum(c) != 0 && c < 0x80) || c == '-' || c == '_' ? static_cast<char>(c) : '_';
    }
    return out;
}

std::string TUSBHostFileSys::ConvertSerialNumToString() {
    std::string out;
    // The highest byte comes first: bytes 0 to 5 of 01 02 03 04 05 06 give "060504030201", which
    // names the unit's folder in a data export.
    for (int i = 5; i >= 0; --i) {
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02X", mfgSettingsG.ReadSerialNum(static_cast<unsigned char>(i)));
        out += hex;
    }
    return out;
}

// The time with the user's offset applied, as year to day, an underscore, then hour to second. It
// holds no character that a folder or file name can't take, and such names sort by time.
std::string TUSBHostFileSys::ShownTimeString() {
    tm t{};
    TTimeDate::BuildFromSecsSince2K(t, TTimeDate::GetSecondsSince2K() + static_cast<u32>(genSettingsG.GetTimeOffsetSecs()));
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d_%H%M%S", &t);
    return text;
}

bool TUSBHostFileSys::IsEntryExist(const std::string& path) {
    struct stat st;
    return stat(TBoard::Path(path).c_str(), &st) == 0;
}

// The drive is mounted for the look only.
bool TUSBHostFileSys::VerifyRootDir(const std::string& path) {
    // Goes through the counted mount, so a look during an export or a test doesn't unmount the
    // drive under it.
    AcquireDrive();
    const bool there = IsDir(TBoard::Path(path));
    ReleaseDrive();
    m_status = there ? ST_ROOT_EXISTS : ST_DIR_MISSING;
    return there;
}

void TUSBHostFileSys::SetExportSettName(const std::string& name) {
    // Cleared first, so a refused name leaves the field empty and the next settings export ends in
    // ExportInit with ST_DIR_NOT_CREATED instead of going to the previous slot.
    std::memset(m_settName, 0, sizeof m_settName);
    const std::string prefix = m_settSubDir;
    // A name must be shorter than the field, which keeps a terminating zero after the copy below.
    if (name.size() >= sizeof m_settName || name.compare(0, prefix.size(), prefix) != 0) return;
    const std::string number = name.substr(prefix.size());
    // One spelling for each slot: "/Sett" without a number, "/Sett0" and "/Sett07" are all
    // refused. The limit of two digits also keeps std::stoul within its range.
    if (number.empty() || number.size() > 2 || number[0] == '0') return;
    for (char c : number) {
        if (std::isdigit(static_cast<unsigned char>(c)) == 0) return;
    }
    if (std::stoul(number) > kSlotCount) return;
    std::memcpy(m_settName, name.data(), name.size());
}

// Taken unchecked; ImportInit refuses a slot outside 1 to kSlotCount.
void TUSBHostFileSys::SetImportSlot(u32 slot) { m_impSlot = slot; }

u32 TUSBHostFileSys::GetDrvConnStat() {
    m_drvState = diskG.CheckUSBIsConnected() ? DRV_CONNECTED : DRV_NOT_CONNECTED;
    return m_drvState;
}

// The working directory is never moved onto the drive: nothing to undo.
void TUSBHostFileSys::DisconnFromDrv() {}

// Only the status is reset. The state machines, the port and the drive mount stay as they are, so
// a running operation continues with its next step.
void TUSBHostFileSys::ReinitUSBSys() {
    std::lock_guard<std::mutex> g(m_infoLock);
    m_status = ST_NONE;
}

void TUSBHostFileSys::GetExpImpStatus(FileOpInfoStruct& out) {
    // The lock gives the caller one consistent copy while another thread may be running a step.
    std::lock_guard<std::mutex> g(m_infoLock);
    m_info.m_status = m_status;
    // Progress is counted in words and the total in bytes, hence the factor 2: 500 words of 4000
    // bytes give 25 percent. The total is 0 until the sizes are known, and that case must not
    // reach the division.
    m_info.m_percentDone =
        m_info.m_totalBytes == 0 ? 0 : static_cast<u8>(2.0f * m_wordsDone / m_info.m_totalBytes * 100.0f);
    out = m_info;
}

// Runs at the head of each step. m_walking is cleared here and set again by FileExpPrepare only if
// its walk is unfinished, so it describes the latest step alone.
void TUSBHostFileSys::Begin(u32 status) {
    m_walking = false;
    std::lock_guard<std::mutex> g(m_infoLock);
    m_status = status;
}

bool TUSBHostFileSys::CreateDir(const std::string& path) {
    if (IsDir(path)) return true;
    // The second look accepts a directory that someone else created between the first look and
    // mkdir. Only one level is made, so the parents must exist already.
    return mkdir(path.c_str(), 0775) == 0 || IsDir(path);
}

void TUSBHostFileSys::TimeStamp(const std::string& path) {
    timespec times[2];
    times[0].tv_sec = 0;
    // The access time is left untouched; only the modification time is set.
    times[0].tv_nsec = UTIME_OMIT;
    // The logger counts from 2000 and the file system from 1970, so kEpoch2K bridges the two. With
    // the user's offset added, the file carries the time that the logger shows.
    times[1].tv_sec = static_cast<time_t>(TTimeDate::GetSecondsSince2K()) + genSettingsG.GetTimeOffsetSecs() + kEpoch2K;
    times[1].tv_nsec = 0;
    (void)utimensat(AT_FDCWD, path.c_str(), times, 0);
}

std::string TUSBHostFileSys::DriveFilePath(const std::string& name) const { return m_expDir + "/" + name; }

std::string TUSBHostFileSys::SlotDir() const {
    // Slot 3 gives "/Settings/Sett3" under the root directory, the same folder a settings export
    // named "/Sett3" writes to.
    return TBoard::Path(std::string(m_rootDir) + m_settDir + m_settSubDir + std::to_string(m_impSlot));
}

// ---- the drive mount ----

void TUSBHostFileSys::AcquireDrive() {
    std::lock_guard<std::mutex> g(m_driveLock);
    // Only the first user mounts the drive. The result is dropped: if the mount failed, the
    // directory and file calls that follow report it.
    if (m_driveUsers++ == 0) (void)diskG.MountUSBDevice();
}

void TUSBHostFileSys::ReleaseDrive() {
    std::lock_guard<std::mutex> g(m_driveLock);
    // A release without a matching acquire is ignored; the count would otherwise wrap below zero
    // and the drive would not be mounted again by the next user.
    if (m_driveUsers == 0) return;
    if (--m_driveUsers == 0) (void)diskG.UmountUSBDevice();
}

void TUSBHostFileSys::ForceUnmount() {
    // The user count is left alone, so current holders still make their own ReleaseDrive calls and
    // the count stays balanced.
    std::lock_guard<std::mutex> g(m_driveLock);
    (void)diskG.UmountUSBDevice();
}

// ---- slave port 1 ----

u32 TUSBHostFileSys::FileExpInit(FileNumT file, bool data) {
    (void)TFileTransfer::PutFileCtrlSetting(m_slavePort, TFileTransfer::CMD_CLOSE);
    // The transfer mode is put before the file number and the open, and only for data exports;
    // settings files are opened without setting it.
    if (data) (void)TFileTransfer::PutFileTxfrMode(m_slavePort, 1);
    (void)TFileTransfer::PutFileNumSetting(m_slavePort, file);
    (void)TFileTransfer::PutFileCtrlSetting(m_slavePort, TFileTransfer::CMD_OPEN_READ);
    // The open reports through the control setting, so it is read back. The result is the file's
    // size in words, and 0 means failure to the callers, which also makes an empty file an error.
    if (TFileTransfer::GetFileCtrlSetting(m_slavePort) != TFileTransfer::CTRL_OPEN) return 0;
    return TFileTransfer::GetFileSizeSetting(m_slavePort);
}

// Walks the file ahead in pieces so that the later open finds the work done. False means the walk
// needs another step: the caller stays in its state and calls again with the same file.
bool TUSBHostFileSys::FileExpPrepare(FileNumT file, bool data) {
    (void)TFileTransfer::PutFileCtrlSetting(m_slavePort, TFileTransfer::CMD_CLOSE);
    if (data) (void)TFileTransfer::PutFileTxfrMode(m_slavePort, 1);
    (void)TFileTransfer::PutFileNumSetting(m_slavePort, file);
    const bool ready = TFileTransfer::PrepareRead(m_slavePort, m_walkPieceBytes, m_walkFresh);
    // Fresh tells PrepareRead to begin a new walk. After an unfinished piece it is false, so the
    // next call continues the walk; once a walk is ready it is true again for the next file.
    m_walkFresh = ready;
    m_walking = !ready;
    return ready;
}

// The size and the file number must be put before the open for writing. The size is in words, as
// on the read side.
bool TUSBHostFileSys::FileImpInit(FileNumT file, u32 words) {
    (void)TFileTransfer::PutFileCtrlSetting(m_slavePort, TFileTransfer::CMD_CLOSE);
    (void)TFileTransfer::PutFileSizeSetting(m_slavePort, words);
    (void)TFileTransfer::PutFileNumSetting(m_slavePort, file);
    (void)TFileTransfer::PutFileCtrlSetting(m_slavePort, TFileTransfer::CMD_OPEN_WRITE);
    return TFileTransfer::GetFileCtrlSetting(m_slavePort) == TFileTransfer::CTRL_OPEN;
}

void TUSBHostFileSys::ClosePort() { (void)TFileTransfer::PutFileCtrlSetting(m_slavePort, TFileTransfer::CMD_CLOSE); }

void TUSBHostFileSys::CloseDriveFile() {
    // Each pointer is set to null once closed, so this can run at any point of an operation and
    // more than once.
    for (std::FILE** f : {&m_file, &m_contIn, &m_contFile}) {
        if (*f != nullptr) {
            std::fclose(*f);
            *f = nullptr;
        }
    }
}

// ---- exports ----

u32 TUSBHostFileSys::ExportData() {
    // TUSBFsm holds the same lock while it serves a request on this port, so a step and a request
    // can't interleave. It is released between steps.
    std::lock_guard<std::mutex> g(TFileTransfer::PortLock(m_slavePort));
    static const ExportPlan plan = {EXP_DATA_FILE_COUNT, m_expDataFiles, kExpDataNums, true,
                                    &TUSBHostFileSys::m_expDataState};
    return ExportStep(plan);
}

u32 TUSBHostFileSys::ExportSettings() {
    std::lock_guard<std::mutex> g(TFileTransfer::PortLock(m_slavePort));
    // False marks a settings export: no transfer mode, no body CRCs, a fixed slot folder whose old
    // files are replaced, and no container at the end.
    static const ExportPlan plan = {kExpSettFileCount, m_expSettFiles, kExpSettNums, false,
                                    &TUSBHostFileSys::m_expSettState};
    return ExportStep(plan);
}

// Both exports share these steps; the plan supplies the file lists and points to the state
// variable of its own export. The path is INIT, SIZE once or more for each file, then CREATE and
// COPY for the first file, and OPEN, CREATE and COPY for each later one. A data export goes on to
// the two container states.
u32 TUSBHostFileSys::ExportStep(const ExportPlan& plan) {
    Begin(ST_EXP_RUNNING);
    u32& state = this->*plan.state;
    switch (state) {
        case EXP_INIT:
            return ExportInit(plan);
        case EXP_SIZE:
            return ExportSize(plan);
        case EXP_OPEN:
            // Reached from the second file on; the first is still open from the size pass.
            if (!FileExpPrepare(plan.nums[m_fileIndex], plan.data)) return m_status;
            m_fileWords = FileExpInit(plan.nums[m_fileIndex], plan.data);
            if (m_fileWords == 0) return EndExport(ST_LOGGER_FILE_FAILED);
            state = EXP_CREATE;
            return m_status;
        case EXP_CREATE: {
            const std::string path = DriveFilePath(plan.names[m_fileIndex]);
            // A slot folder is reused between exports, so its old file is removed first and each
            // failure gets its own status. A data export writes into a folder named after the time
            // and skips this.
            if (!plan.data) {
                if (!IsDir(m_expDir) || access(m_expDir.c_str(), W_OK | X_OK) != 0) return EndExport(ST_DIR_NOT_ENTERED);
                if (access(path.c_str(), F_OK) == 0 && std::remove(path.c_str()) != 0) {
                    return EndExport(ST_OLD_NOT_REMOVED);
                }
            }
            m_file = std::fopen(path.c_str(), "wb");
            if (m_file == nullptr) return EndExport(ST_FILE_NOT_CREATED);
            m_fileWordsDone = 0;
            state = EXP_COPY;
            return m_status;
        }
        case EXP_COPY:
            return ExportCopy(plan);
        case EXP_CONTAINER:
            return ContainerOpen();
        case EXP_CONTAINER_COPY:
            return ContainerCopy();
        default:
            state = EXP_INIT;
            Q_FAIL(kModule);
            return EndExport(ST_LOGGER_FILE_FAILED);
    }
}

// Builds the folder path and creates it level by level. Data goes to root, "/Data", serial number,
// time, "/bin"; settings go to root, "/Settings", slot name.
u32 TUSBHostFileSys::ExportInit(const ExportPlan& plan) {
    StartOperation();
    std::memset(m_bodyCrc, 0, sizeof m_bodyCrc);
    const std::string root = TBoard::Path(m_rootDir);
    std::vector<std::string> chain;
    if (plan.data) {
        const std::string data = root + m_dataDir;
        const std::string serial = data + "/" + ConvertSerialNumToString();
        m_expDir = serial + "/" + ShownTimeString();
        chain = {root, data, serial, m_expDir, m_expDir + "/bin"};
        m_expDir += "/bin";
    } else {
        if (m_settName[0] == 0) return EndExport(ST_DIR_NOT_CREATED);
        const std::string sett = root + m_settDir;
        m_expDir = sett + m_settName;
        chain = {root, sett, m_expDir};
    }
    // The chain lists parents before children because CreateDir makes a single level.
    for (const auto& dir : chain) {
        if (!CreateDir(dir)) return EndExport(ST_DIR_NOT_CREATED);
    }
    m_sizeTotal = 0;
    // The size pass counts down to index 0, so it finishes with the first file open and the copy
    // can start without opening it again.
    m_fileIndex = plan.count - 1;
    this->*plan.state = EXP_SIZE;
    return m_status;
}

// One file a step, the last first, each walked ahead before its open (the
// walk's pieces follow at once); the first stays open for its copy.
u32 TUSBHostFileSys::ExportSize(const ExportPlan& plan) {
    if (!FileExpPrepare(plan.nums[m_fileIndex], plan.data)) return m_status;
    const u32 words = FileExpInit(plan.nums[m_fileIndex], plan.data);
    if (words == 0) return EndExport(ST_LOGGER_FILE_FAILED);
    // Sizes arrive in words and the total is kept in bytes: files of 100 and 300 words add up to
    // 800.
    m_sizeTotal += 2 * words;
    if (m_fileIndex > 0) {
        --m_fileIndex;
        return m_status;
    }
    {
        std::lock_guard<std::mutex> g(m_infoLock);
        // Published only after the last size is in, so the progress stays at 0 during the size
        // pass instead of being measured against a partial total.
        m_info.m_totalBytes = m_sizeTotal;
    }
    m_fileWords = words;
    this->*plan.state = EXP_CREATE;
    return m_status;
}

u32 TUSBHostFileSys::ExportCopy(const ExportPlan& plan) {
    u8 buf[2 * kStepWords];
    const u64 left = m_fileWords - m_fileWordsDone;
    // A full step, or what is left: with 2.5 steps of data the third call copies the remaining
    // half step.
    const u32 words = static_cast<u32>(left < kStepWords ? left : kStepWords);
    // ReadFile takes its position and length in bytes, while the counters are in words.
    const u32 at = static_cast<u32>(2 * m_fileWordsDone);
    if (TFileTransfer::ReadFile(m_slavePort, plan.nums[m_fileIndex], at, 2 * words, buf) != TFileTransfer::RES_OK) {
        return EndExport(ST_LOGGER_FILE_FAILED);
    }
    if (!WriteAll(m_file, buf, 2 * words)) return EndExport(ST_DRIVE_WRITE_FAILED);
    // The first piece holds the file header if it is long enough. The body CRC is picked out of it
    // here, so that CreateInfFile needn't read the files again. A shorter first piece leaves the
    // value at 0.
    if (plan.data && m_fileWordsDone == 0 && words >= TFileHeader::kSize / 2) {
        m_bodyCrc[m_fileIndex] = TLeBytes::GetU16(buf + TFileHeader::kBodyCrcOffset);
    }
    m_fileWordsDone += words;
    {
        std::lock_guard<std::mutex> g(m_infoLock);
        m_wordsDone += words;
        m_info.m_fileIndex = static_cast<u8>(m_fileIndex);
    }
    if (m_fileWordsDone < m_fileWords) return m_status;

    // Written data may still sit in the stream's buffer, so a full or removed drive can show up
    // only at the flush or the close. Both results count, and the file is closed even if the flush
    // failed.
    const bool flushed = std::fflush(m_file) == 0;
    const bool closed = std::fclose(m_file) == 0;
    m_file = nullptr;
    if (!flushed || !closed) return EndExport(ST_DRIVE_WRITE_FAILED);
    ClosePort();
    // Stamped after the close, because the buffered writes would set the modification time again.
    TimeStamp(DriveFilePath(plan.names[m_fileIndex]));
    if (++m_fileIndex < plan.count) {
        this->*plan.state = EXP_OPEN;
        return m_status;
    }
    return plan.data ? FinishDataExport() : FinishSettingsExport();
}

u32 TUSBHostFileSys::FinishDataExport() {
    // The information file needs the body CRC of each data file, so it is written after the last
    // copy, and before the container, which takes it as its first entry.
    if (!CreateInfFile()) return EndExport(ST_DRIVE_WRITE_FAILED);
    m_expDataState = EXP_CONTAINER;
    return m_status;
}

u32 TUSBHostFileSys::FinishSettingsExport() {
    // The data is pushed to the drive before the operation reports success.
    SyncAll();
    return EndExport(ST_EXP_DONE);
}

u32 TUSBHostFileSys::EndExport(u32 status) {
    // Both states go back to the start, so the next call of either export begins a new operation.
    m_expDataState = EXP_INIT;
    m_expSettState = EXP_INIT;
    return EndOperation(status);
}

// Every end, success or failure: the drive file closed, port 1 closed (the
// last imported file too) and free for a master, the drive handed back.
u32 TUSBHostFileSys::EndOperation(u32 status) {
    // The file has to be closed before the drive is released, since an open file would keep the
    // drive from being unmounted. The two flags make sure that only what StartOperation took is
    // given back, and only once.
    CloseDriveFile();
    if (m_holdsPort) {
        ClosePort();
        TFileTransfer::Reserve(m_slavePort, false);
        m_holdsPort = false;
    }
    if (m_holdsDrive) {
        ReleaseDrive();
        m_holdsDrive = false;
    }
    m_fileIndex = 0;
    m_walking = false;
    std::lock_guard<std::mutex> g(m_infoLock);
    m_info.m_seconds = static_cast<u16>(TTimeDate::GetSecondsSince2K() - m_startSecs);
    // The final status is set last, with the duration under the same lock, so a reader who sees
    // the end also sees its time.
    m_status = status;
    return status;
}

// The first step of every operation: counters reset, port 1 owned, the
// drive taken.
void TUSBHostFileSys::StartOperation() {
    m_wordsDone = 0;
    m_fileWordsDone = 0;
    m_fileIndex = 0;
    {
        std::lock_guard<std::mutex> g(m_infoLock);
        m_info = FileOpInfoStruct();
    }
    m_startSecs = TTimeDate::GetSecondsSince2K();
    // A walk left unfinished by a failed operation must not be continued for a different file.
    m_walkFresh = true;
    TFileTransfer::Reserve(m_slavePort, true);
    m_holdsPort = true;
    AcquireDrive();
    m_holdsDrive = true;
}

bool TUSBHostFileSys::CreateInfFile() {
    u8 inf[kInfFileSize] = {};
    genSettingsG.BuildInstDescriptor(SLAVE_PORT_USB, inf, 0);
    inf[128] = 3;
    // Eight CRCs of two bytes in export index order fill bytes 129 to 144. The CRC at 145 covers
    // the 145 bytes before it, so it has to be computed after they are filled.
    for (u32 i = 0; i < EXP_DATA_FILE_COUNT; ++i) TLeBytes::PutU16(inf + 129 + 2 * i, m_bodyCrc[i]);
    TLeBytes::PutU16(inf + 145, Crc(0xFFFF, inf, 145));
    const std::string path = DriveFilePath(m_expDataFiles[EXP_INF_FILE]);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return false;
    const bool written = WriteAll(f, inf, sizeof inf);
    const bool closed = std::fclose(f) == 0;
    if (!written || !closed) return false;
    TimeStamp(path);
    return true;
}

// Tells the caller that it needn't pause before the next step: a walk is unfinished or container
// pieces remain.
bool TUSBHostFileSys::IsNextStepAtOnce() const { return m_walking || m_expDataState == EXP_CONTAINER_COPY; }

// The container's head and an empty index; the index is written again once
// every entry's place is known.
u32 TUSBHostFileSys::ContainerOpen() {
    u8 siteId[kSiteIdBytes] = {};
    genSettingsG.GetSiteId(siteId);
    const std::string folder = m_expDir.substr(0, m_expDir.size() - 4);  // without "/bin"
    m_contPath = folder + "/QM4820_" + SiteIdForName(siteId, kSiteIdBytes) + "_" + ShownTimeString() + ".qm4";
    m_contFile = std::fopen(m_contPath.c_str(), "wb");
    if (m_contFile == nullptr) return EndExport(ST_DRIVE_WRITE_FAILED);
    // The head is the text length, the text, the format and the entry count, each number in four
    // bytes. With 21 characters of text it takes 33 bytes, and the index follows at offset 33.
    u8 head[12 + kContainerTextLen];
    TLeBytes::PutU32(head, kContainerTextLen);
    std::memcpy(head + 4, kContainerText, kContainerTextLen);
    TLeBytes::PutU32(head + 4 + kContainerTextLen, kContainerFormat);
    TLeBytes::PutU32(head + 8 + kContainerTextLen, kContainerEntries);
    std::memset(m_contIndex, 0, sizeof m_contIndex);
    // The zeroed index reserves its space so that the entries can be appended behind it.
    if (!WriteAll(m_contFile, head, sizeof head) || !WriteAll(m_contFile, m_contIndex, sizeof m_contIndex)) {
        return EndExport(ST_DRIVE_WRITE_FAILED);
    }
    m_contBuf.resize(m_contPieceBytes);
    m_contEntry = 0;
    m_expDataState = EXP_CONTAINER_COPY;
    return m_status;
}

// One piece of the current entry; an entry ends with a short piece.
u32 TUSBHostFileSys::ContainerCopy() {
    // Null means a new entry starts: the container's current end becomes its offset. The source is
    // the copy already on the drive, so the port isn't read again.
    if (m_contIn == nullptr) {
        m_contOffset = static_cast<u64>(ftello(m_contFile));
        m_contIn = std::fopen(DriveFilePath(m_expDataFiles[kContainerOrder[m_contEntry]]).c_str(), "rb");
        if (m_contIn == nullptr) return EndExport(ST_DRIVE_WRITE_FAILED);
    }
    const size_t n = std::fread(m_contBuf.data(), 1, m_contBuf.size(), m_contIn);
    if (!WriteAll(m_contFile, m_contBuf.data(), n)) return EndExport(ST_DRIVE_WRITE_FAILED);
    // A full piece says nothing about the end. A file of exactly two pieces takes three reads, the
    // last one returning 0 bytes and closing the entry.
    if (n == m_contBuf.size()) return m_status;
    // A short read can also come from a read error, which must be asked for before the stream is
    // closed.
    const bool readOk = std::ferror(m_contIn) == 0;
    std::fclose(m_contIn);
    m_contIn = nullptr;
    if (!readOk) return EndExport(ST_DRIVE_WRITE_FAILED);
    const u64 length = static_cast<u64>(ftello(m_contFile)) - m_contOffset;
    u8* entry = m_contIndex + m_contEntry * kEntryBytes;
    // Entry numbers in the index start at 1, while m_contEntry starts at 0.
    TLeBytes::PutU16(entry, static_cast<u16>(m_contEntry + 1));
    // Offset and length are stored as 64-bit values, lowest byte first: 0x1234 becomes 34 12 and
    // six zero bytes.
    for (u32 b = 0; b < 8; ++b) {
        entry[2 + b] = static_cast<u8>(m_contOffset >> (8 * b));
        entry[10 + b] = static_cast<u8>(length >> (8 * b));
    }
    if (++m_contEntry < kContainerEntries) return m_status;
    return ContainerClose();
}

u32 TUSBHostFileSys::ContainerClose() {
    // Goes back to just behind the head and overwrites the zeroed index with the collected offsets
    // and lengths.
    bool ok = fseeko(m_contFile, 12 + kContainerTextLen, SEEK_SET) == 0 &&
              WriteAll(m_contFile, m_contIndex, sizeof m_contIndex) && std::fflush(m_contFile) == 0;
    // The close stands before the test of ok, so the file is closed even when writing the index
    // failed.
    ok = std::fclose(m_contFile) == 0 && ok;
    m_contFile = nullptr;
    m_contBuf.clear();
    m_contBuf.shrink_to_fit();
    if (!ok) return EndExport(ST_DRIVE_WRITE_FAILED);
    TimeStamp(m_contPath);
    CopyBacktrace();
    return EndExport(ST_EXP_DONE);
}

void TUSBHostFileSys::CopyBacktrace() {
    std::FILE* in = std::fopen(TBoard::Path(m_backtraceSrcFilename).c_str(), "rb");
    // Without a backtrace there is nothing to copy. No failure in here changes the export's
    // result.
    if (in == nullptr) return;
    const std::string folder = m_expDir.substr(0, m_expDir.size() - 4);
    std::FILE* out = std::fopen((folder + m_backtraceDstFilename).c_str(), "wb");
    if (out != nullptr) {
        int c;
        while ((c = std::fgetc(in)) != EOF) std::fputc(c, out);
        std::fclose(out);
    }
    std::fclose(in);
}

// ---- import ----

bool TUSBHostFileSys::ReadDriveFile(const std::string& path, std::string& out) {
    struct stat st;
    // An empty file counts as unreadable, which also guarantees at least one byte for the buffer
    // below.
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0) return false;
    const u64 size = static_cast<u64>(st.st_size);
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return false;
    const size_t want = static_cast<size_t>(size < kMaxSlotFileBytes ? size : kMaxSlotFileBytes);
    out.assign(want, '\0');
    const size_t got = std::fread(&out[0], 1, want, f);
    std::fclose(f);
    // Cut to what was really read, so the checks never see the filler zeros after a short read.
    out.resize(got);
    return got > 0;
}

u32 TUSBHostFileSys::ImportSettings() {
    std::lock_guard<std::mutex> g(TFileTransfer::PortLock(m_slavePort));
    Begin(ST_IMP_RUNNING);
    switch (m_impState) {
        case IMP_INIT:
            return ImportInit();
        case IMP_CHECK:
            return ImportCheck();
        case IMP_OPEN:
            return ImportOpen();
        case IMP_COPY:
            return ImportCopy();
        default:
            Q_FAIL(kModule);
            return EndImport(ST_IMP_FILE_BAD);
    }
}

u32 TUSBHostFileSys::ImportInit() {
    StartOperation();
    m_expDir = SlotDir();
    // The slot number is checked here because SetImportSlot accepts any value.
    if (m_impSlot < 1 || m_impSlot > kSlotCount || !IsDir(m_expDir)) return EndImport(ST_DIR_MISSING);
    if (access(m_expDir.c_str(), R_OK | X_OK) != 0) return EndImport(ST_DIR_NOT_ENTERED);
    u64 total = 0;
    // All three files must be present and non-empty before the import goes on; the total for the
    // progress is summed in the same pass.
    for (u32 i = 0; i < IMP_FILE_COUNT; ++i) {
        struct stat st;
        if (stat(DriveFilePath(kImpNames[i]).c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0) {
            return EndImport(ST_IMP_FILE_BAD);
        }
        total += static_cast<u64>(st.st_size);
    }
    {
        std::lock_guard<std::mutex> g(m_infoLock);
        // The total is capped at the largest 32-bit value instead of wrapping to a small one.
        m_info.m_totalBytes = total > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<u32>(total);
    }
    m_impState = IMP_CHECK;
    return m_status;
}

// Every check the logger will run, before anything is written: a slot
// that would be refused half-way changes nothing.
u32 TUSBHostFileSys::ImportCheck() {
    // The three files are held in memory together, so each check has passed on all of them before
    // the first is opened for writing.
    std::string files[IMP_FILE_COUNT];
    for (u32 i = 0; i < IMP_FILE_COUNT; ++i) {
        if (!ReadDriveFile(DriveFilePath(kImpNames[i]), files[i])) return EndImport(ST_IMP_FILE_BAD);
    }
    const u8 versions[IMP_FILE_COUNT] = {mfgSettingsG.GetBodyVer(), TGenSettings::GetBodyVer(),
                                         TPgmSettings::GetBodyVer()};
    for (u32 i = 0; i < IMP_FILE_COUNT; ++i) {
        // The size is tested first, so a file too short to hold the version byte is refused
        // instead of being read past its end.
        if (files[i].size() <= TFileHeader::kBodyVerOffset ||
            static_cast<u8>(files[i][TFileHeader::kBodyVerOffset]) != versions[i]) {
            return EndImport(ST_IMP_VERSION);
        }
    }
    const auto bytes = [&](u32 i) { return reinterpret_cast<const u8*>(files[i].data()); };
    const auto size = [&](u32 i) { return static_cast<u32>(files[i].size()); };
    if (!TGenSettings::CheckTransferFile(bytes(IMP_GEN_SETT), size(IMP_GEN_SETT)) ||
        !TPgmFile::CheckTransferFile(bytes(IMP_PGM_SETT), size(IMP_PGM_SETT))) {
        return EndImport(ST_IMP_REFUSED);
    }
    m_impState = IMP_OPEN;
    return m_status;
}

u32 TUSBHostFileSys::ImportOpen() {
    const std::string path = DriveFilePath(kImpNames[m_fileIndex]);
    struct stat st;
    // Looked at again because this is a later step. A file over the limit is refused, since
    // ImportCheck would have read only its first part.
    if (stat(path.c_str(), &st) != 0 || st.st_size <= 0 || static_cast<u64>(st.st_size) > kMaxSlotFileBytes) {
        return EndImport(ST_IMP_FILE_BAD);
    }
    m_file = std::fopen(path.c_str(), "rb");
    if (m_file == nullptr) return EndImport(ST_IMP_FILE_BAD);
    // The port counts in words: a file of 1000 bytes is 500 words.
    m_fileWords = static_cast<u32>(st.st_size / 2);
    m_fileWordsDone = 0;
    if (!FileImpInit(kImpNums[m_fileIndex], m_fileWords)) return EndImport(ST_FILE_NOT_CREATED);
    m_impState = IMP_COPY;
    return m_status;
}

u32 TUSBHostFileSys::ImportCopy() {
    // MfrSett.bin is compared with this unit but never written to the logger. As it comes first,
    // another model ends the import before any setting has changed.
    if (m_fileIndex == IMP_MFG_SETT) {
        u8 head[25];
        if (std::fread(head, 1, sizeof head, m_file) != sizeof head) return EndImport(ST_IMP_FILE_BAD);
        if (head[0] == FILE_MFG_SETTINGS && head[24] != mfgSettingsG.GetModelType()) return EndImport(ST_IMP_MODEL);
        CloseDriveFile();
        {
            std::lock_guard<std::mutex> g(m_infoLock);
            // Its words still count as done, because ImportInit included the file in the total;
            // progress would otherwise stop short of 100 percent.
            m_wordsDone += m_fileWords;
        }
        ++m_fileIndex;
        m_impState = IMP_OPEN;
        return m_status;
    }
    u8 buf[2 * kStepWords];
    const u64 left = m_fileWords - m_fileWordsDone;
    const u32 words = static_cast<u32>(left < kStepWords ? left : kStepWords);
    if (std::fread(buf, 1, 2 * words, m_file) != 2 * words) return EndImport(ST_IMP_FILE_BAD);
    // Position and length are in bytes again. A refusal ends the import at this point; pieces
    // accepted earlier are not taken back here.
    if (TFileTransfer::WriteFile(m_slavePort, kImpNums[m_fileIndex], static_cast<u32>(2 * m_fileWordsDone), 2 * words,
                                 buf) != TFileTransfer::RES_OK) {
        return EndImport(ST_IMP_REFUSED);
    }
    m_fileWordsDone += words;
    {
        std::lock_guard<std::mutex> g(m_infoLock);
        m_wordsDone += words;
        m_info.m_fileIndex = static_cast<u8>(m_fileIndex);
    }
    if (m_fileWordsDone < m_fileWords) return m_status;
    // Closes only the file on the drive. The logger's file is closed by the next FileImpInit, or
    // by EndOperation after the last one.
    CloseDriveFile();
    if (++m_fileIndex < IMP_FILE_COUNT) {
        m_impState = IMP_OPEN;
        return m_status;
    }
    SyncAll();
    return EndImport(ST_IMP_DONE);
}

u32 TUSBHostFileSys::EndImport(u32 status) {
    m_impState = IMP_INIT;
    return EndOperation(status);
}

// ---- the port test ----

char TUSBHostFileSys::TestUSBHostPort(char start, char continuous) {
    // Starts or stops the test and returns 1 if the call had an effect. A start is refused while a
    // stopped thread is still finishing, so two threads never run at once.
    std::lock_guard<std::mutex> g(m_testLock);
    if (start != 0 && m_testRunning == 0 && !m_testThreadAlive) {
        m_testRunning = 1;
        m_testContinuous = continuous != 0 ? 1 : 0;
        m_testResult = 0;
        // Set before the thread exists, so that the destructor and a further start already count
        // it. If the creation fails, it is taken back below.
        m_testThreadAlive = true;
        std::thread t;
        try {
            t = std::thread(&TUSBHostFileSys::TestThread, this);
        } catch (...) {
            m_testRunning = 0;
            m_testThreadAlive = false;
            Q_FAIL(kModule);
            return 0;
        }
        if (pthread_setname_np(t.native_handle(), "USBHostTestThrd") != 0) Q_FAIL(kModule);
        t.detach();
        return 1;
    }
    if (start == 0 && m_testRunning != 0) {
        // The thread stops after its current record.
        m_testRunning = 0;
        m_testContinuous = 0;
        // Wakes a thread that is waiting between records, so a stop needn't last a whole period.
        m_testWake.notify_all();
        return 1;
    }
    return 0;
}

u32 TUSBHostFileSys::GetTestResult() {
    std::lock_guard<std::mutex> g(m_testLock);
    return m_testResult;
}

bool TUSBHostFileSys::IsTestRunning() {
    std::lock_guard<std::mutex> g(m_testLock);
    // Stays true after a stop until the thread has really ended.
    return m_testRunning != 0 || m_testThreadAlive;
}

void TUSBHostFileSys::SetTestPeriod(std::chrono::milliseconds period) {
    std::lock_guard<std::mutex> g(m_testLock);
    m_testPeriod = period;
}

bool TUSBHostFileSys::Start() { return TestUSBHostPort(1, 1) != 0; }

bool TUSBHostFileSys::Stop() {
    // False both when no test runs and, through the call below, when a stop is already under way.
    if (!IsTestRunning()) return false;
    return TestUSBHostPort(0, 0) != 0;
}

u8 TUSBHostFileSys::Result() { return static_cast<u8>(GetTestResult()); }

// True when the test goes on after the wait.
bool TUSBHostFileSys::WaitTestPeriod() {
    std::unique_lock<std::mutex> g(m_testLock);
    // A single test has m_testContinuous at 0, so the condition holds at once and the wait returns
    // without delay. A continuous test sleeps for the period or until a stop.
    m_testWake.wait_for(g, m_testPeriod, [this] { return m_testRunning == 0 || m_testContinuous == 0; });
    return m_testRunning != 0 && m_testContinuous != 0;
}

// Writes one timestamp record, or one per period, to a file named after the start time. The result
// is 2 while a record is being written, 1 after a good one and 0 after a failure.
void TUSBHostFileSys::TestThread() {
    const auto setResult = [this](u32 r) {
        std::lock_guard<std::mutex> g(m_testLock);
        m_testResult = r;
    };
    const auto finish = [this]() {
        std::lock_guard<std::mutex> g(m_testLock);
        m_testRunning = 0;
        m_testThreadAlive = false;
        // Notified with the lock held: the destructor can't go on until this function lets go of
        // it, so the condition variable still exists here. This must be the thread's last use of
        // the object.
        m_testWake.notify_all();
    };
    AcquireDrive();
    const std::string dir = TBoard::Path(m_testDir);
    if (!CreateDir(dir)) {
        setResult(0);
        ReleaseDrive();
        finish();
        return;
    }
    eventSinkLinkG->AddEvent(TEventIds::EVT_USB_HOST_TEST_START, 1);
    const std::string path = dir + "/" + std::to_string(TTimeDate::GetSecondsSince2K()) + ".csv";
    std::FILE* f = std::fopen(path.c_str(), "w");
    bool written = false;
    if (f != nullptr) {
        do {
            setResult(2);
            written = false;
            // The file is closed after each record, so later rounds open it again for appending;
            // the first round uses the handle opened above.
            if (f == nullptr) f = std::fopen(path.c_str(), "a+");
            if (f == nullptr) break;
            tm t{};
            TTimeDate::BuildFromSecsSince2K(t, TTimeDate::GetSecondsSince2K());
            char record[32];
            const size_t n = std::strftime(record, sizeof record, "%Y:%m:%d:%H:%M:%S,\n", &t);
            std::fputs(record, stdout);
            if (!WriteAll(f, record, n)) break;
            const bool flushed = std::fflush(f) == 0;
            const bool closed = std::fclose(f) == 0;
            // Null marks the file as closed, so the cleanup after the loop closes it only when a
            // write failed before this point.
            f = nullptr;
            if (!flushed || !closed) break;
            // Each record is forced out to the drive before it counts as written, so a good result
            // doesn't rest on data still in memory.
            SyncAll();
            written = true;
            setResult(1);
        } while (WaitTestPeriod());
    }
    if (f != nullptr) std::fclose(f);
    SyncAll();
    // Reflects the last record only: a continuous test that fails in a later round ends with 0
    // although earlier records were good.
    setResult(written ? 1 : 0);
    // The drive is released before finish, which may let the destructor complete.
    ReleaseDrive();
    eventSinkLinkG->AddEvent(TEventIds::EVT_USB_HOST_TEST_FINISH, 1);
    finish();
}
