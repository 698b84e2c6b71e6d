// The register server behind the slave engine, frames in and frames out:
// the register blocks, the reserved registers, the file-transfer registers
// over the real transfer files, and the remote commands against recording
// fakes of the objects they reach.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "ConfigLinks.h"
#include "Crc.h"
#include "LoggingLinks.h"
#include "ProcessFlags.h"
#include "RegisterInterface.h"
#include "TAppCode.h"
#include "TAssertRecorder.h"
#include "TBoardModels.h"
#include "TChipModels.h"
#include "TEventLog.h"
#include "TEvt.h"
#include "TLogBoardStart.h"
#include "TFileSystem.h"
#include "TFileTransfer.h"
#include "TGenSettings.h"
#include "TKbPollDriver.h"
#include "TMfgSettings.h"
#include "TNvDriver.h"
#include "TMbSlave.h"
#include "TPgmFile.h"
#include "TPgmSequence.h"
#include "TRegisterServer.h"
#include "TSramDriver.h"
#include "TSysClock.h"
#include "TTempBoard.h"
#include "UtilLinks.h"
#include "ZpkSignals.h"
#include "qpcpp.h"

namespace {

// A request or a reply as the tests see it, from the function code on. Send adds the address and
// the CRC and takes them off again, so expected values leave both out.
typedef std::vector<u8> Bytes;
constexpr time_t kStart = 1700000000;
constexpr u8 kAddr = 2;


// Every object a register or a command reaches, recording each call as a
// line and answering with settable values.
class TRecorder : public IDataLogView, public IRegisterSource, public ISensorTypes {
public:
    std::string calls;
    // Ok returns this to the server for each action it records. Cleared, every such object
    // refuses, while the value getters go on answering. Getters leave no trace in calls.
    bool answer = true;
    // Shared by ForceQueryStatus and UsbHostTestResult. At 0 the tests expect command result 2
    // from both the forced query and the USB host test.
    u8 status = 0;
    u8 sensorType = 0;
    bool identifying = false;

