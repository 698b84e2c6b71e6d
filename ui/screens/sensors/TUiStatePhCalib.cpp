/*
 * Guides the user through a pH or temperature calibration, with screens built around a timed state
 * machine. RightSoftkeyButton picks the type and resets the shared statics; a waiting step then
 * runs PreparationStep on each timer tick, which sends function codes and returns the next screen
 * when one is due. Screens hand control back by setting m_nextFuncCode and queueing another
 * waiting step. m_nextFuncCode and m_prevFuncCode together mark the position in the procedure, and
 * TYPE_ENDED in m_calibType says that it is over.
 */
#include "TUiStatePhCalib.h"

#include "TSensorFsm.h"
#include "QAssert.h"
#include "SensorScreenLinks.h"
#include "TConfirmationWin.h"
#include "TEvt.h"
#include "TFixedPointEdit.h"
#include "TLeBytes.h"
#include "TNumericSpinner.h"
#include "TNumericWin.h"
#include "TPgmFile.h"
#include "TPh.h"
#include "TPhCalDriver.h"
#include "TProgressWin.h"
#include "TPromptBar.h"
#include "TSelectButton.h"
#include "TSelectListWin.h"
#include "TSensor.h"
#include "TSensorResult.h"
#include "TSensorText.h"
#include "TSensorUnits.h"
#include "TSetupWizard.h"
#include "TStringList.h"
#include "TSummaryWin.h"
#include "TUiFsm.h"
#include "TUiStateInputScreen.h"
#include "TUiStateMgr.h"
#include "TUiStateWaiting.h"
#include "TVerifyQuestion.h"
#include "TextIds.h"
#include "UiTools.h"
#include "ZpkSignals.h"

namespace {
const char* const kModule = "'TUiStatePhCalib'";
constexpr u32 kIcon = 100;
constexpr u32 kColour = 111;
constexpr f32 kPhMin = TPh::MIN_PH_VALUE_LIMIT;
constexpr f32 kPhMax = TPh::MAX_PH_VALUE_LIMIT;
constexpr f32 kTempMin = TPh::MIN_PH_TEMP_LIMIT;
constexpr f32 kTempMax = TPh::MAX_PH_TEMP_LIMIT;
constexpr u32 kCalStateDone = 8;
// Record offsets.
constexpr u32 kOffPh = 12;
constexpr u32 kOffTemp = 16;
constexpr u32 kOffSignal = 20;
constexpr u32 kOffSlope = 26;
constexpr u32 kOffFlags = 50;
constexpr u32 kOffStatus = 55;
constexpr u8 kStatusOk = 2;
// Home levels of the summary by type: Retry goes back to the type step.
const short kSummaryHome[] = {6, 9, 6, 11, 1};

// Links a button to its calibration type. The tag is also the text of the button.
struct TypeRowT {
    u32 tag;
    u32 type;
};
const TypeRowT kTypes[] = {{452, TUiStatePhCalib::TYPE_2PT_AUTO},
                           {453, TUiStatePhCalib::TYPE_1PT_MANUAL},
                           {451, TUiStatePhCalib::TYPE_1PT_AUTO},
                           {454, TUiStatePhCalib::TYPE_2PT_MANUAL},
                           {455, TUiStatePhCalib::TYPE_TEMPERATURE}};
// The first code after 10, by type.
const u32 kStartCodes[] = {14, 15, 12, 13, 34};

TPhCalDriver& Driver() { return TPhCalDriver::Get(); }

// A null state and a refused one both end in Q_FAIL, so callers can pass on what they built
// without testing it.
void Queue(TUiState* s) {
    if (s == nullptr || !TUiStateMgr::AddState(s)) Q_FAIL(kModule);
}

TString Line(u32 label, const TString& value) {
    TString s = TSensorText::Label(label);
    s.Append(TString(L" "));
    s.Append(value);
    return s;
}

TString WithUnit(f64 v, u32 places, const TString& unit) {
    TString s = TSensorUnits::Number(v, places);
    s.Append(TString(L" "));
    s.Append(unit);
    return s;
}

// A temperature in degrees Celsius in the user's unit, as menus show it.
TString Temperature(f32 celsius) {
    const TPgmSettings& p = *TPgmFile::GetPgm();
    const UmT base = TSensorUnits::BaseUnit(PARAM_TEMPERATURE);
    const UmT unit = TSensorUnits::UserUnit(p, PARAM_TEMPERATURE);
    // Converts only if the user's unit differs from the base one; 20 degrees Celsius become 68 for
    // a user of Fahrenheit.
    const f64 v = unit != base ? TUnit::Convert(celsius, base, unit) : celsius;
    return WithUnit(v, TSensorUnits::Decimals(PARAM_TEMPERATURE), TSensorUnits::UnitText(unit));
}

// Names the cause of a failed run for the summary. A status without a case, 0 among them, reads as
// unknown.
u32 StatusTitle(u8 status) {
    switch (status) {
        case 3: return 466;
        case 4: return 465;
        case 5: return 467;
        case 6: return 468;
        case 7: return 469;
        case 8: return 470;
        case 9: return 471;
        default: return kTextUnknown;
    }
}
}  // namespace

