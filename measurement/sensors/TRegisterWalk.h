#pragma once
#include "TMbMaster.h"
#include "TSensor.h"

class TUartDriver;

// The command walk of the level sensors that speak plain register
// transfers: one request per transfer, the reply read on the sensor
// thread. Each driver class keeps one walk for its four port objects (one
// port is queried at a time).
class TRegisterWalk {
public:
    enum PrtclStateT : u32 { PRTCL_SEND = 0, PRTCL_AWAIT_REPLY = 1, PRTCL_REPLY_HANDLED = 2 };

    // What the walk asks of the driver whose table it walks.
    class IClient {
    public:
        // Builds the current message's request into the frame buffer; its
        // length, 0 when there is nothing to send.
        virtual u16 PrepModbusPayload(MeasureTypeT type) = 0;
        // A DecodeResultT for the reply of length bytes.
        virtual u8 ParseMsgResponse(u16 length) = 0;

    protected:
        ~IClient() = default;
    };

    TRegisterWalk();

    // Sends or awaits the next transfer of table; 0 when the table is
    // finished. lastStepOk says whether the step just handled succeeded.
    u8 Walk(IClient& client, TUartDriver* uart, const TMbMaster::MbCmdStruct* table, char reset, u8 lastStepOk,
            u32* state, MeasureTypeT type);
    // The reply of the current transfer (DecodeResultT).
    u8 Decode(IClient& client, u16 length);

    // The first message of the current transfer; null when none.
    const TMbMaster::MbMsgStruct* GetCurrMsg() const;
    u8 GetCurrTxfrId() const;
    u32 GetCmdTimeout() const;
    // The step just handled is taken again: its transfer goes out once more.
    void RepeatTxfr() { --m_currTxfrOfCurrCmd; }
    u8 GetCurrTxfr() const { return m_currTxfrOfCurrCmd; }
    u32 GetPrtclState() const { return m_modbusPrtclState; }
    u16 GetRxMsgLen() const { return m_rxMsgLen; }
    const TMbMaster::MbCmdStruct* GetCurrCmd() const { return m_currCmd; }

private:
    u8 HandleRegisterTxfrSM(IClient& client, TUartDriver* uart, MeasureTypeT type);
    const TMbMaster::MbTxfrStruct* CurrTxfr() const;

    const TMbMaster::MbCmdStruct* m_currCmd;
    u8 m_currTxfrOfCurrCmd;
    u8 m_currMsgOfCurrTxfr;
    u32 m_modbusPrtclState;
    u16 m_rxMsgLen;
};
