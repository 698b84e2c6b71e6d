/*
 * Lets the user pick a sensor type for each port and keeps a shared table of those types. The
 * table fills itself on first read, and a choice goes into it at once, before the program is
 * stored. The change is made either in the settings copy an open programming menu already holds,
 * or in a fresh copy that is verified and stored here. When verification reports a destructive
 * change, the fresh copy waits in a static pointer until the prompt is answered. If the choice is
 * refused or fails, the table entry is put back.
 */
#include "TUiStatePortAssign.h"

#include "QAssert.h"
#include "SensorScreenLinks.h"
#include "TChoiceList.h"
#include "TEvt.h"
#include "TextIds.h"
#include "ZpkSignals.h"
#include "TPgmCopyHolder.h"
#include "TPgmFile.h"
#include "TPortReadiness.h"
#include "TPromptBar.h"
#include "TSelectButton.h"
#include "TSelectListWin.h"
#include "TSensor.h"
#include "TSensorPrompt.h"
#include "TSensorText.h"
#include "TUiStateInputScreen.h"
#include "TUiStateMgr.h"

namespace {
const char* const kModule = "'TUiStatePortAssign'";
constexpr u32 kIcon = 100;
constexpr u32 kIconWarning = 114;
// Changing the channel layout erases the logs: asked first.
const TSensorPrompt::DefT kChangedPrompt = {kIconWarning, kTextWarning, kTextInvalidates, kTextNo, kTextYes, 3};
const u32 kPortTexts[4] = {75, 76, 811, 812};
const u32 kSelectTitles[4] = {kTextSelectPort1, kTextSelectPort2, kTextSelectPort3, kTextSelectPort4};

const TChoiceList::ItemT kTypes[] = {{kTextRT5100, SENSOR_PIREL}, {kTextRT5200, SENSOR_ULVEX},
                                     {kTextDigitalPH, SENSOR_PH},
                                     {kTextKirVan, SENSOR_KIRVAN}, {kTextDUZ, SENSOR_DUZ},  {kTextKirVuko, SENSOR_VUKO},
                                     {kTextRT53001086, SENSOR_BUBBLER}, {kTextNotAssigned, SENSOR_NOT_ASSIGNED}};

// An index outside the four titles falls back to the first one, so the array is never read past
// its end.
TString SelectTitle(u32 port) { return TSensorText::Of(kSelectTitles[port < 4 ? port : 0]); }
u32 CurrentType(u32 port) { return TUiStatePortAssign::GetSensorType(static_cast<SensorPortT>(port)); }

}  // namespace

std::atomic<u32> TUiStatePortAssign::m_portAssignment[4] = {{SENSOR_NOT_ASSIGNED}, {SENSOR_NOT_ASSIGNED},
                                                             {SENSOR_NOT_ASSIGNED}, {SENSOR_NOT_ASSIGNED}};
std::atomic<bool> TUiStatePortAssign::m_initDone{false};
std::unique_ptr<TPgmSettings> TUiStatePortAssign::m_myPgmPtr;

TUiStatePortAssign::TUiStatePortAssign() : TUiState(new TSelectListWin(0)) {}

TUiStatePortAssign::~TUiStatePortAssign() = default;

void TUiStatePortAssign::ResetTable() {
    for (auto& e : m_portAssignment) e = SENSOR_NOT_ASSIGNED;
    m_initDone = false;
    m_myPgmPtr.reset();
}

