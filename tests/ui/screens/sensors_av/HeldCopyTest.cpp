#include "TAvFixture.h"
#include "TPgmFile.h"

namespace {

class HeldCopy : public TAvFixture {};

// A PC's write while a menu is open survives its close, with or without an
// edit of the user's beside it, by Back or by Menu: the close stores only
// what the user changed onto the live program.
TEST_F(HeldCopy, APcWriteDuringAnOpenMenuSurvivesItsClose) {
    struct {
        const char* what;
        u32 port, tag;
        const char* edit;   // keys from the menu's first row: the minimum FFT limit
        f32 minFft;         // what the user left in it (0: no edit)
        const char* leave;  // back to the port settings menu, or Menu
    } const kCases[] = {
        {"Kir-Van Advanced, nothing edited", 0, 222, "", 0, "L"},
        {"Kir-Van Advanced, an edit beside it", 0, 222, "R #100 R", 1.0f, "L"},
        {"Kir-Van Advanced left by Menu", 0, 222, "R #200 R", 2.0f, "M"},
        {"Kir-Van Basic", 0, 219, "", 0, "L"},
        {"Kir-Vuko Advanced", 1, 222, "", 0, "L"},
    };
    u8 value = 30;
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        OpenEntry(c.port, c.tag);
        Keys(c.edit);
        // The Kir-Van's NOH, a row of its Advanced menu itself.
        ++value;
        PcWrites([&](TPgmSettings& p) { ASSERT_TRUE(p.PutKirVanNoh(0, value)); });
        const std::vector<u8> written = LiveImage();
        Keys(c.leave);
        EXPECT_EQ(TPgmFile::GetPgm()->GetKirVanNoh(0), value) << Screen().text;
        if (c.minFft == 0) EXPECT_EQ(LiveImage(), written);
        else EXPECT_FLOAT_EQ(TPgmFile::GetPgm()->GetKirVanMinFFTLimit(0), c.minFft);  // the user's edit on top
        if (*c.leave == 'L') Keys("M");
    }
}

}  // namespace
