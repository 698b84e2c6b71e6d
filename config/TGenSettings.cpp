/*
 * Holds the general settings as one packed little-endian byte image, which the getters and setters
 * address by fixed offsets. A setter compares, stores and reseals under m_imageLock, and marks the
 * settings dirty only after releasing it, so that both file copies are rewritten later. An upload
 * collects in a separate inbound image for its link and replaces the live one only when its last
 * packet has arrived and VerifyFile accepts it. The image is all zeros after construction, so
 * FileStartup has to run before the getters return real settings.
 */
#include "TGenSettings.h"

#include <cstring>

#include "AppVersion.h"
#include "Crc.h"
#include "QAssert.h"
#include "ProcessFlags.h"
#include "ConfigLinks.h"
#include "UtilLinks.h"
#include "TBeBytes.h"
#include "TEvt.h"
#include "TFileHeader.h"
#include "TLeBytes.h"
#include "TMfgSettings.h"
#include "TStatusField.h"
#include "ZpkSignals.h"

const char* const TGenSettings::kPrimaryFile = "/media/zpk/log/GenSettingsPri.bin";
const char* const TGenSettings::kSecondaryFile = "/media/zpk/log/GenSettingsSec.bin";
std::mutex TGenSettings::m_lock;

namespace {

const char kModule[] = "'TGenSettings'";

// Offsets in the image.
constexpr u32 kLinkBase = 14;  // + 9 k
// Four u16 fields and one byte. Link 2 starts at 14 + 9 * 2 = 32 and ends at 40, directly before
// kBaud at 41, so a wider block or another link would run into the line settings.
constexpr u32 kLinkSize = 9;
constexpr u32 kLinkInBuf = 0;
constexpr u32 kLinkOutBuf = 2;
constexpr u32 kLinkMinTimeout = 4;
constexpr u32 kLinkMaxTimeout = 6;
constexpr u32 kLinkWordOrder = 8;
constexpr u32 kBaud = 41;
constexpr u32 kParity = 45;
constexpr u32 kReservedBaud = 46;
constexpr u32 kLanguage = 51;
constexpr u32 kSiteId = 52;
constexpr u32 kSiteIdLen = 16;
constexpr u32 kModbusAddr = 68;
constexpr u32 kTimeZone = 69;
constexpr u32 kDateFormat = 70;
constexpr u32 kBacklight = 71;
constexpr u32 kReserved328 = 328;
constexpr u32 kReserved329 = 329;
constexpr u32 kLocation = 375;
constexpr u32 kLocationLen = 30;
constexpr u32 kModuleEnable = 413;
constexpr u32 kPassword = 414;
constexpr u32 kSlideshow = 416;
constexpr u32 kSlideChannels = 417;
constexpr u32 kSlideAlarms = 418;
constexpr u32 kSlideTotals = 419;
constexpr u32 kSlideDuration = 420;
// Four bytes, 421 to 424, which end exactly at kImageSize.
constexpr u32 kClockOffset = 421;

// 426 bytes, one more than the image, because transfers count in 16-bit words.
constexpr u32 kFileBytes = TGenSettings::kFileWords * 2;

// Fields of the instrument descriptor.
constexpr u32 kDescSerial = 15;
constexpr u32 kDescSiteId = 21;
// Sixteen f32 values of 4 bytes: 47 + 64 = 111, where the sensor types begin.
constexpr u32 kDescNow = 47;
constexpr u32 kDescSensorTypes = 111;
constexpr u32 kDescStatus = 115;

bool IsBaud(u32 b) { return b == 9600 || b == 19200 || b == 38400 || b == 57600 || b == 115200; }
bool IsParity(u32 p) { return p <= 2; }
// The range of single-device addresses in Modbus; 0 is the broadcast address, so no device may own
// it.
bool IsModbusAddr(u32 a) { return a >= 1 && a <= 247; }
bool IsTimeZone(u32 z) { return z < TIME_ZONE_COUNT; }
bool IsDateFormat(u32 f) { return f < TIME_DATE_FORMAT_COUNT; }
// Steps of ten only: 50 passes, 55 and 110 do not.
bool IsBacklight(u32 level) { return level <= 100 && level % 10 == 0; }

// The fields whose setters refuse values, with the setter's own test: an
// image is taken only with every one of them in range.
struct RangedFieldStruct {
    u32 offset;
    u32 width;  // 1 or 4 bytes
    bool (*inRange)(u32 value);
};
// A setter that gains a range test needs its entry here too, or a file or an upload could bring in
// a value that the setter refuses.
const RangedFieldStruct kRangedFields[] = {
    {kBaud, 4, &IsBaud},           {kParity, 1, &IsParity},         {kModbusAddr, 1, &IsModbusAddr},
    {kTimeZone, 1, &IsTimeZone},   {kDateFormat, 1, &IsDateFormat}, {kBacklight, 1, &IsBacklight},
};

bool FieldsInRange(const u8* image) {
    for (const RangedFieldStruct& f : kRangedFields) {
        // Every width other than 4 is read as a single byte, so a u16 field would need a case of
        // its own here.
        const u32 v = f.width == 4 ? TLeBytes::GetU32(image + f.offset) : image[f.offset];
        if (!f.inRange(v)) return false;
    }
    return true;
}

// The header of an upload names file 25 of this instrument and the body
// length the image holds.
bool IsUploadHeader(const u8* hdr) {
    return TFileHeader::IsFor(hdr, FILE_GEN_SETTINGS) && TFileHeader::BodyLen(hdr) == TGenSettings::kBodyLen;
}

// Fraction dropped; NaN and negative values give 0.
u32 Truncate(f32 v, u32 max) {
    // Written as a negated comparison because any comparison with NaN is false, which sends NaN
    // down this path as well.
    if (!(v > 0.0f)) return 0;
    // The limit is tested before the cast, since converting a float that does not fit in u32 is
    // undefined. With max 65535, 12.7 gives 12 and 70000.0 gives 65535.
    return v >= static_cast<f32>(max) ? max : static_cast<u32>(v);
}

// FileStartup reads the copies by their index in this order.
const TSettingsFile::CopyStruct kCopies[] = {{TGenSettings::kPrimaryFile, TSettingsFile::kNoBlock},
                                             {TGenSettings::kSecondaryFile, TSettingsFile::kNoBlock}};

}  // namespace