// Static like the fields below, because the step callbacks are plain functions without a wizard
// pointer. One calibration can use them at a time.
TWizardHome TUiStatePhCalib::m_wizard;
SensorPortT TUiStatePhCalib::m_port = SENSOR_PORT_NONE;
u32 TUiStatePhCalib::m_calibType = TYPE_ENDED;
u32 TUiStatePhCalib::m_nextFuncCode = 1;
u32 TUiStatePhCalib::m_prevFuncCode = 0;
// Stays 0 until the first point is done. It selects the codes and screens of the second point.
u8 TUiStatePhCalib::m_isSecondPoint = 0;
// The confirmed pH or base-unit temperature, kept from the entry screen until PreparationStep
// passes it to the driver.
f32 TUiStatePhCalib::m_userEditValue = 0;
// 1 from the moment an instruction opens until the next waiting step starts. CancelCalibration
// acts only in that time.
u8 TUiStatePhCalib::m_isCalibCancel = 0;
u8 TUiStatePhCalib::m_timerCallbackCnt = 0;
// Ticks left until the next repeat code during a measurement.
u16 TUiStatePhCalib::m_keepPeriod = kKeepPeriod;

TUiStatePhCalib::TUiStatePhCalib(SensorPortT port, TUiState* home) : TUiState(new TSelectListWin(0)) {
    m_port = port;
    (void)m_wizard.Begin(home);
}

// However the wizard ends, the display may dim again.
TUiStatePhCalib::~TUiStatePhCalib() {
    TUiFsm::KeepAwake(0);
    m_wizard.End();
}

void TUiStatePhCalib::DataAcquire() {
    auto* w = static_cast<TSelectListWin*>(Window());
    w->ClientColor(kColour);
    w->PromptBar()->PromptLeft(TSensorText::Id(m_wizard.LeftPromptText()));
    w->PromptBar()->PromptRight(TSensorText::Id(kTextNext));
    w->PromptBar()->Cursor(TPromptBar::CURSOR_UP_DOWN);
    TSensorText::Title(w, TSensorText::SetupTitle(m_port, SENSOR_PH), kIcon);
    TSetupWizard::Heading(this, kTextSelectCalibrationType, TSetupWizard::HEADING_TEXT_THEN_BLANK);
    w->ClearList();
    for (const TypeRowT& t : kTypes) w->AddButton(TSelectButton::RadioButtonItem(TSensorText::Of(t.tag)), t.tag);
    // There is no re-entry test here, so coming back to this step marks the first type again.
    w->SelectedIx(0);
    w->Checked(0, 1);
}

TUiState* TUiStatePhCalib::LeftSoftkeyButton() { return m_wizard.Leave(this); }

TUiState* TUiStatePhCalib::RightSoftkeyButton() {
    m_wizard.TakeHome(this);
    const u32 tag = static_cast<u32>(static_cast<TSelectListWin*>(Window())->SelectedTag());
    const TypeRowT* row = nullptr;
    for (const TypeRowT& t : kTypes) {
        if (t.tag == tag) row = &t;
    }
    // The list was filled from kTypes, so a tag that is not found there is a program error, not a
    // user's choice.
    if (row == nullptr) {
        Q_FAIL(kModule);
        return nullptr;
    }
    // A retry returns to this step with the statics of the finished run, where the type is
    // TYPE_ENDED. All four are set again before a step that reads them is built.
    m_calibType = row->type;
    m_isSecondPoint = 0;
    m_prevFuncCode = 0;
    m_nextFuncCode = 1;
    TUiState* next;
    // Relies on the order of the type numbers: automatic types first, then manual ones, then
    // temperature. Automatic types ask for the buffer, manual ones start with the instruction, and
    // temperature goes straight to the waiting step.
    if (m_calibType <= TYPE_2PT_AUTO) {
        next = new TUiStateInputScreen(new TSelectListWin(0), &BufferDataAcquire, &BufferDataCommit, nullptr, nullptr);
    } else if (m_calibType <= TYPE_2PT_MANUAL) {
        next = Instruction(this, false);
    } else {
        next = Preparation(this);
    }
    return TWizardHome::Follow(this, next, 1);
}

