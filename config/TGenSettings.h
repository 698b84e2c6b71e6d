#pragma once
#include <mutex>

#include "TLcdDriver.h"
#include "TSettingsFile.h"
#include "TTransferGate.h"
#include "TTimeDate.h"
#include "Types.h"

// The instrument-wide settings outside the logger program: slave links and
// the RS-485 line, Modbus address, language, site, clock, display, module
// enable, password and the status slideshow. One 425-byte image (with its
// own 14-byte header) kept in two files and exchanged as transfer file 25;
// the idle object writes the files after each change.
class TGenSettings : public TSettingsFile {
public:
    static constexpr u32 kImageSize = 425;
    static constexpr u32 kBodyLen = 411;
    static constexpr u32 kFileWords = 213;  // the image and one pad byte
    static constexpr u8 kBodyVer = 1;
    static constexpr u32 kDescriptorSize = 124;
    static constexpr u32 kFramedDescriptorSize = 128;
    static constexpr u32 kSlaveIdSize = 13;
    static const char* const kPrimaryFile;
    static const char* const kSecondaryFile;

    // The image as stored: header, then the body at offset 14.
    typedef u8 TGenSettingsFile[kImageSize];

    TGenSettings();
    ~TGenSettings() override;

    // Slave link k (0 to 2); a link above 2 is a broken invariant.
    u16 GetSlaveInputBufferSize(SlavePortT link);
    u16 GetSlaveOutputBufferSize(SlavePortT link);
    u16 GetSlaveMinTimeout(SlavePortT link);
    u16 GetSlaveMaxTimeout(SlavePortT link);
    u8 GetSlaveRegDataOrder(SlavePortT link);
    u32 GetRS485Baud();
    u8 GetRS485Parity();
    u8 GetLanguageID();
    // At most 16 bytes; bytes after a zero become zero; no terminator.
    void GetSiteId(unsigned char* dst);
    u8 GetModbusAddr();
    TimeZoneT GetTimeZone();
    s32 GetTimeOffsetSecs();
    TimeDateFormatT GetTimeDateFormat();
    TLcdDriver::BkLtT GetBkltLevel();
    u16 GetUsrPwd();
    u8 GetRT54KEnFlgStat();
    u8 GetStatusScreenSlideshowStat();
    u8 GetStatusScreenDatalogChannelsDisplayStat();
    u8 GetStatusScreenAlarmsDisplayStat();
    u8 GetStatusScreenTotalizersDisplayStat();
    u8 GetStatusScreenSlideDuration();
    // At most 30 bytes, as GetSiteId.
    void GetLocation(unsigned char* dst);
    static u8 GetBodyVer() { return kBodyVer; }

    // Out of range: false, unchanged. Equal: true, nothing else.
    bool PutLanguageID(u8 id);
    bool PutTimeDateFormat(TimeDateFormatT format);
    bool PutBkltLevel(TLcdDriver::BkLtT level);
    bool PutUsrPwd(u16 password);
    bool PutRT54KEnFlgStat(u8 on);
    bool PutStatusScreenSlideshowStat(u8 on);
    bool PutStatusScreenDatalogChannelsDisplayStat(u8 on);
    bool PutStatusScreenAlarmsDisplayStat(u8 on);
    bool PutStatusScreenTotalizersDisplayStat(u8 on);
    bool PutStatusScreenSlideDuration(u8 seconds);
    bool PutTimeOffsetSecs(s32 secs);
    bool PutSiteId(unsigned char* src);      // 16 bytes
    bool PutLocationID(unsigned char* src);  // 30 bytes
    // Also sets the clock offset from the zone table.
    bool PutTimeZoneID(TimeZoneT zone);
    // The line settings announce SLAVE_PORT_SETTINGS_SIG only.
    bool PutRS485Baud(u32 baud);
    bool PutRS485Parity(u8 parity);
    // Announces nothing.
    bool PutModbusAddr(unsigned char addr);

    void SetUpdateFlag(char slavePortChanged);
    void RestoreDefaults();
    void Lock();
    void Unlock();

    // Framed (bare 0): 0, 100, the 124 bytes, CRC high byte first; bare 1:
    // the 124 bytes only.
    void BuildInstDescriptor(SlavePortT link, unsigned char* dst, char bare);
    void GetInstDescriptorStr(SlavePortT link, unsigned char* dst);
    void GetSlaveIdStr(SlavePortT link, unsigned char* dst);

    using TSettingsFile::EraseFileInBackground;
    using TSettingsFile::EraseFileInBackgroundStatus;
    // Both CRCs, the body length, and every field a setter checks in its
    // setter's range.
    static bool VerifyFile(const TGenSettingsFile& image);
    // Whether a whole transfer file (whole words) passes every check a
    // write of it through the transfer registers runs.
    static bool CheckTransferFile(const u8* file, u32 bytes);

    // Transfer file 25.
    void FileStartup() override;
    bool OpenFileForWrite(SlavePortT link, u32 words) override;
    bool EraseFile() override;
    bool WriteFile(SlavePortT link, u32 wordOffset, u16 wordCount, u8* src) override;
    bool ReadFile(SlavePortT link, u32 byteOffset, u16 byteCount, u8* dst) override;
    u32 GetFileSize(SlavePortT link) override;

    bool IsDirty();
    u8 IsStartupDone() const { return m_startupDone; }

private:
    void Defaults(TGenSettingsFile& image);
    static void Seal(TGenSettingsFile& image);
    // Stores a changed field; true when it changed.
    bool StoreByte(u32 offset, u8 value);
    bool StoreBytes(u32 offset, const u8* src, u32 length);
    // A setter's store: a change is announced (SetUpdateFlag(0)); true.
    bool PutByte(u32 offset, u8 value);
    bool PutBytes(u32 offset, const u8* src, u32 length);
    u8 Byte(u32 offset);
    // A u16 field of a slave link's block; a link beyond the table asserts.
    u16 LinkWord(SlavePortT link, u32 field);
    void CopyText(u32 offset, u32 length, unsigned char* dst);
    void TakeImage(u8* image) override;
    bool IsValidCopy(const u8* image, s64 storedSize) override;
    void RunBackgroundErase() override;

    u8 m_dirty;
    TGenSettingsFile m_image;
    TGenSettingsFile m_inbound[SLAVE_PORT_COUNT];
    u8 m_startupDone;
    TTransferGate m_gate;
    // Keeps each read and change of the image whole.
    std::mutex m_imageLock;
    // Guards the dirty flag and the writing of the files.
    static std::mutex m_lock;
};

extern TGenSettings genSettingsG;
