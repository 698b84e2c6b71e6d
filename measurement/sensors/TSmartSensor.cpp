/*
 * Identifies a smart sensor by walking a table of Modbus messages: it wakes the sensor, sets its
 * address, writes its identity back and reads the device id, firmware version and serial number.
 * SendBootCmds sends the next message and DecodeResponse judges the reply; both run RunTxfrSM,
 * where the protocol state decides between sending and parsing. A walk begins with a nonzero reset
 * and goes on by alternating the two calls until the send returns 0. The walk's position is
 * static, so all objects of the class share one walk.
 */
#include "TSmartSensor.h"

#include <cstring>

#include "QAssert.h"
#include "TLeBytes.h"
#include "TMb.h"
#include "TSensorPwrDriver.h"
#include "TUartDriver.h"

namespace {

constexpr const char* kModule = "'TSmartSensor'";

// Registers of the smart sensors.
constexpr u16 kRegFwVersion = 9923;
// Reads of this register and of the file status count as polls: their reply may say that the
// sensor is still busy (IsMsgPollingType).
constexpr u16 kRegCmdResult = 9934;
constexpr u16 kRegFileStatus = 9956;
constexpr u16 kRegUnnamed = 9991;
// First of six registers that are read and written as one block: three serial words, the device id
// at 9995, m_mfgId at 9996 and the address at 9997.
constexpr u16 kRegSerial = 9992;
constexpr u16 kRegDeviceId = 9995;
constexpr u16 kRegAddress = 9997;

// Transfer ids of the identification table; 1, 3 and 4 await no reply, 0
// is read but not parsed.
enum BootTxfrIdT : u8 {
    BOOT_WAKE = 0,
    BOOT_UNNAMED = 1,
    BOOT_READ_IDENTITY = 2,
    BOOT_WRITE_IDENTITY = 3,
    BOOT_SET_ADDRESS = 4,
    BOOT_CHECK_ADDRESS = 5,
    BOOT_DEVICE_ID = 6,
    BOOT_FW_VERSION = 7,
    BOOT_SERIAL = 8,
};

using M = TMbMaster;
// The order matters: the identity write sends what the identity read left in the members, so the
// read must come first. Modbus broadcasts of a write get no answer, so those messages simply go
// out twice. The first transfer whose reply can fail the walk is the address check, index 10.
constexpr M::MbCmdStruct kBootCmd = M::Cmd({
    M::Txfr(BOOT_WAKE, M::TXFR_REGISTER, {M::Msg(3, kRegFwVersion, 1, 200)}),
    M::Txfr(BOOT_SET_ADDRESS, M::TXFR_REGISTER, {M::Msg(6, kRegAddress, 1, 100)}),
    M::Txfr(BOOT_SET_ADDRESS, M::TXFR_REGISTER, {M::Msg(6, kRegAddress, 1, 100)}),
    M::Txfr(BOOT_UNNAMED, M::TXFR_REGISTER, {M::Msg(6, kRegUnnamed, 1, 100)}),
    M::Txfr(BOOT_UNNAMED, M::TXFR_REGISTER, {M::Msg(6, kRegUnnamed, 1, 100)}),
    M::Txfr(BOOT_WAKE, M::TXFR_REGISTER, {M::Msg(3, kRegFwVersion, 1, 80)}),
    M::Txfr(BOOT_READ_IDENTITY, M::TXFR_REGISTER, {M::Msg(3, kRegSerial, 6, 80)}),
    M::Txfr(BOOT_READ_IDENTITY, M::TXFR_REGISTER, {M::Msg(3, kRegSerial, 6, 80)}),
    M::Txfr(BOOT_WRITE_IDENTITY, M::TXFR_REGISTER, {M::Msg(16, kRegSerial, 6, 50)}),
    M::Txfr(BOOT_WRITE_IDENTITY, M::TXFR_REGISTER, {M::Msg(16, kRegSerial, 6, 50)}),
    M::Txfr(BOOT_CHECK_ADDRESS, M::TXFR_REGISTER, {M::Msg(3, kRegAddress, 1, 80)}),
    M::Txfr(BOOT_DEVICE_ID, M::TXFR_REGISTER, {M::Msg(3, kRegDeviceId, 1, 80)}),
    M::Txfr(BOOT_FW_VERSION, M::TXFR_REGISTER, {M::Msg(3, kRegFwVersion, 1, 80)}),
    M::Txfr(BOOT_SERIAL, M::TXFR_REGISTER, {M::Msg(3, kRegSerial, 5, 80)}),
});
static_assert(M::IsWellFormed(kBootCmd, 14, 14), "the identification table has 14 one-message transfers");

u16 HostWord(const u8* p) { return TLeBytes::GetU16(p); }

}  // namespace

