/*
 * Prepares tests of a level driver: SetUp wires the logging links and routes events into m_events,
 * Attach puts a driver on a fresh recording bus, and Walk runs its table there. Attach must come
 * before Walk, which uses m_bus. The other helpers fill in a program, read logged values and turn
 * frames into hex text and back.
 */
#include "TLevelFixture.h"

#include <cstdio>
#include <sstream>

#include "LoggingLinks.h"
#include "PrimDevTypeT.h"
#include "TDataLog.h"
#include "TFileSystem.h"
#include "TSmartSensorSim.h"
#include "TTransferLoop.h"

void TLevelFixture::SetUp() {
    TSensorFixture::SetUp();
    TFileSystem::Reset();
    WireLoggingStandIns();
    m_recorder.events = &m_events;
    eventSinkLinkG.Wire(&m_recorder);
}

void TLevelFixture::TearDown() {
    // The drivers are unset first, since the sensor class still points at the bus freed next.
    TSensor::SetBusDrivers(nullptr, nullptr);
    m_bus.reset();
    TSensorFixture::TearDown();
}

void TLevelFixture::Attach(TSensor& s, SensorPortT port, u16 deviceId) {
    m_bus.reset(new TFakeSensorBus(&s));
    TSensor::SetBusDrivers(m_bus.get(), nullptr);
    TSensor::SetSensorDriver(port, &s, deviceId);
}

void TLevelFixture::PutChannel(TPgmSettings& p, u8 c, SensorPortT port, SensorTypeT type, ParamTypeT param) {
    // The channel record counts ports from 1, so a port value of 1 is stored as 2.
    TPgmSettings::LogChanStruct ch{static_cast<u8>(port + 1), static_cast<u8>(type), static_cast<u8>(param), 1, 1};
    ASSERT_TRUE(p.PutLogChanSetupInfo(c, ch));
}

void TLevelFixture::PutLinearFlow(TPgmSettings& p, SensorPortT port) {
    ASSERT_TRUE(p.PutFlowPdType(port, PD_POWER_EQUATION));
    ASSERT_TRUE(p.PutFlowPdArg(port, 0, 1));
    ASSERT_TRUE(p.PutFlowPdArg(port, 1, 1));
}

f32 TLevelFixture::NowValue(u8 channel) {
    TDataLog::DataNowStruct now{};
    dataLogG.GetNow(channel, now);
    return now.value;
}

bool TLevelFixture::Walk(TSensor& s, bool boot, MeasureTypeT type, u32* failed) {
    return m_bus->Walk(
        [&s, boot, type](char reset, u32* state) {
            return boot ? s.SendBootCmds(reset, state, type) : s.SendGetDataCmds(reset, state, type);
        },
        failed);
}

TTimeDate TLevelFixture::Now() const {
    TTimeDate t;
    TTimeDate::BuildFromSecsSince2K(t, kNow);
    return t;
}

TLevelFixture::Bytes TLevelFixture::Hex(const std::string& text) {
    Bytes b;
    // Splits at white space, so "01 0A" gives the bytes 1 and 10; a token that is no hex number
    // makes stoul throw.
    std::istringstream in(text);
    std::string byte;
    while (in >> byte) b.push_back(static_cast<u8>(std::stoul(byte, nullptr, 16)));
    return b;
}

TLevelFixture::Bytes TLevelFixture::HexCrc(const std::string& text) { return TSmartSensorSim::WithCrc(Hex(text)); }

std::string TLevelFixture::ToHex(const Bytes& b) {
    std::string s;
    // A space, two digits and the closing null fill it exactly.
    char x[4];
    for (size_t i = 0; i < b.size(); ++i) {
        std::snprintf(x, sizeof x, i == 0 ? "%02X" : " %02X", b[i]);
        s += x;
    }
    return s;
}
