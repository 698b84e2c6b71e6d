/*
 * Waits for a forced sensor query and then opens a result page over the wait.
 * CreateSensorDiagScreen notes the port and makes the request, and TimerTick polls until the query
 * ends or time runs out. A record that was read is parked in static members, from which
 * ListDataAcquire takes it to build the rows. Refresh makes a new request and restarts the wait
 * beneath the list. The port and record are shared by all objects of the class, so two such
 * screens cannot run side by side.
 */
#include "TUiStateSensorDiag.h"

#include "QAssert.h"
#include "TProgressWin.h"
#include "TPromptBar.h"
#include "TSelectListWin.h"
#include "TSensor.h"
#include "TSensorDiagLists.h"
#include "TSensorFsm.h"
#include "SensorScreenLinks.h"
#include "TSensor.h"
#include "TSensorResult.h"
#include "TSensorText.h"
#include "TTitleBar.h"
#include "TUiStateMgr.h"
#include "TUiStateSensorDiagList.h"
#include "TextIds.h"

namespace {
const char* const kModule = "'TUiStateSensorDiag'";
constexpr u32 kIconDiag = 96;

TString PortTitle(SensorPortT port) {
    return TSensorText::QueryTitle(port, TSensor::GetSensorType(port));
}
}  // namespace

SensorPortT TUiStateSensorDiag::m_sensorPort = SENSOR_PORT_NONE;
std::unique_ptr<u8[]> TUiStateSensorDiag::m_infoPtr;
u16 TUiStateSensorDiag::m_infoSize = 0;
SensorTypeT TUiStateSensorDiag::m_infoType = SENSOR_NOT_ASSIGNED;

TUiState* TUiStateSensorDiag::CreateSensorDiagScreen(SensorPortT port) {
    // Only ports 0 to 3 pass, and the test comes before m_sensorPort is written.
    if (port >= 4) {
        Q_FAIL(kModule);
        return nullptr;
    }
    m_sensorPort = port;
    if (sensorFsmG.ForceQuery(port, MEASURE_FORCED) != 0) return new TUiStateSensorDiag();
    return TSensorResult::MeasureFailed(PortTitle(port), 1);
}

TUiStateSensorDiag::TUiStateSensorDiag()
    : TUiState(new TProgressWin(PROGRESS_WHEEL)), m_diagTimeOut(kTimeOutTicks) {}

// A record read by the last tick and not yet taken goes with the wait.
TUiStateSensorDiag::~TUiStateSensorDiag() { m_infoPtr.reset(); }

TString TUiStateSensorDiag::Title() const { return PortTitle(m_sensorPort); }

void TUiStateSensorDiag::DataAcquire() {
    m_diagTimeOut = kTimeOutTicks;
    auto* w = static_cast<TProgressWin*>(Window());
    TSensorText::Title(w, Title(), kIconDiag);
    w->Heading(TSensorText::Of(kTextReadingSensorDiagnostics), TSensorText::Of(kTextPleaseWait));
    CanHome(0);
}

void TUiStateSensorDiag::Restart() {
    m_diagTimeOut = kTimeOutTicks;
    CanHome(0);
    Window()->Invalidate();
}

TUiState* TUiStateSensorDiag::Next(TUiState* next) {
    // The wait stays beneath the page it opens, so its count is refilled for a later return. The
    // page gets the next home level: 2 over a wait at level 1.
    m_diagTimeOut = kTimeOutTicks;
    CanHome(1);
    next->HomeLevel(static_cast<short>(HomeLevel() + 1));
    next->CanHome(0);
    return next;
}

TUiState* TUiStateSensorDiag::TimerTick() {
    m_infoPtr.reset();
    // Counting from 200, the 200th tick reaches 0 and fails without asking for the status. The
    // guard keeps the unsigned count from wrapping.
    if (m_diagTimeOut > 0) --m_diagTimeOut;
    if (m_diagTimeOut == 0) return Next(TSensorResult::MeasureFailed(Title(), 1));
    const u32 status = sensorFsmG.IsForceQueryInProcess();
    // Status 2 means still running and keeps the wait on screen. Status 1 goes on to read the
    // record, and other values fall through to the failure page.
    if (status == 2) return nullptr;
    if (status == 1) {
        // The detected type now: an unplugged sensor or a port identifying
        // again has no record of that size, and fails below.
        const SensorTypeT type = TSensor::GetSensorType(m_sensorPort);
        const u16 size = TSensorDiagLists::RecordSize(type);
        if (size != 0) {
            // The buffer starts zeroed and frees itself if the read fails.
            std::unique_ptr<u8[]> rec(new u8[size]());
            if (sensorRecordsLinkG->GetLastSensorInfo(m_sensorPort, rec.get(), size)) {
                // Size and type are kept with the record because the port's detected type may have
                // changed by the time the list is filled.
                m_infoPtr = std::move(rec);
                m_infoSize = size;
                m_infoType = type;
                auto* list = new TUiStateSensorDiagList(&ListDataAcquire, &RefreshInfoScreen);
                TBaseWin* w = list->Window();
                TSensorText::Title(w, Title(), kIconDiag);
                w->PromptBar()->PromptLeft(TSensorText::Id(kTextBack));
                w->PromptBar()->PromptRight(TSensorText::Id(kTextRefresh));
                return Next(list);
            }
        }
    }
    return Next(TSensorResult::MeasureFailed(Title(), 1));
}

void TUiStateSensorDiag::ListDataAcquire(TUiState* s) {
    // On re-entry the record has already been taken, so the rows already built are kept.
    if (s->Reentering()) return;
    if (!m_infoPtr) {
        Q_FAIL(kModule);
        return;
    }
    // Moving the record out empties the static and frees the buffer on return, after Build has
    // used it.
    std::unique_ptr<u8[]> rec = std::move(m_infoPtr);
    auto* w = static_cast<TSelectListWin*>(s->Window());
    w->ClearList();
    if (m_infoType == SENSOR_PIREL) w->DisableScroll(1);
    TSensorDiagLists::Build(m_infoType, rec.get(), m_infoSize, w);
    w->SelectedIx(0);
}

void TUiStateSensorDiag::RefreshInfoScreen(TUiState* s) {
    // The cast relies on the list being opened by TimerTick, which makes the wait its previous
    // state.
    auto* wait = static_cast<TUiStateSensorDiag*>(s->PreviousState());
    if (sensorFsmG.ForceQuery(m_sensorPort, MEASURE_FORCED) != 0) {
        wait->Restart();
        return;
    }
    // This page does not pass through Next, so its level and home flag are set here.
    TUiState* failed = TSensorResult::MeasureFailed(wait->Title(), static_cast<short>(s->HomeLevel() + 2));
    failed->CanHome(0);
    if (!TUiStateMgr::AddState(failed)) Q_FAIL(kModule);
}
