/*
 * Leads the user through the Kir-Van setup by chaining pages, each storing its answer in the live
 * program before the next is queued. Create starts the setup engine, which calls AfterDimensions
 * when its own steps are done. From there the m_choices table drives the choice pages:
 * ChoiceAcquire builds one, ChoiceCommit stores the answer and asks the table for the next. The
 * height page comes last and hands over to the level calibration. Port, home and title stay in
 * static members because the page callbacks are plain functions.
 */
#include "TUiStateKirvanSetup.h"

#include <memory>

#include "QAssert.h"
#include "SensorScreenLinks.h"
#include "TFixedPointEdit.h"
#include "TNumericSpinner.h"
#include "TNumericWin.h"
#include "TPgmCopyHolder.h"
#include "TPgmFile.h"
#include "TPrimDevCatalogue.h"
#include "TPromptBar.h"
#include "TSensorText.h"
#include "TSensorUnits.h"
#include "TSetupWizardStep.h"
#include "TTextChoiceEditor.h"
#include "TTextSpinner.h"
#include "TUiStateKirvanCalib.h"
#include "TUiStateMgr.h"
#include "TWizardHome.h"
#include "TextIds.h"
#include "UiTools.h"

namespace {
const char* const kModule = "'TUiStateKirvanSetup'";
constexpr u32 kIcon = 100;
constexpr u32 kColour = 111;
// The calibration wizard limits the height to the same two values.
constexpr f32 kHeightMin = 0.01f;  // inches
constexpr f32 kHeightMax = 224.0f;
constexpr u16 kHeightDigit = 2;

// The zero ends the list, since the spinner and the footer are given no count. The first text
// stands for stored type 0, the second for type 1.
const ELngMess kTransducers[] = {static_cast<ELngMess>(kTextStandard), static_cast<ELngMess>(kTextLongRange), static_cast<ELngMess>(0)};
const ELngMess kYesNo[] = {static_cast<ELngMess>(kTextYes), static_cast<ELngMess>(kTextNo), static_cast<ELngMess>(0)};
// All four ports whatever the model (the basic settings offer 3 and 4 only
// on the four-port logger).
const ELngMess kPorts[] = {static_cast<ELngMess>(kTextOne), static_cast<ELngMess>(kTextN2), static_cast<ELngMess>(kTextN3),
                           static_cast<ELngMess>(kText4), static_cast<ELngMess>(0)};

TString WithColon(u32 id) {
    TString s = TSensorText::Of(id);
    s.Append(TString(L":"));
    return s;
}

// A stored type other than 0 shows as the second text, the inverse of PutTransducer.
u32 TransducerIndex(const TPgmSettings& pgm, SensorPortT p) { return pgm.GetKirVanUsonicType(p) == 0 ? 0 : 1; }
// The DUZ question and the port list start at their first text, whatever the program holds.
u32 First(const TPgmSettings&, SensorPortT) { return 0; }
bool PutTransducer(TPgmSettings& pgm, SensorPortT p, u32 id) {
    return pgm.PutKirvanUsonicType(p, id == kTextStandard ? 0 : 1);
}
bool PutDuz(TPgmSettings& pgm, SensorPortT p, u32 id) {
    // Yes stores nothing yet: the port follows.
    return id != kTextNo || pgm.PutKirvanSVSsource(p, TUiStateKirvanSetup::kNoDuz);
}
bool PutDuzPort(TPgmSettings& pgm, SensorPortT p, u32 id) {
    // Relies on the four port texts having consecutive ids: kTextOne stores 1 and the id three
    // above it stores 4. These numbers stay clear of kNoDuz.
    return pgm.PutKirvanSVSsource(p, static_cast<u8>(id - kTextOne + 1));
}
}  // namespace

const TSetupWizard::DefT TUiStateKirvanSetup::m_def = {SENSOR_KIRVAN, TSetupWizard::HEADING_TEXT_THEN_BLANK, false,
                                                       nullptr, &TUiStateKirvanSetup::AfterDimensions,
                                                       /*stepsFollow*/ true,
                                                       /*followsLastDimension*/ false,
                                                       /*titleHome*/ true};
