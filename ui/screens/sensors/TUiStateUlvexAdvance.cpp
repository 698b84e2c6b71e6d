/*
 * Edits sample rate, range distances, gain profile and transmit power of one port on the menu's
 * copy of the program. A row's value function reads that copy for display, and its opener starts a
 * value editor or a choice list working on the same copy. The value editors are handed the copy's
 * holder, while the choice list finds it through the static pointer to the open menu, so only one
 * such menu may exist at a time. Range distances lose the mounting offset when shown and regain it
 * when stored.
 */
#include "TUiStateUlvexAdvance.h"

#include <algorithm>

#include "PgmLimits.h"
#include "QAssert.h"
#include "TChoiceList.h"
#include "TPgmCopyHolder.h"
#include "TSensorText.h"
#include "TSensorUnits.h"
#include "TUiStateUlvexCalib.h"
#include "TValueEditor.h"
#include "TextIds.h"

namespace {
const char* const kModule = "'TUiStateUlvexAdvance'";
constexpr u32 kIcon = 100;

TString Title(TSettingsMenu&) { return TSensorText::Of(kTextAdvanced); }
f32 Off(const TPgmSettings& p, SensorPortT port) { return TUiStateUlvexAdvance::InPipeOffset(p, port); }

TString RateValue(TSettingsMenu& m, const TSettingsMenu::RowT&) {
    TString s = TSensorUnits::Number(m.Pgm().GetUlvexSampleRate(m.Port()), 0);
    s.Append(L" ");
    s.Append(TSensorText::Of(kTextPerSec));
    return s;
}
TString MinValue(TSettingsMenu& m, const TSettingsMenu::RowT&) {
    const TPgmSettings& p = m.Pgm();
    return TSensorUnits::Display(p, PARAM_MIN_DISTANCE, p.GetUlvexMinDistance(m.Port()) - Off(p, m.Port()),
                                 TSensorUnits::kParamDecimals);
}
TString MaxValue(TSettingsMenu& m, const TSettingsMenu::RowT&) {
    const TPgmSettings& p = m.Pgm();
    return TSensorUnits::Display(p, PARAM_MAX_DISTANCE, p.GetUlvexMaxDistance(m.Port()) - Off(p, m.Port()),
                                 TSensorUnits::kParamDecimals);
}
// Adds the profile number to the first text id, so the profile texts must have consecutive ids in
// profile order. A stored number above the maximum shows the text of profile 0 instead of some
// unrelated text.
u32 ProfileText(u32 profile) { return kTextProfiles + (profile <= ULVEX_GAIN_PROFILE_MAX ? profile : 0); }
TString ProfileValue(TSettingsMenu& m, const TSettingsMenu::RowT&) {
    return TSensorText::Of(ProfileText(m.Pgm().GetUlvexGainProfile(m.Port())));
}
TString PowerValue(TSettingsMenu& m, const TSettingsMenu::RowT&) {
    return TSensorUnits::Number(m.Pgm().GetUlvexTxPwr(m.Port()), 0);
}

f32 GetRate(const TPgmSettings& p, SensorPortT port) { return p.GetUlvexSampleRate(port); }
// The editor works in floats, and the cast drops any fraction. RateMin and RateMax bound what can
// be entered.
bool PutRate(TPgmSettings& p, SensorPortT port, f32 v) { return p.PutUlvexSampleRate(port, static_cast<u8>(v)); }
f32 RateMin(const TPgmSettings&, SensorPortT) { return ULVEX_SAMPLE_RATE_MIN; }
f32 RateMax(const TPgmSettings&, SensorPortT) { return ULVEX_SAMPLE_RATE_MAX; }
f32 GetPower(const TPgmSettings& p, SensorPortT port) { return p.GetUlvexTxPwr(port); }
bool PutPower(TPgmSettings& p, SensorPortT port, f32 v) { return p.PutUlvexTxPwr(port, static_cast<u8>(v)); }
f32 PowerMin(const TPgmSettings&, SensorPortT) { return ULVEX_TX_PWR_MIN; }
f32 PowerMax(const TPgmSettings&, SensorPortT) { return ULVEX_TX_PWR_MAX; }

// The range distances bound each other 5.25 apart, in the shown frame. A
// pair a PC wrote closer than that leaves an empty band: it collapses to
// its lower end, and the putter's refusal says "Setting failed".
f32 GetMin(const TPgmSettings& p, SensorPortT port) { return p.GetUlvexMinDistance(port) - Off(p, port); }
f32 MinLo(const TPgmSettings& p, SensorPortT port) { return ULVEX_RANGE_DIST_MIN - Off(p, port); }
// Upper end for the minimum: the stored maximum less the gap, moved into the shown frame. A stored
// maximum of 100 gives 94.75 downlooking and 89.5 in-pipe. With a stored maximum of 8 the sum
// would be 2.75, so MinLo's 5.25 is used instead.
f32 MinHi(const TPgmSettings& p, SensorPortT port) {
    return std::max(MinLo(p, port), p.GetUlvexMaxDistance(port) - ULVEX_RANGE_DIST_MIN - Off(p, port));
}
// Reverses GetMin: an in-pipe entry of 10 is stored as 15.25. The two must use the same offset, or
// opening and accepting the editor would shift the distance.
bool PutMin(TPgmSettings& p, SensorPortT port, f32 v) { return p.PutUlvexMinDistance(port, v + Off(p, port)); }
f32 GetMax(const TPgmSettings& p, SensorPortT port) { return p.GetUlvexMaxDistance(port) - Off(p, port); }
f32 MaxHi(const TPgmSettings& p, SensorPortT port) { return ULVEX_RANGE_DIST_MAX - Off(p, port); }
// Lower end for the maximum, the mirror of MinHi. An in-pipe port with a stored minimum of 20
// shows that minimum as 14.75 and gets 20 here, which keeps the 5.25 gap in the shown frame. The
// cap at MaxHi keeps the band from turning upside down.
f32 MaxLo(const TPgmSettings& p, SensorPortT port) {
    return std::min(MaxHi(p, port), p.GetUlvexMinDistance(port) + ULVEX_RANGE_DIST_MIN - Off(p, port));
}
bool PutMax(TPgmSettings& p, SensorPortT port, f32 v) { return p.PutUlvexMaxDistance(port, v + Off(p, port)); }

// OpenEditor picks an entry by the row's last field, so the order here must match the numbers in
// m_rows.
const TValueEditor::DefT kEditors[] = {
    {kTextRate, 399, PARAM_TYPE_COUNT, 0, &GetRate, &PutRate, &RateMin, &RateMax},
    {kTextMinDist, 397, PARAM_MIN_DISTANCE, 2, &GetMin, &PutMin, &MinLo, &MinHi},
    {kTextMax, 398, PARAM_MAX_DISTANCE, 2, &GetMax, &PutMax, &MaxLo, &MaxHi},
    {kTextPower, 401, PARAM_TYPE_COUNT, 0, &GetPower, &PutPower, &PowerMin, &PowerMax},
};

TString ProfileTitle(u32) { return TSensorText::Of(kTextProfile); }
u32 ProfileCurrent(u32 port) {
    const TPgmSettings* p = TUiStateUlvexAdvance::MyPgm();
    return p != nullptr ? p->GetUlvexGainProfile(port) : 0;
}
// The tag is the profile number from kProfiles, and MiscData is the port that OpenProfile passed
// in. A closed menu or a refused write raises the assertion.
TUiState* ProfileChoose(TChoiceList& list, u32 tag) {
    TPgmSettings* p = TUiStateUlvexAdvance::MyPgm();
    if (p == nullptr || !p->PutUlvexGainProfile(list.MiscData(), static_cast<u8>(tag))) Q_FAIL(kModule);
    return nullptr;
}
const TChoiceList::ItemT kProfiles[] = {{kTextProfiles, 0}, {kTextFreeAirMid, 1}, {kTextFreeAirHigh, 2},
                                        {kTextStillingTubeLow, 3}, {kTextStillingTubeMid, 4}, {kTextStillingTubeHigh, 5}};
// The 6 is the number of entries in kProfiles and has to change with that table.
const TChoiceList::DefT kProfile = {&ProfileTitle, kIcon, kProfiles, 6, &ProfileCurrent, &ProfileChoose, true, 0,
                                    kTextSelect};

}  // namespace

