/*
 * Splits a reply made of timed pieces for the bus: Answer returns what goes out at once, and each
 * call of Due returns at most one later piece. A new reply drops what was left of the last one.
 */
#include "TAsciiBusModel.h"

TAsciiBusModel::TAsciiBusModel(std::unique_ptr<TAsciiSensorModel> model, ClockFn nowMs)
    : m_model(std::move(model)), m_nowMs(std::move(nowMs)) {
    // The fallback captures this, so the object must stay where it was built.
    if (!m_nowMs) m_nowMs = [this] { return m_clock.Ms(); };
}

TSensorModel::Bytes TAsciiBusModel::Start(TAsciiSensorModel::ReplyT pieces) {
    m_since = m_nowMs();
    m_later = std::move(pieces);
    Bytes out;
    while (!m_later.empty() && m_later.front().delayMs == 0) {
        out.insert(out.end(), m_later.front().text.begin(), m_later.front().text.end());
        m_later.erase(m_later.begin());
    }
    return out;
}

TSensorModel::Bytes TAsciiBusModel::Answer(const Bytes& request) { return Start(m_model->Answer(request, m_nowMs())); }

TSensorModel::Bytes TAsciiBusModel::Due() {
    // Pauses count from the start of the reply, not from the piece before: 300 and 500 come due
    // 200 ms apart.
    if (m_later.empty() || m_nowMs() < m_since + m_later.front().delayMs) return Bytes();
    Bytes out(m_later.front().text.begin(), m_later.front().text.end());
    m_later.erase(m_later.begin());
    return out;
}

void TAsciiBusModel::PowerLost() {
    // A sensor without supply finishes no answer.
    m_later.clear();
    m_model->PowerLost();
}

void TAsciiBusModel::PowerGained() {
    // Nothing said at once: the program has not turned to listen yet.
    TAsciiSensorModel::ReplyT pieces = m_model->PowerUp();
    for (TAsciiSensorModel::TPiece& p : pieces) {
        // The result of Start is dropped below, so a piece without a pause would be lost; 1 ms
        // leaves it for Due.
        if (p.delayMs == 0) p.delayMs = 1;
    }
    Start(std::move(pieces));
}