// Indexed by ChoiceIxT, so the rows must keep the order of that enum.
const TUiStateKirvanSetup::ChoiceT TUiStateKirvanSetup::m_choices[CHOICE_COUNT] = {
    {817, kTransducers, &TransducerIndex, &PutTransducer, &TUiStateKirvanSetup::AfterTransducer},
    {820, kYesNo, &First, &PutDuz, &TUiStateKirvanSetup::AfterDuzQuestion},
    {821, kPorts, &First, &PutDuzPort, &TUiStateKirvanSetup::AfterDuzPort},
};
SensorPortT TUiStateKirvanSetup::m_port = SENSOR_PORT_NONE;
TUiState* TUiStateKirvanSetup::m_home = nullptr;
TString TUiStateKirvanSetup::m_title;

TUiState* TUiStateKirvanSetup::Create(SensorPortT port) {
    auto wizard = std::make_unique<TSetupWizard>(m_def, port);
    wizard->Load();
    m_port = port;
    m_home = nullptr;
    // Has to be read before the move below, which leaves this pointer empty.
    m_title = wizard->Title();
    return new TSetupWizardStep(std::move(wizard), TSetupWizard::STEP_METHOD);
}

TUiState* TUiStateKirvanSetup::AfterDimensions(const TSetupWizard& w, short homeLevel) {
    // Kept because the engine is only lent to this call, while HeightCommit needs the home several
    // pages later.
    m_home = w.Home();
    // Without dimensions the engine asks only while a Kir-Van is ready.
    if (TPrimDevCatalogue::GetPrimDevNumArgs(w.Record().type) == 0) {
        // This path skips transducer, DUZ and height, so the program keeps what it held for them.
        return TUiStateKirvanCalib::CreateCalWizard(m_port, m_home, TUiStateKirvanCalib::CAL_LEVEL,
                                                    TUiStateKirvanCalib::SRC_OWN);
    }
    // Back from the transducer type goes to the flow method.
    return ChoiceStep(CHOICE_TRANSDUCER, homeLevel);
}

TUiState* TUiStateKirvanSetup::ChoiceStep(ChoiceIxT c, short homeLevel) {
    auto* s = new TUiStateInputScreen(new TNumericWin(0), &ChoiceAcquire, &ChoiceCommit, nullptr, nullptr);
    // The page remembers its row here, which lets one pair of callbacks serve all three questions.
    s->MiscData(c);
    s->HomeLevel(homeLevel);
    return s;
}

void TUiStateKirvanSetup::ChoiceAcquire(TUiState* s) {
    // On return to the page the spinner stays as the user left it; building it again would put it
    // back to its start text.
    if (s->Reentering()) return;
    const ChoiceT& c = m_choices[s->MiscData() % CHOICE_COUNT];
    auto* w = static_cast<TNumericWin*>(s->Window());
    TSensorText::Title(w, m_title, kIcon);
    w->ClientColor(kColour);
    w->Heading(c.heading == 820 ? TSensorText::Of(c.heading) : WithColon(c.heading));
    // Read from the live program, which already holds the answers of the earlier pages.
    const u32 start = c.start(*TPgmFile::GetPgm(), m_port);
    w->Spinner(new TTextSpinner(c.options, static_cast<unsigned short>(start), static_cast<ELngMess>(0)), 0);
    w->SetFooter(TTextChoiceEditor::Footer(c.options, 0));
    w->PromptBar()->PromptLeft(TSensorText::Id(kTextBack));
    w->PromptBar()->PromptRight(TSensorText::Id(kTextNext));
}

bool TUiStateKirvanSetup::StoreFresh(const std::function<bool(TPgmSettings&)>& put, TUiState* s) {
    // A new copy for each answer means nothing is carried between pages. Leaving the wizard midway
    // therefore keeps the answers already stored. StoreCopy runs only after the put was accepted.
    auto copy = TPgmCopyHolder::Fresh();
    if (put(*copy) && TPgmCopyHolder::StoreCopy(*copy)) return true;
    // A refusal keeps the live program; the notice goes back to the step.
    Queue(s, sensorScreenHostLinkG->SettingFailedNotice(1));
    return false;
}

void TUiStateKirvanSetup::Queue(TUiState* from, TUiState* next) {
    // CreateCalWizard returns null while another calibration runs, and that case ends here with
    // the current page still in place.
    if (next == nullptr) {
        Q_FAIL(kModule);
        return;
    }
    TWizardHome::CopyTitle(from, next);
    if (!TUiStateMgr::AddState(next)) Q_FAIL(kModule);
}

