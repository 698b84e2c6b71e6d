#include "TAssertRecorder.h"
#include "TIoScreenFixture.h"
#include "TPgmFile.h"
#include "TUiStateAoCalib.h"

namespace {

class Calib : public TIoScreenFixture {
protected:
    void Arrange() override {
        TIoScreenFixture::Arrange();
        PcWrites([](TPgmSettings& p) { p.PutAOIntChanEn(0, 1); });
    }
    void Start() { Open(new TUiStateAoCalib(TIoTwin::TWIN_INTERNAL, 0, nullptr)); }
};

// Every way out of the wizard leaves the output free.
TEST_F(Calib, NoHoldOutlivesAnyExit) {
    struct CaseT {
        const char* keys;
        const char* where;
    };
    const CaseT cases[] = {
        {"R M", "Menu on the low step"},
        {"R R S", "Status on the high step"},
        {"R R R L R L L R", "Back from the driving page, then Finish"},
        {"R R R L R R R", "OK on the driving page, then Finish"},
        {"R R R L R L M", "Menu on the check step"},
        {"L", "Skip"},
    };
    for (const CaseT& c : cases) {
        Start();
        Keys(c.keys);
        EXPECT_TRUE(m_int.Held().empty()) << c.where;
        EXPECT_NE(Screen().title, "Analog Output 1") << c.where;
        Keys("M");
    }
    EXPECT_EQ(TAssertRecorder::Count(), 0u);
}

TEST_F(Calib, HoldsFollowThePagesAndTheDrivingPageReleasesOnBack) {
    Start();
    // The calibration's points are held in mode 1, the check's current in 2.
    Keys("R");
    EXPECT_EQ(m_int.Held(), (std::map<u8, f32>{{0, 4.0f}}));
    EXPECT_EQ(m_int.HoldMode(0), 1);
    Keys("R");
    EXPECT_EQ(m_int.Held(), (std::map<u8, f32>{{0, 20.0f}}));
    EXPECT_EQ(m_int.HoldMode(0), 1);
    Keys("R");
    EXPECT_TRUE(m_int.Held().empty());
    EXPECT_EQ(Screen().headings.at(0), "☂ Calibration Complete");
    Keys("L #2200 R");
    EXPECT_EQ(m_int.Held(), (std::map<u8, f32>{{0, 22.0f}}));
    EXPECT_EQ(m_int.HoldMode(0), 2);
    // The driving page may not be left for the home screens.
    const size_t beeps = Beeps();
    Keys("M");
    EXPECT_EQ(Beeps(), beeps + 1);
    EXPECT_EQ(m_int.Held(), (std::map<u8, f32>{{0, 22.0f}}));
    Keys("L");
    EXPECT_TRUE(m_int.Held().empty());
    EXPECT_EQ(Screen().right, "Next");
}

// The check current stays within what a hold takes: 22.00 is the top,
// 22.01 is refused by the editor and nothing is held.
TEST_F(Calib, TheCheckTakes22ButNot22Point01) {
    Start();
    Keys("R R R L #2201 R");
    EXPECT_TRUE(m_int.Held().empty());
    EXPECT_EQ(Screen().right, "Next") << Screen().text;
    Keys("D R");
    EXPECT_EQ(m_int.Held(), (std::map<u8, f32>{{0, 22.0f}}));
    EXPECT_EQ(Screen().right, "OK");
}

TEST_F(Calib, ARefusedHoldShowsSettingFailedAndThePageStays) {
    m_int.Powered(false);
    Start();
    Keys("R");
    EXPECT_EQ(Screen().headings.at(0), "Setting failed") << Screen().text;
    Keys("R");
    EXPECT_EQ(Screen().left, "Skip");
    // Refused at the check: back on the check step.
    m_int.Powered(true);
    Keys("R R R L");
    m_int.Powered(false);
    Keys("R");
    EXPECT_EQ(Screen().headings.at(0), "Setting failed");
    Keys("R");
    EXPECT_EQ(Screen().right, "Next");
    EXPECT_TRUE(m_int.Held().empty());
}

// Currents whose counts the program's check refuses: the counts (the low
// one as the signed DAC value it would wrap to), no check offered, the old
// calibration kept. At 20000 counts per mA the low point (2 mA) is 40000
// counts, the high one beyond the converter's 65535.
TEST_F(Calib, ARefusedCalibrationShowsBothCountsAndNoVerify) {
    m_mfg.gain = 1000.0f;
    m_int.Ao(0, 0.0f, 0.0f, 0, 20000.0f, 0.0f);
    const std::vector<u8> before = LiveImage();
    Start();
    Keys("R R R");
    const TScreenView v = Screen();
    EXPECT_EQ(v.headings.at(0), "☁ Calibration Failed") << v.text;
    EXPECT_NE(v.text.find("\"-25536\""), std::string::npos) << v.text;
    EXPECT_NE(v.text.find("\"65535\""), std::string::npos) << v.text;
    EXPECT_EQ(v.left, "");
    Keys("L");
    EXPECT_EQ(Screen().right, "Finish");
    Keys("R");
    EXPECT_EQ(LiveImage(), before);
    EXPECT_TRUE(m_int.Held().empty());
}

}  // namespace
