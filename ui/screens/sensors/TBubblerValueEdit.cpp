/*
 * Confirms a typed value in three steps: validate, check the lock, then convert to the base unit
 * and hand it to the send function, whose screen is returned.
 */
#include "TBubblerValueEdit.h"

#include "SensorScreenLinks.h"
#include "TNumericSpinner.h"
#include "TNumericWin.h"
#include "TPgmFile.h"
#include "TSensorUnits.h"

// The definition is held by reference and must outlive the editor.
TBubblerValueEdit::TBubblerValueEdit(const DefT& def, SensorPortT port, SendFuncT send, const StyleT* style)
    : TValueEditor(def, port, nullptr, style), m_def(def), m_port(port), m_send(send) {}

TBubblerValueEdit::~TBubblerValueEdit() = default;

TUiState* TBubblerValueEdit::RightSoftkeyButton() {
    auto* w = static_cast<TNumericWin*>(Window());
    if (!w->ValidateData()) return this;
    if (!IsSecurityUnlocked()) {
        TUiState* prompt = sensorScreenHostLinkG->UnlockPrompt();
        if (prompt == nullptr) Beep();
        return prompt;
    }
    const f32 user = w->Spinner()->CurrentNumericValue();
    // PARAM_TYPE_COUNT marks a value without a unit, such as the bubble rate; it is sent as typed.
    const f32 base =
        m_def.param < PARAM_TYPE_COUNT ? TSensorUnits::ToBase(*TPgmFile::GetPgm(), m_def.param, user) : user;
    return m_send(*this, base);
}