void TUiStateKirvanSetup::ChoiceCommit(TUiState* s) {
    const ChoiceT& c = m_choices[s->MiscData() % CHOICE_COUNT];
    // The cast yields null for a missing spinner as well as for one of another kind, so a single
    // check covers both.
    auto* spin = dynamic_cast<TTextSpinner*>(static_cast<TNumericWin*>(s->Window())->Spinner());
    if (spin == nullptr) {
        Q_FAIL(kModule);
        return;
    }
    // The text id is passed on, not the position in the list, because the table's put and next
    // functions compare ids.
    const u32 id = static_cast<u32>(spin->CurrentStringID());
    // On a refusal StoreFresh has already queued the notice, so no further page may be queued.
    if (!StoreFresh([&c, id](TPgmSettings& pgm) { return c.put(pgm, m_port, id); }, s)) return;
    Queue(s, c.next(id));
}

TUiState* TUiStateKirvanSetup::AfterTransducer(u32) { return ChoiceStep(CHOICE_DUZ, 1); }

// Back from the height returns to the question that led to it.
TUiState* TUiStateKirvanSetup::AfterDuzQuestion(u32 id) {
    // After No the source is already stored as kNoDuz and there is no port to ask for. After Yes
    // it is the port page that stores the source.
    return id == kTextNo ? HeightStep(2) : ChoiceStep(CHOICE_DUZ_PORT, 1);
}

TUiState* TUiStateKirvanSetup::AfterDuzPort(u32) { return HeightStep(2); }

TUiState* TUiStateKirvanSetup::HeightStep(short homeLevel) {
    auto* s = new TUiStateInputScreen(new TNumericWin(0), &HeightAcquire, &HeightCommit, nullptr, nullptr);
    s->HomeLevel(homeLevel);
    return s;
}

void TUiStateKirvanSetup::HeightAcquire(TUiState* s) {
    // Otherwise a return to the page would replace a typed height with the stored one.
    if (s->Reentering()) return;
    const TPgmSettings& pgm = *TPgmFile::GetPgm();
    auto* w = static_cast<TNumericWin*>(s->Window());
    TSensorText::Title(w, m_title, kIcon);
    w->ClientColor(kColour);
    w->Heading(WithColon(kTextHeight));
    // The height is shown in the unit for PARAM_LEVEL. HeightCommit converts back with the same
    // parameter, and the two have to change together.
    const UmT unit = TSensorUnits::UserUnit(pgm, PARAM_LEVEL);
    auto user = [&](f32 v) { return TSensorUnits::ToUser(pgm, PARAM_LEVEL, v); };
    auto* edit = new TFixedPointEdit(user(pgm.GetKirVanUsonicHeight(m_port)), user(kHeightMin), user(kHeightMax), 2,
                                     TSensorUnits::UnitText(unit));
    w->Spinner(new TNumericSpinner(edit, SPINNER_UNITS_LABEL, nullptr, nullptr, nullptr, nullptr), 0);
    w->ActiveSpinIndex(kHeightDigit);
    w->ShowRange(1);
    w->PromptBar()->PromptLeft(TSensorText::Id(kTextBack));
    w->PromptBar()->PromptRight(TSensorText::Id(kTextNext));
}

void TUiStateKirvanSetup::HeightCommit(TUiState* s) {
    auto* w = static_cast<TNumericWin*>(s->Window());
    if (w->Spinner() == nullptr) {
        Q_FAIL(kModule);
        return;
    }
    const f32 inches = TSensorUnits::ToBase(*TPgmFile::GetPgm(), PARAM_LEVEL, w->Spinner()->CurrentNumericValue());
    // The height is stored before the calibration is created, and a refusal does not start it.
    if (!StoreFresh([inches](TPgmSettings& pgm) { return pgm.PutKirvanUsonicHeight(m_port, inches); }, s)) return;
    Queue(s, TUiStateKirvanCalib::CreateCalWizard(m_port, m_home, TUiStateKirvanCalib::CAL_LEVEL,
                                                  TUiStateKirvanCalib::SRC_OWN));
}