// The buffer must hold kInfoSize bytes. Callers zero it first and fall back to defaults when no
// record is there.
bool TUiStatePhCalib::LastRecord(u8* out) {
    return sensorRecordsLinkG->GetLastSensorInfo(m_port, out, TPhCalDriver::kInfoSize);
}

bool TUiStatePhCalib::Send(u32 code) { return Driver().SetCalFuncState(m_port, code); }

TUiState* TUiStatePhCalib::Failure(TUiState* from, short homeLevel) {
    TUiState* f = TSensorResult::MeasureFailed(TString(), kIcon, homeLevel);
    TWizardHome::CopyTitle(from, f);
    return f;
}

void TUiStatePhCalib::BufferDataAcquire(TUiState* s) {
    if (s->Reentering()) return;
    u8 rec[TPhCalDriver::kInfoSize] = {};
    // Bit 1 of the flags byte tells which buffer choice to mark: flags of 2 give (2 >> 1) & 1 = 1,
    // the second button. Without a record the first one is marked.
    const u32 current = LastRecord(rec) ? (rec[kOffFlags] >> 1) & 1u : 0;
    auto* w = static_cast<TSelectListWin*>(s->Window());
    w->ClientColor(kColour);
    w->PromptBar()->PromptLeft(TSensorText::Id(kTextBack));
    w->PromptBar()->PromptRight(TSensorText::Id(kTextNext));
    w->PromptBar()->Cursor(TPromptBar::CURSOR_UP_DOWN);
    TSetupWizard::Heading(s, kTextBufferHeading, TSetupWizard::HEADING_TEXT_THEN_BLANK);
    w->ClearList();
    w->AddButton(TSelectButton::RadioButtonItem(TSensorText::Of(457)), 0);
    w->AddButton(TSelectButton::RadioButtonItem(TSensorText::Of(458)), 1);
    w->SelectedIx(static_cast<int>(current));
    w->Checked(static_cast<int>(current), 1);
}

void TUiStatePhCalib::BufferDataCommit(TUiState* s) {
    // The sensor may have gone since the wizard started: say so.
    if (!Driver().SetpHBufferType(m_port, static_cast<u32>(static_cast<TSelectListWin*>(s->Window())->SelectedTag()))) {
        Queue(Failure(s, 1));
        return;
    }
    m_prevFuncCode = 0;
    m_nextFuncCode = 1;
    Queue(Instruction(s, false));
}

TUiState* TUiStatePhCalib::Instruction(TUiState* from, bool second) {
    // The cancel handler depends on the point. Before the first, no code has been sent and letting
    // the display dim is enough; before the second, the sensor is in the middle of its procedure
    // and CancelCalibration has to end it. MiscData tells InstructionDataAcquire which case it is.
    auto* s = new TUiStateInputScreen(new TConfirmationWin(), &InstructionDataAcquire, nullptr,
                                      second ? &CancelCalibration : &InstructionFirstCancel, nullptr);
    s->MiscData(second ? 1 : 0);
    return TWizardHome::Follow(from, s, 1);
}

void TUiStatePhCalib::InstructionDataAcquire(TUiState* s) {
    if (s->Reentering()) return;
    const bool second = s->MiscData() != 0;
    m_isCalibCancel = 1;
    TUiFsm::KeepAwake(1);
    auto* w = static_cast<TConfirmationWin*>(s->Window());
    w->PromptBar()->PromptLeft(TSensorText::Id(second ? kTextCancel : kTextBack));
    w->PromptBar()->PromptRight(TSensorText::Id(kTextNext));
    const bool automatic = m_calibType <= TYPE_2PT_AUTO;
    TString first = TSensorText::Of(automatic ? kTextMoveBuffer : kTextMoveSource);
    // Only two-point types number their samples; the others show the text without a number.
    if (m_calibType == TYPE_2PT_AUTO || m_calibType == TYPE_2PT_MANUAL) first.Append(TString(second ? L" 2" : L" 1"));
    TStringList lines;
    lines.Add(new TString(first));
    TStringList rest;
    TSensorText::Lines(kTextPressNext, rest);
    lines.Append(rest);
    w->ConfirmationMsg(lines);
    // The waiting step for Next is built in advance, and an attached follow-up is dropped first.
    // Its own acquire function clears m_isCalibCancel once it is entered.
    s->DiscardNextState();
    s->NextState(Preparation(s));
}

