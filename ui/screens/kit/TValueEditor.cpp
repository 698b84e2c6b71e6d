/*
 * Edits one number through the getter, putter and bound functions of a definition. DataAcquire
 * reads value and bounds in the base unit, converts them and sets up the spinner; the right soft
 * key sends the entry back through the reverse conversion to the putter. ToUser and ToBase must
 * choose their branch alike, or a number could change without being edited. Commit answers with
 * null for stored, this for nothing to show, or another screen to open.
 */
#include "TValueEditor.h"

#include <cmath>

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
#include "TUnit.h"
#include "TextIds.h"

namespace {
// Bounds in the user's unit moved inward onto the editor's places: what
// the range line shows can be entered, and converts back inside the
// base-unit bounds.
f32 SnapUp(f32 v, u8 places) {
    const f64 s = std::pow(10.0, places);
    // The small allowance absorbs float noise. At two places 1.2500001 gives 125.00001, which
    // still rounds up to 125 and so 1.25, while a real 1.251 becomes 1.26.
    return static_cast<f32>(std::ceil(static_cast<f64>(v) * s - 1e-3) / s);
}
f32 SnapDown(f32 v, u8 places) {
    const f64 s = std::pow(10.0, places);
    // The allowance works the other way here: 1.2499999 stays 1.25 and does not drop to 1.24.
    return static_cast<f32>(std::floor(static_cast<f64>(v) * s + 1e-3) / s);
}
constexpr u32 kIcon = 100;
}  // namespace

TValueEditor::TValueEditor(const DefT& def, SensorPortT port, TPgmCopyHolder* holder)
    : TValueEditor(def, port, holder, nullptr) {}

TValueEditor::TValueEditor(const DefT& def, SensorPortT port, TPgmCopyHolder* holder, const StyleT* style)
    : TUiStateInputScreen(new TNumericWin(0), nullptr, nullptr, nullptr, nullptr),
      m_def(def),
      m_style(style),
      m_port(port),
      m_holder(holder) {}

f32 TValueEditor::Bound(f32 stored, f32 lo, f32 hi, f32 named) {
    // With limits 0 and 10, a stored 12 or NaN gives the named limit.
    return std::isfinite(stored) && stored >= lo && stored <= hi ? stored : named;
}

f32 TValueEditor::ToUser(const TPgmSettings& pgm, f32 base) const {
    // A plain number has no unit and passes through unchanged, here and in ToBase.
    if (m_def.param >= PARAM_TYPE_COUNT) return base;
    if (m_style == nullptr || !m_style->plain) return TSensorUnits::ToUser(pgm, m_def.param, base);
    const UmT from = TSensorUnits::BaseUnit(m_def.param);
    const UmT to = TSensorUnits::UserUnit(pgm, m_def.param);
    return from == to ? base : static_cast<f32>(TUnit::Convert(base, from, to));
}

f32 TValueEditor::ToBase(const TPgmSettings& pgm, f32 user) const {
    if (m_def.param >= PARAM_TYPE_COUNT) return user;
    if (m_style == nullptr || !m_style->plain) return TSensorUnits::ToBase(pgm, m_def.param, user);
    const UmT base = TSensorUnits::BaseUnit(m_def.param);
    const UmT from = TSensorUnits::UserUnit(pgm, m_def.param);
    return from == base ? user : static_cast<f32>(TUnit::Convert(user, from, base));
}

TValueEditor::~TValueEditor() = default;

const TPgmSettings& TValueEditor::Source() const {
    // The holder's copy is also the one Commit writes, so the editor shows edits that are not
    // stored yet.
    return m_holder != nullptr ? *m_holder->Pgm() : *TPgmFile::GetPgm();
}

void TValueEditor::DataAcquire() {
    TUiStateInputScreen::DataAcquire();
    // Going on would build a new spinner and lose what the user had entered.
    if (Reentering()) return;
    auto* w = static_cast<TNumericWin*>(Window());
    const TPgmSettings& pgm = Source();
    const bool unit = m_def.param < PARAM_TYPE_COUNT;
    // Snapping comes after conversion because the places count digits in the user's unit.
    f32 lo = SnapUp(ToUser(pgm, m_def.minimum(pgm, m_port)), m_def.places);
    f32 hi = SnapDown(ToUser(pgm, m_def.maximum(pgm, m_port)), m_def.places);
    // Bounds of 1.251 and 1.259 at two places snap to 1.26 and 1.25, so both become 1.26. The
    // negated test also catches an upper bound that is NaN.
    if (!(lo <= hi)) hi = lo;  // never an empty range
    f32 v = ToUser(pgm, m_def.get(pgm, m_port));
    // A stored value that is no number starts at the minimum.
    if (!std::isfinite(v)) v = lo;
    TSensorText::Title(w, TSensorText::Of(m_def.title), kIcon);
    w->Heading(m_style != nullptr && m_style->colon ? TSensorText::Label(m_def.heading) : TSensorText::Of(m_def.heading));
    TString units = unit ? TSensorUnits::UnitText(TSensorUnits::UserUnit(pgm, m_def.param)) : TString();
    if (!unit && m_style != nullptr && m_style->unit != 0) units = TSensorText::Of(m_style->unit);
    auto* edit = new TFixedPointEdit(v, lo, hi, m_def.places, units);
    w->Spinner(new TNumericSpinner(edit, SPINNER_UNITS_LABEL, nullptr, nullptr, nullptr, nullptr), 0);
    w->ShowRange(1);
    w->PromptBar()->PromptLeft(TSensorText::Id(m_style != nullptr ? m_style->left : kTextCancel));
    w->PromptBar()->PromptRight(TSensorText::Id(m_style != nullptr ? m_style->right : kTextOk));
    if (m_style != nullptr) {
        w->ClientColor(m_style->colour);
        w->PromptBar()->Cursor(static_cast<TPromptBar::CursorT>(m_style->cursor));
        // Set after the spinner is in the window, since the index refers to its items.
        if (m_style->active != 0) w->ActiveSpinIndex(m_style->active);
    }
}

TUiState* TValueEditor::Commit(f32 user) {
    // The lock is tested at confirmation, before anything is written, because it may have closed
    // while the editor was open.
    if (!IsSecurityUnlocked()) {
        TUiState* prompt = sensorScreenHostLinkG->UnlockPrompt();
        if (prompt == nullptr) Beep();
        return prompt != nullptr ? prompt : this;
    }
    const f32 base = ToBase(Source(), user);
    bool ok;
    if (m_holder != nullptr) {
        ok = m_def.put(*m_holder->Pgm(), m_port, base);
    } else {
        auto fresh = TPgmCopyHolder::Fresh();
        // The copy is stored only if the putter accepted the value; a refusal discards it with the
        // program unchanged.
        ok = m_def.put(*fresh, m_port, base) && TPgmCopyHolder::StoreCopy(*fresh);
    }
    return ok ? nullptr : sensorScreenHostLinkG->SettingFailedNotice(static_cast<short>(HomeLevel() + 1));
}

TUiState* TValueEditor::RightSoftkeyButton() {
    auto* w = static_cast<TNumericWin*>(Window());
    if (!w->ValidateData()) return this;
    TUiState* refusal = Commit(w->Spinner()->CurrentNumericValue());
    // Commit has already beeped in this case, and null leaves the editor up. This must be tested
    // before the general refusal, which would return the editor as a new screen.
    if (refusal == this) return nullptr;
    if (refusal != nullptr) return refusal;
    return TUiStateInputScreen::RightSoftkeyButton();
}
