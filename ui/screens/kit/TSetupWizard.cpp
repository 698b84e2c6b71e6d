/*
 * Runs the flow setup as a chain of steps over one shared record: method, device type, the
 * dimensions one at a time and, for some families, the velocity source. Acquire fills a step's
 * window from the record, Commit reads the window back into it and queues what follows, and Cancel
 * moves the dimension index back. Load has to run before the first step, since the steps preselect
 * from the record. After the last step Finish writes the whole record through Save, then goes on
 * to the calibration or home.
 */
#include "TSetupWizard.h"

#include "QAssert.h"
#include "SensorScreenLinks.h"
#include "TChoiceList.h"
#include "TPgmCopyHolder.h"
#include "TPgmFile.h"
#include "TPortReadiness.h"
#include "TPrimDevCatalogue.h"
#include "TPromptBar.h"
#include "TSelectButton.h"
#include "TSelectListWin.h"
#include "TSensorText.h"
#include "TSensorUnits.h"
#include "TSetupWizardStep.h"
#include "TStringList.h"
#include "TUiStateMgr.h"
#include "TWizardHome.h"
#include "TextIds.h"
#include "UiTools.h"

namespace {
const char* const kModule = "'TSetupWizard'";
using C = TPrimDevCatalogue;
constexpr u32 kIcon = 100;
constexpr u32 kColour = 111;
constexpr u16 kAreaVelocity = C::METHOD_AREA_VELOCITY;
constexpr u32 kHeadingLines = 3;

TSelectListWin* ListOf(TUiState& s) { return static_cast<TSelectListWin*>(s.Window()); }
}  // namespace

void TSetupWizard::CheckTag(TSelectListWin* w, unsigned long tag) {
    int ix = w->ButtonIxByTag(tag);
    if (ix < 0) ix = 0;
    w->SelectedIx(ix);
    w->Checked(ix, 1);
}

// The definition is held by reference and must outlive the wizard. Apart from the port, the record
// is all zeros until Load.
TSetupWizard::TSetupWizard(const DefT& def, SensorPortT port) : m_def(def), m_rec{}, m_home(nullptr) {
    m_rec.port = port;
}

TSetupWizard::~TSetupWizard() = default;

void TSetupWizard::Load() {
    const TPgmSettings& pgm = *TPgmFile::GetPgm();
    const SensorPortT p = m_rec.port;
    m_rec.type = static_cast<PrimDevTypeT>(pgm.GetFlowPdType(p));
    // The method is derived from the stored device type, not read from the program, so the two
    // agree after loading.
    m_rec.method = static_cast<u16>(C::GetFlowCalcMethod(m_rec.type));
    m_rec.argIndex = 0;
    for (u8 i = 0; i < kSlots; ++i) m_rec.args[i] = pgm.GetFlowPdArg(p, i);
    m_rec.velSrc = pgm.GetFlowVelSrc(p);
    m_title = TSensorText::PortTitle(kTextSetupPort, p, m_def.sensor);
}

bool TSetupWizard::IsReady() const { return TPortReadiness::IsReadyForCalibration(m_rec.port, m_def.sensor); }

// Decides whether an entry is converted: a name that ends in false passes through ArgToBase
// unchanged. The type matters for just two names, which are lengths on some devices and not on
// others.
bool TSetupWizard::IsLengthName(PrimDevTypeT type, u32 name) {
    switch (name) {
        case C::ARG_WIDTH:
        case C::ARG_HEIGHT:
        case C::ARG_TOP_WIDTH:
        case C::ARG_BOTTOM_WIDTH:
        case C::ARG_THROAT_LENGTH:
        case 275:  // channel length
        case C::ARG_LENGTH:
        case C::ARG_CREST_LENGTH:
        case C::ARG_VNOTCH_HEIGHT:
        case C::ARG_CREST_WIDTH: return true;
        case C::ARG_DIAMETER: return type != PD_NOZZ_KEN;
        case C::ARG_THROAT_WIDTH: return type != PD_FLUME_PAR && type != PD_FLUME_MONTANA;
        default: return false;
    }
}

