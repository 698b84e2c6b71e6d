/*
 * Starts the shared setup wizard for a bubbler port and adds one extra step for weirs. Create
 * loads the wizard and opens it at the method step; through m_def it gets ChannelState, which
 * returns null or a two-entry list, and that list calls ChannelChoose with the picked tag. The
 * home state passes between these two callbacks in the static m_home, so ChannelState has to run
 * before ChannelChoose.
 */
#include "TUiStateBubblerSetup.h"

#include <memory>

#include "TPgmFile.h"
#include "TSensorText.h"
#include "TSetupWizardStep.h"
#include "TUiStateBubblerBasic.h"
#include "TUiStateUlvexSetup.h"
#include "TextIds.h"

namespace {
constexpr u32 kIcon = 100;
constexpr u32 kTagInFlow = 0;
TString ChannelTitle(u32) { return TSensorText::Of(kTextChannel); }
u32 InFlow(u32) { return kTagInFlow; }
const TChoiceList::ItemT kChannel[] = {{kTextInFlowLevelAdjust, kTagInFlow}, {kTextInAirSensorOffset, 1}};
}  // namespace

TUiState* TUiStateBubblerSetup::m_home = nullptr;

const TSetupWizard::DefT TUiStateBubblerSetup::m_def = {SENSOR_BUBBLER, TSetupWizard::HEADING_BLANK_ON_TOP, true,
                                                        nullptr, &TUiStateBubblerSetup::ChannelState, false, true};
const TChoiceList::DefT TUiStateBubblerSetup::m_channelDef = {&ChannelTitle, kIcon, kChannel, 2, &InFlow,
                                                              &TUiStateBubblerSetup::ChannelChoose, true, 0,
                                                              kTextNext};

TUiState* TUiStateBubblerSetup::Create(SensorPortT port) {
    auto w = std::make_unique<TSetupWizard>(m_def, port);
    w->Load();
    // Works on the record that Load has just prepared, so it comes after it. The wizard is then
    // handed on by std::move and w must not be used any more.
    TUiStateUlvexSetup::LoadVelocitySource(w->Record());
    return new TSetupWizardStep(std::move(w), TSetupWizard::STEP_METHOD);
}

bool TUiStateBubblerSetup::IsWeir(PrimDevTypeT type) { return type >= 5 && type <= 10; }

// The type as stored decides.
TUiState* TUiStateBubblerSetup::ChannelState(const TSetupWizard& w, short homeLevel) {
    const auto type = static_cast<PrimDevTypeT>(TPgmFile::GetPgm()->GetFlowPdType(w.Port()));
    if (!IsWeir(type)) return nullptr;
    m_home = w.Home();
    auto* s = new TChoiceList(m_channelDef, w.Port());
    s->HomeLevel(homeLevel);
    return s;
}

TUiState* TUiStateBubblerSetup::ChannelChoose(TChoiceList& list, u32 tag) {
    // A choice callback gets just the list and the tag, so the port travels in the list's
    // MiscData.
    const auto port = static_cast<SensorPortT>(list.MiscData());
    return tag == kTagInFlow ? TUiStateBubblerBasic::LevelAdjust(port, m_home)
                             : TUiStateBubblerBasic::SensorOffset(port, m_home);
}