// The base is constructed before m_dirty gets its 0, so the base constructor cannot rely on the
// flag's value.
TGenSettings::TGenSettings()
    : TSettingsFile(kModule, kCopies, 2, kImageSize, TEventIds::EVT_GEN_SETTING_MODIFIED, m_lock, m_dirty),
      m_dirty(0),
      m_image(),
      m_inbound(),
      m_startupDone(0),
      m_gate(kFileWords, &IsUploadHeader) {}

TGenSettings::~TGenSettings() {}

// ---- image access ----

u8 TGenSettings::Byte(u32 offset) {
    // The offset is not checked: callers pass a constant, or a link block offset after testing the
    // link.
    std::lock_guard<std::mutex> g(m_imageLock);
    return m_image[offset];
}

bool TGenSettings::StoreBytes(u32 offset, const u8* src, u32 length) {
    // The caller keeps offset + length within kImageSize. Comparing and copying under one lock
    // makes the result reliable: true means that this very call changed the image.
    std::lock_guard<std::mutex> g(m_imageLock);
    if (std::memcmp(m_image + offset, src, length) == 0) return false;
    std::memcpy(m_image + offset, src, length);
    // The stored CRCs follow every change, so that a read of file 25 always
    // carries CRCs that match what it carries.
    Seal(m_image);
    return true;
}

bool TGenSettings::StoreByte(u32 offset, u8 value) { return StoreBytes(offset, &value, 1); }

bool TGenSettings::PutBytes(u32 offset, const u8* src, u32 length) {
    // An equal value causes no signal and no file write, yet the setter still reports success.
    // StoreBytes has released m_imageLock by now, so it is not held while m_lock is used.
    if (StoreBytes(offset, src, length)) SetUpdateFlag(0);
    return true;
}