// Back out of the first point: nothing was sent, but the display may dim.
void TUiStatePhCalib::InstructionFirstCancel(TUiState*) { TUiFsm::KeepAwake(0); }

TUiState* TUiStatePhCalib::Preparation(TUiState* from) {
    auto* s = new TUiStateWaiting(&PreparationDataAcquire);
    return TWizardHome::Follow(from, s, 1);
}

void TUiStatePhCalib::PreparationDataAcquire(TUiState* s) {
    if (s->Reentering()) return;
    // The tick count starts afresh, so each waiting step has the full kPrepTicks.
    m_timerCallbackCnt = 0;
    // From here on, an instruction step that is popped must not end the calibration now running.
    m_isCalibCancel = 0;
    s->CanHome(0);
    s->SetTimerCallback(&PreparationTimer);
    static_cast<TProgressWin*>(s->Window())->Heading(TSensorText::Of(kTextPreparing), TSensorText::Of(kTextWait));
}

// The sensor's procedure is over on the wizard's side: its calibration
// readings end, the query with them, and the display may dim.
void TUiStatePhCalib::EndCalibration() {
    // The driver is told only while the sensor exists. The signal and the release of the display
    // follow in either case, or they would hang after a sensor is unplugged.
    if (Driver().Exists(m_port)) Driver().SetCalState(m_port, kCalStateDone);
    TEvt::Publish(PORT_QUERY_DONE_SIG, 0);
    TUiFsm::KeepAwake(0);
}

void TUiStatePhCalib::PreparationTimer(TUiState* s, TUiState*& next) {
    next = PreparationStep(s);
    if (next != nullptr) {
        s->CanHome(1);
        // The home screen keeps its own title; the other screens take over the one of this step.
        if (next != m_wizard.Home()) TWizardHome::CopyTitle(s, next);
    }
}

