#include "TFileSystem.h"

#include <mutex>

#include "LoggingLinks.h"
#include "QAssert.h"
#include "TAppCode.h"
#include "TAlarmLog.h"
#include "TDataLog.h"
#include "TEventLog.h"
#include "TFileLog.h"
#include "TGenSettings.h"
#include "TMfgSettings.h"
#include "TPgmFile.h"
#include "TRegisterServer.h"
#include "TSampleLog.h"
#include "TTimeDate.h"

TFileSystem::OpenFileStruct TFileSystem::m_files[kMaxOpenFiles] = {};
u8 TFileSystem::m_handle = 0;
u32 TFileSystem::m_lastUpdate = 0;
u8 TFileSystem::m_updateStarted = 0;

namespace {

const char kModule[] = "'TFileSystem'";

// The slave-link threads, the USB-host thread and the idle thread share the
// table; a recursive lock lets an object's operation close files too.
std::recursive_mutex& TableLock() {
    static std::recursive_mutex m;
    return m;
}

// Positions in the start-up (Reset) and in the upkeep (Update); each object
// takes its place in each list once, on one of its rows; 0: none.
enum StartupStepT : u8 {
    START_NONE,
    START_EVENT_LOG,
    START_RAW_DATA_LOG,
    START_ALARM_LOG,
    START_SAMPLE_LOG,
    START_MFG_SETTINGS,
    START_GEN_SETTINGS,
    START_PGM,
    START_DATA_LOG,
    START_COUNT
};

enum UpkeepStepT : u8 {
    UPKEEP_NONE,
    UPKEEP_PGM,
    UPKEEP_MFG_SETTINGS,
    UPKEEP_GEN_SETTINGS,
    UPKEEP_DATA_LOG,
    UPKEEP_EVENT_LOG,
    UPKEEP_ALARM_LOG,
    UPKEEP_RAW_DATA_LOG,
    UPKEEP_SAMPLE_LOG,
    UPKEEP_APP_CODE,
    UPKEEP_COUNT
};

enum FileFlagsT : u8 {
    FILE_ERASABLE = 1 << 0,        // EraseFile reaches the object
    FILE_NO_READ_PATH = 1 << 1,    // a read open calls nothing; size 0, reads false
    FILE_WRITE_REFUSED = 1 << 2,   // a write open asks the object, then gives 0 anyway
    FILE_SENSOR_DRIVER = 1 << 3,   // the object is the driver of the file's sensor port
    FILE_NAMES_ENGLISH = 1 << 4,   // a name table in English: never rebuilt by force
    FILE_NAMES_LANGUAGE = 1 << 5,  // a name table in the current language: rebuilt on request
    FILE_UI_SCREENSHOT = 1 << 6,   // the object is the user interface's screenshot
};

// One transfer file. The object of a file that names no object yet (or the
// sensor driver, found at each call) is null.
struct FileRowStruct {
    u32 fileNum;             // FileNumT
    TFileInterface* object;  // what the number reaches
    TLogBase* log;           // the log whose view the number selects, null for the other objects
    u8 view;                 // the log's transfer type for this number
    u8 startup;              // StartupStepT
    u8 upkeep;               // UpkeepStepT
    u8 flags;                // FileFlagsT
};

// Adding a file is adding its row; an object with several numbers takes its
// start-up, upkeep and name table on one of them.
constexpr FileRowStruct kFiles[] = {
    // file, object, log, view, start-up, upkeep, flags
    {FILE_DATA_LOG, &dataLogG, &dataLogG, TDataLog::DATA_LOG_WITH_INFO, START_DATA_LOG, UPKEEP_DATA_LOG, FILE_ERASABLE},
    {FILE_APP_CODE, &appG, nullptr, 0, START_NONE, UPKEEP_APP_CODE, FILE_NO_READ_PATH},
    {FILE_EVENT_LOG, &eLogG, &eLogG, TEventLog::EVT_LOG_WITH_NAMES, START_EVENT_LOG, UPKEEP_EVENT_LOG,
     FILE_ERASABLE | FILE_NAMES_ENGLISH},
    {FILE_EVENT_LOG_RAW, &eLogG, &eLogG, TEventLog::EVT_LOG_RAW, START_NONE, UPKEEP_NONE,
     FILE_ERASABLE | FILE_WRITE_REFUSED},
    {FILE_EVENT_LOG_RECORDS, &eLogG, &eLogG, TEventLog::EVT_LOG_RECORDS, START_NONE, UPKEEP_NONE, FILE_ERASABLE},
    {FILE_SCREENSHOT, nullptr, nullptr, 0, START_NONE, UPKEEP_NONE, FILE_UI_SCREENSHOT},
    {FILE_PGM, &pFileG, nullptr, 0, START_PGM, UPKEEP_PGM, FILE_ERASABLE},
    {FILE_MFG_SETTINGS, &mfgSettingsG, nullptr, 0, START_MFG_SETTINGS, UPKEEP_MFG_SETTINGS, 0},
    {FILE_GEN_SETTINGS, &genSettingsG, nullptr, 0, START_GEN_SETTINGS, UPKEEP_GEN_SETTINGS, FILE_ERASABLE},
    {FILE_RAW_LOG, &fLogG, &fLogG, TFileLog::FILE_LOG_RECORDS, START_RAW_DATA_LOG, UPKEEP_RAW_DATA_LOG,
     FILE_ERASABLE},
    {FILE_RAW_LOG_IMAGE, &fLogG, &fLogG, TFileLog::FILE_LOG_RAW, START_NONE, UPKEEP_NONE, FILE_ERASABLE},
    {FILE_DATA_LOG_IMAGE, &dataLogG, &dataLogG, TDataLog::DATA_LOG_RAW, START_NONE, UPKEEP_NONE, FILE_ERASABLE},
    {FILE_ALARM_LOG_IMAGE, &aLogG, &aLogG, TAlarmLog::ALARM_LOG_RAW, START_NONE, UPKEEP_NONE, FILE_ERASABLE},
    {FILE_ALARM_LOG, &aLogG, &aLogG, TAlarmLog::ALARM_LOG_WITH_NAMES, START_ALARM_LOG, UPKEEP_ALARM_LOG,
     FILE_ERASABLE | FILE_NAMES_LANGUAGE},
    {FILE_ALARM_LOG_RECORDS, &aLogG, &aLogG, TAlarmLog::ALARM_LOG_RECORDS, START_NONE, UPKEEP_NONE, FILE_ERASABLE},
    {FILE_SENSOR_PORT_1, nullptr, nullptr, 0, START_NONE, UPKEEP_NONE, FILE_SENSOR_DRIVER},
    {FILE_SENSOR_PORT_2, nullptr, nullptr, 0, START_NONE, UPKEEP_NONE, FILE_SENSOR_DRIVER},
    {FILE_SENSOR_PORT_3, nullptr, nullptr, 0, START_NONE, UPKEEP_NONE, FILE_SENSOR_DRIVER},
    {FILE_SENSOR_PORT_4, nullptr, nullptr, 0, START_NONE, UPKEEP_NONE, FILE_SENSOR_DRIVER},
    {FILE_SAMPLE_LOG_IMAGE, &sLogG, &sLogG, TSampleLog::SAMP_LOG_RAW, START_NONE, UPKEEP_NONE, FILE_ERASABLE},
    {FILE_SAMPLE_LOG, &sLogG, &sLogG, TSampleLog::SAMP_LOG_WITH_NAMES, START_SAMPLE_LOG, UPKEEP_SAMPLE_LOG,
     FILE_ERASABLE | FILE_NAMES_LANGUAGE},
    {FILE_SAMPLE_LOG_RECORDS, &sLogG, &sLogG, TSampleLog::SAMP_LOG_RECORDS, START_NONE, UPKEEP_NONE,
     FILE_ERASABLE},
};

// A new row must not repeat a number or a step.
constexpr bool TableIsSound() {
    constexpr u32 n = sizeof kFiles / sizeof kFiles[0];
    for (u32 i = 0; i < n; ++i) {
        const FileRowStruct& r = kFiles[i];
        if (r.startup >= START_COUNT || r.upkeep >= UPKEEP_COUNT) return false;
        for (u32 j = i + 1; j < n; ++j) {
            const FileRowStruct& o = kFiles[j];
            if (o.fileNum == r.fileNum) return false;
            if (r.startup != START_NONE && o.startup == r.startup) return false;
            if (r.upkeep != UPKEEP_NONE && o.upkeep == r.upkeep) return false;
        }
    }
    return true;
}
static_assert(TableIsSound(), "a transfer file row repeats a number or a step");

// A row that asks a step of an object it does not name is a broken invariant.
template <typename T>
bool Present(const T* object) {
    return object != nullptr || Q_FAIL(kModule);
}

// The row of a file number, null for a number that names no file.
const FileRowStruct* Row(u32 fileNum) {
    for (const auto& r : kFiles) {
        if (r.fileNum == fileNum) return &r;
    }
    return nullptr;
}

bool HasFlag(u32 fileNum, u8 flag) {
    const FileRowStruct* r = Row(fileNum);
    return r != nullptr && (r->flags & flag) != 0;
}

// The object of a file number at this moment: null for a number that names
// no file and for a sensor port without a driver.
TFileInterface* ObjectOf(const FileRowStruct& r) {
    if ((r.flags & FILE_UI_SCREENSHOT) != 0) return screenshotFileLinkG->ScreenshotFile();
    if ((r.flags & FILE_SENSOR_DRIVER) == 0) return r.object;
    return regServerG.Source().SensorDriver(static_cast<SensorPortT>(r.fileNum - FILE_SENSOR_PORT_1));
}

}  // namespace