bool TGenSettings::PutByte(u32 offset, u8 value) { return PutBytes(offset, &value, 1); }

// Writes exactly length bytes, so dst must have room for all of them. Whatever is stored behind
// the first zero stays hidden: A, B, 0, C is returned as A, B, 0, 0.
void TGenSettings::CopyText(u32 offset, u32 length, unsigned char* dst) {
    std::lock_guard<std::mutex> g(m_imageLock);
    bool ended = false;
    for (u32 i = 0; i < length; ++i) {
        if (m_image[offset + i] == 0) ended = true;
        dst[i] = ended ? 0 : m_image[offset + i];
    }
}

// For the live image the caller must hold m_imageLock. The body CRC lies in the header, so it is
// stored before the header is sealed.
void TGenSettings::Seal(TGenSettingsFile& image) {
    const u32 len = TFileHeader::BodyLen(image);
    // The length comes from the image itself and may be nonsense, as with the 0xAA fill of
    // FileStartup; the cap keeps the CRC from reading past the image.
    const u32 bodyLen = len <= kBodyLen ? len : kBodyLen;
    TLeBytes::PutU16(image + TFileHeader::kBodyCrcOffset, TFileHeader::BodyCrc(image + TFileHeader::kSize, bodyLen));
    TFileHeader::Seal(image);
}

void TGenSettings::Defaults(TGenSettingsFile& image) {
    std::memset(image, 0, kImageSize);
    for (u32 k = 0; k < SLAVE_PORT_COUNT; ++k) {
        u8* link = image + kLinkBase + kLinkSize * k;
        TLeBytes::PutU16(link + kLinkInBuf, 4080);
        TLeBytes::PutU16(link + kLinkOutBuf, 4080);
        TLeBytes::PutU16(link + kLinkMinTimeout, 30);
        TLeBytes::PutU16(link + kLinkMaxTimeout, 1000);
        link[kLinkWordOrder] = 0;
    }
    TLeBytes::PutU32(image + kBaud, 115200);
    image[kParity] = 0;
    TLeBytes::PutU32(image + kReservedBaud, 115200);
    image[kLanguage] = 0;
    // Sixteen '0' characters rather than zero bytes, so CopyText returns the full sixteen.
    std::memset(image + kSiteId, '0', kSiteIdLen);
    image[kModbusAddr] = 2;
    image[kTimeZone] = TIME_ZONE_DEFAULT;
    image[kDateFormat] = MMDDYY_24H;
    image[kBacklight] = TLcdDriver::BKLT_50;
    // The reserved values have no accessor in this class, but they belong to the body: the CRC
    // covers them and uploads carry them.
    image[kReserved328] = 4;
    TLeBytes::PutU16(image + kReserved329, 23104);
    TLeBytes::PutU16(image + kReserved329 + 2, 18300);
    TLeBytes::PutU16(image + kReserved329 + 4, 4020);
    image[kSlideDuration] = 5;
    // Taken from TTimeDate and not from the zone table that PutTimeZoneID uses.
    TLeBytes::PutS32(image + kClockOffset, TTimeDate::GetSramOffsetTime());
    // Must come before Seal, which reads the body length from the header; after the memset that
    // length would still be 0 and the body CRC would cover nothing.
    TFileHeader::Build(image, FILE_GEN_SETTINGS, kBodyVer, kBodyLen, 0);
    Seal(image);
}

bool TGenSettings::VerifyFile(const TGenSettingsFile& image) {
    // The length is confirmed before the CRC runs over kBodyLen bytes. The ranges are tested as
    // well because matching CRCs only show that the bytes are intact: an image with a baud rate of
    // 1200 and correct CRCs is still refused.
    return TFileHeader::IsSealed(image) && TFileHeader::BodyLen(image) == kBodyLen &&
           TFileHeader::StoredBodyCrc(image) == TFileHeader::BodyCrc(image + TFileHeader::kSize, kBodyLen) &&
           FieldsInRange(image);
}

