/*
 * Walks the user through the settings of one analog input and stores them together at the last
 * step. The first screen is the wizard object itself; later steps are plain states whose static
 * callbacks reach it through m_wizard and collect their answers in its fields. Each commit queues
 * the next step, from parameter to scale, low value and high value. Leaving before HighCommit
 * therefore changes nothing in the live program. AfterSave then leads on to the calibration or
 * back to the menu.
 */
#include "TUiStateAiSetup.h"

#include "TIoBoard.h"
#include "QAssert.h"
#include "SensorScreenLinks.h"
#include "TAoEdit.h"
#include "TIoCalCheck.h"
#include "TNumericWin.h"
#include "TPgmCopyHolder.h"
#include "TPgmFile.h"
#include "TPromptBar.h"
#include "TSelectListWin.h"
#include "TSensorText.h"
#include "TSpinner.h"
#include "TTitleBar.h"
#include "TUiStateAiCalib.h"
#include "TUiStateAiErase.h"
#include "TUiStateAiInputs.h"
#include "TUiStateInputScreen.h"
#include "TUiStateMgr.h"
#include "TextIds.h"

namespace {
const char* const kModule = "'TUiStateAiSetup'";
constexpr u32 kIcon = 100;
constexpr u32 kColour = 111;
constexpr u32 kHeadingStyle = 3;
constexpr u32 kHeadingColour = 110;
constexpr u8 kFreeSource = 255;
constexpr u8 kNoModule = 2;
constexpr u8 kPulseUnitGal = 90;
constexpr f32 kPulseValue = 100.0f;
constexpr u32 kPulseWidthMs = 500;
constexpr u32 kLogChannels = 16;
const TAoEdit::ItemT kEnableItems[] = {{kTextDisable, 0}, {kTextEnable, 1}};
const TAoEdit::ItemT kScaleItems[] = {{kText420, 1}, {kText020, 0}};
// What an analog input may measure, in the order offered.
const TAoEdit::ItemT kParams[] = {{kTextLevel167, PARAM_LEVEL},    {kTextVelocity, PARAM_VELOCITY},
                                  {kTextFlow, PARAM_FLOW},         {kTextTemp, PARAM_TEMPERATURE},
                                  {kTextPh, PARAM_PH}};
constexpr u32 kParamCount = sizeof(kParams) / sizeof(kParams[0]);

// Gives the static callbacks their wizard. Null is reported here, and the callers then return
// without touching the program.
TUiStateAiSetup* Live() {
    TUiStateAiSetup* w = TUiStateAiSetup::Current();
    if (w == nullptr) Q_FAIL(kModule);
    return w;
}

void Queue(TUiState* s) {
    if (!TUiStateMgr::AddState(s)) Q_FAIL(kModule);
}

TSelectListWin* List(TUiState* s) { return static_cast<TSelectListWin*>(s->Window()); }
f32 Entered(TUiState* s) { return static_cast<TNumericWin*>(s->Window())->Spinner()->CurrentNumericValue(); }
}  // namespace

TUiStateAiSetup* TUiStateAiSetup::m_wizard = nullptr;

// The fields start from the live program, so each step opens on what is stored until the user
// changes it.
TUiStateAiSetup::TUiStateAiSetup(TIoTwin::TwinT twin, u32 chan)
    : TUiStateIoSetup(twin, chan, TIoTwin::Ai(twin).numAI, &TUiStateAiInputs::InputTitle, kModule) {
    const TIoTwin::AiTraitsT& t = TIoTwin::Ai(twin);
    const TPgmSettings& pgm = *TPgmFile::GetPgm();
    m_param = t.getParam(pgm, m_chan);
    m_scale = TIoTwin::AiScale(twin, pgm, m_chan);
    m_low = t.getLowPv(pgm, m_chan);
    m_high = t.getHighPv(pgm, m_chan);
    m_wizard = this;
}

TUiStateAiSetup::~TUiStateAiSetup() {
    // Cleared only while it still points here, so destroying an older wizard cannot detach a newer
    // one.
    if (m_wizard == this) m_wizard = nullptr;
}

u32 TUiStateAiSetup::ParamText(u8 param) {
    for (const TAoEdit::ItemT& p : kParams) {
        if (p.tag == param) return p.text;
    }
    return 0;
}

const TAoEdit::ItemT* TUiStateAiSetup::Params(u32& count) {
    count = kParamCount;
    return kParams;
}