const TMbMaster::MbCmdStruct TSmartSensor::m_bootCmd = kBootCmd;
// The walk belongs to the class, not to an object: a reset by one object drops whatever walk
// another had under way.
const TMbMaster::MbCmdStruct* TSmartSensor::m_currCmd = nullptr;
u8 TSmartSensor::m_currTxfrOfCurrCmd = 0;
// Counts down the messages still to do. With msgCount 3, the value 3 means msgs[0], 1 means
// msgs[2], and 0 means that the transfer has no message left.
u8 TSmartSensor::m_currMsgOfCurrTxfr = 0;
u32 TSmartSensor::m_modbusPrtclState = TSmartSensor::PRTCL_START;
u16 TSmartSensor::m_rxMsgLen = 0;
MeasureTypeT TSmartSensor::m_mType = MEASURE_ROUTINE;
u8 TSmartSensor::m_pollCt = 0;
u16 TSmartSensor::m_fileNum = 0;
u32 TSmartSensor::m_filePtr = 0;
u32 TSmartSensor::m_fileSize = 0;

TSmartSensor::TSmartSensor() : m_fwVersion(0), m_serialNum{} {}

// Drops the device id of an earlier identification; the firmware version and the serial number
// stay until they are read again.
void TSmartSensor::Init(SensorPortT) { m_deviceId = 0; }

// ---- the walk ----

const TMbMaster::MbTxfrStruct* TSmartSensor::CurrTxfr() {
    // Null before the first reset and also after the last transfer, when the index equals
    // txfrCount.
    if (m_currCmd == nullptr || m_currTxfrOfCurrCmd >= m_currCmd->txfrCount ||
        m_currTxfrOfCurrCmd >= TMbMaster::kMaxTxfrs) {
        return nullptr;
    }
    return &m_currCmd->txfrs[m_currTxfrOfCurrCmd];
}

// Asserts when no message is current, so it suits only the send and parse steps; the query methods
// below repeat the range test and answer quietly instead.
const TMbMaster::MbMsgStruct* TSmartSensor::GetCurrMsg() {
    const TMbMaster::MbTxfrStruct* t = CurrTxfr();
    if (t == nullptr || m_currMsgOfCurrTxfr == 0 || m_currMsgOfCurrTxfr > t->msgCount ||
        t->msgCount > TMbMaster::kMaxMsgs) {
        Q_FAIL(kModule);
        return nullptr;
    }
    return &t->msgs[t->msgCount - m_currMsgOfCurrTxfr];
}

// Sends the next message of the walk. Returns 1 while the table has a transfer to run and 0 at its
// end, when nothing is sent; it goes on returning 0 until a reset.
u8 TSmartSensor::WalkTable(const TMbMaster::MbCmdStruct* table, char reset, u32* state, MeasureTypeT type) {
    if (reset != 0) {
        // Bytes left over from earlier traffic must not be taken for the reply to the new walk's
        // first message.
        if (m_uartPtr != nullptr) m_uartPtr->Purge();
        m_currCmd = table;
        m_currTxfrOfCurrCmd = 0;
        m_modbusPrtclState = PRTCL_START;
    }
    if (m_currCmd == nullptr) {
        Q_FAIL(kModule);
        return 0;
    }
    if (m_modbusPrtclState == PRTCL_ENDED) {
        // A failed transfer starts again from its first message.
        if (m_lastStepOk != 0) ++m_currTxfrOfCurrCmd;
        m_modbusPrtclState = PRTCL_START;
    }
    // After transfer 13 of the 14 in the boot table succeeds, the index becomes 14 and the walk
    // ends here.
    if (m_currTxfrOfCurrCmd >= m_currCmd->txfrCount) return 0;
    (void)RunTxfrSM(type);
    // Taken after the step, so it names the message just handled: transfer index in the upper
    // half, message index in the low byte. The first message of transfer 10 gives 0x000A0000.
    if (state != nullptr) {
        const TMbMaster::MbTxfrStruct* t = CurrTxfr();
        const u32 msg = t != nullptr ? static_cast<u32>(t->msgCount - m_currMsgOfCurrTxfr) : 0;
        *state = (static_cast<u32>(m_currTxfrOfCurrCmd) << 16) | (msg & 0xFF);
    }
    return 1;
}

