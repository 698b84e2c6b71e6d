/*
 * Builds one port's settings menu from a single row table in which a bit mask per row decides the
 * sensor types that see it. Most rows open a screen through the shared entry table, using the type
 * the program assigns to the port at that moment. Purge and restore first ask a question, and
 * their commit functions do the work. Purge sends a forced query to the bubbler and waits for it.
 * Restore resets a program copy and stores it, and for a bubbler then sends its own query and
 * waits too.
 */
#include "TUiStatePortSettings.h"

#include "QAssert.h"
#include "SensorScreenLinks.h"
#include "TBaseWin.h"
#include "TBubbler.h"
#include "TPgmCopyHolder.h"
#include "TPgmFile.h"
#include "TPortReadiness.h"
#include "TPromptBar.h"
#include "TSensor.h"
#include "TSensorPrompt.h"
#include "TSensorResult.h"
#include "TSensorScreenEntries.h"
#include "TSensorText.h"
#include "TStringList.h"
#include "TTitleBar.h"
#include "TUiStateInputScreen.h"
#include "TUiStateMgr.h"
#include "TextIds.h"

namespace {
const char* const kModule = "'TUiStatePortSettings'";
constexpr u32 kIcon = 100;
constexpr u8 kCodePurge = 6;
constexpr u8 kCodeRestore = 21;

// Read from the program on each call and not kept in the menu, so title, rows and opened screens
// follow a changed assignment.
SensorTypeT Assigned(SensorPortT p) {
    return static_cast<SensorTypeT>(TPgmFile::GetPgm()->GetSensorTypeFromPortAssign(p));
}

TString Title(TSettingsMenu& m) {
    TStringList args;
    // Ports count from 0 in code and from 1 on screen, so port 0 is titled 1. The port number is
    // added before the sensor name, and the text's placeholders rely on that order.
    args.Add(new TString(static_cast<unsigned long>(m.Port()) + 1, 0UL));
    args.Add(new TString(TSensorText::Of(TDataDef::GetSensorLblID(Assigned(m.Port())))));
    TString s = TSensorText::Of(kTextSensorSetup);
    s.Replace(args);
    return s;
}

// Which types show a row: a bit per sensor type.
constexpr u32 Bit(SensorTypeT t) { return 1u << t; }
// Types that get this menu at all; the switch in CreatePortSettingsMenu names the same six, so a
// new type has to be added in both places.
constexpr u32 kAll = Bit(SENSOR_KIRVAN) | Bit(SENSOR_VUKO) | Bit(SENSOR_PIREL) | Bit(SENSOR_ULVEX) | Bit(SENSOR_PH) |
                     Bit(SENSOR_BUBBLER);
bool Shown(TSettingsMenu& m, const TSettingsMenu::RowT& r) { return (r.arg & Bit(Assigned(m.Port()))) != 0; }

bool CalibrationOpen(TSettingsMenu& m, const TSettingsMenu::RowT&) {
    return TPortReadiness::IsDetectedAsAssigned(m.Port()) && TPortReadiness::IsCompanionSettled(m.Port()) &&
           TUiState::IsSecurityUnlocked();
}

// Maps a row's text id to its entry-table screen. The technical support row has no case of its own
// and takes the default, so a new row that uses OpenEntry needs a case here.
TSensorScreenEntries::EntryT EntryOf(u32 tag) {
    switch (tag) {
        case kTextSetup: return TSensorScreenEntries::ENTRY_SETUP;
        case kTextCalibration: return TSensorScreenEntries::ENTRY_CALIBRATION;
        case kTextTitle: return TSensorScreenEntries::ENTRY_BASIC;
        case kTextApplication: return TSensorScreenEntries::ENTRY_APPLICATION;
        case kTextAdvanced: return TSensorScreenEntries::ENTRY_ADVANCED;
        default: return TSensorScreenEntries::ENTRY_TECH_SUPPORT;
    }
}

TUiState* OpenEntry(TSettingsMenu& m, const TSettingsMenu::RowT& r) {
    return TSensorScreenEntries::Open(Assigned(m.Port()), EntryOf(r.tag), m.Port());
}

// Flow settings are the same screen for every type: one row, under type 0.
TUiState* OpenFlow(TSettingsMenu& m, const TSettingsMenu::RowT&) {
    // The fixed type is just the key under which the flow screen is registered; the port still
    // tells the screen which settings to edit.
    return TSensorScreenEntries::Open(SENSOR_IDENTIFYING, TSensorScreenEntries::ENTRY_FLOW, m.Port());
}

TString RestoreLabel(TSettingsMenu&, const TSettingsMenu::RowT&) {
    TString s = TSensorText::Of(kTextRestore);
    s.Append(TString::DOTS);
    return s;
}

const TSensorPrompt::DefT kPurgePrompt = {kIcon, 0, kTextPurgeQuestion, kTextCancel, kTextSelect, 1};
const TSensorPrompt::DefT kRestorePrompt = {kIcon, kTextWarning, kTextRestoreMsg, kTextNo, kTextYes, 1};

}  // namespace

