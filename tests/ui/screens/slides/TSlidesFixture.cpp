/*
 * Gives each slides test the same starting point: no password, the default program, cleared page
 * positions and an alarm word the test can set. Arrange prepares this and TearDown takes the alarm
 * word out again, while the other helpers set the slideshow options, find a button or change a
 * byte of the live program.
 */
#include "TSlidesFixture.h"

#include "TGenSettings.h"
#include "TPgmFile.h"
#include "TSelectListWin.h"
#include "TUiStateMgr.h"
#include "TUiStateSlideScreen.h"
#include "TUiStateStatus.h"
#include "TUiStatusSlides.h"

void TSlidesFixture::Arrange() {
    TUiStateStatus::ResetCounters();
    ResetSlidePositions();
    alarmStatusLinkG.Wire(&m_asr);
    // Each test starts without a password and from the default program.
    genSettingsG.PutUsrPwd(0);
    TUiState::m_isSecurityUnlocked = 0;
    TLivePgm pgm;
    pgm->RestoreDefaults();
    pgm.Apply();
}

void TSlidesFixture::TearDown() {
    TKeyScript::TearDown();
    alarmStatusLinkG.WireStandIn();
}

// These positions are static and would otherwise carry over from one test to the next.
void TSlidesFixture::ResetSlidePositions() {
    TUiStateStatus::m_activePort = 0;
    TUiStateStatus::dataSrc = 6;
    TUiStateStatus::m_slideshowFlag = 0;
    TUiStateStatus::m_channelalarmloop = TUiStateStatus::totalChanAlms = 0;
    TUiStateStatus::m_channelloopcount = TUiStateStatus::m_ChaAlarmLoop = 0;
    TUiStateStatus::m_sytemalarmloop = TUiStateStatus::totalSysAlms = 0;
    TUiStateStatus::m_sysalarmcount = TUiStateStatus::m_SysAlarmLoop = 0;
    TUiStateStatus::m_totRemaining = TUiStateStatus::m_totPageStart = TUiStateStatus::m_totKeep = 0;
    TUiStatusSlides::m_datalogCountdown = TUiStatusSlides::m_alarmChCountdown = 0;
    TUiStatusSlides::m_alarmSysCountdown = TUiStatusSlides::m_totalizerCountdown = 0;
    TUiStateSlideScreen::m_PauseFlag = 0;
}

void TSlidesFixture::Slideshow(u8 on, u8 datalog, u8 alarms, u8 totalizers, u8 seconds) {
    genSettingsG.PutStatusScreenSlideshowStat(on);
    genSettingsG.PutStatusScreenDatalogChannelsDisplayStat(datalog);
    genSettingsG.PutStatusScreenAlarmsDisplayStat(alarms);
    genSettingsG.PutStatusScreenTotalizersDisplayStat(totalizers);
    genSettingsG.PutStatusScreenSlideDuration(seconds);
}

// Gives nullptr when no window is open. The cast is unchecked, so the open window must be a
// selection list.
TSelectButton* TSlidesFixture::Button(unsigned long tag) {
    TUiState* s = TUiStateMgr::State();
    if (s == nullptr || s->Window() == nullptr) return nullptr;
    return static_cast<TSelectListWin*>(s->Window())->ButtonByTag(tag);
}

// The offset counts bytes from the start of the program. The id is renewed afterwards so that the
// poke counts as a changed program.
void TSlidesFixture::PokeLive(u32 offset, u8 value) {
    TPgmSettings* live = TPgmFile::GetPgm();
    live->PgmPtr()[offset] = value;
    live->UpdatePgmID();
}