// Runs once per tick and returns null to stay on the waiting screen. A code that the driver does
// not take leaves both code fields alone, so the next tick tries it again until kPrepTicks is
// reached. Codes 25 to 28 and 34 need two passes: the first sends the code and notes it in
// m_prevFuncCode, the second finds the two equal and moves on.
TUiState* TUiStatePhCalib::PreparationStep(TUiState* s) {
    ++m_timerCallbackCnt;
    // A vanished sensor and an expired wait end alike. Setting TYPE_ENDED makes AbortCalibration
    // and TempAdjustDataCancel return at once if steps further down are cancelled later.
    if (!Driver().Exists(m_port) || m_timerCallbackCnt >= kPrepTicks) {
        m_nextFuncCode = 23;
        m_calibType = TYPE_ENDED;
        EndCalibration();
        return Failure(s, 9);
    }
    // The next code has to wait until the driver's state is back to 0. These ticks count toward
    // the limit too.
    if (Driver().GetCalState(m_port) != 0) return nullptr;
    const u32 code = m_nextFuncCode;
    switch (code) {
        case 1:
            // A refusal here ends in the failure screen, while a refused code 1 is tried again on
            // the next tick, together with this call.
            if (!sensorFsmG.ForceCalibration(m_port)) return Failure(s, 2);
            if (Send(1)) {
                m_prevFuncCode = 1;
                m_nextFuncCode = 10;
            }
            return nullptr;
        case 10:
            // Guards the table lookup below: kStartCodes has one entry for each real type and none
            // for TYPE_ENDED.
            if (m_calibType >= TYPE_ENDED) {
                Q_FAIL(kModule);
                return nullptr;
            }
            if (Send(10)) {
                m_prevFuncCode = 10;
                m_nextFuncCode = kStartCodes[m_calibType];
            }
            return nullptr;
        case 12:
        case 13:
        case 14:
        case 15:
        case 21:
        case 24:
        case 31:
            if (Send(code)) {
                m_prevFuncCode = code;
                // The fixed part of the sequence: 12 to 15 lead to 21, 21 to 25, 24 to 26 and 31
                // to 20. A first point thus runs from its start code over 21 to 25, a second one
                // over 24 to 26, and both then open the measurement.
                m_nextFuncCode = code == 21 ? 25 : code == 24 ? 26 : code == 31 ? 20 : 21;
            }
            return nullptr;
        case 25:
        case 26:
            if (m_prevFuncCode == code) return Measurement(s);
            if (Send(code)) m_prevFuncCode = code;
            return nullptr;
        case 27:
        case 28:
            // After Next on the measurement, m_prevFuncCode still holds the measuring code, so 27
            // or 28 is sent first. MeasurementTimer sets both fields to the same code, which skips
            // the send and passes on the user's value at once.
            if (m_prevFuncCode == code) {
                (void)Driver().SetpHAdjustVal(m_port, m_userEditValue);
                // The first point of a two-point run goes on to the instruction for the second
                // sample, with 24 as the code to follow. Otherwise the points are complete and 31
                // leads to the end.
                if (code == 27 && m_calibType == TYPE_2PT_MANUAL) {
                    m_nextFuncCode = 24;
                    return Instruction(s, true);
                }
                m_nextFuncCode = 31;
                return nullptr;
            }
            if (Send(code)) m_prevFuncCode = code;
            return nullptr;
        case 34:
            // The second pass opens the temperature entry, which sets the next code to 35 itself.
            if (m_prevFuncCode == 34) {
                return new TUiStateInputScreen(new TNumericWin(0), &TempAdjustDataAcquire, &TempAdjustDataCommit,
                                               &TempAdjustDataCancel, nullptr);
            }
            if (Send(34)) m_prevFuncCode = 34;
            return nullptr;
        case 35:
            // Takes three passes, told apart by m_prevFuncCode: 34 sends the code, 35 writes the
            // temperature and changes the field to 31, and 31 moves on to 20. If the value is
            // refused, 20 is set at once.
            if (m_prevFuncCode == 31) {
                m_nextFuncCode = 20;
            } else if (m_prevFuncCode == 35) {
                if (!Driver().SetTempAdjustVal(m_port, m_userEditValue)) m_nextFuncCode = 20;
                m_prevFuncCode = 31;
            } else if (Send(35)) {
                m_prevFuncCode = 35;
            }
            return nullptr;
        case 23:
            // An aborted run still passes through 20, but with TYPE_ENDED, so it finishes at home
            // and not at the summary.
            if (Send(23)) {
                m_prevFuncCode = 23;
                m_nextFuncCode = 20;
                m_calibType = TYPE_ENDED;
            }
            return nullptr;
        case 20:
            // Again three passes: any other previous code sends 20 and is replaced by 10, 10 sets
            // the done state and becomes 20, and 20 leaves the waiting step. A caller that sets
            // m_prevFuncCode to 10 beforehand therefore skips the send.
            if (m_prevFuncCode == 10) {
                Driver().SetCalState(m_port, kCalStateDone);
                m_prevFuncCode = 20;
            } else if (m_prevFuncCode == 20) {
                if (m_calibType == TYPE_ENDED) {
                    TUiFsm::KeepAwake(0);
                    return m_wizard.Home() != nullptr ? m_wizard.Home() : s->PreviousState();
                }
                auto* sum = new TUiStateInputScreen(new TSummaryWin(), &SummaryDataAcquire, &SummaryDataCommit,
                                                    nullptr, nullptr);
                // TYPE_ENDED has already returned above, so the index stays within the five
                // entries.
                sum->HomeLevel(kSummaryHome[m_calibType]);
                return sum;
            } else if (Send(20)) {
                m_prevFuncCode = 10;
            }
            return nullptr;
        default: return nullptr;
    }
}

TUiState* TUiStatePhCalib::Measurement(TUiState* from) {
    auto* s = new TUiStateInputScreen(new TProgressWin(PROGRESS_WHEEL), &MeasurementDataAcquire,
                                      &MeasurementDataCommit, &AbortCalibration, nullptr);
    return TWizardHome::Follow(from, s, 1);
}

void TUiStatePhCalib::MeasurementDataAcquire(TUiState* s) {
    if (s->Reentering()) return;
    s->SetTimerCallback(&MeasurementTimer);
    auto* w = static_cast<TProgressWin*>(s->Window());
    w->PromptBar()->PromptLeft(TSensorText::Id(kTextCancel));
    w->PromptBar()->PromptRight(TSensorText::Id(kTextNext));
    w->Heading(TSensorText::Of(kTextTaking), TSensorText::Of(kTextStable));
}

