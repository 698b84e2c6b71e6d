/*
 * Puts a store step before the base question's Yes. An empty store function skips that step, and a
 * false result keeps the base action from running.
 */
#include "TAvVerifyQuestion.h"

#include "SensorScreenLinks.h"

TAvVerifyQuestion::TAvVerifyQuestion(SensorPortT port, const TWizardHome& wizard, std::function<bool()> store)
    : TVerifyQuestion(port, wizard), m_store(std::move(store)) {}

TAvVerifyQuestion::~TAvVerifyQuestion() = default;

TUiState* TAvVerifyQuestion::RightSoftkeyButton() {
    if (m_store && !m_store()) return sensorScreenHostLinkG->SettingFailedNotice(1);
    return TVerifyQuestion::RightSoftkeyButton();
}
