/*
 * Exercises TGenSettings from its setters through the periodic upkeep to the two stored copies,
 * and through the packet transfer that replaces the whole image. A setter changes the live record
 * and marks it dirty, CheckFile writes a dirty record to both files and logs event 1, and
 * FileStartup picks a valid copy after a restart. The fixture leaves a clean object with its
 * defaults on file, so the signals, events and dirty flag seen in a test come from that test.
 */
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "Crc.h"
#include "ProcessFlags.h"
#include "ConfigLinks.h"
#include "TGenSettings.h"
#include "TLeBytes.h"
#include "TMfgSettings.h"
#include "TSettingsTest.h"
#include "TStatusField.h"
#include "TTimeDate.h"
#include "ZpkSignals.h"

namespace {

const char* kPri = "/media/zpk/log/GenSettingsPri.bin";
const char* kSec = "/media/zpk/log/GenSettingsSec.bin";

typedef std::vector<u8> Bytes;

// Makes an edited image valid again. The body CRC goes in first because its bytes 10 and 11 lie
// inside the 12 bytes the header CRC covers; the other way round the header CRC would be stale.
// The length comes from the image itself: normally 411 bytes from offset 14, which ends at byte
// 424 and leaves the pad byte 425 out.
void Reseal(Bytes& img) {
    TLeBytes::PutU16(&img[10], Crc(0xFFFF, &img[14], TLeBytes::GetU32(&img[6])));
    TLeBytes::PutU16(&img[12], Crc(0xFFFF, &img[0], 12));
}

class GenSettings : public TSettingsTest {
protected:
    void SetUp() override {
        TSettingsTest::SetUp();
        m_gen.FileStartup();
        // The first upkeep saves what start-up left dirty; its signals and events are then
        // dropped, so tests start from silence.
        m_gen.CheckFile();
        m_probe->Drain();
        Events().clear();
    }
    // Reads the image through the transfer interface, with offset and count in bytes. The result
    // is 426 bytes, the 425 of the file and one pad byte, because the write side counts in 16-bit
    // words and needs an even size.
    Bytes ReadOut(u16 packet = 100) {
        Bytes out(426);
        for (u32 at = 0; at < out.size(); at += packet) {
            // The last packet is cut to what is left: with 100 bytes per packet, four full ones
            // and then 26.
            const u16 n = static_cast<u16>(std::min<u32>(packet, static_cast<u32>(out.size()) - at));
            EXPECT_TRUE(m_gen.ReadFile(SLAVE_PORT_RS485, at, n, &out[at]));
        }
        return out;
    }
    // Writes the 426 bytes in packets of the given words; the last answer.
    bool WriteIn(Bytes img, u16 words) {
        // Takes a copy of the image, so a 425-byte one can be padded without touching the
        // caller's.
        img.resize(426);
        bool ok = true;
        // Offsets and counts are in words here, unlike in ReadOut: 100 words per packet gives 100,
        // 100 and 13. The loop stops at the first refused packet. A first packet of 13 words is
        // refused, so the callers use 20 or more.
        for (u32 w = 0; w < 213 && ok; w += words) {
            const u16 n = static_cast<u16>(std::min<u32>(words, 213 - w));
            ok = m_gen.WriteFile(SLAVE_PORT_USB, w, n, &img[w * 2]);
        }
        return ok;
    }
    TGenSettings m_gen;
};

// Three outcomes are told apart: an out-of-range value returns false and leaves no trace, an
// unchanged value returns true but neither signals nor dirties, and a real change dirties the
// record. The signal depends on the field: a new address sends none, baud rate and parity send the
// port signal, and the others the general one.
TEST_F(GenSettings, SettersCheckRangesAndAnnounceChanges) {
    typedef std::vector<u16> Sigs;
    const Sigs none, gen{GEN_SETTINGS_CHANGED_SIG}, port{SLAVE_PORT_SETTINGS_SIG};
    u8 site[16];
    // Sixteen '0' characters without a terminator are the default site id, which makes the case
    // below an unchanged value.
    std::memset(site, '0', sizeof site);
    struct Case {
        const char* name;
        std::function<bool(TGenSettings&)> put;
        bool result;
        Sigs sigs;
        bool dirty;
    } cases[] = {
        {"address 0", [](TGenSettings& g) { return g.PutModbusAddr(0); }, false, none, false},
        {"address 248", [](TGenSettings& g) { return g.PutModbusAddr(248); }, false, none, false},
        {"address 247", [](TGenSettings& g) { return g.PutModbusAddr(247); }, true, none, true},
        {"address unchanged", [](TGenSettings& g) { return g.PutModbusAddr(2); }, true, none, false},
        {"backlight 55", [](TGenSettings& g) { return g.PutBkltLevel(static_cast<TLcdDriver::BkLtT>(55)); }, false,
         none, false},
        {"backlight 60", [](TGenSettings& g) { return g.PutBkltLevel(TLcdDriver::BKLT_60); }, true, gen, true},
        {"baud 4800", [](TGenSettings& g) { return g.PutRS485Baud(4800); }, false, none, false},
        {"baud 9600", [](TGenSettings& g) { return g.PutRS485Baud(9600); }, true, port, true},
        {"parity 3", [](TGenSettings& g) { return g.PutRS485Parity(3); }, false, none, false},
        {"parity even", [](TGenSettings& g) { return g.PutRS485Parity(1); }, true, port, true},
        {"zone unchanged", [](TGenSettings& g) { return g.PutTimeZoneID(static_cast<TimeZoneT>(8)); }, true, none,
         false},
        {"zone 84", [](TGenSettings& g) { return g.PutTimeZoneID(static_cast<TimeZoneT>(84)); }, false, none, false},
        {"zone 9", [](TGenSettings& g) { return g.PutTimeZoneID(static_cast<TimeZoneT>(9)); }, true, gen, true},
        {"format 6", [](TGenSettings& g) { return g.PutTimeDateFormat(static_cast<TimeDateFormatT>(6)); }, false,
         none, false},
        {"format 3", [](TGenSettings& g) { return g.PutTimeDateFormat(YYMMDD_24H); }, true, gen, true},
        {"language any byte", [](TGenSettings& g) { return g.PutLanguageID(77); }, true, gen, true},
        {"site id unchanged", [&site](TGenSettings& g) { return g.PutSiteId(site); }, true, none, false},
        {"password", [](TGenSettings& g) { return g.PutUsrPwd(1234); }, true, gen, true},
        {"slide duration", [](TGenSettings& g) { return g.PutStatusScreenSlideDuration(9); }, true, gen, true},
    };
    for (const auto& c : cases) {
        // A new object per case, loaded from files that still hold the defaults: the changes made
        // by the cases are never followed by an upkeep, so nothing carries over to the next case.
        TGenSettings g;
        g.FileStartup();
        g.CheckFile();
        m_probe->Drain();
        EXPECT_EQ(c.result, c.put(g)) << c.name;
        EXPECT_EQ(c.sigs, m_probe->Drain()) << c.name;
        EXPECT_EQ(c.dirty, g.IsDirty()) << c.name;
    }
    // Refused values are ordinary input and raise no assertion.
    EXPECT_EQ(0u, TAssertRecorder::Count());
}

TEST_F(GenSettings, TimeZoneSetsTheClockOffsetOnlyOnAChange) {
    // 77 serves as a marker. Zone 8 is already set, so the offset survives the first call; zone 9
    // is a change and overwrites it with its table entry.
    ASSERT_TRUE(m_gen.PutTimeOffsetSecs(77));
    ASSERT_TRUE(m_gen.PutTimeZoneID(static_cast<TimeZoneT>(8)));
    EXPECT_EQ(77, m_gen.GetTimeOffsetSecs());
    ASSERT_TRUE(m_gen.PutTimeZoneID(static_cast<TimeZoneT>(9)));
    EXPECT_EQ(9u, m_gen.GetTimeZone());
    EXPECT_EQ(Timezone_Offset[9], m_gen.GetTimeOffsetSecs());
}

TEST_F(GenSettings, FreshStartWritesTheDefaultsToBothFiles) {
    // SetUp ran the start-up on an empty log partition and the upkeep.
    const std::string pri = Read(kPri), sec = Read(kSec);
    // The files hold 425 bytes, without the pad byte the transfer adds. Fatal, because fixed
    // offsets are read below.
    ASSERT_EQ(425u, pri.size());
    EXPECT_EQ(pri, sec);
    Bytes img(pri.begin(), pri.end());
    TGenSettings::TGenSettingsFile f;
    std::memcpy(f, img.data(), sizeof f);
    EXPECT_TRUE(TGenSettings::VerifyFile(f));
    // Offsets are into the file and values are little-endian. The 411 at offset 6 is the body
    // length: 425 bytes less the 14 of the header.
    struct Field {
        u32 offset;
        u32 width;
        u32 value;
    } fields[] = {{0, 1, 25},      {1, 2, 0},      {3, 2, 134},  {5, 1, 1},   {6, 4, 411},    {14, 2, 4080},
                  {16, 2, 4080},   {18, 2, 30},    {20, 2, 1000}, {22, 1, 0}, {32, 2, 4080},  {38, 2, 1000},
                  {41, 4, 115200}, {45, 1, 0},     {46, 4, 115200}, {51, 1, 0}, {68, 1, 2},   {69, 1, 8},
                  {70, 1, 1},      {71, 1, 50},    {328, 1, 4},  {329, 2, 23104}, {331, 2, 18300}, {333, 2, 4020},
                  {375, 1, 0},     {414, 2, 0},    {420, 1, 5}};
    for (const auto& fd : fields) {
        const u32 v = fd.width == 1 ? img[fd.offset] : fd.width == 2 ? TLeBytes::GetU16(&img[fd.offset])
                                                                     : TLeBytes::GetU32(&img[fd.offset]);
        EXPECT_EQ(fd.value, v) << "offset " << fd.offset;
    }
    EXPECT_EQ(std::string(16, '0'), pri.substr(52, 16));
    // The clock offset fills the last four bytes, 421 to 424. It is compared with the value kept
    // in SRAM, not with a constant, hence its absence from the table.
    EXPECT_EQ(TTimeDate::GetSramOffsetTime(), TLeBytes::GetS32(&img[421]));
    // A clean upkeep writes nothing and logs nothing.
    m_gen.CheckFile();
    EXPECT_TRUE(Events().empty());
    ASSERT_TRUE(m_gen.PutLanguageID(2));
    m_gen.CheckFile();
    // One event per save, although two files were written.
    EXPECT_EQ(std::vector<u32>{1}, Events());
    EXPECT_EQ(2, Read(kSec)[51]);
}

// A copy that cannot be written is not reported as written: the change stays
// pending for the next upkeep and no "Gen setting modified" is logged.
TEST_F(GenSettings, AFailedWriteKeepsTheChangePending) {
    ASSERT_TRUE(m_gen.PutLanguageID(3));
    // The file has to go first, since a directory cannot be created over it.
    std::filesystem::remove(m_board.Path(kSec));
    std::filesystem::create_directory(m_board.Path(kSec));  // a directory: the copy cannot be opened
    EXPECT_FALSE(m_gen.CheckFile());
    EXPECT_TRUE(TAssertRecorder::Has("'TGenSettings'"));
    EXPECT_TRUE(m_gen.IsDirty());
    EXPECT_TRUE(Events().empty());
    // The directory is empty, so remove deletes it. No setter runs before the next upkeep: the
    // retry rests on the dirty flag alone, and event 1 is logged only now, once for the two
    // attempts.
    std::filesystem::remove(m_board.Path(kSec));
    EXPECT_TRUE(m_gen.CheckFile());
    EXPECT_FALSE(m_gen.IsDirty());
    EXPECT_EQ(std::vector<u32>{1}, Events());
    EXPECT_EQ(3, Read(kSec)[51]);
}

// The erase takes two upkeeps. The request only raises the status to 1; the first upkeep empties
// the stored copy, puts the defaults in the live record and marks it dirty, and the second writes
// those defaults to both files. Between the two the primary file holds nothing.
TEST_F(GenSettings, BackgroundEraseReturnsToTheDefaultsInTheUpkeep) {
    ASSERT_TRUE(m_gen.PutModbusAddr(9));
    m_gen.EraseFileInBackground();
    EXPECT_EQ(1, m_gen.EraseFileInBackgroundStatus());
    EXPECT_TRUE(m_gen.CheckFile());
    EXPECT_EQ(0, m_gen.EraseFileInBackgroundStatus());
    EXPECT_EQ(2, m_gen.GetModbusAddr());
    EXPECT_TRUE(Read(kPri).empty());
    EXPECT_TRUE(m_gen.IsDirty());
    m_probe->Drain();
    EXPECT_TRUE(m_gen.CheckFile());
    EXPECT_EQ(2, Read(kPri)[68]);
    EXPECT_EQ(Read(kPri), Read(kSec));
    EXPECT_EQ((std::vector<u32>{1, 1}), Events());
}

// Each case spoils the files of a running unit and then starts a second object from them. Address
// 9 afterwards means a stored copy was used, address 2 means the defaults were. A start flagged as
// the first takes the defaults even though both copies are good.
TEST_F(GenSettings, RestartKeepsAValidCopyAndRewritesTheOther) {
    struct Case {
        const char* name;
        std::function<void(TTempBoard&)> damage;
        u8 firstStart;
        u8 address;
        bool dirty;
    } cases[] = {
        {"both good", [](TTempBoard&) {}, 0, 9, false},
        {"first start", [](TTempBoard&) {}, 1, 2, true},
        {"secondary missing", [](TTempBoard& b) { std::remove(b.Path(kSec).c_str()); }, 0, 9, true},
        {"primary short", [](TTempBoard& b) { b.WriteFile(kPri, b.ReadFile(kPri).substr(0, 424)); }, 0, 9, true},
        {"primary body damaged",
         [](TTempBoard& b) {
             std::string s = b.ReadFile(kPri);
             // One flipped bit inside the body keeps the size right, so only the body CRC can
             // reject this copy.
             s[300] ^= 1;
             b.WriteFile(kPri, s);
         },
         0, 9, true},
        {"both missing",
         [](TTempBoard& b) {
             std::remove(b.Path(kPri).c_str());
             std::remove(b.Path(kSec).c_str());
         },
         0, 2, true},
    };
    for (const auto& c : cases) {
        // Through another address, so that the files take 9 whatever the
        // previous case left in them.
        ASSERT_TRUE(m_gen.PutModbusAddr(1));
        ASSERT_TRUE(m_gen.PutModbusAddr(9));
        m_gen.CheckFile();
        c.damage(m_board);
        // Has to be set before FileStartup, which is where it takes effect, and is cleared at the
        // end of the pass so that the next case starts as an ordinary restart.
        isFirstTimeG = c.firstStart;
        TGenSettings restarted;
        restarted.FileStartup();
        EXPECT_EQ(c.address, restarted.GetModbusAddr()) << c.name;
        EXPECT_EQ(1, restarted.IsStartupDone());
        // Defaults, or the one valid copy, are written back to both files.
        EXPECT_EQ(c.dirty, restarted.IsDirty()) << c.name;
        // With both copies good there is nothing to write and the files match already; otherwise
        // the dirty flag makes this upkeep restore the pair.
        restarted.CheckFile();
        EXPECT_EQ(Read(kPri), Read(kSec)) << c.name;
        EXPECT_EQ(425u, Read(kPri).size()) << c.name;
        EXPECT_EQ(c.address, Read(kSec)[68]) << c.name;
        isFirstTimeG = 0;
    }
}

// A received image is compared with the live record, and the signals follow from what differs:
// nothing for the same image, the general signal for a changed field, and the port signal as well
// when a port field changed. The image is edited step by step, so it always matches the live
// record except for the newest edit.
TEST_F(GenSettings, TransferReadsOutAndTakesBackTheImage) {
    ASSERT_TRUE(m_gen.PutUsrPwd(4321));  // a change made before the read
    m_probe->Drain();
    Bytes img = ReadOut();
    EXPECT_EQ(0, img[425]);
    // The read shows the live record: the new password is there although no upkeep has saved it.
    EXPECT_EQ(4321, TLeBytes::GetU16(&img[414]));
    // The same image back changes and announces nothing, in one packet or many.
    EXPECT_TRUE(WriteIn(img, 213));
    EXPECT_TRUE(WriteIn(img, 20));
    EXPECT_TRUE(m_probe->Drain().empty());
    // Another parity announces both signals.
    img[45] = 2;
    Reseal(img);
    EXPECT_TRUE(WriteIn(img, 50));
    EXPECT_EQ(2, m_gen.GetRS485Parity());
    EXPECT_EQ((std::vector<u16>{GEN_SETTINGS_CHANGED_SIG, SLAVE_PORT_SETTINGS_SIG}), m_probe->Drain());
    EXPECT_TRUE(m_gen.IsDirty());
    // A language change announces the settings only.
    img[51] = 4;
    Reseal(img);
    EXPECT_TRUE(WriteIn(img, 213));
    EXPECT_EQ(std::vector<u16>{GEN_SETTINGS_CHANGED_SIG}, m_probe->Drain());
}

TEST_F(GenSettings, OnePacketWriteStaysInsideTheImage) {
    Bytes img = ReadOut();
    img[51] = 3;
    Reseal(img);
    img[425] = 0;  // the pad byte, which must land nowhere
    ASSERT_TRUE(WriteIn(img, 213));
    // A zero written over the start-up flag would show here, as the flag is 1.
    EXPECT_EQ(1, m_gen.IsStartupDone());
    EXPECT_EQ(0, m_gen.EraseFileInBackgroundStatus());
    // The pad lies outside both CRCs, so the image is accepted with 0xEE in it. The value is not
    // kept either: reading back gives 0.
    img[425] = 0xEE;
    img[51] = 5;
    Reseal(img);
    ASSERT_TRUE(WriteIn(img, 213));
    EXPECT_EQ(0, ReadOut()[425]);
    EXPECT_EQ(5, m_gen.GetLanguageID());
    // An empty packet at the end offset (a fuzz finding: it reached one past
    // the pad byte, out of the image, under the sanitizers).
    u8 none[2] = {0xEE, 0xEE};
    // Word 213 is the end of the image and no bytes are passed. The answer is that of the image
    // received last, which was good; after a refused image the same call returns false.
    EXPECT_TRUE(m_gen.WriteFile(SLAVE_PORT_USB, 213, 0, none));
    EXPECT_EQ(5, m_gen.GetLanguageID());
}

// The spoilers repair the CRCs their edit would upset, except where the CRC is itself the subject,
// so a case reaches the check it is named after. The body length case is sealed over 410 bytes and
// is consistent in itself; it fails only because the length is not 411. File number 24 is the one
// the manufacturing record uses.
TEST_F(GenSettings, TransferRefusesBadImages) {
    const Bytes good = ReadOut();
    struct Case {
        const char* name;
        std::function<void(Bytes&)> spoil;
    } cases[] = {
        {"header CRC", [](Bytes& b) { b[12] ^= 1; }},
        {"file number", [](Bytes& b) { b[0] = 24; TLeBytes::PutU16(&b[12], Crc(0xFFFF, &b[0], 12)); }},
        {"instrument id", [](Bytes& b) { b[3] = 135; TLeBytes::PutU16(&b[12], Crc(0xFFFF, &b[0], 12)); }},
        {"body CRC", [](Bytes& b) { b[200] ^= 1; }},
        {"body length", [](Bytes& b) {
             TLeBytes::PutU32(&b[6], 410);
             Reseal(b);
         }},
    };
    for (const auto& c : cases) {
        Bytes img = good;
        // A valid address that differs from the live 2, so an image taken by mistake would show.
        img[68] = 99;
        Reseal(img);
        c.spoil(img);
        EXPECT_FALSE(WriteIn(img, 100)) << c.name;
        EXPECT_EQ(2, m_gen.GetModbusAddr()) << c.name;
    }
    Bytes img = good;
    EXPECT_FALSE(m_gen.WriteFile(SLAVE_PORT_USB, 0, 13, img.data()));   // first packet too short
    EXPECT_FALSE(m_gen.WriteFile(SLAVE_PORT_USB, 200, 14, img.data()));  // beyond 213 words
    // An empty packet at the end copies nothing; the refused image stays refused.
    EXPECT_FALSE(m_gen.WriteFile(SLAVE_PORT_USB, 213, 0, img.data()));
    EXPECT_EQ(2, m_gen.GetModbusAddr());
    // The announced size is in words and must match exactly.
    EXPECT_FALSE(m_gen.OpenFileForWrite(SLAVE_PORT_USB, 212));
    EXPECT_TRUE(m_gen.OpenFileForWrite(SLAVE_PORT_USB, 213));
    EXPECT_EQ(213u, m_gen.GetFileSize(SLAVE_PORT_USB));
    EXPECT_TRUE(m_probe->Drain().empty());
    // ReadFile counts bytes: 424 plus 2 reaches the end at 426, while 424 plus 3 goes one past it,
    // which is refused and asserted. The refused packets above raised no assertion.
    u8 two[3];
    EXPECT_TRUE(m_gen.ReadFile(SLAVE_PORT_RS485, 424, 2, two));
    EXPECT_EQ(0u, TAssertRecorder::Count());
    EXPECT_FALSE(m_gen.ReadFile(SLAVE_PORT_RS485, 424, 3, two));
    EXPECT_TRUE(TAssertRecorder::Has("'TGenSettings'"));
}

// A received image is checked field by field against the ranges of the
// setters before it is taken: one field outside refuses it whole, through
// the transfer registers and as the drive's import checks it.
TEST_F(GenSettings, TransferRefusesAFieldOutsideItsSettersRange) {
    const Bytes good = ReadOut();
    // The bytes are written as they lie in the image, lowest first: 0xC0, 0x12 is 0x12C0, which is
    // 4800.
    struct Case {
        const char* name;
        u32 at;
        std::vector<u8> bytes;
    } cases[] = {
        {"baud rate 4800", 41, {0xC0, 0x12, 0, 0}},
        {"parity 3", 45, {3}},
        {"slave address 0", 68, {0}},
        {"slave address 248", 68, {248}},
        {"time zone 84", 69, {84}},
        {"date format 6", 70, {6}},
        {"backlight 55", 71, {55}},
        {"backlight 200", 71, {200}},
        {"backlight 255", 71, {255}},
    };
    for (const auto& c : cases) {
        Bytes img = good;
        img[416] = 1;  // a change in range beside the one outside
        std::copy(c.bytes.begin(), c.bytes.end(), img.begin() + c.at);
        Reseal(img);
        // The check on its own takes nothing. Its size is in bytes, while OpenFileForWrite gets
        // 213 words for the same image.
        EXPECT_FALSE(TGenSettings::CheckTransferFile(img.data(), 426)) << c.name;
        EXPECT_TRUE(m_gen.OpenFileForWrite(SLAVE_PORT_USB, 213));
        EXPECT_FALSE(WriteIn(img, 100)) << c.name;
        // Comparing the whole image shows that the valid change at byte 416 was dropped together
        // with the bad field.
        EXPECT_EQ(good, ReadOut()) << c.name;
    }
    EXPECT_TRUE(m_probe->Drain().empty());
    EXPECT_FALSE(m_gen.IsDirty());
    // The edges of each range are taken.
    Bytes img = good;
    TLeBytes::PutU32(&img[41], 9600);
    img[45] = 2;
    img[68] = 247;
    img[69] = 83;
    img[70] = 5;
    img[71] = 100;
    Reseal(img);
    EXPECT_TRUE(TGenSettings::CheckTransferFile(img.data(), 426));
    EXPECT_TRUE(WriteIn(img, 100));
    EXPECT_EQ(100, m_gen.GetBkltLevel());
    EXPECT_EQ(247, m_gen.GetModbusAddr());
    // The lower edges of address and backlight; the image sent before held the upper ones, 247 and
    // 100.
    img[68] = 1;
    img[71] = 0;
    Reseal(img);
    EXPECT_TRUE(WriteIn(img, 213));
    EXPECT_EQ(1, m_gen.GetModbusAddr());
    EXPECT_EQ(0u, TAssertRecorder::Count());
}

// The neighbours' values, as the descriptor test wires them.
f32 Now(u8 c) { return 1.5f * c; }
// Both this value and the supply voltage of 12.34 give 1234 in hundredths and 123 in tenths once
// the fraction is cut, the numbers the descriptor test expects at offsets 117 and 119. Rounding
// 12.349 to hundredths would give 1235.
f32 Used() { return 12.349f; }
// Eight different bytes, so a swapped byte order or a shifted field shows.
u64 Asr() { return 0x0123456789ABCDEFull; }
u8 Type(u8 p) { return static_cast<u8>(4 + p); }
f32 Volts() { return 12.34f; }
// Values wider than their place in the descriptor, to show the masking. The word at offset 120
// keeps 2, 2, 2, 1 and 3 bits: 0xFF becomes 3, 0x3 becomes 1 and 0xF becomes 7, which together
// make 999.
void Health(IIoHealth::IoHealthStruct& h) { h = IIoHealth::IoHealthStruct{0xFF, 0x1, 0x2, 0x3, 0xF}; }
bool Unlocked() { return true; }

// One object stands behind all six interfaces and forwards to the functions above, so the test can
// call the same functions for its expected values.
struct TNeighbours : IDataLogView, IAlarmStatus, ISensorTypes, ISupplyVoltage, IIoHealth, ISecurityLock {
    f32 NowValue(u8 c) override { return Now(c); }
    f32 DataLogPercentUsed() override { return Used(); }
    u64 AlarmStatus() override { return Asr(); }
    u8 SensorType(u8 p) override { return Type(p); }
    f32 SupplyVoltage() override { return Volts(); }
    void IoHealth(IoHealthStruct& h) override { Health(h); }
    bool IsSecurityUnlocked(bool) override { return Unlocked(); }
} neighbours;

TEST_F(GenSettings, DescriptorAndSlaveIdentificationBytes) {
    u8 id[13];
    m_gen.GetSlaveIdStr(SLAVE_PORT_RS485, id);
    // The leading 12 is the number of bytes after it.
    const u8 expectId[13] = {12, 213, 255, 1, 0, 0, 134, 0, 130, 2, 255, 255, 100};
    EXPECT_EQ(0, std::memcmp(expectId, id, 13));

    dataLogViewLinkG.Wire(&neighbours);
    alarmStatusLinkG.Wire(&neighbours);
    sensorTypesLinkG.Wire(&neighbours);
    supplyVoltageLinkG.Wire(&neighbours);
    ioHealthLinkG.Wire(&neighbours);
    // The status bits are static and may hold what another test set.
    TStatusField::ResetForTest();
    TStatusField::SetStatusFieldBit(TStatusField::STATUS_SLAVE_PORT_OPEN);
    u8 site[16] = {'S', 'I', 'T', 'E'};
    ASSERT_TRUE(m_gen.PutSiteId(site));
    ASSERT_TRUE(m_gen.PutUsrPwd(55));

    u8 d[128];
    m_gen.GetInstDescriptorStr(SLAVE_PORT_RS485, d);
    struct Field {
        u32 offset;
        u32 width;
        u64 value;
    } fields[] = {{0, 1, 0x7B},  {1, 1, 3},    {2, 1, 0},    {3, 2, 134},   {5, 2, 130},   {7, 2, 100},
                  {9, 1, 2},     {10, 1, 1},   {11, 2, 4080}, {13, 2, 1000}, {37, 1, 2},   {38, 8, Asr()},
                  {46, 1, 8},    {111, 1, 4},  {114, 1, 7},  {115, 2, 32},  {117, 2, 1234}, {119, 1, 123},
                  {120, 2, 0x3 | (0x1 << 2) | (0x2 << 4) | (0x1 << 6) | (0x7 << 7)},
                  {122, 2, 1}};
    for (const auto& f : fields) {
        const u64 v = f.width == 1 ? d[f.offset] : f.width == 2 ? TLeBytes::GetU16(d + f.offset)
                                                                : TLeBytes::GetU64(d + f.offset);
        EXPECT_EQ(f.value, v) << "offset " << f.offset;
    }
    // Sixteen floats of four bytes from offset 47 end at 111, where the port sensor types begin: 4
    // for port 0 there and 7 for port 3 at offset 114.
    for (u8 c = 0; c < 16; ++c) EXPECT_EQ(1.5f * c, TLeBytes::GetF32(d + 47 + 4 * c)) << "channel " << int(c);
    EXPECT_EQ(0, std::memcmp(d + 21, site, 16));
    EXPECT_EQ(0, std::memcmp(d + 15, "\0\0\0\0\0\0", 6));  // default serial number

    // The password lock: unwired it is closed while a password is set.
    securityLockLinkG.Wire(&neighbours);
    u8 framed[128];
    // The framed form is two leading bytes, 124 descriptor bytes and a CRC over the first 126. The
    // CRC goes out high byte first, the reverse of the CRCs in the settings files. The first 122
    // descriptor bytes match the unframed call; the word at 122 differs, 0x0101 instead of 1,
    // because the lock was wired as open in between.
    m_gen.BuildInstDescriptor(SLAVE_PORT_RS485, framed, 0);
    EXPECT_EQ(0, framed[0]);
    EXPECT_EQ(100, framed[1]);
    EXPECT_EQ(0, std::memcmp(framed + 2, d, 122));
    EXPECT_EQ(0x0101, TLeBytes::GetU16(framed + 2 + 122));
    const u16 crc = Crc(0xFFFF, framed, 126);
    EXPECT_EQ(crc >> 8, framed[126]);
    EXPECT_EQ(crc & 0xFF, framed[127]);
    EXPECT_EQ(0u, TAssertRecorder::Count());
}

}  // namespace