bool TGenSettings::CheckTransferFile(const u8* file, u32 bytes) {
    if (file == nullptr || bytes != kFileBytes || !TFileHeader::IsFor(file, FILE_GEN_SETTINGS)) return false;
    TGenSettingsFile image;
    // Copies 425 of the 426 bytes, so the value of the pad byte has no influence on the result.
    std::memcpy(image, file, kImageSize);
    return VerifyFile(image);
}

// ---- getters ----

u16 TGenSettings::LinkWord(SlavePortT link, u32 field) {
    if (link >= SLAVE_PORT_COUNT) {
        Q_FAIL(kModule);
        // Callers get 0 if Q_FAIL returns.
        return 0;
    }
    std::lock_guard<std::mutex> g(m_imageLock);
    // The maximum timeout of link 1, for example, is at 14 + 9 + 6 = 29.
    return TLeBytes::GetU16(m_image + kLinkBase + kLinkSize * link + field);
}

u16 TGenSettings::GetSlaveInputBufferSize(SlavePortT link) { return LinkWord(link, kLinkInBuf); }

u16 TGenSettings::GetSlaveOutputBufferSize(SlavePortT link) { return LinkWord(link, kLinkOutBuf); }

u16 TGenSettings::GetSlaveMinTimeout(SlavePortT link) { return LinkWord(link, kLinkMinTimeout); }

u16 TGenSettings::GetSlaveMaxTimeout(SlavePortT link) { return LinkWord(link, kLinkMaxTimeout); }

u8 TGenSettings::GetSlaveRegDataOrder(SlavePortT link) {
    if (link >= SLAVE_PORT_COUNT) {
        Q_FAIL(kModule);
        return 0;
    }
    return Byte(kLinkBase + kLinkSize * link + kLinkWordOrder);
}

u32 TGenSettings::GetRS485Baud() {
    // The lock spans all four bytes, so a concurrent setter cannot leave the reader with a mix of
    // old and new bytes.
    std::lock_guard<std::mutex> g(m_imageLock);
    return TLeBytes::GetU32(m_image + kBaud);
}

u8 TGenSettings::GetRS485Parity() { return Byte(kParity); }
u8 TGenSettings::GetLanguageID() { return Byte(kLanguage); }
void TGenSettings::GetSiteId(unsigned char* dst) { CopyText(kSiteId, kSiteIdLen, dst); }
u8 TGenSettings::GetModbusAddr() { return Byte(kModbusAddr); }
// The cast relies on the stored byte being in range, which PutTimeZoneID and VerifyFile both
// enforce; the date format and the backlight level depend on the same pairing.
TimeZoneT TGenSettings::GetTimeZone() { return static_cast<TimeZoneT>(Byte(kTimeZone)); }

s32 TGenSettings::GetTimeOffsetSecs() {
    std::lock_guard<std::mutex> g(m_imageLock);
    return TLeBytes::GetS32(m_image + kClockOffset);
}

TimeDateFormatT TGenSettings::GetTimeDateFormat() { return static_cast<TimeDateFormatT>(Byte(kDateFormat)); }
TLcdDriver::BkLtT TGenSettings::GetBkltLevel() { return static_cast<TLcdDriver::BkLtT>(Byte(kBacklight)); }

u16 TGenSettings::GetUsrPwd() {
    std::lock_guard<std::mutex> g(m_imageLock);
    return TLeBytes::GetU16(m_image + kPassword);
}

u8 TGenSettings::GetRT54KEnFlgStat() { return Byte(kModuleEnable); }
u8 TGenSettings::GetStatusScreenSlideshowStat() { return Byte(kSlideshow); }
u8 TGenSettings::GetStatusScreenDatalogChannelsDisplayStat() { return Byte(kSlideChannels); }
u8 TGenSettings::GetStatusScreenAlarmsDisplayStat() { return Byte(kSlideAlarms); }
u8 TGenSettings::GetStatusScreenTotalizersDisplayStat() { return Byte(kSlideTotals); }
u8 TGenSettings::GetStatusScreenSlideDuration() { return Byte(kSlideDuration); }
void TGenSettings::GetLocation(unsigned char* dst) { CopyText(kLocation, kLocationLen, dst); }

// ---- setters ----

bool TGenSettings::PutLanguageID(u8 id) { return PutByte(kLanguage, id); }

