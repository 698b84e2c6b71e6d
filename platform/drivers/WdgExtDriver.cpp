/*
 * Kicks an external watchdog over GPIO and finds out at start whether it had expired. Init must
 * run before Pet has any effect, and it keeps only the pet line open afterwards.
 */
#include "WdgExtDriver.h"

#include "GPIO.h"

bool WdgExtDriver::m_didWdgExpire = false;

WdgExtDriver::WdgExtDriver() : m_pet(nullptr), m_expired(nullptr), m_clear(nullptr) {}

WdgExtDriver::~WdgExtDriver() {
    if (m_pet != nullptr) {
        m_pet->streamClose();
        delete m_pet;
    }
    delete m_expired;
    delete m_clear;
}

bool WdgExtDriver::Init() {
    if (m_pet == nullptr) {
        m_pet = new GPIO(GPIO::BANK_3, 23, GPIO::DIR_OUT, GPIO::VALUE_HIGH);
        m_pet->streamOpen();
    }
    m_expired = new GPIO(GPIO::BANK_3, 30, GPIO::DIR_IN, GPIO::VALUE_LOW);
    m_expired->streamOpen();
    m_clear = new GPIO(GPIO::BANK_3, 31, GPIO::DIR_OUT, GPIO::VALUE_HIGH);
    m_clear->streamOpen();

    Pet();

    // Read before the clear pulse below, which would wipe the state.
    m_didWdgExpire = m_expired->streamRead() == GPIO::VALUE_HIGH;
    m_expired->streamClose();
    delete m_expired;
    m_expired = nullptr;

    m_clear->streamWrite(GPIO::VALUE_HIGH);
    m_clear->streamWrite(GPIO::VALUE_LOW);
    m_clear->streamClose();
    // Turned back to an input, the line is no longer driven.
    m_clear->setDir(GPIO::DIR_IN);
    m_clear->setEdgeType(GPIO::EDGE_NONE);
    delete m_clear;
    m_clear = nullptr;
    return true;
}

void WdgExtDriver::Pet() {
    if (m_pet == nullptr) return;
    // Low first, so that the second write makes the rising edge.
    m_pet->streamWrite(GPIO::VALUE_LOW);
    m_pet->streamWrite(GPIO::VALUE_HIGH);
}
