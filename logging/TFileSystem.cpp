/*
 * Keeps the table of open files and passes each request on to the object behind the file number.
 * An open finds a free entry, checks for clashes, prepares and opens the object, and returns a
 * nonzero handle; 0 means refused. Later calls look the handle up, find the object again and use
 * the port stored at the open. A file may have several readers, but a writer needs it alone. One
 * recursive lock guards the table, and Update closes files left idle and then runs the objects'
 * upkeep.
 */
#include "TFileSystem.h"

#include <mutex>

#include "LoggingLinks.h"
#include "QAssert.h"
#include "TAppCode.h"
#include "TEventLog.h"
#include "TGenSettings.h"
#include "TMfgSettings.h"
#include "TPgmFile.h"
#include "TTimeDate.h"

TFileSystem::OpenFileStruct TFileSystem::m_files[kMaxOpenFiles] = {};
// The last handle given out. Reset leaves it running, so handles from before a reset are not
// handed out again at once.
u8 TFileSystem::m_handle = 0;
u32 TFileSystem::m_lastUpdate = 0;
// While 0, m_lastUpdate holds no usable time and Update counts no elapsed seconds.
u8 TFileSystem::m_updateStarted = 0;

namespace {

const char kModule[] = "'TFileSystem'";

// The slave-link threads, the USB-host thread and the idle thread share the
// table; a recursive lock lets an object's operation close files too.
std::recursive_mutex& TableLock() {
    // Built on the first call, so the lock is ready even for a caller during static
    // initialization.
    static std::recursive_mutex m;
    return m;
}

bool IsSensorFile(u32 n) { return n >= FILE_SENSOR_PORT_1 && n <= FILE_SENSOR_PORT_4; }

}  // namespace

namespace {

// The numbered files and, for a log, the transfer type each number selects.
struct RouteStruct {
    u32 fileNum;
    TFileInterface* object;
    // Null for an object without transfer types; Prepare then ignores type.
    TLogBase* log;
    u8 type;
};

// The event log stands here three times as one object; only the type tells its views apart. Sensor
// ports are left out because their driver is looked up at each call.
const RouteStruct kRoutes[] = {
    {FILE_APP_CODE, &appG, nullptr, 0},
    {FILE_EVENT_LOG, &eLogG, &eLogG, TEventLog::EVT_LOG_WITH_NAMES},
    {FILE_PGM, &pFileG, nullptr, 0},
    {FILE_MFG_SETTINGS, &mfgSettingsG, nullptr, 0},
    {FILE_GEN_SETTINGS, &genSettingsG, nullptr, 0},
    {FILE_EVENT_LOG_RAW, &eLogG, &eLogG, TEventLog::EVT_LOG_RAW},
    {FILE_EVENT_LOG_RECORDS, &eLogG, &eLogG, TEventLog::EVT_LOG_RECORDS},
};

// The route of a file number at this moment; false for a number that names
// no file and for a sensor port without a driver.
bool FindRoute(u32 fileNum, RouteStruct& route) {
    for (const auto& r : kRoutes) {
        if (r.fileNum == fileNum) {
            route = r;
            return true;
        }
    }
    if (IsSensorFile(fileNum)) {
        // FILE_SENSOR_PORT_1 gives port value 0, the next file number 1, and so on.
        TFileInterface* drv = sensorFilesLinkG->SensorDriver(static_cast<SensorPortT>(fileNum - FILE_SENSOR_PORT_1));
        route = RouteStruct{fileNum, drv, nullptr, 0};
        return drv != nullptr;
    }
    return false;
}

}  // namespace

// Leaves the log's transfer type alone, so it suits files already open, where Prepare would set
// the type again.
TFileInterface* TFileSystem::Object(u32 fileNum) {
    RouteStruct r;
    return FindRoute(fileNum, r) ? r.object : nullptr;
}

// Selects the log's view for the port before an open.
TFileInterface* TFileSystem::Prepare(u32 fileNum, SlavePortT port) {
    RouteStruct r;
    if (!FindRoute(fileNum, r)) return nullptr;
    // Must come before the open: the log picks its view by this type, and its CloseFile puts the
    // type back to 0.
    if (r.log != nullptr) r.log->SetFileTxfrType(r.type, port);
    return r.object;
}