bool TGenSettings::PutTimeDateFormat(TimeDateFormatT format) {
    // The same test runs in VerifyFile through kRangedFields, so a value accepted here also passes
    // when the file is next loaded.
    if (!IsDateFormat(static_cast<u32>(format))) return false;
    return PutByte(kDateFormat, static_cast<u8>(format));
}

bool TGenSettings::PutBkltLevel(TLcdDriver::BkLtT level) {
    if (!IsBacklight(static_cast<u32>(level))) return false;
    return PutByte(kBacklight, static_cast<u8>(level));
}

bool TGenSettings::PutUsrPwd(u16 password) {
    u8 b[2];
    // Converted to the image's byte order first, because StoreBytes compares and copies raw bytes.
    TLeBytes::PutU16(b, password);
    return PutBytes(kPassword, b, 2);
}

bool TGenSettings::PutRT54KEnFlgStat(u8 on) { return PutByte(kModuleEnable, on); }
bool TGenSettings::PutStatusScreenSlideshowStat(u8 on) { return PutByte(kSlideshow, on); }
bool TGenSettings::PutStatusScreenDatalogChannelsDisplayStat(u8 on) { return PutByte(kSlideChannels, on); }
bool TGenSettings::PutStatusScreenAlarmsDisplayStat(u8 on) { return PutByte(kSlideAlarms, on); }
bool TGenSettings::PutStatusScreenTotalizersDisplayStat(u8 on) { return PutByte(kSlideTotals, on); }
bool TGenSettings::PutStatusScreenSlideDuration(u8 seconds) { return PutByte(kSlideDuration, seconds); }

bool TGenSettings::PutTimeOffsetSecs(s32 secs) {
    u8 b[4];
    TLeBytes::PutS32(b, secs);
    return PutBytes(kClockOffset, b, 4);
}

// src must supply all 16 bytes. Bytes behind a zero are stored and compared too, so a difference
// there counts as a change although GetSiteId never shows it.
bool TGenSettings::PutSiteId(unsigned char* src) { return src != nullptr && PutBytes(kSiteId, src, kSiteIdLen); }

bool TGenSettings::PutLocationID(unsigned char* src) {
    return src != nullptr && PutBytes(kLocation, src, kLocationLen);
}

bool TGenSettings::PutTimeZoneID(TimeZoneT zone) {
    if (!IsTimeZone(zone)) return false;
    bool changed;
    {
        // Zone, offset and CRCs change under one lock, so no reader or file write can catch the
        // new zone with the old offset.
        std::lock_guard<std::mutex> g(m_imageLock);
        // Choosing the current zone again leaves an offset set through PutTimeOffsetSecs as it is.
        changed = m_image[kTimeZone] != zone;
        if (changed) {
            m_image[kTimeZone] = static_cast<u8>(zone);
            // The zone is a valid index here because IsTimeZone has bounded it.
            TLeBytes::PutS32(m_image + kClockOffset, Timezone_Offset[zone]);
            Seal(m_image);
        }
    }
    if (changed) SetUpdateFlag(0);
    return true;
}

bool TGenSettings::PutRS485Baud(u32 baud) {
    if (!IsBaud(baud)) return false;
    u8 b[4];
    TLeBytes::PutU32(b, baud);
    // StoreBytes instead of PutBytes, because PutBytes would publish GEN_SETTINGS_CHANGED_SIG.
    if (StoreBytes(kBaud, b, 4)) {
        // The image already holds the new rate, so a receiver of the signal that calls
        // GetRS485Baud reads the new value.
        TEvt::PublishChange(SLAVE_PORT_SETTINGS_SIG);
        MarkDirty(m_lock, m_dirty);
    }
    return true;
}

bool TGenSettings::PutRS485Parity(u8 parity) {
    if (!IsParity(parity)) return false;
    if (StoreByte(kParity, parity)) {
        TEvt::PublishChange(SLAVE_PORT_SETTINGS_SIG);
        MarkDirty(m_lock, m_dirty);
    }
    return true;
}