    void Note(const std::string& s) { calls += s + ";"; }
    // Records the call before answering, so a refused call shows in calls too.
    bool Ok(const std::string& s) {
        Note(s);
        return answer;
    }
    // Channel n sits at register 3 + 2n. Channel 15 is therefore read at register 33 and gives 1.5
    // + 15 = 16.5, which shows that the channel number reached the source unchanged.
    f32 NowValue(u8 ch) override { return 1.5f + ch; }
    f32 DataLogPercentUsed() override { return 12.5f; }
    u32 LastLogTime() override { return 0x11223344; }
    u32 RingStart() override { return 0x1000; }
    // The port number is added so that a reply shows which port's counter was read: 100 over RS485
    // and 101 over USB for the same register 177.
    u32 DeliveredBytes(SlavePortT p) override { return 100 + p; }
    u32 UndeliveredBytes(SlavePortT p) override { return 200 + p; }
    u32 HeldBytes(SlavePortT p) override { return 300 + p; }
    u8 ActiveLogIntvl(u8) override { return 5; }
    bool StoreToFlash() override { return Ok("StoreToFlash"); }
    // The text is the same as for InhibitSensors. The two resumes and the two refreshes share
    // their texts as well, so an expected string names the action and not the interface that it
    // came through.
    bool InhibitDataLog(u16 s) override { return Ok("Inhibit(" + std::to_string(s) + ")"); }
    bool ResumeDataLog() override { return Ok("Resume"); }
    // The event log only.
    TLogBase* Log(u8 kind) override { return kind == LOG_EVENT ? &eLogG : nullptr; }
    bool InhibitSensors(u16 s) override { return Ok("Inhibit(" + std::to_string(s) + ")"); }
    bool ResumeSensors() override { return Ok("Resume"); }
    bool ForceQuery(u8 port, u8 type) override {
        return Ok("ForceQuery(" + std::to_string(port) + "," + std::to_string(type) + ")");
    }
    u8 ForceQueryStatus() override { return status; }
    bool IsIdentifying() override { return identifying; }
    // Port 2 would give 300 here, yet register 213 must read 0: the server has to stop at the
    // ports of the two-port model and not pass on what the source says.
    f32 FlowTotal(u8 port, bool r) override { return 100.0f * (port + 1) + (r ? 1 : 0); }
    TFileInterface* SensorDriver(SensorPortT) override { return nullptr; }
    u16 AiAdcCounts() override { return 1234; }
    f32 AiValue(u8 item) override { return 4.0f + item; }
    u16 AoDacCounts(u8 c) override { return static_cast<u16>(10 + c); }
    f32 AoValue(u8 c, u8 item) override { return 20.0f * c + item; }
    u8 DiLevel(u8 c) override { return c; }
    f32 AiFlowTotal(bool r) override { return r ? 7.0f : 6.0f; }
    bool RefreshIntIo() override { return Ok("Refresh"); }
    bool SetAoTestMode(bool on) override { return Ok(std::string("AoTest(") + (on ? "on" : "off") + ")"); }
    bool SetAoDacCountsForProdTest(u8 c, u16 n) override {
        return Ok("AoDac(" + std::to_string(c) + "," + std::to_string(n) + ")");
    }
    bool SetDoDiAcrTestMode(bool on) override { return Ok(std::string("SwTest(") + (on ? "on" : "off") + ")"); }
    bool ChangeDiVoltageThreshold(u8 ref) override { return Ok("DiRef(" + std::to_string(ref) + ")"); }
    bool UpdateAlarmActions(u8 a, bool on) override {
        return Ok("Action(" + std::to_string(a) + (on ? ",on)" : ",off)"));
    }
    bool MechTotalizerPulses(u8 n) override { return Ok("MechPulses(" + std::to_string(n) + ")"); }
    // The overload with an input number has its own range, so it can't be mistaken for the one
    // above. Register 231 reads 50 + 1 + 0.5 = 51.5, that is input 1 with the flag set.
    f32 AiFlowTotal(u8 in, bool r) override { return 50.0f + in + (r ? 0.5f : 0.0f); }
    bool RefreshIoModule() override { return Ok("Refresh"); }
    u32 RainCounts() override { return 0; }
    u8 LineLevel(u8 line) override { return static_cast<u8>(line + 1); }
    bool PulseGeneration(u8 n) override { return Ok("Pulses(" + std::to_string(n) + ")"); }
    bool SetInhibit() override { return Ok("SamplerInhibit"); }
    bool ClrInhibit() override { return Ok("SamplerClear"); }
    bool WritePgmParam(u8 p) override { return Ok("BbPgm(" + std::to_string(p) + ")"); }
    bool ManualPurge(u8 p) override { return Ok("BbPurge(" + std::to_string(p) + ")"); }
    bool ReadUnCalibLvl(u8 p) override { return Ok("BbLvl(" + std::to_string(p) + ")"); }
    bool StartUsbHostTest() override { return Ok("UsbStart"); }
    bool StopUsbHostTest() override { return Ok("UsbStop"); }
    u8 UsbHostTestResult() override { return status; }
    u8 SensorType(u8) override { return sensorType; }
};

// Drives the server as a master would. Each helper builds a request, Send frames it and hands it
// to m_slave, the slave calls regServerG, and the server reaches either m_rec or the real transfer
// files. The links, the server and the file system are globals shared by all tests, so SetUp puts
// them in a known state and TearDown takes m_rec out of them.
class TRegisterMap : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(TLogBoardStart::Start(kStart));
        // These globals keep a pointer to m_rec, which lives only as long as this one test. Each
        // pointer set here needs its counterpart in TearDown.
        dataLogViewLinkG.Wire(static_cast<IDataLogView*>(&m_rec));
        regServerG.SetSource(&m_rec);
        sensorTypesLinkG.Wire(static_cast<ISensorTypes*>(&m_rec));
        TFileSystem::Reset();
        TFileSystem::Update();
        TFileSystem::InitStringTable(0);
        TFileTransfer::Init();
        TPgmSequence::Init();
        m_slave.SetServer(&regServerG);
    }
    void TearDown() override {
        // Files go first, then the transfer state of the ports, so that a test that stops with a
        // file open leaves no handle to the next one.
        TFileSystem::ForceCloseFilesForModbusMaster();
        TFileTransfer::Init();
        // m_rec is destroyed right after this method, so the links and the server must let go of
        // it here.
        WireConfigStandIns();
        WireLoggingStandIns();
        regServerG.SetSource(nullptr);
        TPgmFile::GetPgm()->RestoreDefaults();
        // A test that fails between inhibiting and resuming the keypad would otherwise leave it
        // inhibited for those that follow.
        keyG.Resume();
        TSysClock::Release();
    }

    // The reply to a request (address and CRC added), without its CRC.
    Bytes Send(const Bytes& pdu, SlavePortT port = SLAVE_PORT_RS485) {
        Bytes f{kAddr};
        f.insert(f.end(), pdu.begin(), pdu.end());
        // The CRC starts at 0xFFFF and covers the address and the PDU, so it must be taken before
        // its own two bytes are appended.
        const u16 crc = Crc(0xFFFF, f.data(), static_cast<u32>(f.size()));
        f.push_back(static_cast<u8>(crc >> 8));
        f.push_back(static_cast<u8>(crc));
        // Request and reply share m_buf: the slave answers in place and overwrites the request.
        // The copy has no length check, so a frame must fit in kLinkBufferSize. The largest here
        // carries 4000 data bytes and is 1 + 9 + 4000 + 2 = 4012 bytes long.
        std::memcpy(m_buf, f.data(), f.size());
        const u16 n = m_slave.ProcessMsg(static_cast<u16>(f.size()), port);
        if (n < 2) return {};
        // Drops the address in front and the CRC behind. A frame of 8 bytes gives the five bytes
        // at 1 to 5.
        return Bytes(m_buf + 1, m_buf + n - 2);
    }
    Bytes Read(u16 start, u16 n, SlavePortT port = SLAVE_PORT_RS485) {
        return Send({3, Hi(start), Lo(start), Hi(n), Lo(n)}, port);
    }
    // Register data of a successful read, else empty.
    Bytes ReadData(u16 start, u16 n, SlavePortT port = SLAVE_PORT_RS485) {
        const Bytes r = Read(start, n, port);
        // A good reply is the function code, a count byte and two bytes per register. The length
        // is taken from the frame, because the count byte can't hold the larger reads: 233
        // registers are 466 bytes.
        if (r.size() != 2u + 2u * n || r[0] != 3) return {};
        return Bytes(r.begin() + 2, r.end());
    }
    u16 Reg(u16 r, SlavePortT port = SLAVE_PORT_RS485) {
        const Bytes d = ReadData(r, 1, port);
        // A failed read gives 0xDEAD, a value that no test expects, so comparing the result is
        // enough to catch a refusal or a missing reply.
        return d.size() == 2 ? static_cast<u16>(d[0] << 8 | d[1]) : 0xDEAD;
    }
    Bytes Write(u16 start, const std::vector<u16>& values, SlavePortT port = SLAVE_PORT_RS485) {
        const u16 n = static_cast<u16>(values.size());
        // The byte count is one byte, so this helper serves up to 127 registers. The longest write
        // in the tests has 8.
        Bytes pdu{16, Hi(start), Lo(start), Hi(n), Lo(n), static_cast<u8>(2 * n)};
        for (u16 v : values) {
            pdu.push_back(Hi(v));
            pdu.push_back(Lo(v));
        }
        return Send(pdu, port);
    }
    Bytes Write1(u16 reg, u16 value, SlavePortT port = SLAVE_PORT_RS485) {
        return Send({6, Hi(reg), Lo(reg), Hi(value), Lo(value)}, port);
    }
    // Exception reply (without address and CRC).
    static Bytes Ex(u8 fc, u8 code, Bytes detail = {}) {
        Bytes b{static_cast<u8>(fc | 0x80), code};
        // Fills the detail with zeros to six bytes, so an expected exception is eight bytes long.
        // Ex(3, 8, RegDetail(4, 2)) is 83 08 00 04 00 02 00 00 in hex.
        detail.resize(6);
        b.insert(b.end(), detail.begin(), detail.end());
        return b;
    }
    // The first number is the register at which the request failed, which need not be its start.
    // The second is the count as requested.
    static Bytes RegDetail(u16 reg, u16 n) { return {Hi(reg), Lo(reg), Hi(n), Lo(n)}; }
    static u8 Hi(u32 v) { return static_cast<u8>(v >> 8); }
    static u8 Lo(u32 v) { return static_cast<u8>(v); }
    bool Ok(const Bytes& reply, u8 fc) { return !reply.empty() && reply[0] == fc; }

    // Parameter and code go out in one write, 9935 then 9936, because the server refuses either of
    // them alone. The command runs within that write, so its result can be read from 9934 at once.
    // The helper uses EXPECT, as ASSERT would need a void function.
    u16 Command(u16 code, u16 param, SlavePortT port = SLAVE_PORT_RS485) {
        EXPECT_TRUE(Ok(Write(9935, {param, code}, port), 16));
        return Reg(9934, port);
    }
    // Opens a file through the registers: the control register afterwards.
    u16 Open(u16 file, u16 command, SlavePortT port = SLAVE_PORT_RS485) {
        // The number must precede the command, since it is accepted only while the port has
        // nothing open. In the register returned, 3 stands for an open file and 4 for a refused
        // open, which still needs a close (command 0).
        EXPECT_TRUE(Ok(Write1(9928, file, port), 6));
        EXPECT_TRUE(Ok(Write1(9925, command, port), 6));
        return Reg(9925, port);
    }
    Bytes Fc105(u16 file, u32 offset, u16 count, SlavePortT port = SLAVE_PORT_RS485) {
        // The offset takes four bytes, high byte first. It doesn't follow the low-register-first
        // order of 32-bit register values.
        return Send({105, Hi(file), Lo(file), static_cast<u8>(offset >> 24), static_cast<u8>(offset >> 16), Hi(offset),
                     Lo(offset), Hi(count), Lo(count)},
                    port);
    }
    Bytes Fc106(u16 file, u32 offset, const Bytes& data) {
        const u16 count = static_cast<u16>(data.size());
        Bytes pdu{106, Hi(file), Lo(file), static_cast<u8>(offset >> 24), static_cast<u8>(offset >> 16), Hi(offset),
                  Lo(offset), Hi(count), Lo(count)};
        pdu.insert(pdu.end(), data.begin(), data.end());
        return Send(pdu);
    }

    // Constructed before SetUp and destroyed after TearDown, so the board is there for the start
    // and for the last file closing.
    TTempBoard m_board;
    TRecorder m_rec;
    u8 m_buf[TMbSlave::kLinkBufferSize] = {};
    TMbSlave m_slave{m_buf, TMbSlave::kLinkBufferSize};
};