const TSensorWait::PolicyT TUiStatePortSettings::m_purgeWait = {kTextPurgeIsInProgress, kTextWait, 15,
                                                                &TSensorWait::ForceQueryStatus,
                                                                &TUiStatePortSettings::PurgeResult};
const TSensorWait::PolicyT TUiStatePortSettings::m_restoreWait = {kTextRestoreDefaultIsIn, kTextWait, 60,
                                                                  &TSensorWait::ForceQueryStatus,
                                                                  &TUiStatePortSettings::RestoreResult};

// The last field is the mask that Shown tests against the assigned type. A port with SENSOR_PH,
// for example, shows setup, calibration, title and restore, since the masks of the other rows
// leave its bit out. Calibration alone has a second condition, which decides whether the row can
// be opened.
const TSettingsMenu::RowT TUiStatePortSettings::m_rows[] = {
    {kTextSetup, ITEM_ARROW, nullptr, nullptr, &Shown, nullptr, &OpenEntry, kAll},
    {kTextCalibration, ITEM_ARROW, nullptr, nullptr, &Shown, &CalibrationOpen, &OpenEntry, kAll},
    {kTextTitle, ITEM_LIST, nullptr, nullptr, &Shown, nullptr, &OpenEntry, kAll},
    {kTextPurge, ITEM_LIST, nullptr, nullptr, &Shown, nullptr, &OpenPurge, Bit(SENSOR_BUBBLER)},
    {kTextFlowSettings, ITEM_LIST, nullptr, nullptr, &Shown, nullptr, &OpenFlow, kAll & ~Bit(SENSOR_PH)},
    {kTextApplication, ITEM_LIST, nullptr, nullptr, &Shown, nullptr, &OpenEntry, Bit(SENSOR_ULVEX)},
    {kTextAdvanced, ITEM_LIST, nullptr, nullptr, &Shown, nullptr, &OpenEntry,
     kAll & ~Bit(SENSOR_PH) & ~Bit(SENSOR_BUBBLER)},
    {kTextTech, ITEM_LIST, nullptr, nullptr, &Shown, nullptr, &OpenEntry, Bit(SENSOR_KIRVAN)},
    {kTextRestore, ITEM_LIST, &RestoreLabel, nullptr, &Shown, nullptr, &OpenRestore, kAll},
};

const TSettingsMenu::MenuT TUiStatePortSettings::m_menu = {m_rows, sizeof(m_rows) / sizeof(m_rows[0]), &Title, kIcon,
                                                           true, false, 0, nullptr};

TUiState* TUiStatePortSettings::OpenPurge(TSettingsMenu& m, const RowT&) {
    return TSensorPrompt::Make(kPurgePrompt, TSensorText::Of(kTextPurge), m.Port(), &PurgeDataCommit, nullptr);
}

TUiState* TUiStatePortSettings::OpenRestore(TSettingsMenu& m, const RowT&) {
    return TSensorPrompt::Make(kRestorePrompt, TSensorText::Of(kTextSensorSetup), m.Port(), &RestoreDataCommit, nullptr);
}

TUiStatePortSettings::TUiStatePortSettings(SensorPortT port) : TSettingsMenu(m_menu, port) {}

TUiStatePortSettings::~TUiStatePortSettings() = default;

// A port above 3 or a type without these screens gives null, so the caller has to check before
// showing the result.
TUiState* TUiStatePortSettings::CreatePortSettingsMenu(SensorPortT port) {
    if (port >= 4) return nullptr;
    switch (Assigned(port)) {
        case SENSOR_KIRVAN:
        case SENSOR_VUKO:
        case SENSOR_PIREL:
        case SENSOR_ULVEX:
        case SENSOR_PH:
        case SENSOR_BUBBLER: return new TUiStatePortSettings(port);
        default: return nullptr;
    }
}

const ELngMess TUiStatePortSettings::kMedianFilterTexts[] = {
    static_cast<ELngMess>(kTextNone),  static_cast<ELngMess>(kTextN3), static_cast<ELngMess>(kTextN5), static_cast<ELngMess>(kTextN7),
    static_cast<ELngMess>(kTextN9), static_cast<ELngMess>(kTextN11), static_cast<ELngMess>(0)};