bool TGenSettings::PutModbusAddr(unsigned char addr) {
    if (!IsModbusAddr(addr)) return false;
    // The file still has to be rewritten, so the change is marked dirty without a signal.
    if (StoreByte(kModbusAddr, addr)) MarkDirty(m_lock, m_dirty);
    return true;
}

// ---- state ----

void TGenSettings::Lock() { m_lock.lock(); }

// Lock and Unlock expose the mutex of the dirty flag and the files, not that of the image. It is
// not recursive, so a thread holding it must not call anything that takes it again.
void TGenSettings::Unlock() { m_lock.unlock(); }

bool TGenSettings::IsDirty() { return IsSet(m_lock, m_dirty); }

void TGenSettings::SetUpdateFlag(char slavePortChanged) {
    MarkDirty(m_lock, m_dirty, GEN_SETTINGS_CHANGED_SIG, slavePortChanged != 0 ? SLAVE_PORT_SETTINGS_SIG : 0);
}

void TGenSettings::RestoreDefaults() {
    TGenSettingsFile image;
    // Built in a local image, so readers never see a half-filled one and the lock is held only for
    // the copy.
    Defaults(image);
    {
        std::lock_guard<std::mutex> g(m_imageLock);
        std::memcpy(m_image, image, kImageSize);
    }
    // If power fails after this, the next start finds no valid copy and restores the defaults
    // again, which gives the same outcome. The dirty mark that follows gets both files written
    // anew.
    EraseFile();
    SetUpdateFlag(0);
}

// ---- files ----

void TGenSettings::FileStartup() {
    {
        std::lock_guard<std::mutex> g(m_imageLock);
        // The fill does not outlast this method: a valid copy or the defaults replace all 425
        // bytes.
        std::memset(m_image, 0xAA, kImageSize);
    }
    TGenSettingsFile image;
    u8 validCount = 0;
    // The second copy is read even when the first is valid, since the count decides whether a
    // rewrite is needed. With two valid copies the secondary, read last, is the one kept.
    for (u8 copy = 0; copy < 2; ++copy) {
        if (ReadCopy(copy, image)) {
            std::lock_guard<std::mutex> g(m_imageLock);
            std::memcpy(m_image, image, kImageSize);
            ++validCount;
        }
    }
    // The two copies exist to survive one torn write: a single valid copy is
    // kept and the other is rewritten from it at the next upkeep. Only with
    // neither (or at a first start) do the defaults return.
    if (validCount == 0 || isFirstTimeG != 0) {
        RestoreDefaults();
    } else if (validCount == 1) {
        // No signal is passed: only the files need work.
        MarkDirty(m_lock, m_dirty);
    }
    // Set last, so IsStartupDone reports 1 only once the image is loaded.
    m_startupDone = 1;
}

bool TGenSettings::IsValidCopy(const u8* image, s64 storedSize) {
    // The size is tested first, so a file of another length is refused before its bytes are read
    // as an image.
    return storedSize == static_cast<s64>(kImageSize) && VerifyFile(*reinterpret_cast<const TGenSettingsFile*>(image));
}

// It does not touch the image.
bool TGenSettings::EraseFile() { return RemoveFileCopies(); }

// The buffer must hold kImageSize bytes. Sealing and copying under one lock gives the file a
// consistent snapshot even while setters run.
void TGenSettings::TakeImage(u8* image) {
    std::lock_guard<std::mutex> g(m_imageLock);
    Seal(m_image);
    std::memcpy(image, m_image, kImageSize);
}

// Removing the files alone would leave the old settings in memory, and the next change would write
// them back.
void TGenSettings::RunBackgroundErase() { RestoreDefaults(); }

// Counted in words, not bytes, and the same for every link.
u32 TGenSettings::GetFileSize(SlavePortT) { return kFileWords; }

bool TGenSettings::OpenFileForWrite(SlavePortT link, u32 words) {
    // Only a complete file may be uploaded. The link test also matters to WriteFile, which uses
    // the link as an index into m_inbound.
    if (link >= SLAVE_PORT_COUNT || words != kFileWords) return false;
    m_gate.Open(link);
    return true;
}