TUiStateUlvexAdvance* TUiStateUlvexAdvance::m_open = nullptr;

const TSettingsMenu::RowT TUiStateUlvexAdvance::m_rows[] = {
    {kTextRate, ITEM_LIST, nullptr, &RateValue, nullptr, nullptr, &OpenEditor, 0},
    {kTextMinDist, ITEM_LIST, nullptr, &MinValue, nullptr, nullptr, &OpenEditor, 1},
    {kTextMax, ITEM_LIST, nullptr, &MaxValue, nullptr, nullptr, &OpenEditor, 2},
    {kTextProfile, ITEM_LIST, nullptr, &ProfileValue, nullptr, nullptr, &OpenProfile, 0},
    {kTextPower, ITEM_LIST, nullptr, &PowerValue, nullptr, nullptr, &OpenEditor, 3},
};

const TSettingsMenu::MenuT TUiStateUlvexAdvance::m_menu = {m_rows, sizeof(m_rows) / sizeof(m_rows[0]), &Title, kIcon,
                                                           false, true, 0, nullptr};

// A second menu alive at the same time would redirect MyPgm, and with it an open profile list, to
// another copy, hence the assertion.
TUiStateUlvexAdvance::TUiStateUlvexAdvance(SensorPortT port) : TSettingsMenu(m_menu, port) {
    if (m_open != nullptr) Q_FAIL(kModule);
    m_open = this;
}

TUiStateUlvexAdvance::~TUiStateUlvexAdvance() {
    // Clears the pointer only if it is still this menu's, so destroying one menu cannot unregister
    // another.
    if (m_open == this) m_open = nullptr;
}

TPgmSettings* TUiStateUlvexAdvance::MyPgm() { return m_open != nullptr ? m_open->Holder()->Pgm() : nullptr; }

f32 TUiStateUlvexAdvance::InPipeOffset(const TPgmSettings& p, SensorPortT port) {
    return p.GetUlvexSensorType(port) == 1 ? TUiStateUlvexCalib::kInPipeOffset : 0.0f;
}

TUiState* TUiStateUlvexAdvance::OpenEditor(TSettingsMenu& m, const RowT& r) {
    // Guards the table access against a row whose number has no editor, and opens nothing in that
    // case.
    if (r.arg >= sizeof(kEditors) / sizeof(kEditors[0])) {
        Q_FAIL(kModule);
        return nullptr;
    }
    return new TValueEditor(kEditors[r.arg], m.Port(), m.Holder());
}

TUiState* TUiStateUlvexAdvance::OpenProfile(TSettingsMenu& m, const RowT&) {
    return new TChoiceList(kProfile, m.Port());
}