// Shows the live readings and moves on by itself once the sensor reports a state that ends the
// point. MeasurementDataCommit covers the case where the user presses Next earlier.
void TUiStatePhCalib::MeasurementTimer(TUiState* s, TUiState*& next) {
    u8 rec[TPhCalDriver::kInfoSize] = {};
    // On a tick without a live record the last readings stay on the screen.
    if (Driver().LiveInfo(m_port, rec)) {
        TStringList lines;
        lines.Add(new TString(Line(kTextPh, TSensorUnits::Number(TLeBytes::GetF32(rec + kOffPh), 2))));
        lines.Add(new TString(Line(kTextTemp, Temperature(TLeBytes::GetF32(rec + kOffTemp)))));
        lines.Add(new TString(
            Line(kTextSignal, WithUnit(TLeBytes::GetF32(rec + kOffSignal), 2, TSensorText::Of(kTextMv)))));
        auto* w = static_cast<TProgressWin*>(s->Window());
        w->SetFooterTexts(lines);
        w->Invalidate();
    }
    // The waiting step finds the sensor missing on its first tick and turns that into the failure
    // screen.
    if (!Driver().Exists(m_port)) {
        m_nextFuncCode = 23;
        next = Preparation(s);
        return;
    }
    const u32 state = Driver().GetNextState(m_port);
    switch (m_calibType) {
        case TYPE_1PT_AUTO:
            // Next 20 with previous 10 means that 20 is not sent: PreparationStep sets the done
            // state and then opens the summary.
            if (state == 51 || state == 52) {
                m_nextFuncCode = 20;
                m_prevFuncCode = 10;
                next = Preparation(s);
            }
            break;
        case TYPE_2PT_AUTO:
            // The sensor has closed the first point itself. With 24 entered as already done, the
            // waiting step after the instruction starts by sending 26. States 58 and 59 close the
            // second point and lead to the summary as above.
            if (m_isSecondPoint == 0 && state == 56) {
                m_nextFuncCode = 26;
                m_prevFuncCode = 24;
                m_isSecondPoint = 1;
                next = Instruction(s, true);
            } else if (m_isSecondPoint != 0 && (state == 58 || state == 59)) {
                m_nextFuncCode = 20;
                m_prevFuncCode = 10;
                next = Preparation(s);
            }
            break;
        case TYPE_1PT_MANUAL:
        case TYPE_2PT_MANUAL:
            if (state == 35 || state == 42 || state == 45) {
                // Reads the point flag before the next line raises it: the first point gives 27,
                // the second 28. The other order would make every point the second.
                m_nextFuncCode = m_prevFuncCode = m_isSecondPoint != 0 ? 28 : 27;
                m_isSecondPoint = 1;
                next = ActualValue(s);
            }
            break;
        default: break;
    }
    // Once a screen is chosen, nothing more may be sent from here, as the waiting step takes over
    // the codes.
    if (next != nullptr) return;
    if (m_keepPeriod > 0) --m_keepPeriod;
    // Each time the count runs out, 29 is sent for the first point or 30 for the second. The
    // result is ignored because the next period sends again.
    if (m_keepPeriod < 1) {
        m_keepPeriod = kKeepPeriod;
        (void)Send(m_isSecondPoint != 0 ? 30 : 29);
    }
}

// Next pressed before the sensor was done. Unlike the timer it leaves m_prevFuncCode alone, so the
// chosen code is really sent: 31 to finish, 24 for a second automatic sample, and 27 or 28 after a
// manual entry.
void TUiStatePhCalib::MeasurementDataCommit(TUiState* s) {
    TUiState* next = nullptr;
    switch (m_calibType) {
        case TYPE_1PT_AUTO:
            m_nextFuncCode = 31;
            next = Preparation(s);
            break;
        case TYPE_2PT_AUTO:
            if (m_isSecondPoint != 0) {
                m_nextFuncCode = 31;
                next = Preparation(s);
            } else {
                m_nextFuncCode = 24;
                next = Instruction(s, true);
            }
            break;
        case TYPE_1PT_MANUAL:
        case TYPE_2PT_MANUAL:
            m_nextFuncCode = m_isSecondPoint != 0 ? 28 : 27;
            next = ActualValue(s);
            break;
        default: Q_FAIL(kModule); return;
    }
    // Set after the switch, which still needs the old value to tell the first point from the
    // second.
    m_isSecondPoint = 1;
    Queue(next);
}

TUiState* TUiStatePhCalib::ActualValue(TUiState* from) {
    auto* s = new TUiStateInputScreen(new TNumericWin(0), &ActualValueDataAcquire, &ActualValueDataCommit,
                                      &AbortCalibration, nullptr);
    return TWizardHome::Follow(from, s, 1);
}