bool TGenSettings::ReadFile(SlavePortT, u32 byteOffset, u16 byteCount, u8* dst) {
    // The second test catches wraparound: offset 0xFFFFFFFF with 2 bytes sums to 1, which passes
    // the first test but is less than the offset.
    if (byteOffset + byteCount > kFileBytes || byteOffset + byteCount < byteOffset) {
        Q_FAIL(kModule);
        return false;
    }
    std::lock_guard<std::mutex> g(m_imageLock);
    for (u32 i = 0; i < byteCount; ++i) {
        const u32 at = byteOffset + i;
        dst[i] = at < kImageSize ? m_image[at] : 0;  // the pad byte reads 0
    }
    return true;
}

// Each link uploads into its own inbound image.
bool TGenSettings::WriteFile(SlavePortT link, u32 wordOffset, u16 wordCount, u8* src) {
    const TTransferGate::StepT step = m_gate.Admit(link, wordOffset, wordCount, src);
    if (step == TTransferGate::STEP_REFUSED) return false;
    TGenSettingsFile& inbound = m_inbound[link];
    // Never past the image: the pad byte of the last word is dropped.
    const u32 at = wordOffset * 2;
    u32 length = static_cast<u32>(wordCount) * 2;
    // Thirteen words at word 200 give at = 400 and length = 26; 426 exceeds 425, so 25 bytes are
    // copied.
    if (at + length > kImageSize) length = at < kImageSize ? kImageSize - at : 0;
    // An empty packet at the end points past the image: nothing to copy.
    if (length > 0) std::memcpy(inbound + at, src, length);
    // Earlier packets are only collected, so their true says nothing about the content; the reply
    // to the last packet carries the verdict.
    if (step != TTransferGate::STEP_LAST) return true;

    // A refused upload leaves the live settings untouched, because it has only been written to the
    // inbound image.
    if (!VerifyFile(inbound)) return false;
    bool portChanged;
    {
        // Held from the comparison to the copy, so no setter on another thread can change the
        // image in between.
        std::lock_guard<std::mutex> g(m_imageLock);
        // Unchanged means the same content: the identity fields and the body.
        if (std::memcmp(inbound, m_image, TFileHeader::kBodyCrcOffset) == 0 &&
            std::memcmp(inbound + TFileHeader::kSize, m_image + TFileHeader::kSize, kBodyLen) == 0) {
            // Sending identical settings again succeeds without a signal or a file write.
            return true;
        }
        // Must be worked out before the copy, after which both images would be equal.
        portChanged = TLeBytes::GetU32(inbound + kBaud) != TLeBytes::GetU32(m_image + kBaud) ||
                      inbound[kParity] != m_image[kParity];
        // The CRCs come along with the content and VerifyFile has just checked them, so no new
        // seal is needed.
        std::memcpy(m_image, inbound, kImageSize);
    }
    SetUpdateFlag(portChanged ? 1 : 0);
    return true;
}

// ---- descriptor and slave identification ----