TFileInterface* TFileSystem::Object(u32 fileNum) {
    const FileRowStruct* r = Row(fileNum);
    return r != nullptr ? ObjectOf(*r) : nullptr;
}

// Selects the log's view for the port before an open.
TFileInterface* TFileSystem::Prepare(u32 fileNum, SlavePortT port) {
    const FileRowStruct* r = Row(fileNum);
    if (r == nullptr) return nullptr;
    TFileInterface* obj = ObjectOf(*r);
    if (obj != nullptr && r->log != nullptr) r->log->SetFileTxfrType(r->view, port);
    return obj;
}

void TFileSystem::Reset() {
    {
        std::lock_guard<std::recursive_mutex> g(TableLock());
        for (auto& f : m_files) f = OpenFileStruct{0, FILE_FREE, 0, 0, 0};
        m_updateStarted = 0;
    }
    for (u8 step = START_NONE + 1; step < START_COUNT; ++step) {
        for (const auto& r : kFiles) {
            if (r.startup == step && Present(r.object)) r.object->FileStartup();
        }
    }
}

u32 TFileSystem::FreeEntry() {
    for (u32 i = 0; i < kMaxOpenFiles; ++i) {
        if (m_files[i].state == FILE_FREE) return i;
    }
    return kNoEntry;
}