// Works on the program passed in and stores nothing; the caller decides when the change goes live.
void TUiStateAiSetup::Disable(TIoTwin::TwinT twin, u32 chan, TPgmSettings& pgm) {
    TIoTwin::Ai(twin).restore(pgm, chan);
    bool freed = false;
    for (u32 c = 0; c < kLogChannels; ++c) {
        TPgmSettings::LogChanStruct log{};
        if (!pgm.GetLogChanSetupInfo(static_cast<unsigned char>(c), log) || !TIoTwin::LogsInput(twin, chan, log)) {
            continue;
        }
        // Only the source changes; the rest of the channel's record is written back as it was
        // read.
        log.source = kFreeSource;
        if (!pgm.PutLogChanSetupInfo(static_cast<unsigned char>(c), log)) Q_FAIL(kModule);
        freed = true;
    }
    // Sorted once after the loop, since sorting inside it could move a channel to a slot the index
    // has already passed.
    if (freed) pgm.SortLogChannels();
}

void TUiStateAiSetup::DataAcquire() {
    TSelectListWin* w = List(this);
    TAoEdit::Title(w, TUiStateAiInputs::InputTitle(m_chan), kIcon);
    w->ClientColor(kColour);
    TAoEdit::Prompts(w, kTextBack, kTextNext);
    const u8 on = TIoTwin::Ai(m_twin).getEn(*TPgmFile::GetPgm(), m_chan);
    TAoEdit::Radio(w, kEnableItems, 2, on);
}

TUiState* TUiStateAiSetup::RightSoftkeyButton() {
    if (List(this)->SelectedTag() == 0) {
        auto copy = TPgmCopyHolder::Fresh();
        Disable(m_twin, m_chan, *copy);
        // Asked first when it erases data; both answers end the wizard.
        TUiState* next = TUiStateAiErase::Store(std::move(copy), m_twin, 2, nullptr, 0, Window()->TitleBar()->Title());
        return next != nullptr ? next : PreviousState();
    }
    // Must be set before the first step is made: AfterSave ends the wizard here, and by then other
    // screens lie in between.
    m_home = PreviousState();
    // The flag has to match the window the callbacks cast to: true for the parameter and scale
    // lists, false for the two numeric entries.
    return Step(this, true, &ParamAcquire, &ParamCommit);
}

void TUiStateAiSetup::ParamAcquire(TUiState* s) {
    // A step shown again keeps its window as it is. Running on would add a second heading and put
    // the wizard's value over the user's choice.
    if (s->Reentering()) return;
    TUiStateAiSetup* z = Live();
    if (z == nullptr) return;
    TSelectListWin* w = List(s);
    w->Heading().Add(new TString(TSensorText::Of(kTextSourceType)), 65535);
    w->HeadingStyle(0, static_cast<TextStyleT>(kHeadingStyle), kHeadingColour);
    TAoEdit::Radio(w, kParams, kParamCount, z->m_param);
}

void TUiStateAiSetup::ParamCommit(TUiState* s) {
    TUiStateAiSetup* z = Live();
    if (z == nullptr) return;
    z->m_param = static_cast<u8>(List(s)->SelectedTag());
    Queue(Step(z, true, &ScaleAcquire, &ScaleCommit));
}

void TUiStateAiSetup::ScaleAcquire(TUiState* s) {
    if (s->Reentering()) return;
    TUiStateAiSetup* z = Live();
    if (z == nullptr) return;
    TAoEdit::Heading(s->Window(), kTextScale, 3);
    TAoEdit::Radio(List(s), kScaleItems, 2, z->m_scale);
}

void TUiStateAiSetup::ScaleCommit(TUiState* s) {
    TUiStateAiSetup* z = Live();
    if (z == nullptr) return;
    const u8 scale = static_cast<u8>(List(s)->SelectedTag());
    // A user calibration that cannot serve the new scale would have the
    // whole store refused at the end: refused here, the step stays.
    const TIoTwin::AiTraitsT& t = TIoTwin::Ai(z->m_twin);
    const TPgmSettings& pgm = *TPgmFile::GetPgm();
    // The counts come from the live program, as the wizard itself never changes the calibration.
    // On failure m_scale keeps its old value and no further step is queued.
    if (!TIoCalCheck::VerifyAI(t.getLowCount(pgm, z->m_chan), t.getHighCount(pgm, z->m_chan), scale)) {
        Queue(sensorScreenHostLinkG->SettingFailedNotice(1));
        return;
    }
    z->m_scale = scale;
    Queue(Step(z, false, &LowAcquire, &LowCommit));
}