// Builds the table locally in two passes: log channels first, then the sensor object's assignment
// for ports no channel names. On a two-port model the entries for ports 3 and 4 stay
// SENSOR_NOT_ASSIGNED.
void TUiStatePortAssign::InitTable() {
    u32 table[4] = {SENSOR_NOT_ASSIGNED, SENSOR_NOT_ASSIGNED, SENSOR_NOT_ASSIGNED, SENSOR_NOT_ASSIGNED};
    bool found[4] = {false, false, false, false};
    // One model rule everywhere: two ports unless the model has four.
    const u32 ports = TPortReadiness::NumSensorPorts();
    u32 nFound = 0;
    for (u8 c = 0; c < TPgmSettings::NUM_LOG_CHANNELS && nFound < 4; ++c) {
        TPgmSettings::LogChanStruct ch{};
        (void)sensorScreenHostLinkG->GetLogChanSetupInfo(c, ch);
        // With two ports, the first channel whose source is above 2 ends the whole scan; ports not
        // found by then get their type from the second pass.
        if (ports == 2 && ch.source > 2) break;
        // Channel sources count from 1 and table slots from 0, so source 3 fills table[2]. If
        // several channels log the same port, the first one decides and the later ones are
        // ignored.
        if (ch.source >= 1 && ch.source <= 4 && !found[ch.source - 1]) {
            table[ch.source - 1] = ch.sensorType;
            found[ch.source - 1] = true;
            ++nFound;
        }
    }
    for (u32 p = 0; p < ports; ++p) {
        if (!found[p]) table[p] = TSensor::GetSensorPortAssignment(static_cast<SensorPortT>(p));
    }
    for (u32 p = 0; p < 4; ++p) m_portAssignment[p] = table[p];
    // Set after the entries are written, so a caller that sees the flag true finds a filled table.
    m_initDone = true;
}

SensorTypeT TUiStatePortAssign::GetSensorType(SensorPortT port) {
    if (!m_initDone) InitTable();
    if (port >= 4) {
        Q_FAIL(kModule);
        return SENSOR_NOT_ASSIGNED;
    }
    return static_cast<SensorTypeT>(m_portAssignment[port].load(std::memory_order_relaxed));
}

void TUiStatePortAssign::SetSensorType(SensorPortT port, SensorTypeT type) {
    if (port >= 4) {
        Q_FAIL(kModule);
        return;
    }
    m_portAssignment[port].store(type, std::memory_order_relaxed);
}

TUiState* TUiStatePortAssign::CheckSensorConflict(SensorPortT) { return nullptr; }

// Takes the live types from the sensor object, which drops any choice that was put in the table
// but not stored.
void TUiStatePortAssign::UnchangeSensorPortAssignment() {
    for (u32 p = 0; p < 4; ++p) m_portAssignment[p] = TSensor::GetSensorType(static_cast<SensorPortT>(p));
}

void TUiStatePortAssign::DataAcquire() {
    auto* w = static_cast<TSelectListWin*>(Window());
    TSensorText::Title(w, TSensorText::Of(kTextPortAssignments), kIcon);
    for (u32 p = 0; p < TPortReadiness::NumSensorPorts(); ++p) {
        // The tag is the port index, which DataReacquire uses to find the row and
        // RightSoftkeyButton reads back as the port.
        w->AddButton(TSelectButton::ListMenuItem(TSensorText::Label(kPortTexts[p])), p);
    }
    DataReacquire();
    w->SelectedIx(0);
}

// Rewrites only the value texts of rows that already exist, so DataAcquire must add the buttons
// before calling it. A missing button is skipped.
void TUiStatePortAssign::DataReacquire() {
    auto* w = static_cast<TSelectListWin*>(Window());
    for (u32 p = 0; p < TPortReadiness::NumSensorPorts(); ++p) {
        TSelectButton* b = w->ButtonByTag(p);
        if (b != nullptr) b->ValueText(TSensorText::Of(TDataDef::GetSensorLblID(GetSensorType(static_cast<SensorPortT>(p)))));
    }
    w->Invalidate();
}

TUiState* TUiStatePortAssign::LeftSoftkeyButton() { return HomeState(HomeLevel()); }

TUiState* TUiStatePortAssign::RightSoftkeyButton() {
    // The permission check comes first; a non-null result is the screen to show instead of the
    // type list.
    TUiState* refusal = sensorScreenHostLinkG->CanModifyPgm();
    if (refusal != nullptr) return refusal;
    const unsigned long port = static_cast<TSelectListWin*>(Window())->SelectedTag();
    if (port >= 4) {
        Q_FAIL(kModule);
        return nullptr;
    }
    static const TChoiceList::DefT kDef = {&SelectTitle, kIcon, kTypes, sizeof(kTypes) / sizeof(kTypes[0]),
                                           &CurrentType, &TypeChosen, true, 0};
    auto* list = new TChoiceList(kDef, static_cast<u32>(port));
    // The home level depends on whether a shared programming copy is open, and TypeChosen adds 1
    // to it for the failure notice.
    list->HomeLevel(sensorScreenHostLinkG->MyPgm() != nullptr ? 1 : 2);
    list->CanHome(0);
    return list;
}