u8 TFileSystem::Fill(FileNumT file, SlavePortT port, FileStateT state, u32 index) {
    if (++m_handle == 0) m_handle = 1;
    m_files[index] = OpenFileStruct{m_handle, state, file, kIdleSecs, port};
    return m_handle;
}

u8 TFileSystem::OpenReadFile(FileNumT file, SlavePortT port) {
    std::lock_guard<std::recursive_mutex> g(TableLock());
    const u32 index = FreeEntry();
    if (index == kNoEntry) return 0;
    for (const auto& f : m_files) {
        if (f.state == FILE_OPEN_WRITE && f.fileNum == file) return 0;
    }
    if (!HasFlag(file, FILE_NO_READ_PATH)) {
        TFileInterface* obj = Prepare(file, port);
        if (obj == nullptr) return 0;
        // Once an entry is free and no writer holds the file, the open succeeds.
        (void)obj->OpenFileForRead(port);
    }
    return Fill(file, port, FILE_OPEN_READ, index);
}

bool TFileSystem::PrepareReadFile(FileNumT file, SlavePortT port, u32 bytes, bool fresh) {
    std::lock_guard<std::recursive_mutex> g(TableLock());
    // The transfer type is per port: not changed under a file the port holds.
    for (const auto& f : m_files) {
        if (f.state != FILE_FREE && (f.port == port || (f.state == FILE_OPEN_WRITE && f.fileNum == file))) return true;
    }
    if (HasFlag(file, FILE_NO_READ_PATH)) return true;
    TFileInterface* obj = Prepare(file, port);
    return obj == nullptr || obj->PrepareRead(port, bytes, fresh);
}

u8 TFileSystem::OpenWriteFile(FileNumT file, SlavePortT port, u32 words) {
    std::lock_guard<std::recursive_mutex> g(TableLock());
    const u32 index = FreeEntry();
    if (index == kNoEntry) return 0;
    for (const auto& f : m_files) {
        if (f.state != FILE_FREE && f.fileNum == file) return 0;
    }
    TFileInterface* obj = Prepare(file, port);
    if (obj == nullptr) return 0;
    const bool accepted = obj->OpenFileForWrite(port, words);
    if (!accepted || HasFlag(file, FILE_WRITE_REFUSED)) return 0;
    return Fill(file, port, FILE_OPEN_WRITE, index);
}

u8 TFileSystem::FindFileInterface(u8 handle) {
    if (handle == 0) return kNoEntry;
    std::lock_guard<std::recursive_mutex> g(TableLock());
    for (u8 i = 0; i < kMaxOpenFiles; ++i) {
        if (m_files[i].state != FILE_FREE && m_files[i].handle == handle) return i;
    }
    return kNoEntry;
}

