/*
 * Checks TMfgSettings, a 52-byte record kept twice, in a file and in a block of SRAM. Start-up
 * picks a valid copy, the file before the SRAM, and repairs a bad one; a transfer replaces the
 * live record and both copies at once, without waiting for an upkeep. Tests put bytes into either
 * copy directly, run FileStartup or a transfer, and compare the live record with both. The last
 * test adds the program, whose output calibration a new record may not invalidate.
 */
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "Crc.h"
#include "TChipModels.h"
#include "TLeBytes.h"
#include "ConfigLinks.h"
#include "TMfgSettings.h"
#include "TPgmFile.h"
#include "TSettingsTest.h"
#include "TSramDriver.h"
#include "TSramModel.h"
#include "ZpkSignals.h"

namespace {

const char* kFile = "/media/zpk/log/MfgSettingsPri.bin";
typedef std::vector<u8> Bytes;

// The body CRC has to come first, because the header CRC covers it. The body is taken as 38 bytes
// whatever the length field says, which lets a test seal a record with a wrong length.
void Reseal(Bytes& r) {
    TLeBytes::PutU16(&r[10], Crc(0xFFFF, &r[14], 38));
    TLeBytes::PutU16(&r[12], Crc(0xFFFF, &r[0], 12));
}

Bytes Defaults() {
    TMfgSettings::TMfgSettingsFile d;
    TMfgSettings::BuildDefaults(d);
    return Bytes(d.bytes, d.bytes + 52);
}

// A record other than the defaults: serial number and model type set.
Bytes Custom() {
    Bytes r = Defaults();
    for (int i = 0; i < 6; ++i) r[18 + i] = static_cast<u8>(0x31 + i);
    r[24] = 1;
    Reseal(r);
    return r;
}

// Gives the tests direct access to both copies. The SRAM is read and written in the chip model at
// the address the driver assigns to the block, so a test sees what is stored, not what
// TMfgSettings reports.
class MfgSettings : public TSettingsTest {
protected:
    u32 Block() { return sramG.GetBlkStartAddr(TSramDriver::SRAM_BLK_MFG_SETTINGS); }
    Bytes Sram() {
        Bytes b(52);
        TChipModels::Sram().Peek(Block(), b.data(), 52);
        return b;
    }
    void PutSram(const Bytes& b) { TChipModels::Sram().Poke(Block(), b.data(), static_cast<uint32_t>(b.size())); }
    Bytes File() {
        const std::string s = Read(kFile);
        return Bytes(s.begin(), s.end());
    }
    void PutFile(const Bytes& b) { m_board.WriteFile(kFile, std::string(b.begin(), b.end())); }
};

TEST_F(MfgSettings, DefaultRecordLayout) {
    const Bytes d = Defaults();
    struct Field {
        u32 offset;
        u32 width;
        // The length 38 at offset 6 counts the bytes after the 14-byte header, 52 in total. The
        // twelve words from offset 27 to 50 are pairs of calibration counts.
        u32 value;
    } fields[] = {{0, 1, 24},   {1, 2, 0},    {3, 2, 134},  {5, 1, 1},    {6, 4, 38},   {14, 4, 0},
                  {24, 1, 0},   {25, 1, 1},   {26, 1, 0},   {27, 2, 216}, {29, 2, 433}, {31, 2, 216},
                  {33, 2, 433}, {35, 2, 495}, {37, 2, 2485}, {39, 2, 735}, {41, 2, 3355}, {43, 2, 735},
                  {45, 2, 3355}, {47, 2, 735}, {49, 2, 3355}, {51, 1, 90}};
    for (const auto& f : fields) {
        const u32 v = f.width == 1 ? d[f.offset] : f.width == 2 ? TLeBytes::GetU16(&d[f.offset])
                                                                : TLeBytes::GetU32(&d[f.offset]);
        EXPECT_EQ(f.value, v) << "offset " << f.offset;
    }
    EXPECT_EQ(Crc(0xFFFF, &d[14], 38), TLeBytes::GetU16(&d[10]));
    EXPECT_EQ(Crc(0xFFFF, &d[0], 12), TLeBytes::GetU16(&d[12]));
}

TEST_F(MfgSettings, StartupRepairsOneCopyFromTheOther) {
    const Bytes custom = Custom(), defaults = Defaults();
    Bytes damaged = custom;
    // One flipped bit in the body, which leaves the header valid and breaks only the body CRC.
    damaged[30] ^= 0x10;
    const Bytes empty(52, 0);
    // At start-up a copy counts as valid by its two CRCs alone.
    Bytes otherLength = defaults;
    // Sealed with the wrong length 39. Start-up accepts it, while the transfer refuses a wrong
    // length.
    TLeBytes::PutU32(&otherLength[6], 39);
    Reseal(otherLength);
    struct Case {
        const char* name;
        const Bytes* file;  // null: no file
        const Bytes* sram;
        const Bytes* live;  // the record both copies hold afterwards
    } cases[] = {
        {"valid file, empty SRAM", &custom, &empty, &custom},
        {"damaged file, valid SRAM", &damaged, &custom, &custom},
        {"no file, valid SRAM", nullptr, &custom, &custom},
        {"both valid", &custom, &defaults, &custom},
        {"file of another body length", &otherLength, &defaults, &otherLength},
        {"both bad", &damaged, &empty, &defaults},
        {"fresh board", nullptr, &empty, &defaults},
    };
    for (const auto& c : cases) {
        // Both copies are set anew for each case, since the previous start-up has written to them.
        std::remove(m_board.Path(kFile).c_str());
        if (c.file) PutFile(*c.file);
        PutSram(*c.sram);
        TMfgSettings mfg;
        mfg.FileStartup();
        EXPECT_EQ(1, mfg.IsStartupDone());
        Bytes live(52);
        ASSERT_TRUE(mfg.ReadFile(SLAVE_PORT_RS485, 0, 52, live.data()));
        EXPECT_EQ(*c.live, live) << c.name;
        EXPECT_EQ(*c.live, File()) << c.name;
        // Two valid copies are each left as they were.
        EXPECT_EQ(c.sram == &defaults ? defaults : *c.live, Sram()) << c.name;
        EXPECT_EQ(c.live == &custom ? 1 : 0, mfg.GetModelType()) << c.name;
    }
    EXPECT_EQ(0u, TAssertRecorder::Count());
}

TEST_F(MfgSettings, GettersReadTheLiveRecord) {
    PutFile(Custom());
    TMfgSettings mfg;
    mfg.FileStartup();
    u8 serial[6];
    mfg.ReadSerialNumStr(serial);
    EXPECT_EQ(0, std::memcmp(serial, "123456", 6));
    EXPECT_EQ('6', mfg.ReadSerialNum(5));
    EXPECT_EQ(1, mfg.GetBodyVer());
    EXPECT_EQ(1, mfg.GetPowerModelType());
    EXPECT_EQ(433, mfg.GetDCPwrSply15vCnts());
    EXPECT_EQ(2485, mfg.GetIntAI20mACnts());
    EXPECT_EQ(3355, mfg.GetIntAO20mACnts_Chan_3());
    EXPECT_EQ(0u, TAssertRecorder::Count());
    // The serial number has indexes 0 to 5. Index 6 gives 0 and one assertion, and the 53-byte
    // read gives the second.
    EXPECT_EQ(0, mfg.ReadSerialNum(6));
    u8 all[53];
    EXPECT_FALSE(mfg.ReadFile(SLAVE_PORT_RS485, 0, 53, all));
    EXPECT_EQ(2u, TAssertRecorder::Count());
    EXPECT_TRUE(TAssertRecorder::Has("'TMfgSettings'"));
}

TEST_F(MfgSettings, TransferWritesBothCopiesAndRefusesBadRecords) {
    TMfgSettings mfg;
    mfg.FileStartup();
    m_probe->Drain();
    // Counted in 16-bit words: 26 for the 52 bytes.
    EXPECT_EQ(26u, mfg.GetFileSize(SLAVE_PORT_USB));
    EXPECT_FALSE(mfg.OpenFileForWrite(SLAVE_PORT_USB, 25));
    EXPECT_TRUE(mfg.OpenFileForWrite(SLAVE_PORT_USB, 26));
    EXPECT_FALSE(mfg.EraseFile());

    // The same record again is still written to both copies and announced.
    Bytes same = Defaults();
    // Cleared first, so that finding the record there proves this transfer wrote it.
    PutSram(Bytes(52, 0));
    ASSERT_TRUE(mfg.WriteFile(SLAVE_PORT_USB, 0, 26, same.data()));
    EXPECT_EQ(same, Sram());
    EXPECT_EQ(std::vector<u16>{MFG_SETTINGS_CHANGED_SIG}, m_probe->Drain());

    struct Case {
        const char* name;
        std::function<void(Bytes&)> spoil;
    } cases[] = {
        {"header CRC", [](Bytes& b) { b[13] ^= 1; }},
        {"file number", [](Bytes& b) { b[0] = 25; TLeBytes::PutU16(&b[12], Crc(0xFFFF, &b[0], 12)); }},
        {"manufacturer id", [](Bytes& b) { b[1] = 1; TLeBytes::PutU16(&b[12], Crc(0xFFFF, &b[0], 12)); }},
        {"body length", [](Bytes& b) { TLeBytes::PutU32(&b[6], 36); TLeBytes::PutU16(&b[12], Crc(0xFFFF, &b[0], 12)); }},
        {"body CRC", [](Bytes& b) { b[40] ^= 1; }},
    };
    for (const auto& c : cases) {
        Bytes r = Custom();
        c.spoil(r);
        // Fourteen words are 28 bytes, so the second packet starts at r[28] and its 12 words end
        // the record at byte 52. A bad record may be refused at either packet; what counts is that
        // the transfer as a whole fails and the model type stays 0, not the 1 of the custom
        // record.
        const bool first = mfg.WriteFile(SLAVE_PORT_USB, 0, 14, r.data());
        const bool last = first && mfg.WriteFile(SLAVE_PORT_USB, 14, 12, &r[28]);
        EXPECT_FALSE(last) << c.name;
        EXPECT_EQ(0, mfg.GetModelType()) << c.name;
    }
    EXPECT_TRUE(m_probe->Drain().empty());
    // Thirteen words are too few for a first packet, and 20 plus 7 would run past word 26.
    EXPECT_FALSE(mfg.WriteFile(SLAVE_PORT_USB, 0, 13, same.data()));
    EXPECT_FALSE(mfg.WriteFile(SLAVE_PORT_USB, 20, 7, same.data()));

    // In two packets, a new record replaces the live one and both copies.
    Bytes r = Custom();
    ASSERT_TRUE(mfg.WriteFile(SLAVE_PORT_USB, 0, 14, r.data()));
    ASSERT_TRUE(mfg.WriteFile(SLAVE_PORT_USB, 14, 12, &r[28]));
    EXPECT_EQ(1, mfg.GetModelType());
    EXPECT_EQ(r, File());
    EXPECT_EQ(r, Sram());
    // One signal for the whole transfer, not one per packet.
    EXPECT_EQ(std::vector<u16>{MFG_SETTINGS_CHANGED_SIG}, m_probe->Drain());
    EXPECT_EQ(0u, TAssertRecorder::Count());
}

// The output calibration of the live program was measured against the
// factory counts: a record whose counts would leave it failing its check is
// refused whole, and the program stays valid.
TEST_F(MfgSettings, TransferRefusesCountsThatInvalidateTheOutputCalibration) {
    TMfgSettings mfg;
    mfg.FileStartup();
    // The internal outputs' factory calibration, as the I/O object computes
    // it from the live record.
    struct TIoObject : IAoMfgCal {
        explicit TIoObject(TMfgSettings& m) : mfg(m) {}
        bool GetAOMfgCal(u8 board, u32 chan, f32& gain, f32& offset) override {
            if (board != 0 || chan > 2) return false;
            const u16 c4 = chan == 0 ? mfg.GetIntAO4mACnts_Chan_1() : chan == 1 ? mfg.GetIntAO4mACnts_Chan_2()
                                                                                  : mfg.GetIntAO4mACnts_Chan_3();
            const u16 c20 = chan == 0 ? mfg.GetIntAO20mACnts_Chan_1() : chan == 1 ? mfg.GetIntAO20mACnts_Chan_2()
                                                                                    : mfg.GetIntAO20mACnts_Chan_3();
            gain = (static_cast<f32>(c20) - static_cast<f32>(c4)) / 16.0f;
            offset = static_cast<f32>(c20) - 20.0f * gain;
            return true;
        }
        TMfgSettings& mfg;
    } io(mfg);
    aoMfgCalLinkG.Wire(&io);
    TPgmSettings* live = TPgmFile::GetPgm();
    {
        // Calibrates a copy and puts it back as the live program. Only output 1, index 0, gets a
        // user calibration, and the two transfers below depend on that.
        TPgmSettings calibrated(0);
        TPgmFile::CopyPgm(&calibrated);
        ASSERT_TRUE(calibrated.PutAOIntChanMeasuredLow(0, 4.0f));
        ASSERT_TRUE(calibrated.PutAOIntChanMeasuredHigh(0, 20.0f));
        ASSERT_TRUE(TPgmFile::SetPgm(&calibrated));
    }
    // Verifies a copy of the live program against the live one and uses only the first of the
    // three results.
    const auto liveValid = [live] {
        TPgmSettings copy(0);
        TPgmFile::CopyPgm(&copy);
        char valid = 0, destructive = 0, sensorChanged = 0;
        copy.Verify(*live, valid, destructive, sensorChanged);
        return valid != 0;
    };
    ASSERT_TRUE(liveValid());
    m_probe->Drain();

    // 4000 counts at 20 mA on output 1: 23 mA would need more than the DAC has.
    Bytes r = Defaults();
    // The gain becomes 3265 / 16 = 204.06 and the offset -81.25, so 23 mA would take about 4612
    // counts, against 3846 with the default record.
    TLeBytes::PutU16(&r[41], 4000);
    Reseal(r);
    ASSERT_TRUE(mfg.OpenFileForWrite(SLAVE_PORT_USB, 26));
    EXPECT_FALSE(mfg.WriteFile(SLAVE_PORT_USB, 0, 26, r.data()));
    // The refusal has to leave the live record, the file and the SRAM alike untouched.
    EXPECT_EQ(3355, mfg.GetIntAO20mACnts_Chan_1());
    EXPECT_EQ(Defaults(), File());
    EXPECT_EQ(Defaults(), Sram());
    EXPECT_TRUE(liveValid());
    EXPECT_TRUE(m_probe->Drain().empty());
    // The same counts on output 2, which has no user calibration: taken.
    r = Defaults();
    TLeBytes::PutU16(&r[45], 4000);
    Reseal(r);
    ASSERT_TRUE(mfg.OpenFileForWrite(SLAVE_PORT_USB, 26));
    EXPECT_TRUE(mfg.WriteFile(SLAVE_PORT_USB, 0, 26, r.data()));
    EXPECT_EQ(4000, mfg.GetIntAO20mACnts_Chan_2());
    EXPECT_TRUE(liveValid());
    EXPECT_EQ(std::vector<u16>{MFG_SETTINGS_CHANGED_SIG}, m_probe->Drain());
    // The link points at io, which ends with this test, and the program is shared with other
    // tests; both are put back.
    aoMfgCalLinkG.WireStandIn();
    live->RestoreDefaults();
    EXPECT_EQ(0u, TAssertRecorder::Count());
}

}  // namespace