// Runs one step for either direction. The sending states return DECODE_ERROR, which WalkTable
// ignores; the result has a meaning only in a waiting state.
u8 TSmartSensor::RunTxfrSM(MeasureTypeT type) {
    const TMbMaster::MbTxfrStruct* t = CurrTxfr();
    if (t == nullptr) return DECODE_ERROR;
    switch (t->kind) {
        case TMbMaster::TXFR_REGISTER:
            return HandleRegisterTxfrSM(type);
        case TMbMaster::TXFR_PROG_SEQ:
            return HandleProgSeqTxfrSM(type);
        case TMbMaster::TXFR_FILE_RECORD:
            return HandleFileRWTxfrSM(type);
        default:
            Q_FAIL(kModule);
            m_modbusPrtclState = PRTCL_ENDED;
            return DECODE_ERROR;
    }
}

// Judges the reply to the last message sent. The outcome kept in m_lastStepOk tells the next
// WalkTable whether an ended transfer is repeated or left behind; a request to poll later counts
// as success.
u8 TSmartSensor::DecodeResponse(u16 length, MeasureTypeT type) {
    m_rxMsgLen = length;
    m_mType = type;
    const u8 r = CurrTxfr() != nullptr ? RunTxfrSM(type) : static_cast<u8>(DECODE_ERROR);
    m_lastStepOk = r != DECODE_ERROR ? 1 : 0;
    return r;
}

u8 TSmartSensor::SendBootCmds(char reset, u32* state, MeasureTypeT type) {
    return WalkTable(&m_bootCmd, reset, state, type);
}

void TSmartSensor::SendCurrMsg(MeasureTypeT type) {
    const u16 n = PrepModbusPayload(type);
    // A length of 0 means that no frame could be built, and nothing goes out.
    if (n != 0 && m_uartPtr != nullptr) m_uartPtr->SendFrame(n);
}

// Call it only once a message is finished: it consumes the message, and the last one ends the
// transfer instead of going to next.
void TSmartSensor::NextMsgOr(PrtclStateT next) {
    if (m_currMsgOfCurrTxfr > 0) --m_currMsgOfCurrTxfr;
    m_modbusPrtclState = m_currMsgOfCurrTxfr == 0 ? PRTCL_ENDED : next;
}

// The message count must be set before the send, because GetCurrMsg finds the message by it.
// Clearing the poll count gives a restarted transfer its full budget.
void TSmartSensor::StartTxfr(MeasureTypeT type, PrtclStateT wait) {
    const TMbMaster::MbTxfrStruct* t = CurrTxfr();
    m_currMsgOfCurrTxfr = t != nullptr ? t->msgCount : 0;
    m_pollCt = 0;
    SendCurrMsg(type);
    m_modbusPrtclState = wait;
}

// A bad reply repeats only this message, since the transfer is not ended and the countdown stands
// still.
u8 TSmartSensor::OrdinaryReply(PrtclStateT send) {
    if (ParseMsgResponse(m_rxMsgLen) != 1) {
        m_modbusPrtclState = send;  // the message goes again
        return DECODE_ERROR;
    }
    NextMsgOr(send);
    return DECODE_DONE;
}

// Handles a reply that reports progress; status must return 1 for finished, 2 for busy and
// anything else for failed. Unlike in OrdinaryReply, a failure ends the transfer, so it starts
// again from its first message.
u8 TSmartSensor::PollReply(u8 (TSmartSensor::*status)(), PrtclStateT send) {
    if (ParseMsgResponse(m_rxMsgLen) != 1) {
        m_modbusPrtclState = PRTCL_ENDED;
        return DECODE_ERROR;
    }
    const u8 result = (this->*status)();
    if (result == 1) {
        NextMsgOr(send);
        return DECODE_DONE;
    }
    if (result == 2) {
        ++m_pollCt;
        // With a budget of 3, the first three busy replies ask for a later poll and the fourth
        // fails the transfer. The count runs on across the polls of one transfer.
        if (m_pollCt <= GetMaxNumPolls()) {
            m_modbusPrtclState = send;
            return DECODE_POLL_LATER;
        }
        m_pollCt = 0;
    }
    m_modbusPrtclState = PRTCL_ENDED;
    return DECODE_ERROR;
}