// Gives the position in kMedianFilterTexts: size 7 gives 3, where kTextN7 stands. An unlisted size
// gives 0, the "None" entry. The two must keep the same order.
u32 TUiStatePortSettings::GetFilterIndex(u32 size) {
    switch (size) {
        case 3: return 1;
        case 5: return 2;
        case 7: return 3;
        case 9: return 4;
        case 11: return 5;
        default: return 0;
    }
}

// Goes from the chosen text to the filter size, not to a list position: 312 gives 7, which
// GetFilterIndex then turns into position 3.
u32 TUiStatePortSettings::GetMedianFilterIndex(u32 textId) {
    switch (textId) {
        case 308: return 3;
        case 310: return 5;
        case 312: return 7;
        case 314: return 9;
        case 316: return 11;
        default: return 0;
    }
}

// Anything outside 2 to 5 becomes 1, so 0 and 6 both mean a single measurement.
u32 TUiStatePortSettings::GetNoOfMeasurement(u32 reads) { return reads >= 2 && reads <= 5 ? reads : 1; }

// The wait screen opens even when the request is refused: it receives the accepted flag, and its
// policy names PurgeResult as the function that supplies the final page.
void TUiStatePortSettings::PurgeDataCommit(TUiState* s) {
    const auto port = static_cast<SensorPortT>(s->MiscData());
    const bool accepted = TBubbler::RequestForcedQuery(port, kCodePurge) != 0;
    auto* wait = new TSensorWait(m_purgeWait, s->Window()->TitleBar()->Title(), kIcon, accepted, port);
    if (!TUiStateMgr::AddState(wait)) Q_FAIL(kModule);
}

TUiState* TUiStatePortSettings::PurgeResult(TSensorWait*, bool ok) {
    if (ok) return TSensorResult::Page({TSensorText::Of(kTextPurge), kIcon, 1101, 1, 0, 0, kTextFinish, 3});
    return TSensorResult::Page({TSensorText::Of(kTextPurge), kIcon, 1102, 0, 1103, kTextBack, 0, 3});
}

// Works on a fresh copy: flow defaults first, then those of the assigned sensor type, then one
// store. The running program is therefore unchanged if anything before the store stops the work.
void TUiStatePortSettings::RestoreDataCommit(TUiState* s) {
    const auto port = static_cast<SensorPortT>(s->MiscData());
    const SensorTypeT type = Assigned(port);
    auto copy = TPgmCopyHolder::Fresh();
    copy->RestoreFlow(port);
    switch (type) {
        case SENSOR_KIRVAN: copy->RestoreKirVan(port); break;
        case SENSOR_VUKO: copy->RestoreVuko(port); break;
        case SENSOR_PIREL: copy->RestorePirel(port); break;
        case SENSOR_ULVEX: copy->RestoreUlvex(port); break;
        case SENSOR_PH: copy->RestorePH(port); break;
        case SENSOR_BUBBLER: copy->RestoreBubbler(port); break;
        // Leaving here drops the copy, so the flow defaults already restored in it are not stored
        // without the sensor's own.
        default: Q_FAIL(kModule); return;
    }
    if (!TPgmCopyHolder::StoreCopy(*copy)) {
        // What a PC wrote elsewhere in the program may keep it from storing.
        if (!TUiStateMgr::AddState(sensorScreenHostLinkG->SettingFailedNotice(2))) Q_FAIL(kModule);
        return;
    }
    // For the other types the stored program is the whole restore. The bubbler is also sent a
    // restore query, and only after the store succeeded, so a refused program does not reset the
    // device.
    if (type != SENSOR_BUBBLER) return;
    const bool accepted = TBubbler::RequestForcedQuery(port, kCodeRestore) != 0;
    auto* wait = new TSensorWait(m_restoreWait, s->Window()->TitleBar()->Title(), kIcon, accepted, port);
    if (!TUiStateMgr::AddState(wait)) Q_FAIL(kModule);
}

// Reports on the bubbler's query alone; the program's defaults were stored before the wait began,
// so a failure page here does not mean they were undone.
TUiState* TUiStatePortSettings::RestoreResult(TSensorWait*, bool ok) {
    if (ok) return TSensorResult::Page({TSensorText::Of(kTextRestore), kIcon, 1164, 1, 0, 0, kTextFinish, 3});
    return TSensorResult::Page({TSensorText::Of(kTextRestore), kIcon, 1163, 0, 1165, kTextBack, 0, 3});
}
