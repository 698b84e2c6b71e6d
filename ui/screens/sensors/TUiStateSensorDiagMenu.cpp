/*
 * Offers a port's diagnostics as two rows: take a measurement now, or choose how long to log. The
 * logging list uses text ids both as labels and as tags, and these are translated to and from the
 * minutes held in the program. A choice writes the interval and a matching end time into a fresh
 * program copy and stores both together.
 */
#include "TUiStateSensorDiagMenu.h"

#include "QAssert.h"
#include "SensorScreenLinks.h"
#include "TChoiceList.h"
#include "TPgmCopyHolder.h"
#include "TPgmFile.h"
#include "TSensorText.h"
#include "TTimeDate.h"
#include "TUiStateSensorDiag.h"
#include "TextIds.h"

namespace {
const char* const kModule = "'TUiStateSensorDiagMenu'";
constexpr u32 kIconDiag = 96;
constexpr u32 kIcon = 100;

const TChoiceList::ItemT kDurations[] = {{kTextNone, kTextNone}, {kTextHour, kTextHour}, {kTextDay, kTextDay},
                                         {kTextWeek, kTextWeek}};

TString Title(TSettingsMenu&) { return TSensorText::Of(kTextDiagnostics); }
TString LoggingTitle(u32) { return TSensorText::Of(kTextLogging); }

// Turns the stored minutes into the tag of the row to mark: 60 is an hour, 1440 a day and 10080 a
// week. Any other value is shown as "None". LoggingChosen holds the reverse mapping, so both must
// change together.
u32 CurrentDuration(u32 port) {
    switch (TPgmFile::GetPgm()->GetSensorDiagIntvl(port)) {
        case 60: return kTextHour;
        case 1440: return kTextDay;
        case 10080: return kTextWeek;
        default: return kTextNone;
    }
}

}  // namespace

SensorPortT TUiStateSensorDiagMenu::m_sensorPort = SENSOR_PORT_NONE;

const TSettingsMenu::RowT TUiStateSensorDiagMenu::m_rows[] = {
    {kTextTakeMeasurement, ITEM_LIST, nullptr, nullptr, nullptr, nullptr, &OpenMeasurement, 0},
    {kTextLogging, ITEM_LIST, nullptr, nullptr, nullptr, nullptr, &OpenLogging, 0},
};

// The 2 is the number of entries in m_rows and has to be raised when a row is added.
const TSettingsMenu::MenuT TUiStateSensorDiagMenu::m_menu = {m_rows, 2, &Title, kIconDiag, false, false, 0, nullptr};

TUiStateSensorDiagMenu::TUiStateSensorDiagMenu(SensorPortT port) : TSettingsMenu(m_menu, port) {}

TUiStateSensorDiagMenu::~TUiStateSensorDiagMenu() = default;

TUiState* TUiStateSensorDiagMenu::CreateSensorDiagTypeScreen(SensorPortT port) {
    if (port >= 4) {
        Q_FAIL(kModule);
        return nullptr;
    }
    m_sensorPort = port;
    return new TUiStateSensorDiagMenu(port);
}

TUiState* TUiStateSensorDiagMenu::OpenMeasurement(TSettingsMenu& m, const RowT&) {
    return TUiStateSensorDiag::CreateSensorDiagScreen(m.Port());
}

TUiState* TUiStateSensorDiagMenu::OpenLogging(TSettingsMenu& m, const RowT&) {
    // The 4 is the length of kDurations, so a new duration needs it raised, along with a case in
    // both CurrentDuration and LoggingChosen.
    static const TChoiceList::DefT kDef = {&LoggingTitle, kIcon, kDurations, 4, &CurrentDuration, &LoggingChosen,
                                           true, kTextLoggingHeading, kTextSelect};
    return new TChoiceList(kDef, m.Port());
}

TUiState* TUiStateSensorDiagMenu::LoggingChosen(TChoiceList& list, u32 tag) {
    u32 minutes = 0;
    switch (tag) {
        case kTextNone: minutes = 0; break;
        case kTextHour: minutes = 60; break;
        case kTextDay: minutes = 1440; break;
        case kTextWeek: minutes = 10080; break;
        default: Q_FAIL(kModule); return nullptr;
    }
    const u32 port = list.MiscData();
    // Minutes become seconds to match the clock: a week is 10080 * 60 = 604800 seconds from now.
    // "None" adds nothing, so the end time is the present moment.
    const u32 end = TTimeDate::GetSecondsSince2K() + 60 * minutes;
    auto copy = TPgmCopyHolder::Fresh();
    // The chain stops at the first failure, so the copy is stored only when both values were
    // accepted; an interval without its end time never reaches the program.
    const bool ok = copy->PutSensorDiagIntvl(port, minutes) && copy->PutSensorDiagLogEndTime(port, end) &&
                    TPgmCopyHolder::StoreCopy(*copy);
    return ok ? nullptr : sensorScreenHostLinkG->SettingFailedNotice(static_cast<short>(list.HomeLevel() + 1));
}
