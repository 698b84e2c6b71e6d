/*
 * Edits one numeric setting of a port, described by a DefT that supplies its getter, bounds,
 * setter, unit type and texts. DataAcquire reads value and bounds in the base unit and shows them
 * in the user's unit. The right key validates, then Commit converts back and writes, either into
 * the holder's copy or into a fresh copy stored at once.
 */
#include "TValueEditor.h"

#include "SensorScreenLinks.h"
#include "TFixedPointEdit.h"
#include "TInputEntryWin.h"
#include "TNumericSpinner.h"
#include "TNumericWin.h"
#include "TPgmCopyHolder.h"
#include "TPgmFile.h"
#include "TPromptBar.h"
#include "TSensorText.h"
#include "TSensorUnits.h"

namespace {
constexpr u32 kTextCancel = 14;
constexpr u32 kTextOk = 13;
constexpr u32 kIcon = 100;
}  // namespace

TValueEditor::TValueEditor(const DefT& def, SensorPortT port, TPgmCopyHolder* holder)
    : TUiStateInputScreen(new TNumericWin(0), nullptr, nullptr, nullptr, nullptr),
      m_def(def),
      m_port(port),
      m_holder(holder) {}

TValueEditor::~TValueEditor() = default;

const TPgmSettings& TValueEditor::Source() const {
    // Without a holder the live program is shown; Commit then changes a fresh copy of it, not the
    // live one.
    return m_holder != nullptr ? *m_holder->Pgm() : *TPgmFile::GetPgm();
}

void TValueEditor::DataAcquire() {
    TUiStateInputScreen::DataAcquire();
    // Building the page again on return would replace the spinner and lose what the user has
    // typed.
    if (Reentering()) return;
    auto* w = static_cast<TNumericWin*>(Window());
    const TPgmSettings& pgm = Source();
    // A param of PARAM_TYPE_COUNT or above marks a plain number: it is neither converted nor given
    // a unit text.
    const bool unit = m_def.param < PARAM_TYPE_COUNT;
    auto user = [&](f32 base) { return unit ? TSensorUnits::ToUser(pgm, m_def.param, base) : base; };
    const f32 v = user(m_def.get(pgm, m_port));
    const f32 lo = user(m_def.minimum(pgm, m_port));
    const f32 hi = user(m_def.maximum(pgm, m_port));
    TSensorText::Title(w, TSensorText::Of(m_def.title), kIcon);
    w->Heading(TSensorText::Of(m_def.heading));
    TString units = unit ? TSensorUnits::UnitText(TSensorUnits::UserUnit(pgm, m_def.param)) : TString();
    auto* edit = new TFixedPointEdit(v, lo, hi, m_def.places, units);
    w->Spinner(new TNumericSpinner(edit, SPINNER_UNITS_LABEL, nullptr, nullptr, nullptr, nullptr), 0);
    w->ShowRange(1);
    w->PromptBar()->PromptLeft(TSensorText::Id(kTextCancel));
    w->PromptBar()->PromptRight(TSensorText::Id(kTextOk));
}

// Returns null on success, this when the lock refused without a prompt to show, and otherwise the
// state to show instead: the unlock prompt or the failure notice.
TUiState* TValueEditor::Commit(f32 user) {
    if (!IsSecurityUnlocked()) {
        TUiState* prompt = sensorScreenHostLinkG->UnlockPrompt();
        if (prompt == nullptr) Beep();
        return prompt != nullptr ? prompt : this;
    }
    const bool unit = m_def.param < PARAM_TYPE_COUNT;
    const TPgmSettings& src = Source();
    // Uses the same source as DataAcquire, so the number is converted back with the unit it was
    // shown in.
    const f32 base = unit ? TSensorUnits::ToBase(src, m_def.param, user) : user;
    bool ok;
    if (m_holder != nullptr) {
        ok = m_def.put(*m_holder->Pgm(), m_port, base);
    } else {
        auto fresh = TPgmCopyHolder::Fresh();
        // A refused put skips the store, so the live program stays unchanged.
        ok = m_def.put(*fresh, m_port, base) && TPgmCopyHolder::StoreCopy(*fresh);
    }
    return ok ? nullptr : sensorScreenHostLinkG->SettingFailedNotice(static_cast<short>(HomeLevel() + 1));
}

TUiState* TValueEditor::RightSoftkeyButton() {
    auto* w = static_cast<TNumericWin*>(Window());
    if (!w->ValidateData()) return this;
    TUiState* refusal = Commit(w->Spinner()->CurrentNumericValue());
    if (refusal == this) return nullptr;
    if (refusal != nullptr) return refusal;
    return TUiStateInputScreen::RightSoftkeyButton();
}
