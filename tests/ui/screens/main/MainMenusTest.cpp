#include "TKeyScript.h"
#include "TUiStateMainMenu.h"

namespace {

class MainMenus : public TKeyScript {};

TEST_F(MainMenus, StartsOnTheGridWithTheFirstEntrySelected) {
    const TScreenView v = Screen();
    EXPECT_EQ(v.kind, "icon-menu-window");
    EXPECT_TRUE(v.dynamicTitle);
    ASSERT_EQ(v.icons.size(), 8u);
    EXPECT_EQ(v.SelectedIcon(), 0);
    EXPECT_EQ(v.left, "");
    EXPECT_EQ(v.right, "Select");
}

TEST_F(MainMenus, AnIndexOutsideTheGridCountsAsTheFirstEntry) {
    EXPECT_EQ(TUiStateMainMenu::EntryText(9), 3u);
    EXPECT_EQ(TUiStateMainMenu::EntryText(-1), 3u);
    EXPECT_EQ(TUiStateMainMenu::EntryText(7), 9u);
}

TEST_F(MainMenus, ReviewDataListsTheTwoViewersAndGoesBack) {
    Keys(">x5 R");
    TScreenView v = Screen();
    EXPECT_EQ(v.title, "Review Data");
    EXPECT_EQ(v.Tags(), (std::vector<long>{441, 1048}));
    EXPECT_EQ(v.SelectedTag(), 441);
    EXPECT_EQ(v.left, "Back");
    Keys("L");
    EXPECT_EQ(Screen().SelectedIcon(), 5);
    EXPECT_EQ(Taps(), (std::vector<std::string>{"right", "right", "right", "right", "right", "right-soft",
                                                "left-soft"}));
}

}  // namespace