bool TFileSystem::IsHeld(u8 handle, SlavePortT port, u32 fileNum) {
    std::lock_guard<std::recursive_mutex> g(TableLock());
    const u8 i = FindFileInterface(handle);
    return i != kNoEntry && m_files[i].port == port && m_files[i].fileNum == fileNum;
}

void TFileSystem::CloseEntry(OpenFileStruct& entry, char force) {
    if (TFileInterface* obj = Object(entry.fileNum)) obj->CloseFile(static_cast<SlavePortT>(entry.port), force);
    entry = OpenFileStruct{0, FILE_FREE, 0, 0, 0};
}

void TFileSystem::CloseFile(u8 handle, SlavePortT, char force) {
    std::lock_guard<std::recursive_mutex> g(TableLock());
    const u8 i = FindFileInterface(handle);
    if (i == kNoEntry) return;
    CloseEntry(m_files[i], force);
}

u32 TFileSystem::GetFileSize(u8 handle) {
    std::lock_guard<std::recursive_mutex> g(TableLock());
    const u8 i = FindFileInterface(handle);
    if (i == kNoEntry || HasFlag(m_files[i].fileNum, FILE_NO_READ_PATH)) return 0;
    TFileInterface* obj = Object(m_files[i].fileNum);
    return obj != nullptr ? obj->GetFileSize(static_cast<SlavePortT>(m_files[i].port)) : 0;
}

bool TFileSystem::ReadFromFile(u8 handle, u32 byteOffset, u16 byteCount, u8* dst) {
    std::lock_guard<std::recursive_mutex> g(TableLock());
    const u8 i = FindFileInterface(handle);
    if (i == kNoEntry) return false;
    m_files[i].idleTime = kIdleSecs;
    if (HasFlag(m_files[i].fileNum, FILE_NO_READ_PATH)) return false;
    TFileInterface* obj = Object(m_files[i].fileNum);
    return obj != nullptr && obj->ReadFile(static_cast<SlavePortT>(m_files[i].port), byteOffset, byteCount, dst);
}

bool TFileSystem::WriteToFile(u8 handle, u32 wordOffset, u16 wordCount, u8* src) {
    std::lock_guard<std::recursive_mutex> g(TableLock());
    const u8 i = FindFileInterface(handle);
    if (i == kNoEntry || m_files[i].state != FILE_OPEN_WRITE) return false;
    m_files[i].idleTime = kIdleSecs;
    TFileInterface* obj = Object(m_files[i].fileNum);
    return obj != nullptr && obj->WriteFile(static_cast<SlavePortT>(m_files[i].port), wordOffset, wordCount, src);
}

void TFileSystem::Update() {
    {
        std::lock_guard<std::recursive_mutex> g(TableLock());
        const u32 now = TTimeDate::GetSecondsSince2K();
        // A clock set backwards wraps to a huge span and closes every file.
        const u32 elapsed = m_updateStarted != 0 ? now - m_lastUpdate : 0;
        m_lastUpdate = now;
        m_updateStarted = 1;
        for (auto& f : m_files) {
            if (f.state == FILE_FREE) continue;
            if (f.idleTime <= elapsed) {
                f.idleTime = 0;
                CloseEntry(f, 1);
            } else {
                f.idleTime = static_cast<u16>(f.idleTime - elapsed);
            }
        }
    }
    for (u8 step = UPKEEP_NONE + 1; step < UPKEEP_COUNT; ++step) {
        for (const auto& r : kFiles) {
            if (r.upkeep == step && Present(r.object) && !r.object->CheckFile()) Q_FAIL(kModule);
        }
    }
}

void TFileSystem::ForceCloseFilesForModbusMaster() {
    std::lock_guard<std::recursive_mutex> g(TableLock());
    for (auto& f : m_files) {
        if (f.state != FILE_FREE) CloseEntry(f, 1);
    }
}

void TFileSystem::InitStringTable(char force) {
    for (const auto& r : kFiles) {
        if ((r.flags & FILE_NAMES_ENGLISH) != 0 && Present(r.log)) r.log->CreateStringTable(0);
        if ((r.flags & FILE_NAMES_LANGUAGE) != 0 && Present(r.log)) r.log->CreateStringTable(force);
    }
}

bool TFileSystem::EraseFile(u16 fileNum) {
    std::lock_guard<std::recursive_mutex> g(TableLock());
    for (const auto& f : m_files) {
        if (f.state != FILE_FREE && f.fileNum == fileNum) return false;
    }
    const FileRowStruct* r = Row(fileNum);
    return r != nullptr && (r->flags & FILE_ERASABLE) != 0 && r->object != nullptr && r->object->EraseFile();
}
