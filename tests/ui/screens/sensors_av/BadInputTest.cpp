#include <cmath>
#include <limits>

#include "TAvCalibStart.h"
#include "TAvFixture.h"
#include "TPgmFile.h"
#include "TSettingsMenu.h"
#include "TUiStateKirvanApp.h"
#include "TUiStateKirvanBasic.h"
#include "TUiStateMgr.h"

namespace {

constexpr f32 kNaN = std::numeric_limits<f32>::quiet_NaN();

class BadInput : public TAvFixture {
protected:
    // What a PC can leave in the blocks of both ports: NaN limits, crossed
    // pairs, filter sizes and counts no putter takes.
    static void WriteBad(TPgmSettings& p) {
        auto f32At = [&](u32 off, f32 v) { p.WrF32(off, v); };
        const u32 kv = kKirvan, vk = kVuko + 33;
        f32At(kv + 24, kNaN);   // min FFT
        f32At(kv + 28, 0.5f);   // max FFT below ...
        f32At(kv + 32, 15.0f);  // ... min cutout above max cutout
        f32At(kv + 36, 5.0f);
        f32At(kv + 72, kNaN);  // auto range min
        f32At(kv + 76, -2000.0f);
        p.Wr16(kv + 0, 9000);  // PMR1 min 90 above its max 20
        p.Wr16(kv + 2, 2000);
        p.Wr16(kv + 16, 50000);  // NOH
        p.Wr8(kv + 18, 200);     // NOL
        p.Wr8(kv + 19, 4);       // filter sizes no putter takes
        p.Wr8(kv + 20, 200);
        p.Wr8(kv + 71, 0);  // trigger count
        f32At(kv + 50, kNaN);  // height
        f32At(vk + 7, kNaN);   // bad-velocity min
        f32At(vk + 11, -5.0f);
        p.Wr8(vk + 0, 9);  // measurement count
        p.Wr8(vk + 19, 6);
    }
    // Selects each row of the current list in turn, opens it and accepts
    // what opens (an editor or a list) as it stands; then goes back.
    static int Depth() {
        int n = 0;
        for (TUiState* s = TUiStateMgr::State(); s != nullptr; s = s->PreviousState()) ++n;
        return n;
    }
    void AcceptEveryRow(int depth) {
        const std::vector<long> tags = Screen().EnabledTags();
        const int level = Depth();
        for (long tag : tags) {
            // An editor that returned past this list ended its walk.
            if (Depth() < level) return;
            for (int i = 0; i < 12 && Screen().SelectedTag() != tag; ++i) Keys("D");
            if (Screen().SelectedTag() != tag) continue;
            TUiState* here = TUiStateMgr::State();
            Keys("R");
            TUiState* opened = TUiStateMgr::State();
            if (opened == here) continue;
            const TScreenView v = Screen();
            if (dynamic_cast<TAvCalibStart*>(opened) != nullptr) {
                ++m_wizards;  // the calibration wizard's place
            } else if (dynamic_cast<TSettingsMenu*>(opened) != nullptr && depth > 0) {
                AcceptEveryRow(depth - 1);
            } else {
                ++m_opened;
                Keys("R");
                // Refused by its range: the bounds and the start keep it open.
                if (TUiStateMgr::State() == opened) {
                    ADD_FAILURE() << "refused as it opened: " << v.text << std::string(Error().begin(), Error().end());
                    Keys("L");
                }
            }
            // Back to this list, whatever the editor's home.
            while (Depth() > level) Keys("L");
        }
    }
    int m_opened = 0;
    int m_wizards = 0;
};

// Every editor of the five menus opens on a range that holds its start
// and accepts it; what is stored lies within the putters' ranges.
TEST_F(BadInput, EveryEditorOfTheFiveMenusAcceptsItsStartOnAProgramAPcWrote) {
    PcWrites(&WriteBad);
    const struct {
        u32 port, tag;
    } kMenus[] = {{0, 219}, {0, 222}, {0, 1169}, {1, 219}, {1, 222}};
    for (const auto& m : kMenus) {
        OpenEntry(m.port, m.tag);
        AcceptEveryRow(3);
        Keys("L L");
    }
    // All 49 editors and lists; of the wizard rows those whose chooser the
    // editor before them returned past are not reached.
    EXPECT_EQ(m_opened, 49);
    EXPECT_EQ(m_wizards, 4);
    const TPgmSettings& p = *TPgmFile::GetPgm();
    EXPECT_GE(p.GetKirVanMinFFTLimit(0), 0.0f);
    EXPECT_LE(p.GetKirVanMinFFTLimit(0), p.GetKirVanMaxFFTLimit(0));
    EXPECT_LE(p.GetKirVanMinVelCutout(0), p.GetKirVanMaxVelCutout(0));
    EXPECT_TRUE(std::isfinite(p.GetKirVanSurchargeAutoMin(0)));
    EXPECT_LE(p.GetKirVanPmr1Min(0), p.GetKirVanPmr1Max(0));
    EXPECT_LE(p.GetKirVanNoh(0), 1000.0f);
    EXPECT_LE(p.GetKirVanNol(0), 99.0f);
    EXPECT_GE(p.GetKirVanSurchargeTrigCt(0), 1.0f);
    EXPECT_GE(p.GetKirVanUsonicHeight(0), 0.01f);
    EXPECT_GE(p.GetVukoMaxBadVelRange(1), -1.0f);
    EXPECT_EQ(p.GetKirVanVelFilterSize(0), 0);
}

TEST_F(BadInput, ABoundFromANanOrOutOfRangeMemberIsTheNamedLimit) {
    PcWrites(&WriteBad);
    struct {
        u32 port, menu;
        long tag;
        const wchar_t* range;
    } const kCases[] = {
        {0, 222, 848, L"0.00 to 20.00 fps"},   // min FFT NaN
        {0, 222, 847, L"0.00 to 0.50 fps"},    // max FFT below the min's start
        {0, 222, 849, L"0.00 to 5.00 fps"},    // crossed cutouts: each editor
        {0, 222, 850, L"15.00 to 20.00 fps"},  // is bounded by the other
        {1, 222, 1052, L"-1.00 to 1.00 fps"},  // bad-velocity min NaN
    };
    for (const auto& c : kCases) {
        OpenEntry(c.port, c.menu);
        if (c.port == 1) Keys("R");
        for (int i = 0; i < 12 && Screen().SelectedTag() != c.tag; ++i) Keys("D");
        Keys("R");
        EXPECT_EQ(Range(), c.range) << c.tag;
        Keys("L L L L");
    }
}

// The live program may fail its check after a PC wrote it: the menu's
// store is refused, the live program kept, the user told on the screen the
// menu returns to, by Back or by Menu.
TEST_F(BadInput, ARefusedStoreKeepsTheLiveProgramAndShowsSettingFailed) {
    PcWrites([](TPgmSettings& p) { p.Wr8(FieldOffset(TPgmSettings::FLD_BbRate, 3), 0); });
    const std::vector<u8> before = LiveImage();
    for (const char* leave : {"L", "M"}) {
        OpenEntry(0, 222);
        Keys("R #100 R");
        Keys(leave);
        TScreenView v = Screen();
        EXPECT_NE(v.text.find("Setting failed"), std::string::npos) << leave << v.text;
        EXPECT_EQ(LiveImage(), before);
        EXPECT_EQ(TUiStateKirvanApp::MyPgm(), nullptr);
        Keys("R");
        EXPECT_EQ(Screen().text.find("Setting failed"), std::string::npos);
        Keys("L L");
    }
}

}  // namespace