// A register transfer is a single exchange: either outcome ends it, and m_lastStepOk then decides
// between repeating it and moving on.
u8 TSmartSensor::HandleRegisterTxfrSM(MeasureTypeT type) {
    switch (m_modbusPrtclState) {
        case PRTCL_START:
            StartTxfr(type, PRTCL_REG_WAIT);
            return DECODE_ERROR;
        case PRTCL_REG_WAIT:
            m_modbusPrtclState = PRTCL_ENDED;
            return ParseMsgResponse(m_rxMsgLen) == 1 ? DECODE_DONE : DECODE_ERROR;
        default:
            m_modbusPrtclState = PRTCL_ENDED;
            return DECODE_ERROR;
    }
}

u8 TSmartSensor::HandleProgSeqTxfrSM(MeasureTypeT type) {
    switch (m_modbusPrtclState) {
        case PRTCL_START:
            StartTxfr(type, PRTCL_SEQ_WAIT);
            return DECODE_ERROR;
        case PRTCL_SEQ_SEND:
            // The wait state is chosen per message from the second one on; the first message of a
            // sequence is awaited as an ordinary reply.
            m_modbusPrtclState = IsMsgPollingType() ? PRTCL_SEQ_POLL_WAIT : PRTCL_SEQ_WAIT;
            SendCurrMsg(type);
            return DECODE_ERROR;
        case PRTCL_SEQ_WAIT:
            return OrdinaryReply(PRTCL_SEQ_SEND);
        case PRTCL_SEQ_POLL_WAIT:
            return PollReply(&TSmartSensor::DecodePgmSeqResult, PRTCL_SEQ_SEND);
        default:
            m_modbusPrtclState = PRTCL_ENDED;
            return DECODE_ERROR;
    }
}

u8 TSmartSensor::HandleFileRWTxfrSM(MeasureTypeT type) {
    switch (m_modbusPrtclState) {
        case PRTCL_START:
            StartTxfr(type, PRTCL_FILE_WAIT);
            return DECODE_ERROR;
        case PRTCL_FILE_SEND:
            // A poll, a file part and an ordinary message need different reply handling, so the
            // kind of the current message picks the wait state.
            m_modbusPrtclState = IsMsgPollingType()   ? PRTCL_FILE_POLL_WAIT
                                 : IsTxfrFileInProg() ? PRTCL_FILE_RECORD_WAIT
                                                      : PRTCL_FILE_WAIT;
            SendCurrMsg(type);
            return DECODE_ERROR;
        case PRTCL_FILE_WAIT:
            return OrdinaryReply(PRTCL_FILE_SEND);
        case PRTCL_FILE_POLL_WAIT: {
            const u8 r = PollReply(&TSmartSensor::DecodeFileTxfrResult, PRTCL_FILE_SEND);
            if (r == DECODE_DONE) m_filePtr = 0;  // the file is read from its start
            return r;
        }
        case PRTCL_FILE_RECORD_WAIT:
            if (ParseMsgResponse(m_rxMsgLen) != 1) {
                m_modbusPrtclState = PRTCL_FILE_SEND;
                return DECODE_ERROR;
            }
            // The same message fetches the next part until the file is in.
            if (!IsTxfrDone()) {
                m_modbusPrtclState = PRTCL_FILE_SEND;
                return DECODE_DONE;
            }
            // Only now is the file message consumed; until then the countdown keeps pointing at
            // it.
            NextMsgOr(PRTCL_FILE_SEND);
            return DECODE_DONE;
        default:
            m_modbusPrtclState = PRTCL_ENDED;
            return DECODE_ERROR;
    }
}

// ---- messages ----

u32 TSmartSensor::GetCmdTimeout() {
    // Returns 0 when no message is current, without the assertion of GetCurrMsg.
    const TMbMaster::MbTxfrStruct* t = CurrTxfr();
    if (t == nullptr || m_currMsgOfCurrTxfr == 0 || m_currMsgOfCurrTxfr > t->msgCount) return 0;
    return t->msgs[t->msgCount - m_currMsgOfCurrTxfr].timeout;
}

u32 TSmartSensor::GetCmdPollWaitTime() { return IsMsgPollingType() ? kPollWaitTicks : 0; }

u8 TSmartSensor::GetCommandTransferID() {
    const TMbMaster::MbTxfrStruct* t = CurrTxfr();
    // The fallback 0 equals BOOT_WAKE, so the id alone does not show that there is a transfer.
    return t != nullptr ? t->id : 0;
}

