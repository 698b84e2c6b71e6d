/*
 * Sends request frames to a simulated sensor bus and checks replies and recorded state. The
 * simulator takes its surroundings from files under a temporary board root: two GPIO values select
 * the port, others give the power, the plugged-in models and their presets. A request goes in
 * through Take, and its effects are read from the reply or from the model's state file. Some
 * models must be given their address by a broadcast before they answer further reads. The last
 * test checks the models' clock against the machine's own.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "TBoardClock.h"
#include "TModelClock.h"
#include "TSensorBusSim.h"
#include "TSmartSensorSim.h"
#include "TTempBoard.h"

namespace {

using Bytes = std::vector<unsigned char>;

class SensorBusSim : public ::testing::Test {
protected:
    void SetUp() override {
        // An output stream does not create directories, so without these the later writes would
        // fail without a word.
        for (const char* g : {"gpio2", "gpio40"}) std::filesystem::create_directories(m_board.Path("/sys/class/gpio/") + g);
        std::filesystem::create_directories(m_board.Path("/board/chips"));
        Select(0);
        // Only port 0 has power, so a test can find a silent model just by selecting another port.
        Power("0 on 4095\n1 off 0\n2 off 0\n3 off 0\n");
    }
    void Write(const std::string& unitPath, const std::string& text) { std::ofstream(m_board.Path(unitPath.c_str())) << text; }
    std::string Read(const std::string& unitPath) {
        std::ifstream in(m_board.Path(unitPath.c_str()));
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    void Select(unsigned port) {
        // The port number is split into two bits: port 2 writes 0 to gpio2 and 1 to gpio40.
        Write("/sys/class/gpio/gpio2/value", (port & 1) ? "1\n" : "0\n");
        Write("/sys/class/gpio/gpio40/value", (port & 2) ? "1\n" : "0\n");
    }
    void Power(const std::string& lines) { Write("/board/sensor_power", lines); }
    // A request sent in two pieces, as the UART's byte-wise sending may arrive.
    bool Send(TSensorBusSim& sim, const Bytes& frame, Bytes& reply) {
        // Needs a frame of at least three bytes. Cutting after the third leaves the first piece
        // incomplete, so the simulator has to hold it until the rest arrives.
        const Bytes a(frame.begin(), frame.begin() + 3), b(frame.begin() + 3, frame.end());
        Bytes r1;
        // False means that no model is plugged in at the selected port. A model that stays silent
        // gives true and an empty reply.
        if (!sim.Take(a, r1)) return false;
        EXPECT_TRUE(r1.empty());
        return sim.Take(b, reply);
    }

    TTempBoard m_board;
};

// Modbus function 3 to address 0, asking for 6 registers from 0x2708. The reply is 17 bytes: 3 of
// header, 12 of data and 2 of CRC.
const Bytes kReadId = TSmartSensorSim::WithCrc({0, 3, 0x27, 0x08, 0, 6});
// Function 6 writes 100 to register 0x270D. Sent to address 0, it gives the model the address that
// kReadPh uses.
const Bytes kSetAddress = TSmartSensorSim::WithCrc({0, 6, 0x27, 0x0D, 0, 100});
// Reads 61 registers from address 100, so it is answered only after kSetAddress; the data alone is
// 122 bytes.
const Bytes kReadPh = TSmartSensorSim::WithCrc({100, 3, 0, 0, 0, 61});

TEST_F(SensorBusSim, SelectedPoweredModelAnswersAndLogsItsFrames) {
    ASSERT_TRUE(TSensorBusSim::WriteSensors(m_board.Root(), {"0=ph", "1=smart"}));
    Write("/board/chips/sensor0.preset", "id=52\nph=6.5\n");
    TSensorBusSim sim(m_board.Root());
    Bytes reply;
    ASSERT_TRUE(Send(sim, kReadId, reply));
    ASSERT_EQ(reply.size(), 17u);
    EXPECT_EQ(reply[0], 0) << "the identity read is answered at address 0";
    // Bytes 9 and 10 are the fourth register of the reply, high byte first: three bytes of header,
    // then two for each register.
    EXPECT_EQ(reply[9], 0);
    EXPECT_EQ(reply[10], 52) << "the preset's device id";
    reply.clear();
    ASSERT_TRUE(Send(sim, kSetAddress, reply));
    EXPECT_TRUE(reply.empty()) << "no reply to a broadcast";
    ASSERT_TRUE(Send(sim, kReadPh, reply));
    EXPECT_EQ(reply.size(), 5u + 122u);
    const std::string state = Read("/board/chips/sensor0.state");
    EXPECT_NE(state.find("address 100"), std::string::npos) << state;
    EXPECT_NE(state.find("measure_reads 1"), std::string::npos);
    EXPECT_NE(state.find("rx "), std::string::npos);
    EXPECT_NE(state.find("tx "), std::string::npos);

    // Port 1 is not powered: its model hears nothing.
    Select(1);
    reply.clear();
    // Send still succeeds here, because a model is plugged in and merely has no power. Port 2
    // below, without a model, makes Take return false.
    ASSERT_TRUE(Send(sim, kReadId, reply));
    EXPECT_TRUE(reply.empty());
    // Port 2 has no model: its frames are the peer's.
    Select(2);
    EXPECT_FALSE(sim.Take(kReadId, reply));
}

TEST_F(SensorBusSim, PresetAndSensorsAreReadAgainOnChange) {
    ASSERT_TRUE(TSensorBusSim::WriteSensors(m_board.Root(), {"0=ph"}));
    TSensorBusSim sim(m_board.Root());
    Bytes reply;
    ASSERT_TRUE(Send(sim, kSetAddress, reply));
    // The same simulator object stays in use throughout, so a changed preset has to take effect
    // without a restart.
    Write("/board/chips/sensor0.preset", "silent=1\n");
    ASSERT_TRUE(Send(sim, kReadPh, reply));
    EXPECT_TRUE(reply.empty()) << "silenced";
    Write("/board/chips/sensor0.preset", "silent=0\n");
    ASSERT_TRUE(Send(sim, kReadPh, reply));
    EXPECT_FALSE(reply.empty()) << "restored, still at its address";
    // Without power the address is forgotten.
    Power("0 off 0\n");
    reply.clear();
    // A frame is sent while the power is off, so that the model meets the cut before power
    // returns.
    ASSERT_TRUE(Send(sim, kReadPh, reply));
    Power("0 on 4095\n");
    ASSERT_TRUE(Send(sim, kReadPh, reply));
    // The request goes to address 100, which the model no longer has, so it stays silent although
    // it is powered again.
    EXPECT_TRUE(reply.empty());
    // Unplugged.
    ASSERT_TRUE(TSensorBusSim::WriteSensors(m_board.Root(), {}));
    EXPECT_FALSE(sim.Take(kReadPh, reply));
    // Port 7 does not exist on the bus, so the list is refused.
    EXPECT_FALSE(TSensorBusSim::WriteSensors(m_board.Root(), {"7=ph"}));
}

// The level sensors' rows: each answers as its register map and preset
// say; what the bus wrote shows in the state file.
struct LevelModelCaseT {
    const char* model;
    const char* preset;
    struct StepT {
        Bytes request;
        // Only the start of the reply is compared, so a row can leave out data it does not care
        // about; the CRC is checked apart.
        Bytes replyHead;  // empty: silence
    };
    // Sent in order to one simulator, so a step can rely on what earlier ones wrote, such as an
    // address.
    std::vector<StepT> steps;
    const char* stateLine;
};

// Sixteen-bit values go high byte first: 3000 is 0x0B, 0xB8. Negative ones use two's complement:
// 65526 is -10, four times the preset -2.5. Floats on the rt5300 send their low word first, so
// 21.0, or 0x41A80000, appears as 0, 0, 0x41, 0xA8. On the rt5100, reading 2 registers at record
// 39 runs past a file of 40, and the answer is a Modbus exception: function 20 with its top bit
// set, 0x94, and code 2.
const LevelModelCaseT kLevelModels[] = {
    {"rt5200",
     "model=3000\ntemp=-2.5\n",
     {{TSmartSensorSim::WithCrc({1, 3, 0x03, 0x20, 0, 1}), {1, 3, 2, 0x0B, 0xB8}},
      {TSmartSensorSim::WithCrc({248, 3, 0x01, 0x00, 0, 1}), {}},
      {TSmartSensorSim::WithCrc({1, 16, 0x01, 0x04, 0, 2, 4, 0, 0, 0, 20}), {1, 16, 0x01, 0x04, 0, 2}},
      {TSmartSensorSim::WithCrc({1, 3, 0x02, 0x08, 0, 7}), {1, 3, 14, 0, 0}}},
     "reg 525=65526"},
    {"rt5200", "answer248=1\n", {{TSmartSensorSim::WithCrc({248, 3, 0x01, 0x00, 0, 1}), {248, 3, 2}}}, "reg 261=50"},
    {"rt5300",
     "status=0x21\n",
     {{TSmartSensorSim::WithCrc({247, 3, 0, 84, 0, 2}), {}},
      {TSmartSensorSim::WithCrc({0, 6, 0x27, 0x0D, 0, 247}), {}},
      {TSmartSensorSim::WithCrc({247, 3, 0, 84, 0, 2}), {247, 3, 4, 0, 0x21, 0, 0}}},
     "address 247"},
    // A failing command goes unanswered; the level read back shows in the codes.
    {"rt5300",
     "fail=4\nuncal=50.8\n",
     {{TSmartSensorSim::WithCrc({0, 6, 0x27, 0x0D, 0, 247}), {}},
      {TSmartSensorSim::WithCrc({247, 16, 0, 58, 0, 2, 4, 0, 0, 0x41, 0x20}), {}},
      {TSmartSensorSim::WithCrc({247, 3, 0, 37, 0, 2}), {247, 3, 4}},
      {TSmartSensorSim::WithCrc({247, 3, 0, 60, 0, 2}), {247, 3, 4, 0x33, 0x33, 0x42, 0x4B}}},
     "codes 10"},
    // A user calibration becomes the level.
    {"rt5300",
     "level=10\n",
     {{TSmartSensorSim::WithCrc({0, 6, 0x27, 0x0D, 0, 247}), {}},
      {TSmartSensorSim::WithCrc({247, 16, 0, 64, 0, 2, 4, 0, 0, 0x41, 0xA8}), {247, 16, 0, 64, 0, 2}},
      {TSmartSensorSim::WithCrc({247, 3, 0, 37, 0, 2}), {247, 3, 4, 0, 0, 0x41, 0xA8}}},
     "codes 5"},
    {"rt5200", "inches=40\n", {{TSmartSensorSim::WithCrc({1, 3, 0x02, 0x0E, 0, 1}), {1, 3, 2, 0x2E, 0x2C}}},
     "reg 526=11820"},
    {"rt5100",
     "id=128\nfile=40\n",
     {{kReadId, {0, 3, 12}},
      {kSetAddress, {}},
      {TSmartSensorSim::WithCrc({100, 6, 0x26, 0xE6, 0, 22}), {100, 6}},
      {TSmartSensorSim::WithCrc({100, 6, 0x26, 0xE4, 0, 1}), {100, 6}},
      {TSmartSensorSim::WithCrc({100, 20, 7, 6, 0, 22, 0, 0, 0, 2}), {100, 20, 6, 5, 6}},
      {TSmartSensorSim::WithCrc({100, 20, 7, 6, 0, 22, 0, 39, 0, 2}), {100, 0x94, 2}}},
     "reg 9957=40"},
};

TEST_F(SensorBusSim, LevelModelsAnswerAsTheirRegisterMaps) {
    for (const LevelModelCaseT& c : kLevelModels) {
        ASSERT_TRUE(TSensorBusSim::WriteSensors(m_board.Root(), {std::string("0=") + c.model}));
        Write("/board/chips/sensor0.preset", c.preset);
        // A new simulator for each row, so that addresses and registers do not carry over.
        TSensorBusSim sim(m_board.Root());
        for (size_t i = 0; i < c.steps.size(); ++i) {
            Bytes reply;
            ASSERT_TRUE(Send(sim, c.steps[i].request, reply)) << c.model;
            const Bytes& head = c.steps[i].replyHead;
            if (head.empty()) {
                EXPECT_TRUE(reply.empty()) << c.model << " step " << i;
                continue;
            }
            // Two bytes beyond the head leave room for the CRC and keep the slices below inside
            // the reply. It is an ASSERT because a shorter reply would make them invalid.
            ASSERT_GE(reply.size(), head.size() + 2) << c.model << " step " << i;
            EXPECT_EQ(Bytes(reply.begin(), reply.begin() + static_cast<long>(head.size())), head) << c.model << " step " << i;
            // Computing the CRC again over all but the last two bytes must give back the whole
            // reply.
            EXPECT_EQ(reply, TSmartSensorSim::WithCrc(Bytes(reply.begin(), reply.end() - 2))) << "its CRC";
        }
        const std::string state = Read("/board/chips/sensor0.state");
        EXPECT_NE(state.find(std::string(c.stateLine) + "\n"), std::string::npos) << c.model << "\n" << state;
        // Unplugs the model before the next row plugs in its own at the same port.
        ASSERT_TRUE(TSensorBusSim::WriteSensors(m_board.Root(), {}));
    }
}

}  // namespace

namespace {

// What the pH calibration screens check on the board: the codes the sensor
// received, its scripted next states and its calibration result.
TEST_F(SensorBusSim, ThePhModelKeepsTheCalibrationCodesItReceived) {
    ASSERT_TRUE(TSensorBusSim::WriteSensors(m_board.Root(), {"0=ph"}));
    Write("/board/chips/sensor0.preset", "next_states=21,25\nstatus=4\n");
    TSensorBusSim sim(m_board.Root());
    Bytes reply;
    ASSERT_TRUE(Send(sim, kSetAddress, reply));
    // Three codes meet only two scripted states: 1 leads to 21, 10 to 25, and 14 finds the list
    // used up, so register 13 keeps 25.
    for (std::uint8_t code : {1, 10, 14}) {
        reply.clear();
        ASSERT_TRUE(Send(sim, TSmartSensorSim::WithCrc({100, 6, 0, 12, 0, code}), reply));
    }
    reply.clear();
    ASSERT_TRUE(Send(sim, TSmartSensorSim::WithCrc({100, 3, 0, 52, 0, 1}), reply));
    // One register makes 7 bytes: 3 of header, 2 of data and 2 of CRC. Byte 4 is the low byte of
    // the value.
    ASSERT_EQ(reply.size(), 7u);
    EXPECT_EQ(reply[4], 4) << "the result status";
    const std::string state = Read("/board/chips/sensor0.state");
    EXPECT_NE(state.find("codes 1 10 14\n"), std::string::npos) << state;
    EXPECT_NE(state.find("reg 13=25\n"), std::string::npos) << "the last scripted state stays";
}

// The steady clock never runs backwards, so differences between two readings hold even if the
// system time is changed.
std::int64_t SteadyMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// A model's own time moves at the board clock's pace (read again at a
// program's start), bracketed by this machine's clock whatever its load.
TEST_F(SensorBusSim, AModelsTimeRunsAtTheBoardClocksPace) {
    for (std::uint32_t rate : {1u, 10u}) {
        ASSERT_TRUE(TBoardClock::Write(m_board.Root(), rate));
        // The rate is read at a program's start, so a newly written one needs this reload, before
        // the clock under test is made.
        TBoardClock::Reload();
        TModelClock clock;
        const std::int64_t before0 = SteadyMs();
        const std::uint64_t model0 = clock.Ms();
        const std::int64_t after0 = SteadyMs();
        // Spins for at least 30 ms, so that the movement is large beside the rounding to whole
        // milliseconds.
        while (SteadyMs() < after0 + 30) {
        }
        const std::int64_t before1 = SteadyMs();
        const std::uint64_t model1 = clock.Ms();
        const std::int64_t after1 = SteadyMs();
        const std::int64_t moved = static_cast<std::int64_t>(model1 - model0);
        // The true interval lies between before1 - after0 and after1 - before0, however long the
        // calls were held up. The extra milliseconds allow for rounding: at rate 10 and a gap of
        // 30, the model must have moved at least 10 * 29 - 1 = 289.
        EXPECT_GE(moved, static_cast<std::int64_t>(rate) * (before1 - after0 - 1) - 1) << rate;
        EXPECT_LE(moved, static_cast<std::int64_t>(rate) * (after1 - before0 + 1) + 1) << rate;
    }
    // Puts the rate back to 1, since it is shared by the whole process and would speed up models
    // in later tests.
    ASSERT_TRUE(TBoardClock::Write(m_board.Root(), 1));
    TBoardClock::Reload();
}

}  // namespace
