/*
 * Keeps one settings image in several stored copies and writes it out later than the change.
 * MarkDirty only raises the flag; a later CheckFile takes the image and writes the copies in table
 * order, clearing the flag once every write has succeeded. ReadCopy hands a single copy to the
 * subclass for judgement. MarkDirty and IsSet are static, so they must be given the same lock and
 * flag as the constructor.
 */
#include "TSettingsFile.h"

#include <cstring>
#include <vector>
#include <string>

#include "FileHandler.h"
#include "QAssert.h"
#include "TEvt.h"
#include "TShell.h"
#include "UtilLinks.h"

TSettingsFile::TSettingsFile(const char* module, const CopyStruct* copies, u8 copyCount, u32 imageSize,
                             TEventIds::EventIdT writeEvent, std::mutex& lock, u8& dirty)
    : m_module(module),
      m_copies(copies),
      m_copyCount(copyCount),
      m_imageSize(imageSize),
      m_writeEvent(writeEvent),
      m_fileLock(lock),
      m_dirtyFlag(dirty),
      m_eraseRequest(0) {}

TSettingsFile::~TSettingsFile() {}

void TSettingsFile::MarkDirty(std::mutex& lock, u8& dirty, QP::QSignal first, QP::QSignal second) {
    std::lock_guard<std::mutex> g(lock);
    dirty = 1;
    // The notices go out with the lock held, so nothing called from here may take this
    // non-recursive mutex again.
    if (first != 0) TEvt::PublishChange(first);
    if (second != 0) TEvt::PublishChange(second);
}

bool TSettingsFile::IsSet(std::mutex& lock, const u8& dirty) {
    std::lock_guard<std::mutex> g(lock);
    return dirty != 0;
}

void TSettingsFile::EraseFileInBackground() { m_eraseRequest = 1; }

u8 TSettingsFile::EraseFileInBackgroundStatus() { return m_eraseRequest; }

void TSettingsFile::RunBackgroundErase() {}

bool TSettingsFile::ReadCopy(u8 i, u8* image) {
    const CopyStruct& c = m_copies[i];
    if (c.path == nullptr) {
        return sramG.Read(sramG.GetBlkStartAddr(c.block), image, m_imageSize) && IsValidCopy(image, m_imageSize);
    }
    FileHandler f;
    if (!f.Open(c.path, "rb")) return false;
    const s64 size = f.Seek(0, SEEK_END) ? f.Tell() : -1;
    // Finding the size left the position at the end, so the read needs the rewind.
    f.Rewind();
    const bool read = f.Read(image, m_imageSize, 1);
    // Close stands first so that it runs even after a failed read.
    return f.Close() && read && IsValidCopy(image, size);
}

bool TSettingsFile::WriteCopy(u8 i, const u8* image) {
    const CopyStruct& c = m_copies[i];
    if (c.path == nullptr) {
        const u32 start = sramG.GetBlkStartAddr(c.block);
        std::vector<u8> back(m_imageSize);
        if (!sramG.Write(start, image, m_imageSize) || !sramG.Read(start, back.data(), m_imageSize) ||
            std::memcmp(back.data(), image, m_imageSize) != 0) {
            return Q_FAIL(m_module);
        }
        return true;
    }
    // A power loss at any point leaves either the old copy or the new one:
    // the image goes to a new file in the same folder, reaches the medium,
    // and only then takes the copy's name; the folder entry follows.
    const std::string fresh = std::string(c.path) + kNewSuffix;
    FileHandler f;
    if (!f.Open(fresh, "wb")) return Q_FAIL(m_module);
    const bool written = f.Write(image, m_imageSize, 1) && f.SyncData();
    // The old copy still has its name here, so only the new file is dropped.
    if (!f.Close() || !written) {
        FileHandler::Remove(fresh.c_str());
        return Q_FAIL(m_module);
    }
    if (!FileHandler::Rename(fresh.c_str(), c.path) || !FileHandler::SyncFolderOf(c.path)) return Q_FAIL(m_module);
    return true;
}

bool TSettingsFile::RemoveCopy(u8 i) {
    const char* path = m_copies[i].path;
    FileHandler f;
    // An SRAM copy or a missing file counts as removed.
    if (path != nullptr && f.Exists(path) && !FileHandler::Remove(path)) return Q_FAIL(m_module);
    return true;
}

bool TSettingsFile::RemoveFileCopies() {
    for (u8 i = 0; i < m_copyCount; ++i) {
        if (!RemoveCopy(i)) return false;
    }
    TShell::Sync();
    return true;
}

bool TSettingsFile::CheckFile() {
    {
        // Holding the lock from TakeImage to the clearing of the flag keeps a concurrent MarkDirty
        // from being lost.
        std::lock_guard<std::mutex> g(m_fileLock);
        if (m_dirtyFlag != 0) {
            std::vector<u8> image(m_imageSize);
            TakeImage(image.data());
            for (u8 i = 0; i < m_copyCount; ++i) {
                // After a failure the next pass starts again at copy 0, and a pending erase waits
                // too.
                if (!WriteCopy(i, image.data())) return false;
                TShell::Sync();
            }
            m_dirtyFlag = 0;
            eventSinkLinkG->AddEvent(m_writeEvent, 1);
        }
    }
    // The lock is released by now, so an erase may call MarkDirty.
    if (m_eraseRequest != 0) {
        RunBackgroundErase();
        m_eraseRequest = 0;
    }
    return true;
}