bool TSmartSensor::IsMsgPollingType() {
    const TMbMaster::MbTxfrStruct* t = CurrTxfr();
    if (t == nullptr || m_currMsgOfCurrTxfr == 0 || m_currMsgOfCurrTxfr > t->msgCount) return false;
    const TMbMaster::MbMsgStruct& m = t->msgs[t->msgCount - m_currMsgOfCurrTxfr];
    return m.function == 3 && (m.reg == kRegFileStatus || m.reg == kRegCmdResult);
}

bool TSmartSensor::IsTxfrFileInProg() {
    const TMbMaster::MbTxfrStruct* t = CurrTxfr();
    if (t == nullptr || m_currMsgOfCurrTxfr == 0 || m_currMsgOfCurrTxfr > t->msgCount) return false;
    const u16 f = t->msgs[t->msgCount - m_currMsgOfCurrTxfr].function;
    return f == 20 || f == 21;
}

// The first byte is the low byte of the first register and already uses the codes PollReply
// expects.
u8 TSmartSensor::DecodePgmSeqResult() { return m_dataBuff[0]; }

// Translates the file status for PollReply: 3 becomes finished, 1 becomes busy, and any other
// value is a failure.
u8 TSmartSensor::DecodeFileTxfrResult() {
    if (m_dataBuff[0] == 3) return 1;
    if (m_dataBuff[0] == 1) return 2;
    return 0;
}

bool TSmartSensor::IsTxfrDone() {
    // With a file size of 500, a pointer of 480 asks for another part and 500 ends the file. The
    // pointer is then cleared for the next file.
    if (m_filePtr < m_fileSize) return false;
    m_filePtr = 0;
    return true;
}

// Messages that set up or discover the sensor are broadcast; the others go to the assigned
// address. For reads of the serial register the count decides: 6 is the broadcast identity read, 5
// the addressed serial read.
u8 TSmartSensor::AddressFor(const TMbMaster::MbMsgStruct& m) {
    const u16 f = m.function, reg = m.reg;
    if ((f == 6 && (reg == kRegAddress || reg == kRegUnnamed)) || (f == 3 && reg == kRegSerial && m.count == 6) ||
        (f == 16 && reg == kRegSerial)) {
        return kBroadcast;
    }
    return kSensorAddress;
}

u16 TSmartSensor::PrepModbusPayload(MeasureTypeT) {
    const TMbMaster::MbMsgStruct* m = GetCurrMsg();
    if (m == nullptr) return 0;
    const u8 address = AddressFor(*m);
    // Each request starts from a clear register buffer, so a failed reply
    // leaves nothing of an earlier one.
    std::memset(m_dataBuff, 0, sizeof m_dataBuff);
    m_dataBuffLen = 0;
    const u16 f = m->function;
    if (f == 20 || f == 21) {
        Q_FAIL(kModule);
        return 0;
    }
    // Only functions 6 and 16 carry register values; a read needs nothing but its table entry.
    if (f != 6 && f != 16) return m_mbMaster.PrepareCommand(address, m_msgBuf, m, nullptr, 0);
    u16 count = 1;
    if (f == 16 && m->reg == kRegSerial) {
        // The serial words as read go out as host-order words.
        std::memcpy(m_dataBuff, m_serialNum, sizeof m_serialNum);
        // Two bytes fill one register from 9992 on, so bytes 6, 8 and 10 land in 9995, 9996 and
        // 9997. Only the low bytes of the two ids are sent.
        TLeBytes::PutU16(m_dataBuff + 6, static_cast<u16>(m_deviceId & 0xFF));
        TLeBytes::PutU16(m_dataBuff + 8, static_cast<u16>(m_mfgId & 0xFF));
        TLeBytes::PutU16(m_dataBuff + 10, kSensorAddress);
        count = 6;
    } else if (f == 6 && m->reg == kRegAddress) {
        TLeBytes::PutU16(m_dataBuff, kSensorAddress);
    } else if (f == 6 && m->reg == kRegUnnamed) {
        TLeBytes::PutU16(m_dataBuff, 1);
    } else {
        Q_FAIL(kModule);
        return 0;
    }
    return m_mbMaster.PrepareCommand(address, m_msgBuf, m, m_dataBuff, count);
}