bool TSetupWizard::IsLengthArg(PrimDevTypeT type, unsigned char n) {
    return IsLengthName(type, static_cast<u32>(C::GetPrimDevArgName(type, n)));
}

f32 TSetupWizard::ArgToBase(const TPgmSettings& pgm, PrimDevTypeT type, unsigned char n, f32 entered) {
    return IsLengthArg(type, n) ? TSensorUnits::ToBase(pgm, PARAM_DISTANCE, entered) : entered;
}

void TSetupWizard::Heading(TUiState* step, u32 textId, HeadingT style) {
    TStringList lines;
    TSensorText::Lines(textId, lines);
    TStringList& h = step->Window()->Heading();
    h.Clear();
    if (style == HEADING_BLANK_ON_TOP) h.Add(new TString(L" "), 65535);
    for (unsigned long i = 0; i < lines.Count(); ++i) h.Add(new TString(*lines[i]), 65535);
    if (style == HEADING_BLANK_ON_TOP) {
        // Pads the text to three lines below the blank one. A one-line text gets two empty lines,
        // four in all; a text of three lines or more gets none.
        for (unsigned long n = lines.Count(); n < kHeadingLines; ++n) h.Add(new TString(), 65535);
    } else {
        h.Add(new TString(L" "), 65535);
    }
}

void TSetupWizard::Decorate(TUiState* s) const {
    if (s == nullptr || s->Window() == nullptr) return;
    TSensorText::Title(s->Window(), m_title, kIcon);
    s->Window()->ClientColor(kColour);
}

TSetupWizardStep* TSetupWizard::MethodStep() { return new TSetupWizardStep(this, STEP_METHOD, new TSelectListWin(0), false); }

TSetupWizardStep* TSetupWizard::ArgStep(bool withCancel) {
    const u8 n = m_rec.argIndex;
    // The running dimension number and the slot that holds its value can differ, so the slot is
    // looked up. The modulo keeps the index within the five slots whatever the lookup gives.
    const u8 slot = C::AdjustPrimDevArgGap(m_rec.type, n);
    TBaseWin* w = C::CreatePrimDevArgEditWin(m_rec.type, n, m_rec.args[slot % kSlots],
                                             TPgmFile::GetPgm()->GetUnitPref(PARAM_DISTANCE));
    // Passed on as null; Queue turns it into a failed assertion.
    if (w == nullptr) return nullptr;
    auto* s = new TSetupWizardStep(this, STEP_ARG, w, withCancel);
    s->MiscData(n);
    return s;
}

TSetupWizardStep* TSetupWizard::VelocityStep() {
    return new TSetupWizardStep(this, STEP_VELOCITY, new TSelectListWin(0), false);
}

