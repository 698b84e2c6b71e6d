// The host board's Kir-Van, Kir-Vuko and DUZ models talk to the real
// drivers: every frame the driver sends goes to the model, its reply back.
#include <gtest/gtest.h>

#include "TAsciiBusModel.h"
#include "TKirvan.h"
#include "TKirvanSensorModel.h"
#include "TVelocityFixture.h"
#include "TVuko.h"
#include "TVukoSensorModel.h"

namespace {

class AsciiModels : public TVelocityFixture {
protected:
    // Runs a table as the sensor object does, the model answering; the
    // pieces of a reply arrive as separate reads. The results in order.
    std::vector<u8> Walk(TSensor& d, TAsciiSensorModel& m, bool boot) {
        std::vector<u8> results;
        u32 retries = 0;
        for (char reset = 1; results.size() < 50; reset = 0) {
            const size_t before = m_bus->m_sent.size();
            if ((boot ? d.SendBootCmds(reset, nullptr, MEASURE_ROUTINE)
                      : d.SendGetDataCmds(reset, nullptr, MEASURE_ROUTINE)) == 0)
                break;
            TAsciiSensorModel::ReplyT reply;
            if (m_bus->m_sent.size() > before) reply = m.Answer(m_bus->m_sent.back(), m_ms += 100);
            if (reply.empty()) reply.push_back({0, ""});
            u8 r = TSensor::DECODE_MORE_BYTES;
            for (const auto& piece : reply) {
                r = Decode(d, piece.text);
                if (r != TSensor::DECODE_MORE_BYTES) break;
            }
            if (r == TSensor::DECODE_MORE_BYTES) r = Decode(d, reply.back().text);  // the time-out
            results.push_back(r);
            if (r == TSensor::DECODE_ERROR && ++retries > d.GetCmdRetries()) break;
            if (r == TSensor::DECODE_ERROR && !boot) reset = 1;
        }
        return results;
    }
    u64 m_ms = 0;
};

TEST_F(AsciiModels, KirvanAnswersAndItsFaults) {
    struct {
        const char* fault;
        bool bootOk, dataOk;
    } const cases[] = {
        {"", true, true},     {"busy", true, true},       {"boot", true, true},    {"badck", true, false},
        {"ckbracket", true, false}, {"shortlogon", false, true}, {"silent", false, false},
    };
    for (const auto& c : cases) {
        TKirvan kv;
        TSensor::SetSensorDriver(SENSOR_PORT_1, &kv, 0);
        TKirvanSensorModel model;
        TAsciiSensorModel::PresetT p = {{"vel", "1.5"}, {"dist", "4.00"}, {"temp", "25.0"}};
        if (*c.fault != 0) p[c.fault] = "1";
        model.Apply(p);
        const std::vector<u8> boot = Walk(kv, model, true);
        EXPECT_EQ(boot.back() == TSensor::DECODE_DONE, c.bootOk) << c.fault;
        // "boot" leaves the boot message ahead of the logon: the first try fails, a retry passes.
        const std::vector<u8> data = Walk(kv, model, false);
        EXPECT_EQ(data.back() == TSensor::DECODE_DONE, c.dataOk) << c.fault;
        const TKirvan::TSensorInfo s = kv.GetSensorInfo();
        EXPECT_FLOAT_EQ(s.surfaceVel, c.dataOk ? 1.5f : 0.0f) << c.fault;
        EXPECT_FLOAT_EQ(s.distance, c.dataOk ? 4.0f : 0.0f) << c.fault;
        EXPECT_NE(model.StateText().find("[U#0055]"), std::string::npos) << c.fault;
    }
    EXPECT_EQ(TAssertRecorder::Count(), 0u);
}

TEST_F(AsciiModels, VukoAndDuzAnswer) {
    for (bool duz : {false, true}) {
        TVuko vk;
        TSensor::SetSensorDriver(SENSOR_PORT_2, &vk, 0);
        TVukoSensorModel model(duz);
        model.Apply({{"vel", "+2.000"}, {"cond", "60.0"}});
        EXPECT_EQ(Walk(vk, model, true).back(), TSensor::DECODE_DONE);
        EXPECT_EQ(Walk(vk, model, false).back(), TSensor::DECODE_DONE);
        EXPECT_EQ(vk.GetSensorType(), duz ? SENSOR_DUZ : SENSOR_VUKO);
        EXPECT_FLOAT_EQ(vk.GetSensorInfo().reportedVel, 2.0f);
        EXPECT_NE(model.StateText().find(duz ? "samples 1" : "samples 2"), std::string::npos);  // 2 by default
    }
    TVuko vk;
    TSensor::SetSensorDriver(SENSOR_PORT_2, &vk, 0);
    TVukoSensorModel model(false);
    model.Apply({{"vel", "+3.000"}});
    EXPECT_EQ(Walk(vk, model, false).back(), TSensor::DECODE_DONE);
    model.Apply({{"vel", "+4.000"}, {"badck", "1"}});
    EXPECT_EQ(Walk(vk, model, false).back(), TSensor::DECODE_ERROR);
    EXPECT_FLOAT_EQ(vk.GetSensorInfo().reportedVel, 3.0f);  // the last good query
}

// On the bus: requests end at their frame's close, a busy Kir-Van's line
// follows its "!" once the pause has passed, a Kir-Vuko with the boot fault
// talks after power-up, and a lost supply drops what was still to come.
TEST(AsciiBusModel, FramingLaterPiecesAndPowerUp) {
    auto bytes = [](const std::string& t) { return TSensorModel::Bytes(t.begin(), t.end()); };
    auto text = [](const TSensorModel::Bytes& b) { return std::string(b.begin(), b.end()); };
    const struct {
        const char* pending;
        size_t length;
    } frames[] = {{"", 0}, {"[R#00", 0}, {"[R#0052]", 8}, {"[R#0052][U", 8}, {"{00,E#00D1}\r", 0},
                  {"{00,E#00D1}\r\n{", 13}, {"x[R", 1}};
    for (const auto& f : frames) EXPECT_EQ(TAsciiSensorModel::FrameLength(bytes(f.pending)), f.length) << f.pending;

    std::uint64_t now = 0;
    std::unique_ptr<TKirvanSensorModel> kv(new TKirvanSensorModel);
    kv->Apply({{"busy", "1"}});
    TAsciiBusModel bus(std::move(kv), [&now] { return now; });
    EXPECT_EQ(text(bus.Answer(bytes("[R#0052]"))), "!");
    now = 1499;
    EXPECT_TRUE(bus.Due().empty());
    now = 1500;
    const std::string line = text(bus.Due());
    EXPECT_EQ(line.compare(0, 3, "[R "), 0) << line;
    EXPECT_TRUE(bus.Due().empty()) << "sent once";
    bus.Answer(bytes("[R#0052]"));
    bus.PowerLost();
    now = 5000;
    EXPECT_TRUE(bus.Due().empty()) << "no supply, no line";

    std::unique_ptr<TVukoSensorModel> vk(new TVukoSensorModel(false));
    vk->Apply({{"boot", "1"}});
    TAsciiBusModel vuko(std::move(vk), [&now] { return now; });
    vuko.PowerGained();
    EXPECT_TRUE(vuko.Due().empty()) << "not at the instant of power-up";
    now += 300;
    EXPECT_EQ(text(vuko.Due()), "{00,B,BOOT}\r\n");
}

}  // namespace