void TUiStateAiSetup::ValueAcquire(TUiState* s, bool high) {
    if (s->Reentering()) return;
    TUiStateAiSetup* z = Live();
    if (z == nullptr) return;
    auto* w = static_cast<TNumericWin*>(s->Window());
    // A module board with model type 2 or more gets no calibration afterwards, so this is the last
    // step and its key says so. AfterSave makes the same test, and the two must agree.
    if (high && z->m_twin == TIoTwin::TWIN_MODULE && TIoTwin::Board(z->m_twin).GetModelType() >= kNoModule) {
        TAoEdit::Prompts(w, kTextBack, kTextFinish);
    }
    // The low end is marked 4 for scale 1 and 0 for scale 0; the high end is 20 for both.
    TAoEdit::ProcessEdit(w, *TPgmFile::GetPgm(), static_cast<ParamTypeT>(z->m_param), high ? z->m_high : z->m_low,
                         high ? L"20" : (z->m_scale == 1 ? L"4" : L"0"));
}

void TUiStateAiSetup::LowAcquire(TUiState* s) { ValueAcquire(s, false); }

void TUiStateAiSetup::LowCommit(TUiState* s) {
    TUiStateAiSetup* z = Live();
    if (z == nullptr) return;
    // The entry is in display units and is kept in base units. The conversion goes by the newly
    // chosen type, not by the one still stored for the input.
    z->m_low = TAoEdit::ProcessToBase(*TPgmFile::GetPgm(), static_cast<ParamTypeT>(z->m_param), Entered(s));
    Queue(Step(z, false, &HighAcquire, &HighCommit));
}

void TUiStateAiSetup::HighAcquire(TUiState* s) { ValueAcquire(s, true); }

void TUiStateAiSetup::HighCommit(TUiState* s) {
    TUiStateAiSetup* z = Live();
    if (z == nullptr) return;
    z->m_high = TAoEdit::ProcessToBase(*TPgmFile::GetPgm(), static_cast<ParamTypeT>(z->m_param), Entered(s));
    const TIoTwin::AiTraitsT& t = TIoTwin::Ai(z->m_twin);
    auto copy = TPgmCopyHolder::Fresh();
    TPgmSettings& p = *copy;
    // The first refused put stops the chain, and the copy is dropped with nothing stored.
    if (!t.putEn(p, z->m_chan, 1) || !t.putParam(p, z->m_chan, z->m_param) || !t.putScale(p, z->m_chan, z->m_scale) ||
        !t.putLowPv(p, z->m_chan, z->m_low) || !t.putHighPv(p, z->m_chan, z->m_high)) {
        Q_FAIL(kModule);
        return;
    }
    // Traits with an input type also get fixed pulse settings, whatever was there before. Their
    // results are ignored, so a refusal does not hold up the store.
    if (t.hasInputType) {
        (void)p.PutAIIntPulseUnit(kPulseUnitGal);
        (void)p.PutAIIntPulseEqualValue(kPulseValue);
        (void)p.PutAIIntPulseWidthInMs(kPulseWidthMs);
    }
    // A new type erases the data: asked first, No back to this step.
    TUiState* next = TUiStateAiErase::Store(std::move(copy), z->m_twin, 1, &AfterSave,
                                            TIoTwin::Pack(z->m_twin, z->m_chan), TAoEdit::TitleBelow(s));
    if (next != nullptr) Queue(next);
}

// Twin and channel arrive packed in word because the store may run only after the question, when
// HighCommit has long returned. The level is not needed, as m_home already names the end of the
// wizard.
TUiState* TUiStateAiSetup::AfterSave(u32 word, short) {
    TUiStateAiSetup* z = Live();
    if (z == nullptr) return nullptr;
    const TIoTwin::TwinT twin = TIoTwin::TwinOf(word);
    if (twin == TIoTwin::TWIN_MODULE && TIoTwin::Board(twin).GetModelType() >= kNoModule) return z->m_home;
    auto* cal = new TUiStateAiCalib(twin, TIoTwin::ChanOf(word), z->m_home);
    TAoEdit::Title(cal->Window(), TUiStateAiInputs::InputTitle(TIoTwin::ChanOf(word)), kIcon);
    return cal;
}
