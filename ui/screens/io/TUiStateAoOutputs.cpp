/*
 * Supplies the analog output version of the generic channel list: a table of titles, counts, state
 * checks and page openers that TUiStateIoChannels works from. The class adds no behaviour of its
 * own; the one action written here is restoring an output's defaults.
 */
#include "TUiStateAoOutputs.h"

#include "TIoBoard.h"
#include "SensorScreenLinks.h"
#include "TAoEdit.h"
#include "TPgmCopyHolder.h"
#include "TPgmFile.h"
#include "TSensorText.h"
#include "TUiStateAoBasic.h"
#include "TUiStateAoCalib.h"
#include "TUiStateAoSetup.h"
#include "TUiStateMgr.h"
#include "TextIds.h"

namespace {
const char* const kModule = "'TUiStateAoOutputs'";
constexpr u32 kTitle = 523;

bool IsOn(TIoTwin::TwinT twin, u32 chan) {
    const TIoTwin::TraitsT& t = TIoTwin::Of(twin);
    return (TPgmFile::GetPgm()->*t.getEn)(chan) != 0;
}

// The twin is unused, but the table needs this signature.
TString ListTitle(TIoTwin::TwinT) { return TSensorText::Of(kTitle); }
u32 MaxOutputs(TIoTwin::TwinT) { return TIoTwin::kMaxAO; }

void RestoreCommit(TUiState* s) {
    // The handler is static, so board and channel both come packed in the state's MiscData.
    const TIoTwin::TwinT twin = TIoTwin::TwinOf(s->MiscData());
    const TIoTwin::TraitsT& t = TIoTwin::Of(twin);
    auto copy = TPgmCopyHolder::Fresh();
    (copy.get()->*t.restoreAo)(TIoTwin::ChanOf(s->MiscData()));
    // A program the store refuses stays as it was; the user is told.
    if (!TPgmCopyHolder::StoreCopy(*copy)) (void)TUiStateMgr::AddState(sensorScreenHostLinkG->SettingFailedNotice(2));
    // Done after a refused store too, so the board object follows the program either way.
    TIoTwin::Board(twin).Refresh();
}

typedef TUiStateIoChannels C;
// Filled by position, so the order must match DefT. The table names itself as a template argument,
// which is how the static settings handlers reach it without an object.
const C::DefT kOutputs = {kModule,
                          &ListTitle,
                          kTextSelectMeasurementSource,
                          kTextSource,
                          &TIoTwin::NumAO,
                          &MaxOutputs,
                          &IsOn,
                          &TAoEdit::OutputTitle,
                          &IsOn,
                          &C::Open<TUiStateAoSetup>,
                          &C::OpenCalibration<TUiStateAoCalib>,
                          &C::Open<TUiStateAoBasic>,
                          &C::SettingsAcquireOf<kOutputs>,
                          &C::SettingsCommitOf<kOutputs>,
                          &RestoreCommit};
}  // namespace

TUiStateAoOutputs::TUiStateAoOutputs(TIoTwin::TwinT twin) : TUiStateIoChannels(twin, kOutputs) {}

TUiStateAoOutputs::~TUiStateAoOutputs() = default;