void TGenSettings::BuildInstDescriptor(SlavePortT link, unsigned char* dst, char bare) {
    if (link >= SLAVE_PORT_COUNT || dst == nullptr) {
        Q_FAIL(kModule);
        return;
    }
    // Framed output needs 128 bytes at dst, bare output 124. Offsets through d are the same in
    // both forms.
    u8* d = bare != 0 ? dst : dst + 2;
    std::memset(d, 0, kDescriptorSize);
    d[0] = 0x7B;
    d[1] = 3;
    d[2] = 0;
    TLeBytes::PutU16(d + 3, TFileHeader::kInstId);
    TLeBytes::PutU16(d + 5, APP_VERSION_G);
    TLeBytes::PutU16(d + 7, BOOT_VERSION_G);
    d[9] = 2;  // program body version
    d[10] = kBodyVer;
    // The getters lock m_imageLock themselves, so it must not be held here: a second lock by the
    // same thread would hang.
    TLeBytes::PutU16(d + 11, GetSlaveInputBufferSize(link));
    TLeBytes::PutU16(d + 13, GetSlaveMaxTimeout(link));
    // The serial number has bytes 15 to 20; the site ID follows at 21.
    mfgSettingsG.ReadSerialNumStr(d + kDescSerial);
    GetSiteId(d + kDescSiteId);
    d[37] = GetModbusAddr();
    TLeBytes::PutU64(d + 38, alarmStatusLinkG->AlarmStatus());
    d[46] = static_cast<u8>(GetTimeZone());
    for (u8 c = 0; c < 16; ++c) TLeBytes::PutF32(d + kDescNow + 4 * c, dataLogViewLinkG->NowValue(c));
    for (u8 p = 0; p < 4; ++p) d[kDescSensorTypes + p] = sensorTypesLinkG->SensorType(p);
    TLeBytes::PutU16(d + kDescStatus, TStatusField::ReadStatusField());
    // Keeps two decimals as an integer: 12.5 becomes 1250.
    TLeBytes::PutU16(d + 117, static_cast<u16>(Truncate(dataLogViewLinkG->DataLogPercentUsed() * 100.0f, 0xFFFF)));
    // In tenths, with only the low 8 bits kept: 12.5 gives 125, while 30.0 gives 300 and is sent
    // as 44.
    d[119] = static_cast<u8>(Truncate(supplyVoltageLinkG->SupplyVoltage() * 10.0f, 0xFFFFFF) & 0xFF);
    IIoHealth::IoHealthStruct h;
    ioHealthLinkG->IoHealth(h);
    // From bit 0 up: relay 2 bits, dout 2, din 2, ain 1, aout 3. The masks stop a larger value
    // from spilling into its neighbour. Relay 1, dout 2, din 3, ain 1 and aout 5 give 1 + 8 + 48 +
    // 64 + 640 = 761.
    const u16 health = static_cast<u16>((h.relay & 0x3) | ((h.dout & 0x3) << 2) | ((h.din & 0x3) << 4) |
                                        ((h.ain & 0x1) << 6) | ((h.aout & 0x7) << 7));
    TLeBytes::PutU16(d + 120, health);
    // Read once, so both flags below rest on the same value. The descriptor tells only whether the
    // password is non-zero, not the password itself.
    const u16 pwd = GetUsrPwd();
    d[122] = pwd != 0 ? 1 : 0;
    d[123] = securityLockLinkG->IsSecurityUnlocked(pwd == 0) ? 1 : 0;
    if (bare != 0) return;
    dst[0] = 0;
    dst[1] = 100;
    // Covers the two leading bytes and the descriptor, 126 bytes, so it is computed after both are
    // in place and lands at bytes 126 and 127.
    const u16 crc = Crc(0xFFFF, dst, kDescriptorSize + 2);
    TBeBytes::PutU16(dst + kDescriptorSize + 2, crc);
}

void TGenSettings::GetInstDescriptorStr(SlavePortT link, unsigned char* dst) { BuildInstDescriptor(link, dst, 1); }

void TGenSettings::GetSlaveIdStr(SlavePortT link, unsigned char* dst) {
    if (link >= SLAVE_PORT_COUNT || dst == nullptr) {
        Q_FAIL(kModule);
        return;
    }
    const u16 in = GetSlaveInputBufferSize(link);
    const u16 out = GetSlaveOutputBufferSize(link);
    // Every entry is one byte, so buffer sizes are capped at 255 and the timeout is given in
    // tenths of its stored value: the defaults 4080 and 1000 appear as 255 and 100. The
    // application version goes high byte first here, unlike in the descriptor.
    const u8 id[kSlaveIdSize] = {12,
                                 213,
                                 255,
                                 1,
                                 0,
                                 0,
                                 static_cast<u8>(TFileHeader::kInstId),
                                 static_cast<u8>(APP_VERSION_G >> 8),
                                 static_cast<u8>(APP_VERSION_G),
                                 2,
                                 static_cast<u8>(in >= 256 ? 255 : in),
                                 static_cast<u8>(out >= 256 ? 255 : out),
                                 static_cast<u8>(GetSlaveMaxTimeout(link) / 10)};
    std::memcpy(dst, id, kSlaveIdSize);
}
