/*
 * Steps through a command table one transfer at a time, split between two entry points. Walk sends
 * the current transfer's request through the client and leaves the state at awaiting; Decode hands
 * the reply's length to the client and marks the step handled. The next Walk then moves on or
 * repeats, depending on lastStepOk. The first Walk needs a nonzero reset, which sets the table and
 * the starting index.
 */
#include "TRegisterWalk.h"

#include "QAssert.h"
#include "TUartDriver.h"

namespace {
constexpr const char* kModule = "'TRegisterWalk'";
}  // namespace

TRegisterWalk::TRegisterWalk()
    : m_currCmd(nullptr), m_currTxfrOfCurrCmd(0), m_currMsgOfCurrTxfr(0), m_modbusPrtclState(PRTCL_SEND),
      m_rxMsgLen(0) {}

const TMbMaster::MbTxfrStruct* TRegisterWalk::CurrTxfr() const {
    if (m_currCmd == nullptr || m_currTxfrOfCurrCmd >= m_currCmd->txfrCount ||
        m_currTxfrOfCurrCmd >= TMbMaster::kMaxTxfrs) {
        return nullptr;
    }
    return &m_currCmd->txfrs[m_currTxfrOfCurrCmd];
}

const TMbMaster::MbMsgStruct* TRegisterWalk::GetCurrMsg() const {
    const TMbMaster::MbTxfrStruct* t = CurrTxfr();
    return t != nullptr && t->msgCount != 0 ? &t->msgs[0] : nullptr;
}

u8 TRegisterWalk::GetCurrTxfrId() const {
    const TMbMaster::MbTxfrStruct* t = CurrTxfr();
    return t != nullptr ? t->id : 0;
}

u32 TRegisterWalk::GetCmdTimeout() const {
    const TMbMaster::MbMsgStruct* m = GetCurrMsg();
    return m != nullptr ? m->timeout : 0;
}

u8 TRegisterWalk::Walk(IClient& client, TUartDriver* uart, const TMbMaster::MbCmdStruct* table, char reset,
                       u8 lastStepOk, u32* state, MeasureTypeT type) {
    if (reset != 0) {
        m_currCmd = table;
        m_currTxfrOfCurrCmd = 0;
        m_modbusPrtclState = PRTCL_SEND;
    }
    if (m_currCmd == nullptr) {
        Q_FAIL(kModule);
        return 0;
    }
    if (m_modbusPrtclState == PRTCL_REPLY_HANDLED) {
        // After a failed step the index stays, so the same transfer goes out again. RepeatTxfr
        // does the same for a successful step by taking one off first: index 0 wraps to 255 and
        // this increment brings it back to 0.
        if (lastStepOk != 0) ++m_currTxfrOfCurrCmd;
        m_modbusPrtclState = PRTCL_SEND;
    }
    // The transfer index is reported in the upper half: transfer 2 gives 0x20000.
    if (state != nullptr) *state = static_cast<u32>(m_currTxfrOfCurrCmd) << 16;
    if (m_currTxfrOfCurrCmd >= m_currCmd->txfrCount) return 0;
    // A transfer awaiting its reply is decoded by Decode, not sent again.
    if (m_modbusPrtclState != PRTCL_AWAIT_REPLY) (void)HandleRegisterTxfrSM(client, uart, type);
    return 1;
}

u8 TRegisterWalk::Decode(IClient& client, u16 length) {
    m_rxMsgLen = length;
    if (CurrTxfr() == nullptr) return TSensor::DECODE_ERROR;
    return HandleRegisterTxfrSM(client, nullptr, MEASURE_ROUTINE);
}

u8 TRegisterWalk::HandleRegisterTxfrSM(IClient& client, TUartDriver* uart, MeasureTypeT type) {
    const TMbMaster::MbTxfrStruct* t = CurrTxfr();
    if (t == nullptr || t->kind != TMbMaster::TXFR_REGISTER) {
        Q_FAIL(kModule);
        m_modbusPrtclState = PRTCL_REPLY_HANDLED;
        return TSensor::DECODE_ERROR;
    }
    switch (m_modbusPrtclState) {
        case PRTCL_SEND: {
            m_currMsgOfCurrTxfr = t->msgCount;
            const u16 n = client.PrepModbusPayload(type);
            if (n != 0 && uart != nullptr) uart->SendFrame(n);
            m_modbusPrtclState = PRTCL_AWAIT_REPLY;
            return TSensor::DECODE_DONE;
        }
        case PRTCL_AWAIT_REPLY: {
            const u8 r = client.ParseMsgResponse(m_rxMsgLen);
            // While the client keeps waiting, the state stays at awaiting, so a later Decode with
            // a longer length parses the same reply again.
            if (r != TSensor::DECODE_KEEP_WAITING) m_modbusPrtclState = PRTCL_REPLY_HANDLED;
            return r;
        }
        default:
            m_modbusPrtclState = PRTCL_REPLY_HANDLED;
            return TSensor::DECODE_ERROR;
    }
}