// Drops open entries without closing their objects. The start-ups run after the table lock is
// released.
void TFileSystem::Reset() {
    {
        std::lock_guard<std::recursive_mutex> g(TableLock());
        for (auto& f : m_files) f = OpenFileStruct{0, FILE_FREE, 0, 0, 0};
        m_updateStarted = 0;
    }
    eLogG.FileStartup();
    mfgSettingsG.FileStartup();
    genSettingsG.FileStartup();
    pFileG.FileStartup();
}

// The caller must hold the table lock until Fill has taken the entry, or another thread could get
// the same one.
u32 TFileSystem::FreeEntry() {
    for (u32 i = 0; i < kMaxOpenFiles; ++i) {
        if (m_files[i].state == FILE_FREE) return i;
    }
    return kNoEntry;
}

u8 TFileSystem::Fill(FileNumT file, SlavePortT port, FileStateT state, u32 index) {
    // After 255 the count wraps to 0, which means a failed open, so 1 is used instead.
    if (++m_handle == 0) m_handle = 1;
    m_files[index] = OpenFileStruct{m_handle, state, file, kIdleSecs, port};
    return m_handle;
}

u8 TFileSystem::OpenReadFile(FileNumT file, SlavePortT port) {
    std::lock_guard<std::recursive_mutex> g(TableLock());
    // Looked for before the object is touched, so a full table never leaves an object open without
    // a handle.
    const u32 index = FreeEntry();
    if (index == kNoEntry) return 0;
    // Other readers of the file are no obstacle, only a writer is.
    for (const auto& f : m_files) {
        if (f.state == FILE_OPEN_WRITE && f.fileNum == file) return 0;
    }
    // The firmware file has no read path: its open calls nothing.
    if (file != FILE_APP_CODE) {
        TFileInterface* obj = Prepare(file, port);
        if (obj == nullptr) return 0;
        // Once an entry is free and no writer holds the file, the open succeeds.
        (void)obj->OpenFileForRead(port);
    }
    return Fill(file, port, FILE_OPEN_READ, index);
}

u8 TFileSystem::OpenWriteFile(FileNumT file, SlavePortT port, u32 words) {
    std::lock_guard<std::recursive_mutex> g(TableLock());
    const u32 index = FreeEntry();
    if (index == kNoEntry) return 0;
    for (const auto& f : m_files) {
        // Any open entry for the file, reader or writer, refuses the new writer.
        if (f.state != FILE_FREE && f.fileNum == file) return 0;
    }
    TFileInterface* obj = Prepare(file, port);
    if (obj == nullptr) return 0;
    const bool accepted = obj->OpenFileForWrite(port, words);
    // The raw event log is never taken in, whatever the log answers.
    if (!accepted || file == FILE_EVENT_LOG_RAW) return 0;
    return Fill(file, port, FILE_OPEN_WRITE, index);
}

// Returns a table index, or kNoEntry for 0 or an unknown handle. The index holds only while the
// caller keeps the table lock, which is why callers take it first and it is entered twice here.
u8 TFileSystem::FindFileInterface(u8 handle) {
    if (handle == 0) return kNoEntry;
    std::lock_guard<std::recursive_mutex> g(TableLock());
    for (u8 i = 0; i < kMaxOpenFiles; ++i) {
        if (m_files[i].state != FILE_FREE && m_files[i].handle == handle) return i;
    }
    return kNoEntry;
}

// The handle alone is not enough: it must have been opened on this port and for this file.
bool TFileSystem::IsHeld(u8 handle, SlavePortT port, u32 fileNum) {
    std::lock_guard<std::recursive_mutex> g(TableLock());
    const u8 i = FindFileInterface(handle);
    return i != kNoEntry && m_files[i].port == port && m_files[i].fileNum == fileNum;
}