void TSetupWizard::Acquire(TSetupWizardStep& s) {
    Decorate(&s);
    TBaseWin* w = s.Window();
    switch (s.Kind()) {
        case STEP_METHOD: {
            // On a return to this step, prompt and heading are set again only for the
            // text-then-blank style. The list below is refilled either way.
            if (!s.Reentering() || m_def.heading == HEADING_TEXT_THEN_BLANK) {
                w->PromptBar()->PromptRight(TSensorText::Id(kTextNext));
                Heading(&s, kTextMethodHeading, m_def.heading);
            }
            C::PopulateFlowCalcMethodItems(ListOf(s));
            CheckTag(ListOf(s), m_rec.method);
            s.DiscardNextState();
            // The type step can be attached before a method is chosen, because its list is filled
            // only when it is acquired, and by then Commit has put the chosen method into the
            // record.
            auto* type = new TSetupWizardStep(this, STEP_TYPE, new TSelectListWin(0), false);
            Decorate(type);
            s.NextState(type);
            break;
        }
        case STEP_TYPE:
            w->PromptBar()->PromptRight(TSensorText::Id(kTextNext));
            Heading(&s, kTextTypeHeading, m_def.heading);
            C::PopulatePrimDevTypeItems(ListOf(s), m_rec.method);
            CheckTag(ListOf(s), m_rec.type);
            break;
        case STEP_ARG: {
            // On a return the prompts and LeadsOn stay as they were first set.
            if (s.Reentering()) break;
            const u8 n = C::GetPrimDevNumArgs(m_rec.type);
            // The dimension on screen is not yet counted in argIndex: of three, the third has
            // argIndex 2, and 3 - 2 = 1 marks it as the last.
            const bool last = static_cast<u8>(n - m_rec.argIndex) == 1;
            const bool velocityFollows = m_def.velocityStep && m_rec.method == kAreaVelocity;
            // Finish is shown only when four things meet: this is the last dimension, the sensor
            // is not ready, no velocity step follows and the family adds no steps of its own.
            // Commit later reads LeadsOn to choose between calibration and home, so the prompt and
            // the path taken come from the same test.
            s.LeadsOn(!(last && !IsReady() && !velocityFollows && !m_def.stepsFollow));
            w->PromptBar()->PromptLeft(TSensorText::Id(kTextBack));
            w->PromptBar()->PromptRight(TSensorText::Id(s.LeadsOn() ? kTextNext : kTextFinish));
            break;
        }
        case STEP_VELOCITY: {
            // Nothing but the calibration can follow this step, so readiness alone decides the
            // prompt.
            s.LeadsOn(IsReady());
            w->PromptBar()->PromptRight(TSensorText::Id(s.LeadsOn() ? kTextNext : kTextFinish));
            Heading(&s, kTextVelocityHeading, HEADING_BLANK_ON_TOP);
            TSelectListWin* list = ListOf(s);
            list->ClearList();
            TChoiceList::ItemT items[4];
            const u32 count = TChoiceList::PortItems(m_rec.port, false, items);
            for (u32 i = 0; i < count; ++i) {
                list->AddButton(TSelectButton::RadioButtonItem(TSensorText::Of(items[i].text)), items[i].tag);
            }
            CheckTag(list, m_rec.velSrc);
            break;
        }
    }
}

// Commit returns nothing, so the following state is handed to the state manager instead of being
// returned. A null state or a refused AddState fails the assertion.
void TSetupWizard::Queue(TUiState* next) {
    if (next == nullptr) {
        Q_FAIL(kModule);
        return;
    }
    if (!TUiStateMgr::AddState(next)) Q_FAIL(kModule);
}

// Stores first, so the calibration hook is asked only once the record has been stored. homeLevel
// matters to that hook alone; a refused store works out its own level from where home lies on the
// stack.
void TSetupWizard::Finish(TSetupWizardStep& s, bool next, short homeLevel) {
    if (!Save()) {
        // What a PC wrote elsewhere in the program may keep it from storing:
        // say so, and its OK goes home.
        const short level = TUiStateMgr::FindStateLevel(m_home);
        // With home found at level 2 the notice gets 3; with home not on the stack it gets 1.
        Queue(sensorScreenHostLinkG->SettingFailedNotice(
            level == TUiStateMgr::kNotOnStack ? 1 : static_cast<short>(level + 1)));
        return;
    }
    TUiState* after = nullptr;
    if (next && m_def.calibration != nullptr) after = m_def.calibration(*this, homeLevel);
    if (after != nullptr) {
        Decorate(after);
    } else {
        // Reached when no follow-up is wanted or the hook returned null. Without a home set, the
        // state before this step serves as one.
        after = m_home != nullptr ? m_home : s.PreviousState();
        if (m_def.titleHome) TWizardHome::HandTitle(after, m_title);
    }
    Queue(after);
}

