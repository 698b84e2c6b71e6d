#pragma once
#include <initializer_list>

#include "Types.h"

// The Modbus RTU master of the sensor bus: builds the requests of a command
// table's messages, checks the replies and unpacks their data. Frames are
// address, function, data, CRC (low byte first); register fields travel
// big-endian. Each Modbus sensor driver has its own master.
class TMbMaster {
public:
    // One message of a command table (7 bytes, packed).
    struct __attribute__((packed)) MbMsgStruct {
        u16 function;  // 3, 6, 16, 20 or 21
        u16 reg;       // first register (20 and 21: the driver gives the file)
        u8 count;      // registers read (3); what the driver sends or reads otherwise
        u16 timeout;   // reply time-out in ticks of 10 ms
    };

    enum TxfrKindT : u32 { TXFR_REGISTER = 0, TXFR_PROG_SEQ = 1, TXFR_FILE_RECORD = 2 };
    static constexpr u32 kMaxMsgs = 10;
    static constexpr u32 kMaxTxfrs = 24;
    // The register data of one message must fit the drivers' register buffer.
    static constexpr u32 kRegisterBufferBytes = 128;

    // One transfer of a command table (76 bytes, packed).
    struct __attribute__((packed)) MbTxfrStruct {
        u8 id;     // the driver's name for what the transfer does
        u32 kind;  // TxfrKindT
        u8 msgCount;
        MbMsgStruct msgs[kMaxMsgs];
    };

    // A command table (1825 bytes, packed): the transfers a driver walks.
    struct __attribute__((packed)) MbCmdStruct {
        u8 txfrCount;
        MbTxfrStruct txfrs[kMaxTxfrs];
    };

    // Results of ProcessResponse.
    enum MbResultT : u8 { MB_OK = 0, MB_CRC_ERROR = 1, MB_EXCEPTION = 2, MB_BAD_REPLY = 3 };

    // Building blocks of the constant tables.
    static constexpr MbMsgStruct Msg(u16 function, u16 reg, u8 count, u16 timeout) {
        return MbMsgStruct{function, reg, count, timeout};
    }
    static constexpr MbTxfrStruct Txfr(u8 id, TxfrKindT kind, std::initializer_list<MbMsgStruct> msgs) {
        MbTxfrStruct t{};
        t.id = id;
        t.kind = kind;
        for (const MbMsgStruct& m : msgs) {
            if (t.msgCount < kMaxMsgs) t.msgs[t.msgCount++] = m;
        }
        return t;
    }
    static constexpr MbCmdStruct Cmd(std::initializer_list<MbTxfrStruct> txfrs) {
        MbCmdStruct c{};
        for (const MbTxfrStruct& t : txfrs) {
            if (c.txfrCount < kMaxTxfrs) c.txfrs[c.txfrCount++] = t;
        }
        return c;
    }
    // For a build-time check of a table: within its limits, and no function-3
    // read larger than the register buffer.
    static constexpr bool IsWellFormed(const MbCmdStruct& c, u32 txfrsGiven, u32 msgsGiven) {
        if (c.txfrCount > kMaxTxfrs || c.txfrCount != txfrsGiven) return false;
        u32 msgs = 0;
        for (u32 t = 0; t < c.txfrCount; ++t) {
            const MbTxfrStruct& x = c.txfrs[t];
            if (x.msgCount == 0 || x.msgCount > kMaxMsgs || x.kind > TXFR_FILE_RECORD) return false;
            for (u32 m = 0; m < x.msgCount; ++m) {
                if (x.msgs[m].function == 3 && 2u * x.msgs[m].count > kRegisterBufferBytes) return false;
            }
            msgs += x.msgCount;
        }
        return msgs == msgsGiven;
    }

    TMbMaster() : m_length(0) {}

    // Functions 3, 6 and 16 (data: count words in host order); the frame
    // length, 0 for another function.
    u16 PrepareCommand(u8 address, u8* frame, const MbMsgStruct* msg, const u8* data, u16 count);
    // Functions 20 and 21, one sub-request of reference type 6; the record
    // number goes out as its low 16 bits. 21 sends the 2 x count data bytes
    // as given. The frame length, 0 for another function.
    u16 PrepareFileTxfrCommand(u8 address, u8* frame, const MbMsgStruct* msg, u16 file, u32 record, u16 count,
                               const u8* data);
    // Appends the CRC of the first GetLength() bytes.
    void PrepRtuMsg(u8* frame);
    // Strips and checks the CRC; 0 (length 0) when it is bad or the frame
    // is 3 bytes or fewer.
    u8 VerifyRtuMsg(u8* frame);
    static u16 CalcCrc(u16 start, const u8* data, u16 length);
    // Checks a reply of length bytes against the request msg describes and
    // unpacks its data (function 3: host order; 20: as they are). For 20
    // and 21 *count gives the record length in words. MbResultT.
    u8 ProcessResponse(u8 address, u8* frame, const MbMsgStruct* msg, u16 length, u8* data, u16* count);

    u16 GetLength() const { return m_length; }
    void SetLength(u16 n) { m_length = n; }

private:
    u16 m_length;
};

static_assert(sizeof(TMbMaster::MbMsgStruct) == 7, "a command-table message is 7 bytes");
static_assert(sizeof(TMbMaster::MbTxfrStruct) == 76, "a command-table transfer is 76 bytes");
static_assert(sizeof(TMbMaster::MbCmdStruct) == 1825, "a command table is 1825 bytes");