void TUiStatePhCalib::ActualValueDataAcquire(TUiState* s) {
    if (s->Reentering()) return;
    TUiFsm::KeepAwake(1);
    u8 rec[TPhCalDriver::kInfoSize] = {};
    const bool have = LastRecord(rec);
    const f32 ph = have ? TLeBytes::GetF32(rec + kOffPh) : 0.0f;
    const f32 t = have ? TLeBytes::GetF32(rec + kOffTemp) : 0.0f;
    auto* w = static_cast<TNumericWin*>(s->Window());
    w->ClientColor(kColour);
    w->PromptBar()->PromptLeft(TSensorText::Id(kTextCancel));
    w->PromptBar()->PromptRight(TSensorText::Id(kTextNext));
    w->PromptBar()->Cursor(TPromptBar::CURSOR_ALL);
    // A reading outside the limits, or one that is not a number, starts the editor at 7.0, since
    // the start value must lie within its range. The footer still shows the reading itself.
    const f32 shown = ph >= kPhMin && ph <= kPhMax ? ph : 7.0f;
    auto* edit = new TFixedPointEdit(shown, kPhMin, kPhMax, 2, TString());
    w->Spinner(new TNumericSpinner(edit, SPINNER_UNITS_NONE, nullptr, nullptr, nullptr, nullptr), 0);
    w->ActiveSpinIndex(2);
    w->Heading(TSensorText::Of(kTextPhEntry));
    w->ShowRange(1);
    w->SetFooter(TNumericWin::FOOTER_0, Line(kTextPh, TSensorUnits::Number(ph, 2)));
    const TPgmSettings& p = *TPgmFile::GetPgm();
    w->SetFooter(TNumericWin::FOOTER_1,
                 Line(kTextTemp, WithUnit(TSensorUnits::ToUser(p, PARAM_TEMPERATURE, t),
                                          TSensorUnits::Decimals(PARAM_TEMPERATURE),
                                          TSensorUnits::UnitText(TSensorUnits::UserUnit(p, PARAM_TEMPERATURE)))));
}

void TUiStatePhCalib::ActualValueDataCommit(TUiState* s) {
    // A pH value has no user unit, so it is kept as entered. PreparationStep passes it on under
    // code 27 or 28.
    m_userEditValue = static_cast<TNumericWin*>(s->Window())->Spinner()->CurrentNumericValue();
    Queue(Preparation(s));
}

void TUiStatePhCalib::TempAdjustDataAcquire(TUiState* s) {
    if (s->Reentering()) return;
    TUiFsm::KeepAwake(1);
    s->CanHome(0);
    u8 rec[TPhCalDriver::kInfoSize] = {};
    const f32 t = LastRecord(rec) ? TLeBytes::GetF32(rec + kOffTemp) : 0.0f;
    const TPgmSettings& p = *TPgmFile::GetPgm();
    auto* w = static_cast<TNumericWin*>(s->Window());
    w->ClientColor(kColour);
    w->PromptBar()->PromptLeft(TSensorText::Id(kTextCancel));
    w->PromptBar()->PromptRight(TSensorText::Id(kTextNext));
    w->PromptBar()->Cursor(TPromptBar::CURSOR_ALL);
    w->Heading(TSensorText::Of(kTextTempEntry));
    // The limits are in the base unit, so the reading is checked before it is converted. A reading
    // outside them starts the editor at 20 degrees Celsius.
    const f32 v = TSensorUnits::ToUser(p, PARAM_TEMPERATURE, t >= kTempMin && t <= kTempMax ? t : 20.0f);
    const TString unit = TSensorUnits::UnitText(TSensorUnits::UserUnit(p, PARAM_TEMPERATURE));
    auto* edit = new TFixedPointEdit(v, TSensorUnits::ToUser(p, PARAM_TEMPERATURE, kTempMin),
                                     TSensorUnits::ToUser(p, PARAM_TEMPERATURE, kTempMax),
                                     static_cast<u8>(TSensorUnits::Decimals(PARAM_TEMPERATURE)), unit);
    w->Spinner(new TNumericSpinner(edit, SPINNER_UNITS_LABEL, nullptr, nullptr, nullptr, nullptr), 0);
    w->ActiveSpinIndex(2);
    w->ShowRange(1);
    w->SetFooter(TNumericWin::FOOTER_0, Line(kTextReading, Temperature(t)));
    // Has to be set before the user confirms. Otherwise the next waiting step would find 34 in
    // both code fields and open this screen again.
    m_nextFuncCode = 35;
}