void TSetupWizard::Commit(TSetupWizardStep& s) {
    switch (s.Kind()) {
        case STEP_METHOD:
            // A family whose first step is this one goes home from here.
            if (m_home == nullptr) m_home = s.PreviousState();
            m_rec.method = static_cast<u16>(ListOf(s)->SelectedTag());
            break;
        case STEP_TYPE:
            m_rec.type = static_cast<PrimDevTypeT>(ListOf(s)->SelectedTag());
            // The dimensions belong to the type, so a chosen type starts again at the first one.
            m_rec.argIndex = 0;
            if (C::GetPrimDevNumArgs(m_rec.type) != 0) {
                // The first dimension gets no cancel callback: there is no earlier dimension for
                // the index to go back to.
                Queue(ArgStep(false));
            } else {
                Finish(s, IsReady(), 1);
            }
            break;
        case STEP_ARG: {
            const u8 n = m_rec.argIndex;
            const f32 entered = C::GetPrimDevArgData(s.Window(), m_rec.type, n);
            // Slot and conversion both need the index of the dimension just entered, so it is
            // raised only after this.
            m_rec.args[C::AdjustPrimDevArgGap(m_rec.type, n) % kSlots] =
                ArgToBase(*TPgmFile::GetPgm(), m_rec.type, n, entered);
            ++m_rec.argIndex;
            const u8 count = C::GetPrimDevNumArgs(m_rec.type);
            const u8 remaining = static_cast<u8>(count - m_rec.argIndex);
            // The second test catches the wrap of the unsigned difference. With a count of 2 and
            // an index of 3, remaining becomes 255, which exceeds 2, so the dimensions count as
            // done.
            if (remaining != 0 && remaining <= count) {
                Queue(ArgStep(true));
            } else if (m_def.velocityStep && m_rec.method == kAreaVelocity) {
                TSetupWizardStep* v = VelocityStep();
                // argIndex now equals the number of dimensions entered: after three of them the
                // level is 3 + 2 = 5.
                v->HomeLevel(static_cast<short>(m_rec.argIndex + 2));
                Queue(v);
            } else {
                Finish(s, s.LeadsOn() || m_def.followsLastDimension, static_cast<short>(m_rec.argIndex + 2));
            }
            break;
        }
        case STEP_VELOCITY:
            m_rec.velSrc = static_cast<u8>(ListOf(s)->SelectedTag());
            Finish(s, s.LeadsOn(), 1);
            break;
    }
}

void TSetupWizard::Cancel(TSetupWizardStep& s) {
    // Takes back the increment made when the previous dimension was committed, so that committing
    // it again writes the same slot. The test for zero keeps the unsigned index from wrapping to
    // 255.
    if (s.Kind() == STEP_ARG && m_rec.argIndex > 0) --m_rec.argIndex;
}

bool TSetupWizard::Save() const {
    auto copy = TPgmCopyHolder::Fresh();
    const SensorPortT p = m_rec.port;
    bool ok = copy->PutFlowPdType(p, static_cast<u16>(m_rec.type));
    for (u8 i = 0; i < kSlots; ++i) {
        // A local value, so the replacements below reach the copy but leave the record as it was.
        f32 v = m_rec.args[i];
        if (m_rec.type == PD_POWER_EQUATION) {
            // The equation's unit slots hold the factors of the shown units.
            const u32 name = static_cast<u32>(C::GetPrimDevArgName(m_rec.type, i));
            // The two factors run in opposite directions: the level slot gets one base unit
            // expressed in the shown unit, the flow slot one shown unit expressed in the base
            // unit.
            if (name == C::ARG_LEVEL_UNIT) v = ConvertFromBaseUnit(PARAM_LEVEL, copy->GetUnitPref(PARAM_LEVEL), 1.0f);
            if (name == C::ARG_FLOW_UNIT) v = ConvertToBaseUnit(PARAM_FLOW, copy->GetUnitPref(PARAM_FLOW), 1.0f);
        }
        // The putter stands before the && so that it runs even after an earlier refusal. One
        // refusal is enough to keep the copy from being stored at the end.
        ok = copy->PutFlowPdArg(p, i, v) && ok;
    }
    if (m_def.velocityStep) ok = copy->PutFlowVelSrc(p, m_rec.velSrc) && ok;
    if (m_def.saveExtra != nullptr) ok = m_def.saveExtra(*copy, m_rec) && ok;
    return ok && TPgmCopyHolder::StoreCopy(*copy);
}
