/*
 * Supplies the texts and callbacks with which the shared channel list in TUiStateIoChannels serves
 * analog inputs. The twin selects the board's traits, and the enable state comes from the live
 * program. Restoring defaults edits a fresh copy and hands it to TUiStateAiErase, so the live
 * program changes only through that store.
 */
#include "TUiStateAiInputs.h"

#include "QAssert.h"
#include "TAoEdit.h"
#include "TPgmCopyHolder.h"
#include "TPgmFile.h"
#include "TSensorText.h"
#include "TUiStateAiBasic.h"
#include "TUiStateAiCalib.h"
#include "TUiStateAiErase.h"
#include "TUiStateAiSetup.h"
#include "TUiStateMgr.h"
#include "TextIds.h"

namespace {
const char* const kModule = "'TUiStateAiInputs'";
constexpr u8 kPulse = 1;

bool IsOn(TIoTwin::TwinT twin, u32 chan) { return TIoTwin::Ai(twin).getEn(*TPgmFile::GetPgm(), chan) != 0; }

TString ListTitle(TIoTwin::TwinT twin) { return TSensorText::Of(TIoTwin::Ai(twin).listTitle); }
u32 Inputs(TIoTwin::TwinT twin) { return TIoTwin::Ai(twin).numAI; }

void RestoreCommit(TUiState* s) {
    const TIoTwin::TwinT twin = TIoTwin::TwinOf(s->MiscData());
    const u32 chan = TIoTwin::ChanOf(s->MiscData());
    auto copy = TPgmCopyHolder::Fresh();
    TIoTwin::Ai(twin).restore(*copy, chan);
    // The defaults' level type erases the data of an input that measured
    // anything else: asked first. Both answers end at the settings menu.
    TUiState* next = TUiStateAiErase::Store(std::move(copy), twin, 2, nullptr, 0, TAoEdit::TitleBelow(s));
    // Null means the defaults are stored and neither a question nor a notice is due, so nothing is
    // queued.
    if (next != nullptr && !TUiStateMgr::AddState(next)) Q_FAIL(kModule);
}

typedef TUiStateIoChannels C;
// The settings callbacks take this table as a template argument, so it must keep static storage; a
// local table could not be named there.
const C::DefT kInputs = {kModule,
                         &ListTitle,
                         kTextSelectInput,
                         kTextInputN,
                         &Inputs,
                         &Inputs,
                         &IsOn,
                         &TUiStateAiInputs::InputTitle,
                         &TUiStateAiInputs::Calibratable,
                         &C::Open<TUiStateAiSetup>,
                         &C::OpenCalibration<TUiStateAiCalib>,
                         &C::Open<TUiStateAiBasic>,
                         &C::SettingsAcquireOf<kInputs>,
                         &C::SettingsCommitOf<kInputs>,
                         &RestoreCommit};
}  // namespace

TUiStateAiInputs::TUiStateAiInputs(TIoTwin::TwinT twin) : TUiStateIoChannels(twin, kInputs) {}

TUiStateAiInputs::~TUiStateAiInputs() = default;

TString TUiStateAiInputs::InputTitle(u32 chan) {
    TString s = TSensorText::Of(kTextAInN);
    // Channels count from 0 and labels from 1, so chan 0 is shown as 1.
    s.Replace(TString(static_cast<unsigned long>(chan + 1), 0UL));
    return s;
}

bool TUiStateAiInputs::Calibratable(TIoTwin::TwinT twin, u32 chan) {
    // The input type is read per twin, without a channel, so a pulse type rules out calibration
    // for all inputs of that twin.
    return IsOn(twin, chan) && TIoTwin::AiInputType(twin, *TPgmFile::GetPgm()) != kPulse;
}