void TUiStatePhCalib::TempAdjustDataCommit(TUiState* s) {
    const f32 v = static_cast<TNumericWin*>(s->Window())->Spinner()->CurrentNumericValue();
    m_userEditValue = TSensorUnits::ToBase(*TPgmFile::GetPgm(), PARAM_TEMPERATURE, v);
    Queue(Preparation(s));
}

void TUiStatePhCalib::TempAdjustDataCancel(TUiState* s) {
    if (m_calibType == TYPE_ENDED) return;
    // Marked as over before anything else is done, so a repeated cancel returns at the test above.
    m_calibType = TYPE_ENDED;
    // Asked before the calibration is ended; the answer decides between going home and showing the
    // failure.
    const bool driver = Driver().Exists(m_port);
    EndCalibration();
    if (!driver) {
        // The sensor went during the entry: say so on the way home.
        const short level = TUiStateMgr::FindStateLevel(m_wizard.Home());
        // The failure screen leads back to the home's level on the stack, or to level 1 if home is
        // not there.
        Queue(Failure(s, level == TUiStateMgr::kNotOnStack ? 1 : level));
        return;
    }
    Queue(m_wizard.Home() != nullptr ? m_wizard.Home() : s->PreviousState());
}

void TUiStatePhCalib::AbortCalibration(TUiState* s) {
    if (m_calibType == TYPE_ENDED) return;
    // Leaves the ending to the waiting step, which sends 23 and then 20 and goes home. The type
    // stays as it is until 23 is taken.
    m_nextFuncCode = 23;
    Queue(Preparation(s));
}

void TUiStatePhCalib::CancelCalibration(TUiState* s) {
    // The flag is cleared as soon as the waiting step opens, so an instruction popped later does
    // not break off a measurement.
    if (m_isCalibCancel != 1) return;
    m_nextFuncCode = 23;
    m_calibType = TYPE_ENDED;
    EndCalibration();
    Queue(m_wizard.Home() != nullptr ? m_wizard.Home() : s->PreviousState());
}

void TUiStatePhCalib::SummaryDataAcquire(TUiState* s) {
    if (s->Reentering()) return;
    // Zeroed so that a missing record gives status 0, which is shown as failed with an unknown
    // cause.
    u8 rec[TPhCalDriver::kInfoSize] = {};
    (void)LastRecord(rec);
    const u8 status = rec[kOffStatus];
    // A temperature run counts as complete whatever the status byte holds.
    const bool ok = status == kStatusOk || m_calibType == TYPE_TEMPERATURE;
    auto* w = static_cast<TSummaryWin*>(s->Window());
    TStringList heading;
    TSensorText::Lines(ok ? kTextComplete : kTextFailed, heading);
    w->Heading(heading, ok ? 1 : 0);
    w->SummaryTitle(TSensorText::Of(ok ? kTextSummary : StatusTitle(status)));
    TStringList lines;
    // Adds two lines for each reading, the label and then the value, so the list must always grow
    // in pairs.
    auto pair = [&](u32 label, const TString& value) {
        lines.Add(new TString(TSensorText::Label(label)));
        lines.Add(new TString(value));
    };
    pair(kTextPh, TSensorUnits::Number(TLeBytes::GetF32(rec + kOffPh), 2));
    pair(kTextSlope, WithUnit(TLeBytes::GetF32(rec + kOffSlope), 2, TSensorText::Of(kTextMvPh)));
    pair(kTextSignal, WithUnit(TLeBytes::GetF32(rec + kOffSignal), 2, TSensorText::Of(kTextMv)));
    pair(kTextTemp, Temperature(TLeBytes::GetF32(rec + kOffTemp)));
    w->Summary(lines, 1);
    w->PromptBar()->PromptLeft(TSensorText::Id(kTextRetry));
    w->PromptBar()->PromptRight(TSensorText::Id(kTextFinish));
    // Over on the sensor's side: popped steps send nothing more.
    m_calibType = TYPE_ENDED;
}

void TUiStatePhCalib::SummaryDataCommit(TUiState* s) {
    TUiFsm::KeepAwake(0);
    // The question gets the wizard as well as the port, so the way home is still known after this
    // step.
    Queue(TWizardHome::Follow(s, new TVerifyQuestion(m_port, m_wizard), 1));
}