// Applies the chosen type to the table and to a settings copy, then saves by one of two routes. A
// shared copy belongs to the programming menu and is saved through the host link; otherwise a copy
// owned here is verified and stored. Null means that no further screen is needed.
TUiState* TUiStatePortAssign::TypeChosen(TChoiceList& list, u32 type) {
    const u32 port = list.MiscData();
    sensorScreenHostLinkG->PutChangeportAssignment(1);
    TPgmSettings* shared = sensorScreenHostLinkG->MyPgm();
    std::unique_ptr<TPgmSettings> own;
    TPgmSettings* copy = shared;
    if (copy == nullptr) {
        own = TPgmCopyHolder::Fresh();
        copy = own.get();
    }
    const u32 before = m_portAssignment[port];
    bool ok = true;
    // Choosing the current type leaves channels and assignment alone, but the copy is still sorted
    // and saved below.
    if (type != before) {
        for (u8 c = 0; c < TPgmSettings::NUM_LOG_CHANNELS; ++c) {
            TPgmSettings::LogChanStruct ch{};
            (void)copy->GetLogChanSetupInfo(c, ch);
            // Sources count from 1, so reassigning port index 1 releases the channels with source
            // 2 and leaves the others as they are.
            if (ch.source != port + 1) continue;
            ch.source = DATA_SRC_NONE;
            // The put stands before the && so that it runs for each matching channel even after an
            // earlier one failed; ok still remembers the failure.
            ok = copy->PutLogChanSetupInfo(c, ch) && ok;
        }
        m_portAssignment[port] = type;
        ok = copy->PutSensorTypeFromPortAssign(port, static_cast<SensorTypeT>(type)) && ok;
    }
    copy->SortLogChannels();
    if (ok && shared != nullptr) {
        // The Programming menu asks its own erase question when it closes;
        // the screen this save returns is not shown here.
        delete sensorScreenHostLinkG->SaveMyPgm(0);
        return nullptr;
    }
    if (ok) {
        char valid = 1, destructive = 0, sensorChanged = 0;
        copy->Verify(valid, destructive, sensorChanged);
        if (valid != 0 && destructive != 0) {
            // Ownership moves to the static pointer because this function returns before the user
            // answers. The table already shows the new type while the prompt is open.
            m_myPgmPtr = std::move(own);
            return TSensorPrompt::Make(kChangedPrompt, TSensorText::Of(kTextPortAssignments), port, &ChangedDataCommit,
                                       &ChangedDataCancel);
        }
        if (valid != 0 && TPgmCopyHolder::StoreCopy(*copy)) return nullptr;
    }
    // A program a PC wrote may hold what these putters or the store refuse.
    m_portAssignment[port] = before;
    // Reached when a put, the verification or the store failed; the copy made here is dropped and
    // the table entry is back at its earlier value.
    return sensorScreenHostLinkG->SettingFailedNotice(static_cast<short>(list.HomeLevel() + 1));
}

void TUiStatePortAssign::ChangedDataCommit(TUiState* s) {
    if (!m_myPgmPtr) {
        Q_FAIL(kModule);
        return;
    }
    // Moving the copy out empties m_myPgmPtr before the store is tried. A cancel that follows a
    // failed store then returns early instead of undoing the change a second time.
    std::unique_ptr<TPgmSettings> copy = std::move(m_myPgmPtr);
    if (!TPgmCopyHolder::StoreCopy(*copy)) {
        UnchangeSensorPortAssignment();
        // Shown over the prompt, which stays under it: OK leaves both.
        const short back = static_cast<short>(s->HomeLevel() + 1);
        if (!TUiStateMgr::AddState(sensorScreenHostLinkG->SettingFailedNotice(back))) Q_FAIL(kModule);
        return;
    }
    // Published only after a successful store, so listeners are not told of a change that was
    // refused.
    TEvt::PublishChange(SENSOR_CONFIG_CHANGED_SIG);
}

// Dropping the waiting copy discards the channel changes, as they were made only there; the table
// is reset separately because it was changed ahead of the answer.
void TUiStatePortAssign::ChangedDataCancel(TUiState*) {
    // Already answered: a refused Yes leaves its notice over the prompt.
    if (!m_myPgmPtr) return;
    UnchangeSensorPortAssignment();
    m_myPgmPtr.reset();
}