// The object is closed first, since that needs the file number and port the entry still holds.
// With force set, a log keeps its undelivered records as undelivered and offers them again at the
// next open. A sensor file whose driver has gone is simply freed.
void TFileSystem::CloseEntry(OpenFileStruct& entry, char force) {
    if (TFileInterface* obj = Object(entry.fileNum)) obj->CloseFile(static_cast<SlavePortT>(entry.port), force);
    entry = OpenFileStruct{0, FILE_FREE, 0, 0, 0};
}

// The port argument is not used; the one stored at the open counts. An unknown handle is ignored.
void TFileSystem::CloseFile(u8 handle, SlavePortT, char force) {
    std::lock_guard<std::recursive_mutex> g(TableLock());
    const u8 i = FindFileInterface(handle);
    if (i == kNoEntry) return;
    CloseEntry(m_files[i], force);
}

// A log answers in 16-bit words, rounded up: 101 bytes give 51.
u32 TFileSystem::GetFileSize(u8 handle) {
    std::lock_guard<std::recursive_mutex> g(TableLock());
    const u8 i = FindFileInterface(handle);
    if (i == kNoEntry || m_files[i].fileNum == FILE_APP_CODE) return 0;
    TFileInterface* obj = Object(m_files[i].fileNum);
    return obj != nullptr ? obj->GetFileSize(static_cast<SlavePortT>(m_files[i].port)) : 0;
}

bool TFileSystem::ReadFromFile(u8 handle, u32 byteOffset, u16 byteCount, u8* dst) {
    std::lock_guard<std::recursive_mutex> g(TableLock());
    const u8 i = FindFileInterface(handle);
    if (i == kNoEntry) return false;
    // Renewed before the read, so even a read that fails keeps the file open.
    m_files[i].idleTime = kIdleSecs;
    if (m_files[i].fileNum == FILE_APP_CODE) return false;
    TFileInterface* obj = Object(m_files[i].fileNum);
    return obj != nullptr && obj->ReadFile(static_cast<SlavePortT>(m_files[i].port), byteOffset, byteCount, dst);
}

// Offset and count are in words here, but in bytes in ReadFromFile: for a log, offset 10 and count
// 4 cover bytes 20 to 27.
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
            // With 5 seconds left, an update after 3 leaves 2, and one 2 or more seconds later
            // closes the file.
            if (f.idleTime <= elapsed) {
                f.idleTime = 0;
                CloseEntry(f, 1);
            } else {
                // Here elapsed is below idleTime, so the result is at least 1 and the cast loses
                // nothing.
                f.idleTime = static_cast<u16>(f.idleTime - elapsed);
            }
        }
    }
    // Runs without the table lock, so links can go on while a log erases or moves its stage. A
    // failure is asserted and the next object still gets its turn.
    TFileInterface* const upkeep[] = {&pFileG, &mfgSettingsG, &genSettingsG, &eLogG, &appG};
    for (TFileInterface* obj : upkeep) {
        if (!obj->CheckFile()) Q_FAIL(kModule);
    }
}

// Handles still held by the links become unknown at once, so their next read or write returns
// false.
void TFileSystem::ForceCloseFilesForModbusMaster() {
    std::lock_guard<std::recursive_mutex> g(TableLock());
    for (auto& f : m_files) {
        if (f.state != FILE_FREE) CloseEntry(f, 1);
    }
}

// The event-name table does not depend on the language: never forced.
void TFileSystem::InitStringTable(char) { eLogG.CreateStringTable(0); }

bool TFileSystem::EraseFile(u16 fileNum) {
    std::lock_guard<std::recursive_mutex> g(TableLock());
    // The table lock is kept through the erase, so no open can slip in between this check and the
    // end of the erase.
    for (const auto& f : m_files) {
        if (f.state != FILE_FREE && f.fileNum == fileNum) return false;
    }
    switch (fileNum) {
        case FILE_PGM:
            return pFileG.EraseFile();
        case FILE_GEN_SETTINGS:
            return genSettingsG.EraseFile();
        // All three numbers name one log, so any of them erases all its records.
        case FILE_EVENT_LOG:
        case FILE_EVENT_LOG_RAW:
        case FILE_EVENT_LOG_RECORDS:
            return eLogG.EraseFile();
        default:
            return false;  // 24 cannot be erased; other numbers name no erasable file
    }
}