u8 TSmartSensor::ParseMsgResponse(u16 length) {
    const u8 id = GetCommandTransferID();
    // These transfers count as done whatever came back, so they can never hold up the walk.
    if (id == BOOT_WAKE || id == BOOT_UNNAMED || id == BOOT_WRITE_IDENTITY || id == BOOT_SET_ADDRESS) return 1;
    const TMbMaster::MbMsgStruct* m = GetCurrMsg();
    if (m == nullptr) return 0;
    const u16 f = m->function;
    if (f == 20 || f == 21) {
        Q_FAIL(kModule);
        return 0;
    }
    // Keeps the parser within the receive buffer when a larger length is reported.
    if (length > kMsgBufSize) length = kMsgBufSize;
    if (f == 3 && m->reg == kRegSerial && m->count == 6) {
        // Read at address 0: what the check gives, from the cleared buffer
        // when it fails.
        (void)m_mbMaster.ProcessResponse(kBroadcast, m_msgBuf, m, length, m_dataBuff, &m_dataBuffLen);
        TMb::NetworkCopy(m_serialNum, m_dataBuff, 3, DATA_ORDER_LOW_WORD_FIRST, DATA_TYPE_UNSIGNED);
        m_deviceId = HostWord(m_dataBuff + 6);
        m_mfgId = HostWord(m_dataBuff + 8);
        return 1;
    }
    if (IsMsgPollingType()) {
        Q_FAIL(kModule);
        return 0;
    }
    if (m_mbMaster.ProcessResponse(kSensorAddress, m_msgBuf, m, length, m_dataBuff, &m_dataBuffLen) !=
        TMbMaster::MB_OK) {
        return 0;
    }
    // A write is confirmed by the response check alone; only reads bring values to store.
    if (f != 3) return 1;
    const u16 value = HostWord(m_dataBuff);
    switch (m->reg) {
        case kRegSerial:
            // Five registers are read, but only the first three hold the serial number that is
            // kept.
            TMb::NetworkCopy(m_serialNum, m_dataBuff, 3, DATA_ORDER_LOW_WORD_FIRST, DATA_TYPE_UNSIGNED);
            return 1;
        case kRegDeviceId:
            m_deviceId = value;
            return 1;
        case kRegAddress:
            // A sensor that reports another address fails the step, so the check is repeated
            // instead of reading on.
            return value == kSensorAddress ? 1 : 0;
        case kRegFwVersion:
            // The register holds hundredths: 215 becomes version 2.15.
            m_fwVersion = static_cast<f32>(value) / 100.0f;
            return 1;
        default:
            Q_FAIL(kModule);
            return 0;
    }
}

// ---- the operations only the drivers have ----

u8 TSmartSensor::SendGetDataCmds(char, u32*, MeasureTypeT) {
    // This class only identifies sensors, so reaching one of these operations here is a
    // programming error. The returned zeros matter only if the assertion handler returns.
    Q_FAIL(kModule);
    return 0;
}

u8 TSmartSensor::SendFwUpdateCmds(char, MeasureTypeT) {
    Q_FAIL(kModule);
    return 0;
}

void TSmartSensor::ProcessRawData(MeasureTypeT, TTimeDate&, char) { Q_FAIL(kModule); }
void TSmartSensor::ProcessFlow(TTimeDate&) { Q_FAIL(kModule); }

u8 TSmartSensor::SetCalFuncState(CalFuncCodesT) {
    Q_FAIL(kModule);
    return 0;
}
u8 TSmartSensor::SetCalLeaveType(CalLeaveTypeT) {
    Q_FAIL(kModule);
    return 0;
}
u8 TSmartSensor::SetCalAbortState(char) {
    Q_FAIL(kModule);
    return 0;
}
void TSmartSensor::SetCalState(CalStateT) { Q_FAIL(kModule); }
CalStateT TSmartSensor::GetCalState() {
    Q_FAIL(kModule);
    return CAL_STATE_NONE;
}
u16 TSmartSensor::PrepFileTxfrPayload() {
    Q_FAIL(kModule);
    return 0;
}

// Reports failure without an assertion, so this query may be made on a plain identification
// object.
u8 TSmartSensor::GetLastSensorInfo(void*, u16) { return 0; }

void TSmartSensor::TurnOnSensor(SensorPortT port, char keepPower) {
    // SendFrame takes only a length, so the UART must be given the message buffer here before the
    // first send. The port is set up before power comes on.
    if (m_uartPtr != nullptr) {
        m_uartPtr->UartPortInit(TUartDriver::UART_PARITY_NONE, TUartDriver::UART_BAUD_19200, m_msgBuf, kMsgBufSize);
        m_uartPtr->CfgRS485(TUartDriver::RS485_IDLE);
    }
    // A nonzero keepPower leaves the supply as it is, while the UART above is configured either
    // way.
    if (keepPower == 0 && m_pwrPtr != nullptr) m_pwrPtr->On(static_cast<u8>(port), kPowerLevelMax);
}
