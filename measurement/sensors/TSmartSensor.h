#pragma once
#include "TMbMaster.h"
#include "TSensor.h"

// Calibration requests of the pH sensor's screens; the pH driver gives
// them meaning.
enum CalFuncCodesT : u32 { CAL_FUNC_FIRST = 0 };
enum CalLeaveTypeT : u32 { CAL_LEAVE_FIRST = 0 };
enum CalStateT : u32 { CAL_STATE_NONE = 0, CAL_STATE_READINGS_DONE = 8 };

// The base of the Modbus smart sensors whose protocol is all in command
// tables. It walks a table transfer by transfer, one state machine per
// transfer kind, and carries the identification that gives a sensor on
// the bus its address 100 and reads its identity. The walk state is
// class-wide: one transfer runs at a time, on the sensor thread.
class TSmartSensor : public TSensor {
public:
    static constexpr u8 kSensorAddress = 100;
    static constexpr u8 kBroadcast = 0;
    static constexpr u8 kRetries = 3;
    static constexpr u32 kPollWaitTicks = 100;

    // States of the transfer state machines.
    enum PrtclStateT : u32 {
        PRTCL_START = 0,
        PRTCL_ENDED = 1,
        PRTCL_REG_WAIT = 3,
        PRTCL_SEQ_SEND = 4,
        PRTCL_SEQ_WAIT = 5,
        PRTCL_SEQ_POLL_WAIT = 6,
        PRTCL_FILE_SEND = 7,
        PRTCL_FILE_WAIT = 8,
        PRTCL_FILE_POLL_WAIT = 9,
        PRTCL_FILE_RECORD_WAIT = 10,
    };

    TSmartSensor();

    void Init(SensorPortT port) override;
    u8 GetCmdRetries() override { return kRetries; }
    u32 GetCmdTimeout() override;
    u32 GetCmdPollWaitTime() override;
    u8 DecodeResponse(u16 length, MeasureTypeT type) override;
    u8 SendBootCmds(char reset, u32* state, MeasureTypeT type) override;
    u8 SendGetDataCmds(char reset, u32* state, MeasureTypeT type) override;
    u8 GetCommandTransferID() override;
    u8 SendFwUpdateCmds(char reset, MeasureTypeT type) override;
    SensorTypeT GetSensorType() override { return SENSOR_NOT_ASSIGNED; }
    void ProcessRawData(MeasureTypeT type, TTimeDate& time, char logNow) override;
    void ProcessFlow(TTimeDate& time) override;
    void TurnOnSensor(SensorPortT port, char keepPower) override;
    u8 GetLastSensorInfo(void* buffer, u16 size) override;

    virtual u8 SetCalFuncState(CalFuncCodesT code);
    virtual u8 SetCalLeaveType(CalLeaveTypeT type);
    virtual u8 SetCalAbortState(char abort);
    virtual void SetCalState(CalStateT state);
    virtual CalStateT GetCalState();
    // Drivers that send file records build them here.
    virtual u16 PrepFileTxfrPayload();
    // Builds the current message's request into m_msgBuf; its length.
    virtual u16 PrepModbusPayload(MeasureTypeT type);
    // Checks and takes over the current message's reply: 1 good, 0 bad.
    virtual u8 ParseMsgResponse(u16 length);
    virtual u8 GetMaxNumPolls() { return 0; }

    // The current message; null (an assertion) when there is none.
    const TMbMaster::MbMsgStruct* GetCurrMsg();
    bool IsMsgPollingType();
    bool IsTxfrFileInProg();
    u8 DecodePgmSeqResult();
    u8 DecodeFileTxfrResult();
    bool IsTxfrDone();
    u8 HandleRegisterTxfrSM(MeasureTypeT type);
    u8 HandleProgSeqTxfrSM(MeasureTypeT type);
    u8 HandleFileRWTxfrSM(MeasureTypeT type);

    f32 GetFwVersion() const { return m_fwVersion; }
    const u8* GetSerialNum() const { return m_serialNum; }
    static u32 GetPrtclState() { return m_modbusPrtclState; }
    static u8 GetCurrTxfr() { return m_currTxfrOfCurrCmd; }

    static const TMbMaster::MbCmdStruct m_bootCmd;

protected:
    // The walk every table of a smart sensor takes.
    u8 WalkTable(const TMbMaster::MbCmdStruct* table, char reset, u32* state, MeasureTypeT type);
    static u8 AddressFor(const TMbMaster::MbMsgStruct& m);

    TMbMaster m_mbMaster;
    f32 m_fwVersion;
    u8 m_serialNum[6];  // as read: wire order

    static const TMbMaster::MbCmdStruct* m_currCmd;
    static u8 m_currTxfrOfCurrCmd;
    static u8 m_currMsgOfCurrTxfr;
    static u32 m_modbusPrtclState;
    static u16 m_rxMsgLen;
    static MeasureTypeT m_mType;
    static u8 m_pollCt;
    static u16 m_fileNum;
    static u32 m_filePtr;
    static u32 m_fileSize;

private:
    const TMbMaster::MbTxfrStruct* CurrTxfr();
    u8 RunTxfrSM(MeasureTypeT type);
    void SendCurrMsg(MeasureTypeT type);
    // One message fewer to go; PRTCL_ENDED when none is left, else next.
    void NextMsgOr(PrtclStateT next);
    // State 0 of every kind: the first message goes out.
    void StartTxfr(MeasureTypeT type, PrtclStateT wait);
    // The reply of an ordinary message: a bad one sends it again.
    u8 OrdinaryReply(PrtclStateT send);
    // The reply of a polling message, by the status it gives (1 done, 2
    // busy).
    u8 PollReply(u8 (TSmartSensor::*status)(), PrtclStateT send);
};