// A save never writes over a stored copy: each copy is written whole under a
// new name and then takes the copy's name, so a power loss mid-save leaves
// the old copy or the new one. A reader of the old copy keeps the old bytes.
TEST_F(GenSettings, ASaveReplacesEachCopyWhole) {
    const std::string oldPri = Read(kPri);
    // Opened before the save and not read until after it. If the save wrote into the same files,
    // these streams would deliver address 17; since a new file takes over the name, they still
    // reach the old bytes.
    std::FILE* held[2] = {std::fopen(m_board.Path(kPri).c_str(), "rb"), std::fopen(m_board.Path(kSec).c_str(), "rb")};
    ASSERT_TRUE(held[0] != nullptr && held[1] != nullptr);
    ASSERT_TRUE(m_gen.PutModbusAddr(17));
    ASSERT_TRUE(m_gen.CheckFile());
    for (std::FILE* f : held) {
        std::string bytes(425, '\0');
        EXPECT_EQ(425u, std::fread(&bytes[0], 1, bytes.size(), f));
        EXPECT_EQ(oldPri, bytes);
        std::fclose(f);
    }
    EXPECT_EQ(17, Read(kPri)[68]);
    EXPECT_EQ(Read(kPri), Read(kSec));
    // No temporary name may be left behind once the save is done.
    for (const auto& e : std::filesystem::directory_iterator(m_board.Path(kLogDir))) {
        EXPECT_EQ(std::string::npos, e.path().string().find(".new")) << e.path();
    }
}