u32 Le32Regs(const Bytes& d, size_t at) {  // word order 0: low register first
    // The offset is in bytes, twice the register number for a read from register 0. The bytes 33
    // 44 11 22 give 0x3344 and 0x1122, joined as 0x11223344. The cast comes before the shift by 16
    // to keep a high bit out of the sign of an int.
    return static_cast<u32>(d[at] << 8 | d[at + 1]) | static_cast<u32>(d[at + 2] << 8 | d[at + 3]) << 16;
}
f32 F32(u32 bits) {
    f32 f;
    // Copying the bits keeps the float exactly as sent and avoids reading a u32 through a float
    // pointer, which the language leaves undefined.
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

TEST_F(TRegisterMap, TableCoversZeroTo232InBlocks) {
    EXPECT_EQ(kRegTableEnd, RegTblG[kRegBlocks].first);
    // Register 4 is the second half of channel 0's value. No block starts there, so the scan runs
    // to the end of the table.
    EXPECT_EQ(kRegTableEnd, ScanTable(4, 0));
    const Bytes all = ReadData(0, 233);
    ASSERT_EQ(466u, all.size());
    EXPECT_EQ(128, all[4] << 8 | all[5]);  // register 2
    EXPECT_FLOAT_EQ(1.5f, F32(Le32Regs(all, 6)));              // channel 0 now-value
    EXPECT_FLOAT_EQ(16.5f, F32(Le32Regs(all, 2 * 33)));        // channel 15
    EXPECT_EQ(1234, all[2 * 99] << 8 | all[2 * 99 + 1]);
    EXPECT_FLOAT_EQ(6.0f, F32(Le32Regs(all, 2 * 104)));        // AI process value
    EXPECT_EQ(0x11223344u, Le32Regs(all, 2 * 173));
    EXPECT_EQ(100u, Le32Regs(all, 2 * 177));                    // delivered to port 0
    EXPECT_FLOAT_EQ(12.5f, F32(Le32Regs(all, 2 * 183)));
    EXPECT_FLOAT_EQ(100.0f, F32(Le32Regs(all, 2 * 205)));       // port 0 non-resettable
    EXPECT_FLOAT_EQ(0.0f, F32(Le32Regs(all, 2 * 213)));         // port 2: two-port model
    EXPECT_FLOAT_EQ(51.5f, F32(Le32Regs(all, 2 * 231)));
    // A free channel: source 255, type 1, parameter 0.
    EXPECT_EQ(0x0001FFu, Le32Regs(all, 2 * 35));
    // Per port: the USB link sees its own delivery counters.
    EXPECT_EQ(101u, Le32Regs(ReadData(177, 2, SLAVE_PORT_USB), 0));
}

TEST_F(TRegisterMap, ReadsMustStartOnABlockAndNotCutOne) {
    // Code 8 names the register where the walk over the blocks stopped. Reading 3 registers from 3
    // takes the block 3-4 whole, then finds one register left for the two at 5, so it reports 5. A
    // read of 234 from 0 gets through the whole table and reports 233. The oversized read gets
    // code 5 instead, and its detail 6 matches the request without its CRC: one address byte and
    // five PDU bytes.
    struct Case {
        u16 start, n;
        Bytes reply;
    } cases[] = {
        {4, 2, Ex(3, 8, RegDetail(4, 2))},
        {3, 3, Ex(3, 8, RegDetail(5, 3))},
        {0, 234, Ex(3, 8, RegDetail(233, 234))},
        {233, 1, Ex(3, 8, RegDetail(233, 1))},
        {9000, 1, Ex(3, 8, RegDetail(9000, 1))},
        {0, 2038, Ex(3, 5, {0, 6})},
    };
    for (const auto& c : cases) EXPECT_EQ(c.reply, Read(c.start, c.n)) << c.start << "+" << c.n;
    // Writes to whole blocks are accepted and change nothing.
    EXPECT_EQ((Bytes{16, 0, 3, 0, 2}), Write(3, {0x1234, 0x5678}));
    EXPECT_EQ(Ex(16, 8, RegDetail(4, 1)), Write(4, {1}));
    // Channel 0 still has the source's value, although the write to registers 3 and 4 was
    // acknowledged like a normal one.
    EXPECT_FLOAT_EQ(1.5f, F32(Le32Regs(ReadData(3, 2), 0)));
}

TEST_F(TRegisterMap, TwoRegisterValuesGoLeastSignificantRegisterFirstByDefault) {
    // Le32Regs depends on this order. A different default would break the 32-bit checks that go
    // through it, not just this test.
    TRegisterServer::PutWire32(m_buf, 0x11223344, SLAVE_PORT_RS485);
    EXPECT_EQ((Bytes{0x33, 0x44, 0x11, 0x22}), Bytes(m_buf, m_buf + 4));
    EXPECT_EQ(0x11223344u, TRegisterServer::GetWire32(m_buf, SLAVE_PORT_RS485));
}

TEST_F(TRegisterMap, ReservedRegistersReadAsTheirTable) {
    const Bytes d = ReadData(9900, 25);
    ASSERT_EQ(50u, d.size());
    // The 23 registers 9900 to 9922 read as zero, which is 46 bytes. The values begin at 9923 and
    // 9924.
    EXPECT_EQ(Bytes(46, 0), Bytes(d.begin(), d.begin() + 46));
    EXPECT_EQ((Bytes{0, 130, 0, 100}), Bytes(d.begin() + 46, d.end()));
    EXPECT_EQ(Bytes(20, 0), ReadData(9799, 10));
    EXPECT_EQ((Bytes{0, 0, 0, 0, 0, 0, 0, 0}), ReadData(9925, 4));  // control, size, file
    EXPECT_EQ((Bytes{0, 134, 0, 0, 0, 2}), ReadData(9995, 3));
    EXPECT_EQ(2u, ReadData(9926, 1).size());  // the first register of the size alone
    // Registers 9927 and 9939 lie inside a longer item, so no read can start there, and nine
    // registers are one more than the site id has. The read from 65500 would run past register
    // 65535, and must be refused at its start and not wrap round to the low registers.
    struct Case {
        u16 start, n;
        Bytes reply;
    } cases[] = {
        {9927, 1, Ex(3, 8, RegDetail(9927, 1))},
        {9929, 1, Ex(3, 8, RegDetail(9929, 1))},
        {9938, 9, Ex(3, 8, RegDetail(9938, 9))},
        {9939, 1, Ex(3, 8, RegDetail(9939, 1))},
        {9997, 2, Ex(3, 8, RegDetail(9998, 2))},
        {65500, 100, Ex(3, 8, RegDetail(65500, 100))},
    };
    for (const auto& c : cases) EXPECT_EQ(c.reply, Read(c.start, c.n)) << c.start << "+" << c.n;
    // A site id read of fewer registers gives its first characters.
    unsigned char id[16] = {'R', 'i', 'v', 'e', 'r', ' ', '7'};
    ASSERT_TRUE(genSettingsG.PutSiteId(id));
    // Each register carries two characters, the first in the high byte, so two registers hold four
    // of the sixteen.
    EXPECT_EQ((Bytes{'R', 'i', 'v', 'e'}), ReadData(9938, 2));
    // Serial number bytes 5..0, high byte first.
    const Bytes serial = ReadData(9992, 3);
    ASSERT_EQ(6u, serial.size());
    for (u8 i = 0; i < 6; ++i) EXPECT_EQ(mfgSettingsG.ReadSerialNum(static_cast<u8>(5 - i)), serial[i]);
}

TEST_F(TRegisterMap, ReservedWritesTakeOnlyWholeItemsAndRefuseBadValues) {
    // Two kinds of refusal: code 8 with the register when the shape of the write is wrong, and
    // code 3 without detail when the shape is right but the value isn't. A write that ends below
    // 9923 is acknowledged and dropped, while one that reaches 9923 is refused there.
    struct Case {
        const char* what;
        u16 start;
        std::vector<u16> values;
        Bytes reply;
    } cases[] = {
        {"below 9923 ignored", 9900, {1, 2, 3}, {16, 0x26, 0xAC, 0, 3}},
        {"crossing into 9923", 9921, {1, 2, 3}, Ex(16, 8, RegDetail(9923, 3))},
        {"firmware version", 9923, {5}, Ex(16, 8, RegDetail(9923, 1))},
        {"size without its second register", 9926, {4}, Ex(16, 8, RegDetail(9926, 1))},
        {"parameter without the code", 9935, {1}, Ex(16, 8, RegDetail(9935, 1))},
        {"code alone", 9936, {1}, Ex(16, 8, RegDetail(9936, 1))},
        {"site id of 7 registers", 9938, {1, 2, 3, 4, 5, 6, 7}, Ex(16, 8, RegDetail(9938, 7))},
        {"clock without its second register", 9980, {1}, Ex(16, 8, RegDetail(9980, 1))},
        {"address 0", 9997, {0}, Ex(16, 3)},
        {"address 248", 9997, {248}, Ex(16, 3)},
        {"address 0x0100", 9997, {0x0100}, Ex(16, 3)},
        {"control 5", 9925, {5}, Ex(16, 3)},
        {"past 9997", 9997, {2, 5}, Ex(16, 8, RegDetail(9998, 2))},
    };
    for (const auto& c : cases) EXPECT_EQ(c.reply, Write(c.start, c.values)) << c.what;
    // The refused writes must leave no trace: the address is still the one at start, and no
    // command code was stored by the halves written alone.
    EXPECT_EQ(2, genSettingsG.GetModbusAddr());
    EXPECT_EQ(0u, TPgmSequence::GetCodeSetting(SLAVE_PORT_RS485));
    EXPECT_EQ(Ex(6, 8, RegDetail(9926, 1)), Write1(9926, 1));
    EXPECT_EQ(Ex(6, 8, RegDetail(9935, 1)), Write1(9935, 1));
    // The low byte is the address.
    EXPECT_TRUE(Ok(Write1(9997, 0x0101), 6));
    EXPECT_EQ(1, genSettingsG.GetModbusAddr());
    EXPECT_TRUE(Ok(Write1(9997, 2), 6));
    // No rollback: the refused open written before the refused size stays.
    EXPECT_EQ(Ex(16, 3), Write(9956, {1, 5}));
    EXPECT_EQ(4, Reg(9925));
    EXPECT_TRUE(Ok(Write1(9956, 0), 6));
    // The site id goes to the general settings.
    EXPECT_TRUE(Ok(Write(9938, {0x4142, 0x4344, 0, 0, 0, 0, 0, 0}), 16));
    unsigned char id[16];
    genSettingsG.GetSiteId(id);
    EXPECT_EQ(0, std::memcmp(id, "ABCD\0\0", 6));
    // A bad request is an ordinary answer to the master, so none of the refusals may trip an
    // assertion in the server.
    EXPECT_EQ(0u, TAssertRecorder::Count());
}

TEST_F(TRegisterMap, ClockWriteSetsTheClockThenStoresTheStage) {
    const u32 secs = 800000000;
    // The low half goes first: 800000000 is 12207 * 65536 + 2048, so the registers are 2048 and
    // 12207. Written in one request, since half a clock value is refused.
    EXPECT_TRUE(Ok(Write(9980, {static_cast<u16>(secs & 0xFFFF), static_cast<u16>(secs >> 16)}), 16));
    EXPECT_EQ("StoreToFlash;", m_rec.calls);
    EXPECT_NE(std::string::npos, m_board.CommandLog().find("timedatectl set-time"));
    const Bytes d = ReadData(9980, 2);
    ASSERT_EQ(4u, d.size());
    // The clock runs on between the write and the read, hence the two seconds of tolerance.
    EXPECT_NEAR(secs, Le32Regs(d, 0), 2);
}

TEST_F(TRegisterMap, FileTransferRegistersAndTheStaleHandle) {
    // Number, size and mode only while closed; mode 1 at every start.
    EXPECT_EQ(1u, TFileTransfer::GetFileTxfrMode(SLAVE_PORT_RS485));
    // From here to the forced close the port holds this file, so the number, the size and the mode
    // must all be refused, each in its own way: the registers with exception 3, the mode command
    // with result 0.
    EXPECT_EQ(3, Open(FILE_GEN_SETTINGS, 1));
    EXPECT_EQ(Ex(6, 3), Write1(9928, 3));
    EXPECT_EQ(Ex(6, 3), Write1(9957, 3));
    EXPECT_EQ(0, Command(TPgmSequence::CMD_SET_FILE_TXFR_MODE, 0));
    EXPECT_TRUE(Ok(Write1(9925, 1), 6));      // a second read open: no change
    EXPECT_EQ(Ex(6, 3), Write1(9925, 2));     // write open while reading
    // With the file open, the size registers show its actual size, in bytes here and in words at
    // 9957: 426 / 2 = 213.
    const Bytes size = ReadData(9926, 2);
    EXPECT_EQ(426u, Le32Regs(size, 0));       // 213 words
    EXPECT_EQ(213, Reg(9957));
    // The last word of the odd file reads with its pad byte; one byte more is a range error.
    const Bytes last = Fc105(FILE_GEN_SETTINGS, 424, 2);
    ASSERT_EQ(9u, last.size());
    // The data are the last two of the nine reply bytes, so index 8 is the pad.
    EXPECT_EQ(0, last[8]);
    EXPECT_EQ(Ex(105, 2, {0, 0, 1, 0xA8, 0, 3}), Fc105(FILE_GEN_SETTINGS, 424, 3));
    EXPECT_EQ(Ex(105, 9), Fc105(FILE_EVENT_LOG, 0, 2));  // another file number
    EXPECT_EQ(Ex(105, 5, {0, 10}), Fc105(FILE_GEN_SETTINGS, 0, 4071));
    // The file system closes it on its own; another port gets the handle.
    TFileSystem::ForceCloseFilesForModbusMaster();
    // The port's register and the file system's handle are separate states. The register keeps
    // saying 3 after the file is gone, and only the transfer itself finds out, with code 10 and
    // the offset and count asked for.
    EXPECT_EQ(3, Reg(9925));
    EXPECT_EQ(Ex(105, 10, {0, 0, 0, 0, 0, 2}), Fc105(FILE_GEN_SETTINGS, 0, 2));
    // 254 opens later the handle counter gives port 0's old handle again.
    for (int i = 0; i < 254; ++i) {
        const u8 h = TFileSystem::OpenReadFile(FILE_EVENT_LOG_RECORDS, SLAVE_PORT_THIRD);
        ASSERT_NE(0, h);
        TFileSystem::CloseFile(h, SLAVE_PORT_THIRD, 1);
    }
    EXPECT_EQ(3, Open(FILE_GEN_SETTINGS, 1, SLAVE_PORT_USB));
    EXPECT_EQ(Ex(105, 10, {0, 0, 0, 0, 0, 2}), Fc105(FILE_GEN_SETTINGS, 0, 2));  // not port 1's file
    EXPECT_TRUE(Ok(Write1(9925, 0), 6));      // port 0's close of its stale handle
    EXPECT_EQ(0, Reg(9925));
    const Bytes usb = Fc105(FILE_GEN_SETTINGS, 0, 2, SLAVE_PORT_USB);
    EXPECT_TRUE(Ok(usb, 105));                // port 1 still holds its file
    // Command 10 blocks reads until the close.
    EXPECT_TRUE(Ok(Write1(9925, 10, SLAVE_PORT_USB), 6));
    // The port still has its file, yet control shows 11 and a read gets code 9, the same as for a
    // file number that isn't open.
    EXPECT_EQ(11, Reg(9925, SLAVE_PORT_USB));
    EXPECT_EQ(Ex(105, 9), Fc105(FILE_GEN_SETTINGS, 0, 2, SLAVE_PORT_USB));
    EXPECT_TRUE(Ok(Write1(9925, 0, SLAVE_PORT_USB), 6));
    // A refused open shows 4 and must be closed before another number.
    EXPECT_EQ(4, Open(7, 1));
    EXPECT_EQ(Ex(6, 3), Write1(9928, 3));
    EXPECT_EQ(0u, TAssertRecorder::Count());
}

TEST_F(TRegisterMap, SettingsFileUploadsInWordsOnly) {
    Bytes image(426);
    // Takes the current settings as the upload, so that the file written back is a valid one. The
    // forced close then ends this read before the file is opened for writing.
    ASSERT_TRUE(TFileSystem::ReadFromFile(TFileSystem::OpenReadFile(FILE_GEN_SETTINGS, SLAVE_PORT_THIRD), 0, 426,
                                          image.data()));
    TFileSystem::ForceCloseFilesForModbusMaster();
    ASSERT_TRUE(Ok(Write1(9928, FILE_GEN_SETTINGS), 6));
    // The size is in bytes, low register first, and must be set before command 2 because an open
    // port refuses it.
    ASSERT_TRUE(Ok(Write(9926, {426, 0}), 16));
    ASSERT_EQ(213, Reg(9957));
    ASSERT_TRUE(Ok(Write1(9925, 2), 6));
    ASSERT_EQ(3, Reg(9925));
    // An odd offset and an odd length both get code 11, as the file is made of two-byte words. The
    // range is checked separately: 424 + 4 = 428 is beyond 426 and gets code 2.
    EXPECT_EQ(Ex(106, 11, {0, 0, 0, 1, 0, 2}), Fc106(FILE_GEN_SETTINGS, 1, Bytes(image.begin() + 1, image.begin() + 3)));
    EXPECT_EQ(Ex(106, 11, {0, 0, 0, 0, 0, 3}), Fc106(FILE_GEN_SETTINGS, 0, Bytes(image.begin(), image.begin() + 3)));
    EXPECT_EQ(Ex(106, 2, {0, 0, 1, 0xA8, 0, 4}), Fc106(FILE_GEN_SETTINGS, 424, Bytes(4, 0)));
    EXPECT_TRUE(Ok(Fc106(FILE_GEN_SETTINGS, 0, Bytes(image.begin(), image.begin() + 200)), 106));
    // The two chunks of 200 and 226 bytes fill the announced 426 exactly before the close.
    EXPECT_TRUE(Ok(Fc106(FILE_GEN_SETTINGS, 200, Bytes(image.begin() + 200, image.end())), 106));
    EXPECT_TRUE(Ok(Write1(9925, 0), 6));
    EXPECT_EQ(0u, TAssertRecorder::Count());
}

// One row per command and selector, against the recording fakes.
TEST_F(TRegisterMap, CommandsRunInTheWriteAndAnswerTheirResult) {
    using S = TPgmSequence;
    // Result 1 means done, 2 started or still waiting, 0 refused, and 3 an inhibit period outside
    // its range, as with 0 and 3601 seconds against the accepted 3600. An empty calls string means
    // that no recorded object was reached, so a bad parameter was stopped in the command itself.
    struct Case {
        // Some parameters are packed. For a forced query, 0x0102 is type 1 on port 2, passed on as
        // port index 1, so "ForceQuery(1,1)". For the analog output test, 0xA800 is output 0 in
        // the top digit and 0x800 = 2048 counts in the rest.
        u16 code, param, result;
        const char* calls;
    } cases[] = {
        {S::CMD_INHIBIT_DATA_LOG, 0, 3, ""},
        {S::CMD_INHIBIT_DATA_LOG, 3601, 3, ""},
        {S::CMD_INHIBIT_DATA_LOG, 3600, 1, "Inhibit(3600);"},
        {S::CMD_RESUME_DATA_LOG, 0, 1, "Resume;"},
        {S::CMD_SET_FILE_TXFR_MODE, 256, 0, ""},
        {S::CMD_SET_FILE_TXFR_MODE, 2, 0, ""},
        {S::CMD_SET_FILE_TXFR_MODE, 0, 1, ""},
        {S::CMD_INHIBIT_DATA_GRAB, 0, 3, ""},
        {S::CMD_INHIBIT_DATA_GRAB, 10, 1, "Inhibit(10);"},
        {S::CMD_RESUME_DATA_GRAB, 0, 1, "Resume;"},
        {S::CMD_ERASE_DATA_LOG, S::SEL_ERASE_CONFIRM, 0, ""},  // no data log yet
        {S::CMD_ERASE_SAMPLE_LOG, S::SEL_ERASE_CONFIRM, 0, ""},
        {S::CMD_ERASE_FILE_LOG, S::SEL_ERASE_CONFIRM, 0, ""},
        {S::CMD_ERASE_ALARM_LOG, S::SEL_ERASE_CONFIRM, 0, ""},
        {S::CMD_ERASE_EVENT_LOG, 0, 1, ""},
        {S::CMD_SET_EXT_EVT_LOG, S::SEL_ON, 1, ""},
        {S::CMD_SET_EXT_EVT_LOG, S::SEL_OFF, 1, ""},
        {S::CMD_SET_EXT_EVT_LOG, 1, 0, ""},
        {S::CMD_REBOOT_LOGGER, 1, 0, ""},
        {S::CMD_FORCE_SENSOR_PORT_QUERY, 0x0103, 0, ""},  // two-port model
        {S::CMD_FORCE_SENSOR_PORT_QUERY, 0x0001, 0, ""},
        {S::CMD_FORCE_SENSOR_PORT_QUERY, 0x0102, 2, "ForceQuery(1,1);"},
        {S::CMD_FORCE_SENSOR_PORT_QUERY, 0, 0, ""},
        {S::CMD_TEST_INT_AO_CHAN, 0xA800, 1, "AoTest(on);AoDac(0,2048);Refresh;"},
        {S::CMD_TEST_INT_AO_CHAN, 0xC123, 1, "AoTest(on);Refresh;"},
        {S::CMD_TEST_INT_AO_CHAN, 0x9123, 0, ""},
        {S::CMD_TEST_INT_AO_CHAN, S::SEL_OUTPUT_TEST_START, 1, "AoTest(on);Refresh;"},
        {S::CMD_TEST_INT_AO_CHAN, S::SEL_OUTPUT_TEST_END, 1, "AoTest(off);AoDac(0,0);AoDac(1,0);Refresh;"},
        {S::CMD_TEST_INT_AO_CHAN, S::SEL_EXT_LOOP_POWER, 1, "Refresh;"},
        {S::CMD_REFRESH_INT_IO, S::SEL_INT_IO_REFRESH, 1, "Refresh;"},
        {S::CMD_REFRESH_INT_IO, 1, 0, ""},
        {S::CMD_REFRESH_IO, S::SEL_INT_IO_REFRESH, 1, "Refresh;"},
        {S::CMD_REFRESH_IO, S::SEL_MODULE_ENABLE, 1, "Refresh;"},
        {S::CMD_REFRESH_IO, S::SEL_MODULE_DISABLE, 1, "Refresh;"},
        {S::CMD_REFRESH_IO, 0, 0, ""},
        {S::CMD_KEYPAD_TEST, S::SEL_KEYPAD_RESUME, 1, ""},
        {S::CMD_KEYPAD_TEST, 7, 0, ""},
        {S::CMD_GEN_FLOW_PULSE, 0, 1, "Pulses(5);"},
        {S::CMD_SET_SAMPLER_INHIBIT, 0, 1, "SamplerInhibit;"},
        {S::CMD_CLEAR_SAMPLER_INHIBIT, 0, 1, "SamplerClear;"},
        {S::CMD_TEST_INT_AI_CHAN, 1, 1, "Refresh;"},
        {S::CMD_TEST_INT_AI_CHAN, 0, 1, "Refresh;"},
        {S::CMD_TEST_INT_DO_DI_ACR_CHANS, S::SEL_SWITCH_TEST_START, 1, "SwTest(on);Refresh;"},
        {S::CMD_TEST_INT_DO_DI_ACR_CHANS, S::SEL_SWITCH_TEST_END, 1, "SwTest(off);Refresh;"},
        {S::CMD_TEST_INT_DO_DI_ACR_CHANS, S::SEL_EXT_REFERENCE, 0, ""},  // two-port model
        {S::CMD_TEST_INT_DO_DI_ACR_CHANS, S::SEL_ALARM_OUTPUTS_ON, 1, "Action(5,on);Action(6,on);Refresh;"},
        {S::CMD_TEST_INT_DO_DI_ACR_CHANS, S::SEL_ALARM_OUTPUTS_OFF, 1, "Action(5,off);Action(6,off);Refresh;"},
        {S::CMD_TEST_INT_DO_DI_ACR_CHANS, 3, 0, ""},
        {S::CMD_TEST_SENSOR_PORTS, 2, 0, ""},
        {S::CMD_TEST_USB_HOST_PORT, S::SEL_ON, 2, "UsbStart;"},
        {S::CMD_TEST_USB_HOST_PORT, S::SEL_OFF, 2, "UsbStop;"},
        {S::CMD_TEST_USB_HOST_PORT, 0, 0, ""},
        {S::CMD_BUBBLER_PGM_CHANGED, 0, 0, ""},
        {S::CMD_BUBBLER_PGM_CHANGED, 3, 0, ""},  // beyond the model's ports
        {S::CMD_BUBBLER_PGM_CHANGED, 2, 0, ""},  // not an RT5300
        {S::CMD_CLOSE_ORPHANED_OPENED_FILES, 0, 1, ""},
        {0x9000, 5, 0, ""},
    };
    for (const auto& c : cases) {
        // The record grows with each call, so it is emptied per row. The row's own register reads
        // add nothing to it, as they only use getters.
        m_rec.calls.clear();
        EXPECT_EQ(c.result, Command(c.code, c.param)) << std::hex << c.code << " " << c.param;
        EXPECT_EQ(c.calls, m_rec.calls) << std::hex << c.code << " " << c.param;
        // Code and parameter read back as written even when the command was refused or is unknown,
        // like 0x9000.
        EXPECT_EQ(c.code, Reg(9936));
        EXPECT_EQ(c.param, Reg(9935));
    }
    // The bubbler commands once an RT5300 answers on port 1.
    m_rec.sensorType = SENSOR_BUBBLER;
    m_rec.calls.clear();
    // Bubbler ports count from 1 in the parameter and from 0 at the driver, so parameter 1 reaches
    // the source as 0.
    EXPECT_EQ(1, Command(S::CMD_BUBBLER_PGM_CHANGED, 1));
    EXPECT_EQ(1, Command(S::CMD_BUBBLER_MANUAL_PURGE, 1));
    EXPECT_EQ(2, Command(S::CMD_BUBBLER_RD_UNCALIB_LVL, 1));
    EXPECT_EQ("BbPgm(0);BbPurge(0);BbLvl(0);", m_rec.calls);
    m_rec.identifying = true;
    // While sensors are being identified the type can't be relied on yet, so the command answers 2
    // and not a refusal.
    EXPECT_EQ(2, Command(S::CMD_BUBBLER_PGM_CHANGED, 1));
    // A refusing object answers 0.
    m_rec.answer = false;
    EXPECT_EQ(0, Command(S::CMD_SET_SAMPLER_INHIBIT, 0));
    EXPECT_EQ(0, Command(S::CMD_TEST_USB_HOST_PORT, S::SEL_ON));
    // Stopping differs from starting: when the object refuses, the answer is 1, where an accepted
    // stop in the table gave 2.
    EXPECT_EQ(1, Command(S::CMD_TEST_USB_HOST_PORT, S::SEL_OFF));
    // Ports keep their own registers.
    EXPECT_EQ(0, Reg(9936, SLAVE_PORT_USB));
    EXPECT_EQ(0u, TAssertRecorder::Count());
}

TEST_F(TRegisterMap, EraseCommandsStartAndThenReportTheErasure) {
    using S = TPgmSequence;
    // The confirm selector only requests the erasure. Parameter 0 asks how far it is and must keep
    // answering 2 until the file system's upkeep has run. The factory defaults below follow the
    // same steps, so a master has to poll and can't take the first answer as the end.
    EXPECT_EQ(2, Command(S::CMD_ERASE_EVENT_LOG, S::SEL_ERASE_CONFIRM));
    EXPECT_EQ(2, Command(S::CMD_ERASE_EVENT_LOG, 0));
    TFileSystem::Update();  // the idle upkeep erases
    EXPECT_EQ(1, Command(S::CMD_ERASE_EVENT_LOG, 0));
    EXPECT_EQ(2, Command(S::CMD_RESTORE_FACTORY_DEFAULTS, S::SEL_ERASE_CONFIRM));
    EXPECT_EQ(2, Command(S::CMD_RESTORE_FACTORY_DEFAULTS, 0));
    TFileSystem::Update();
    EXPECT_EQ(1, Command(S::CMD_RESTORE_FACTORY_DEFAULTS, 0));
    EXPECT_EQ(0u, TAssertRecorder::Count());
}

TEST_F(TRegisterMap, KeypadAndFileCloseCommands) {
    using S = TPgmSequence;
    EXPECT_EQ(1, Command(S::CMD_KEYPAD_TEST, S::SEL_KEYPAD_INHIBIT));
    // The 0 doesn't mean that nothing happened: a parameter outside the selectors also ends the
    // inhibit set just before.
    EXPECT_EQ(0, Command(S::CMD_KEYPAD_TEST, 5));  // resumes and answers 0
    EXPECT_EQ(3, Open(FILE_EVENT_LOG, 1));
    // Closes the files in the file system alone. The port keeps its 3 and its dead handle, so the
    // read fails with code 10, and the master must still write 0 before it can open again.
    EXPECT_EQ(1, Command(S::CMD_CLOSE_ORPHANED_OPENED_FILES, 0));
    EXPECT_EQ(3, Reg(9925));  // the port is not told
    EXPECT_EQ(Ex(105, 10, {0, 0, 0, 0, 0, 2}), Fc105(FILE_EVENT_LOG, 0, 2));
    EXPECT_TRUE(Ok(Write1(9925, 0), 6));
}

TEST_F(TRegisterMap, RebootCommandsAnswerBeforeTheShutdown) {
    using S = TPgmSequence;
    // Reads the marker straight from the battery of NV items in SRAM, at block start plus item
    // offset, since no register shows it.
    const auto& item = TNvDriver::m_memObjs[TNvDriver::NV_FIRST_START_MARKER];
    const u32 at = sramG.GetBlkStartAddr(static_cast<TSramDriver::SramBlksT>(item.block)) + item.offset;
    u8 before[3] = {};
    ASSERT_TRUE(sramG.Read(at, before, 3));
    // Command also reads the result register after the write, so this passes only if the slave
    // still answers once the reboot has been ordered.
    EXPECT_EQ(1, Command(S::CMD_REBOOT_LOGGER, S::SEL_REBOOT_PLAIN));
    u8 marker[3] = {};
    ASSERT_TRUE(sramG.Read(at, marker, 3));
    EXPECT_EQ(0, std::memcmp(before, marker, 3));  // a plain reboot keeps the marker
    EXPECT_EQ(1, Command(S::CMD_REBOOT_LOGGER, S::SEL_REBOOT_FIRST_START));
    ASSERT_TRUE(sramG.Read(at, marker, 3));
    EXPECT_NE(0, std::memcmp(TNvDriver::kFirstStartMarker, marker, 3));  // the next start is a first start
    EXPECT_EQ(0u, TAssertRecorder::Count());
}

// Firmware images through file 4: ids at bytes 2-5, chunks in order, the
// copy to the update partition in the idle upkeep.
class TFirmwareImage : public TRegisterMap {
protected:
    void SetUp() override {
        TRegisterMap::SetUp();
        std::filesystem::create_directories(m_board.Path("/mnt/ram"));
        // The target of the copy. One test removes this directory to make the copy fail.
        std::filesystem::create_directories(m_board.Path("/media/zpk/update"));
        appG.FileStartup();
    }
    static Bytes Image(u32 bytes) {
        Bytes b(bytes);
        // A pattern that shows misplaced chunks: byte 0 is 5, while byte 4000 is 52005 modulo 256
        // = 37. The ids are written over it afterwards, so an image needs at least six bytes.
        for (u32 i = 0; i < bytes; ++i) b[i] = static_cast<u8>(i * 13 + 5);
        b[2] = 0;  // manufacturer id 0, instrument id 134, little-endian
        b[3] = 0;
        b[4] = 134;
        b[5] = 0;
        return b;
    }
    u16 OpenImage(u32 bytes) {
        EXPECT_TRUE(Ok(Write1(9928, FILE_APP_CODE), 6));
        // Size before open, as an open port refuses it. 8192 goes out as 0x2000 and 0.
        EXPECT_TRUE(Ok(Write(9926, {static_cast<u16>(bytes & 0xFFFF), static_cast<u16>(bytes >> 16)}), 16));
        EXPECT_TRUE(Ok(Write1(9925, 2), 6));
        return Reg(9925);
    }
    // The range must lie within the image, as nothing here checks it.
    Bytes Chunk(const Bytes& image, u32 at, u32 n) { return Fc106(FILE_APP_CODE, at, Bytes(&image[at], &image[at] + n)); }
    std::string UpdateFile() { return m_board.ReadFile(TAppCode::m_fileOrig); }
    bool UpdateMarked() {
        const auto& item = TNvDriver::m_memObjs[TNvDriver::NV_APP_UPDATE_FLAG];
        u8 v = 0;
        sramG.Read(sramG.GetBlkStartAddr(static_cast<TSramDriver::SramBlksT>(item.block)) + item.offset, &v, 1);
        // An update needs both marks, the stored '1' and the boot environment command. False
        // therefore means that at least one is missing, and a failed read counts as missing
        // because v starts at 0.
        return v == '1' && m_board.CommandLog().find("fw_setenv upgrade_available 1") != std::string::npos;
    }
};

TEST_F(TFirmwareImage, AnImageOfTwoCopyBlocksIsInstalledOnce) {
    const Bytes image = Image(8192);
    ASSERT_EQ(3, OpenImage(8192));
    EXPECT_TRUE(Ok(Chunk(image, 0, 4000), 106));
    EXPECT_TRUE(Ok(Chunk(image, 4000, 4000), 106));
    // A repeat of the last chunk is acknowledged without being stored again. The file comparison
    // below would show a second copy. The same offset with another length is no repeat and is
    // refused, with 0x0FA0 = 4000 and 192 in the detail.
    EXPECT_TRUE(Ok(Chunk(image, 4000, 4000), 106));  // a retry after a lost reply
    EXPECT_EQ(Ex(106, 11, {0, 0, 0x0F, 0xA0, 0, 192}), Chunk(image, 4000, 192));  // neither next nor the last
    EXPECT_TRUE(Ok(Chunk(image, 8000, 192), 106));
    EXPECT_TRUE(Ok(Write1(9925, 0), 6));
    EXPECT_EQ(TAppCode::APP_COMPLETE, TAppCode::State().state);
    // A second image waits for the restart.
    EXPECT_EQ(4, OpenImage(8192));
    EXPECT_TRUE(Ok(Write1(9925, 0), 6));
    TFileSystem::Update();
    // The close only marks the image complete. The copy and the marks come with the upkeep call,
    // so they can be checked only after it.
    EXPECT_EQ(std::string(image.begin(), image.end()), UpdateFile());
    EXPECT_TRUE(UpdateMarked());
    EXPECT_EQ(0u, TAssertRecorder::Count());
}

TEST_F(TFirmwareImage, BadFirstWritesStoreNothing) {
    const Bytes image = Image(100);
    Bytes swapped = image;
    swapped[2] = 134;
    swapped[4] = 0;
    struct Case {
        const char* what;
        Bytes data;
        u32 at;
    } cases[] = {
        {"swapped ids", Bytes(swapped.begin(), swapped.begin() + 40), 0},
        {"shorter than the 30-byte header copy", Bytes(image.begin(), image.begin() + 28), 0},
        {"second chunk first", Bytes(image.begin() + 40, image.end()), 40},
    };
    // Each bad write leaves the upload open and waiting for its first chunk, and the close brings
    // the receiver back to idle for the next row. Only the exception and its code are compared, as
    // the detail changes with offset and length.
    for (const auto& c : cases) {
        ASSERT_EQ(3, OpenImage(100)) << c.what;
        const Bytes reply = Fc106(FILE_APP_CODE, c.at, c.data);
        ASSERT_FALSE(reply.empty());
        EXPECT_EQ(0x80 | 106, reply[0]) << c.what;
        EXPECT_EQ(11, reply[1]) << c.what;
        EXPECT_EQ(TAppCode::APP_OPENED, TAppCode::State().state) << c.what;
        EXPECT_TRUE(Ok(Write1(9925, 0), 6));
        EXPECT_EQ(TAppCode::APP_IDLE, TAppCode::State().state) << c.what;
    }
    // A short image is discarded at the close.
    ASSERT_EQ(3, OpenImage(100));
    EXPECT_TRUE(Ok(Chunk(image, 0, 60), 106));
    EXPECT_TRUE(Ok(Write1(9925, 0), 6));
    EXPECT_EQ(TAppCode::APP_IDLE, TAppCode::State().state);
    TFileSystem::Update();
    EXPECT_FALSE(UpdateMarked());
}

// An image is only ever one whose header was checked: an upload of size 0
// closed without a write is no image, and a size whose byte count u32
// cannot hold is refused at the open.
TEST_F(TFirmwareImage, AnUploadWithoutACheckedHeaderIsNoImage) {
    ASSERT_EQ(3, OpenImage(0));
    EXPECT_TRUE(Ok(Write1(9925, 0), 6));
    EXPECT_EQ(TAppCode::APP_IDLE, TAppCode::State().state);
    TFileSystem::Update();
    EXPECT_FALSE(UpdateMarked());
    EXPECT_FALSE(std::filesystem::exists(m_board.Path(TAppCode::m_fileOrig)));
    // This size is in words: 0x80000000 * 2 is 2^32, which a u32 would turn into 0. It is called
    // directly because the registers can't express it, with 32 bits for bytes and 16 bits for
    // words.
    EXPECT_FALSE(appG.OpenFileForWrite(SLAVE_PORT_USB, 0x80000000u));
    EXPECT_EQ(TAppCode::APP_IDLE, TAppCode::State().state);
    EXPECT_EQ(0u, TAssertRecorder::Count());
}

TEST_F(TFirmwareImage, AFailedCopySetsNoMarksAndReturnsToIdle) {
    const Bytes image = Image(5000);
    ASSERT_EQ(3, OpenImage(5000));
    EXPECT_TRUE(Ok(Chunk(image, 0, 4000), 106));
    EXPECT_TRUE(Ok(Chunk(image, 4000, 1000), 106));
    EXPECT_TRUE(Ok(Write1(9925, 0), 6));
    // Removed after the close, so the image was received in full and only the copy can fail.
    std::filesystem::remove_all(m_board.Path("/media/zpk/update"));
    TFileSystem::Update();
    EXPECT_FALSE(UpdateMarked());
    EXPECT_EQ(TAppCode::APP_IDLE, TAppCode::State().state);
    EXPECT_FALSE(std::filesystem::exists(m_board.Path(TAppCode::m_fileOrig)));
    EXPECT_EQ(0u, TAssertRecorder::Count());
    // The receiver takes the next image.
    EXPECT_EQ(3, OpenImage(5000));
    EXPECT_TRUE(Ok(Write1(9925, 0), 6));
}

TEST(PgmSequenceValues, SelectorsAreDistinctAndNotTrivial) {
    using S = TPgmSequence;
    const u16 values[] = {S::SEL_ERASE_CONFIRM,     S::SEL_ON,
                          S::SEL_OFF,               S::SEL_REBOOT_FIRST_START,
                          S::SEL_REBOOT_PLAIN,      S::SEL_INT_IO_REFRESH,
                          S::SEL_MODULE_ENABLE,     S::SEL_MODULE_DISABLE,
                          S::SEL_KEYPAD_INHIBIT,    S::SEL_KEYPAD_RESUME,
                          S::SEL_EXT_LOOP_POWER,    S::SEL_INT_LOOP_POWER,
                          S::SEL_OUTPUT_TEST_START, S::SEL_OUTPUT_TEST_END,
                          S::SEL_SWITCH_TEST_START, S::SEL_SWITCH_TEST_END,
                          S::SEL_EXT_REFERENCE,     S::SEL_INT_REFERENCE,
                          S::SEL_ALARM_OUTPUTS_ON,  S::SEL_ALARM_OUTPUTS_OFF};
    for (size_t i = 0; i < sizeof values / sizeof values[0]; ++i) {
        // 0 and 1 stay free for other uses: 0 is the query of the erase commands, and the table
        // above expects a plain 1 to be refused by the reboot and the refresh.
        EXPECT_GT(values[i], 1);
        const u16 top = values[i] >> 12;
        // The analog output test reads a top digit such as 0xA or 0xC as an output with 12 bits of
        // counts. A selector in that range, say 0xA800, would be taken for 2048 counts on output
        // 0.
        EXPECT_TRUE(top < 0xA || top > 0xC) << std::hex << values[i];
        for (size_t j = i + 1; j < sizeof values / sizeof values[0]; ++j) EXPECT_NE(values[i], values[j]);
    }
}

}  // namespace
