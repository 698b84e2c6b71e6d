#include "TUiTestScreen.h"

#include "TLcdDriver.h"
#include "TTimer.h"

// The program's screen driver draws into the board's LCD.
void TUiFixture::SetUp() {
    SetDelayHook([](u64) {});
    ASSERT_TRUE(lcdG.Init(nullptr));
    PegFramework::Resources().Install(&Default_Theme_ResourceTable);
    ASSERT_TRUE(PegFramework::Create(PegRect(0, 0, 239, 319)));
    PegFramework::Screen()->SetRecorder(&m_rec);
    m_win = new PaintWin();
    PegFramework::Presentation()->AddWindow(m_win);
}

void TUiFixture::TearDown() {
    PegFramework::Destroy();
}
