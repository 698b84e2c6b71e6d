/*
 * Creates the memory screen for the toolkit and, around each test, installs the resource table
 * before the screen and window are made.
 */
#include "TUiTestScreen.h"

L16Screen* CreatePegScreen(const PegRect& rect) {
    return new L16Screen(rect);
}

void TUiFixture::SetUp() {
    PegFramework::Resources().Install(&Default_Theme_ResourceTable);
    ASSERT_TRUE(PegFramework::Create(PegRect(0, 0, 239, 319)));
    PegFramework::Screen()->SetRecorder(&m_rec);
    m_win = new PaintWin();
    PegFramework::Presentation()->AddWindow(m_win);
}

void TUiFixture::TearDown() {
    PegFramework::Destroy();
}
