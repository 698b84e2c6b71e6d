/*
 * Lets a velocity driver run without hardware: SetUp starts the logs and installs a fake bus, and
 * a test then hands the driver its replies as bytes already received. Steps pairs each command the
 * driver sends with one Decode call. Program changes go through EditPgm, which BindPort1 runs
 * before it binds the driver. Logged and Now read the outcome back from the data log, and Count
 * from the events recorded since the fixture was built.
 */
#include "TVelocityFixture.h"

#include <cstring>
#include <memory>

#include "TAsciiFrame.h"
#include "LoggingLinks.h"
#include "TFileLog.h"
#include "TLeBytes.h"
#include "TPgmFile.h"
#include "TSensor.h"

void TVelocityFixture::SetUp() {
    TSensorFixture::SetUp();
    WireLoggingStandIns();
    eventSinkLinkG.Wire(this);
    dataLogG.FileStartup();
    fLogG.FileStartup();
    m_bus = new TFakeSensorBus(nullptr);
    TSensor::SetBusDrivers(m_bus, nullptr);
}

void TVelocityFixture::TearDown() {
    // TSensor holds the bus in static state that outlives the fixture, so the pointer is taken
    // back before the bus is deleted.
    TSensor::SetBusDrivers(nullptr, nullptr);
    delete m_bus;
    m_bus = nullptr;
    TSensorFixture::TearDown();
}

u8 TVelocityFixture::Decode(TSensor& driver, const std::string& reply, MeasureTypeT type) {
    // DecodeResponse receives only a length, so the bytes must already be in the shared static
    // buffer, and the reply must fit there. An empty reply copies nothing and is decoded with
    // length 0.
    std::memcpy(TSensor::m_msgBuf, reply.data(), reply.size());
    return driver.DecodeResponse(static_cast<u16>(reply.size()), type);
}

std::vector<u8> TVelocityFixture::Steps(TSensor& driver, StepsT steps, const std::vector<std::string>& replies,
                                        MeasureTypeT type) {
    std::vector<u8> results;
    for (size_t i = 0; i < replies.size(); ++i) {
        const char reset = i == 0 ? 1 : 0;
        const u8 sent = steps == BOOT_STEPS ? driver.SendBootCmds(reset, nullptr, type)
                                            : driver.SendGetDataCmds(reset, nullptr, type);
        // A return of 0 means no command is left, so the result can be shorter than replies: a
        // driver that stops after one of three replies yields one entry.
        if (sent == 0) break;
        results.push_back(Decode(driver, replies[i], type));
    }
    return results;
}

void TVelocityFixture::CheckRecordFile(TSensor& driver, u16 infoSize, u32 offset, f32 value, u32 fileWords, u8 type) {
    // The spare byte gives the request for infoSize + 1 bytes a large enough buffer.
    std::vector<u8> info(infoSize + 1u);
    EXPECT_EQ(driver.GetLastSensorInfo(info.data(), static_cast<u16>(infoSize - 1)), 0);
    EXPECT_EQ(driver.GetLastSensorInfo(info.data(), static_cast<u16>(infoSize + 1)), 0);
    ASSERT_EQ(driver.GetLastSensorInfo(info.data(), infoSize), 1);
    EXPECT_FLOAT_EQ(TLeBytes::GetF32(&info[offset]), value);
    EXPECT_EQ(driver.GetFileSize(SLAVE_PORT_RS485), fileWords);
    const u16 bytes = static_cast<u16>(2 * fileWords);
    std::vector<u8> buf(bytes);
    EXPECT_FALSE(driver.ReadFile(SLAVE_PORT_RS485, 0, 13, buf.data()));
    EXPECT_TRUE(driver.ReadFile(SLAVE_PORT_RS485, 0, 14, buf.data()));
    ASSERT_TRUE(driver.ReadFile(SLAVE_PORT_RS485, 0, bytes, buf.data()));
    EXPECT_EQ(buf[6], type);
    EXPECT_FALSE(driver.ReadFile(SLAVE_PORT_RS485, 1, bytes, buf.data()));
    // This read starts inside the file but ends one byte past it: with 66 bytes, offset 60 plus 7
    // is 67.
    EXPECT_FALSE(driver.ReadFile(SLAVE_PORT_RS485, bytes - 6u, 7, buf.data()));
}

void TVelocityFixture::EditPgm(const std::function<void(TPgmSettings&)>& edit) {
    std::unique_ptr<TPgmSettings> copy(new TPgmSettings(0));
    TPgmFile::CopyPgm(copy.get());
    edit(*copy);
    ASSERT_TRUE(TPgmFile::SetPgm(copy.get()));
}

void TVelocityFixture::BindPort1(TSensor& driver, SensorTypeT type, const std::function<void(TPgmSettings&)>& more) {
    EditPgm([&more](TPgmSettings& p) {
        p.PutFlowPdType(0, 0);
        p.PutFlowPdArg(0, 0, 12);
        // The extra edits run last, so they can replace the pipe set above.
        if (more) more(p);
    });
    TSensor::SetSensorType(SENSOR_PORT_1, type);
    TSensor::SetSensorDriver(SENSOR_PORT_1, &driver, 0);
}

void TVelocityFixture::PutChannel(TPgmSettings& p, u8 c, u8 source, SensorTypeT type, ParamTypeT param) {
    TPgmSettings::LogChanStruct ch{source, static_cast<u8>(type), static_cast<u8>(param), 1, 1};
    ASSERT_TRUE(p.PutLogChanSetupInfo(c, ch));
}

f32 TVelocityFixture::Now(u8 chan) {
    TDataLog::DataNowStruct now{};
    dataLogG.GetNow(chan, now);
    return now.value;
}

std::vector<f32> TVelocityFixture::Logged(u8 chan) {
    const u16 n = dataLogG.GetLogChanOccurance(chan);
    // A record takes 8 bytes with the value in its first four. The extra 8 keep the buffer from
    // being empty when nothing was logged.
    std::vector<u8> buf(8u * n + 8);
    const u16 got = dataLogG.ReadRecords(chan, buf.data(), static_cast<u32>(buf.size()));
    std::vector<f32> out;
    for (u16 i = 0; i < got; ++i) out.push_back(TLeBytes::GetF32(&buf[8u * i]));
    return out;
}

u32 TVelocityFixture::Count(TEventIds::EventIdT id) const {
    u32 n = 0;
    for (auto e : m_events) n += e == id ? 1 : 0;
    return n;
}

std::string AsciiFrame(char open, const std::string& body, char close, const std::string& afterCksum) {
    const std::string f = std::string(1, open) + body + "#";
    // The checksum routine needs a complete frame, so zeros hold the place of the four digits. The
    // probe is then dropped, and the closing character of the result has to come with afterCksum.
    std::string probe = f + "0000" + std::string(1, close);
    char ck[4];
    TAsciiFrame::IntToAscii(TAsciiFrame::CalculateCksum(&probe[0], &probe[probe.size() - 1], open, close), ck);
    return f + std::string(ck, 4) + afterCksum;
}
