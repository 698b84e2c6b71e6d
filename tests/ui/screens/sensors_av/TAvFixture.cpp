/*
 * Supplies the shared setup, navigation and readback for the Kir-Van and Kir-Vuko menu tests.
 * Setup assigns the two sensors both in the program and in TSensor, then starts a probe that
 * counts program change events. Navigation works on the state that TUiStateMgr currently holds,
 * while the readback helpers take bytes from the live program or text from the open numeric
 * editor.
 */
#include "TAvFixture.h"

#include "TAvScreens.h"
#include "TLeBytes.h"
#include "TNumericWin.h"
#include "TSpinner.h"
#include "TPgmFile.h"
#include "TSelectListWin.h"
#include "TSensor.h"
#include "TSensorText.h"
#include "TUiStateKirVukoCalib.h"
#include "TUiStateKirvanCalib.h"
#include "TUiStateMgr.h"
#include "TUiStatePortSettings.h"
#include "ZpkSignals.h"

TPgmChangedProbe::TPgmChangedProbe() : QP::QActive(Q_STATE_CAST(&TPgmChangedProbe::Initial)) {
    startDriven(6, m_queue, 16);
}

TPgmChangedProbe::~TPgmChangedProbe() {
    // Subscriptions go first, so nothing more is published to this object while it stops and its
    // queue member is destroyed.
    unsubscribeAll();
    stopDriven();
}

u32 TPgmChangedProbe::Count() {
    // Events wait in the queue until dispatched here, so this must run before the count is read
    // and reset.
    dispatchQueued();
    const u32 n = m_count;
    m_count = 0;
    return n;
}

QP::QState TPgmChangedProbe::Initial(TPgmChangedProbe* const me, QP::QEvt const* const) {
    me->subscribe(PGM_CHANGED_SIG);
    return Q_TRAN(&TPgmChangedProbe::Run);
}

QP::QState TPgmChangedProbe::Run(TPgmChangedProbe* const me, QP::QEvt const* const e) {
    // Signals below Q_USER_SIG are the framework's own, such as entry and init, and must not be
    // counted as program changes.
    if (e->sig < QP::Q_USER_SIG) return Q_SUPER(&QP::QHsm::top);
    ++me->m_count;
    return Q_HANDLED();
}

void TAvFixture::ArrangeSensors() {
    TAvScreens::Install();
    PcWrites([](TPgmSettings& p) {
        p.Wr32(FieldOffset(TPgmSettings::FLD_AsType, 0), SENSOR_KIRVAN);
        p.Wr32(FieldOffset(TPgmSettings::FLD_AsType, 1), SENSOR_VUKO);
    });
    TSensor::SetSensorType(SENSOR_PORT_1, SENSOR_KIRVAN);
    TSensor::SetSensorType(SENSOR_PORT_2, SENSOR_VUKO);
    // Created last, so the probe subscribes only after the writes above.
    m_probe = std::make_unique<TPgmChangedProbe>();
}

void TAvFixture::TearDown() {
    // A wizard a calculate row started must not run into the next test.
    for (int i = 0; i < 10 && (TUiStateKirvanCalib::IsRunning() || TUiStateKirVukoCalib::IsRunning()); ++i) Keys("~ M");
    EXPECT_FALSE(TUiStateKirvanCalib::IsRunning() || TUiStateKirVukoCalib::IsRunning());
    TSensorScreenFixture::TearDown();
    m_probe.reset();
}

void TAvFixture::OpenEntry(u32 port, u32 tag) {
    Open(TUiStatePortSettings::CreatePortSettingsMenu(static_cast<SensorPortT>(port)));
    auto* w = static_cast<TSelectListWin*>(TUiStateMgr::State()->Window());
    const int ix = w->ButtonIxByTag(tag);
    ASSERT_GE(ix, 0) << tag;
    w->SelectedIx(ix);
    Keys("R");
}

void TAvFixture::Select(long tag) {
    // At most 12 steps down, so a missing tag ends in the assertion below rather than an endless
    // loop.
    for (int i = 0; i < 12 && Screen().SelectedTag() != tag; ++i) Keys("D");
    ASSERT_EQ(Screen().SelectedTag(), tag) << Screen().text;
    Keys("R");
}

std::vector<u8> TAvFixture::Live(u32 off, u32 n) {
    const u8* b = TPgmFile::GetPgm()->PgmPtr();
    return std::vector<u8>(b + off, b + off + n);
}

f32 TAvFixture::LiveF32(u32 off) { return TLeBytes::GetF32(TPgmFile::GetPgm()->PgmPtr() + off); }

std::wstring TAvFixture::Range() {
    auto* w = dynamic_cast<TNumericWin*>(TUiStateMgr::State()->Window());
    // Without a numeric editor the result is empty, so a comparison fails instead of dereferencing
    // null.
    return w != nullptr && w->Spinner() != nullptr ? std::wstring(w->Spinner()->Range()) : std::wstring();
}

std::wstring TAvFixture::Error() {
    auto* w = dynamic_cast<TNumericWin*>(TUiStateMgr::State()->Window());
    return w != nullptr && w->HasError() ? std::wstring(w->ErrorText()) : std::wstring();
}

std::wstring TAvFixture::Text(u32 id) { return std::wstring(TSensorText::Of(id)); }

std::wstring TAvFixture::Footer() {
    auto* w = dynamic_cast<TNumericWin*>(TUiStateMgr::State()->Window());
    return w != nullptr ? std::wstring(w->FooterText(TNumericWin::FOOTER_0)) : std::wstring();
}

bool TAvFixture::ShowsError(u32 id) {
    const std::wstring t = Text(id);
    // Keeps the text before the first placeholder: "Max {0}" would give "Max ", and a text without
    // a brace is kept whole. An empty prefix would match every error, hence the check below.
    const std::wstring fixed = t.substr(0, t.find(L'{'));
    return !fixed.empty() && Error().compare(0, fixed.size(), fixed) == 0;
}
