/*
 * Builds Modbus RTU requests in the caller's buffer and checks the replies against the same
 * message description. m_length carries the state between the steps: a prepare call sets it to the
 * body length, and PrepRtuMsg puts the CRC there and adds two. ProcessResponse loads it with the
 * received length, and VerifyRtuMsg takes the CRC off again, so the later length checks count the
 * body alone.
 */
#include "TMbMaster.h"

#include <cstring>

#include "Crc.h"
#include "TBeBytes.h"
#include "TLeBytes.h"
#include "TMb.h"

namespace {

// An exception reply repeats the function with its top bit set, so 3 comes back as 0x83.
bool IsException(const u8* frame, u16 function) { return frame[1] == static_cast<u8>(function | 0x80); }

}  // namespace

u16 TMbMaster::CalcCrc(u16 start, const u8* data, u16 length) { return Crc(start, data, length); }

void TMbMaster::PrepRtuMsg(u8* frame) {
    // Crc keeps the first wire byte in its high half.
    TBeBytes::PutU16(frame + m_length, CalcCrc(0xFFFF, frame, m_length));
    m_length = static_cast<u16>(m_length + 2);
}

u8 TMbMaster::VerifyRtuMsg(u8* frame) {
    if (frame == nullptr || m_length <= 3) {
        m_length = 0;
        return 0;
    }
    // The length drops first because it then serves both as the CRC's position and as the number
    // of bytes the CRC covers.
    m_length = static_cast<u16>(m_length - 2);
    if (TBeBytes::GetU16(frame + m_length) != CalcCrc(0xFFFF, frame, m_length)) {
        m_length = 0;
        return 0;
    }
    return 1;
}

u16 TMbMaster::PrepareCommand(u8 address, u8* frame, const MbMsgStruct* msg, const u8* data, u16 count) {
    if (frame == nullptr || msg == nullptr) return 0;
    const u16 function = msg->function;
    frame[0] = address;
    frame[1] = static_cast<u8>(function);
    TBeBytes::PutU16(frame + 2, msg->reg);
    switch (function) {
        case 3:
            frame[4] = 0;
            frame[5] = msg->count;
            m_length = 6;
            break;
        case 6:
            // The host word is read low byte first and sent high byte first; without data the
            // register is written with 0.
            TBeBytes::PutU16(frame + 4, data != nullptr ? TLeBytes::GetU16(data) : 0);
            m_length = 6;
            break;
        case 16:
            frame[4] = 0;
            frame[5] = static_cast<u8>(count);
            // The byte count has one byte, so count must not exceed 127. The buffer needs 9 + 2 x
            // count bytes, CRC included.
            frame[6] = static_cast<u8>(2 * count);
            if (data != nullptr) {
                TMb::NetworkCopy(frame + 7, data, count, DATA_ORDER_LOW_WORD_FIRST, DATA_TYPE_UNSIGNED);
            } else {
                std::memset(frame + 7, 0, 2u * count);
            }
            m_length = static_cast<u16>(7 + 2 * count);
            break;
        default:
            m_length = 0;
            return 0;
    }
    PrepRtuMsg(frame);
    return m_length;
}

u16 TMbMaster::PrepareFileTxfrCommand(u8 address, u8* frame, const MbMsgStruct* msg, u16 file, u32 record, u16 count,
                                      const u8* data) {
    if (frame == nullptr || msg == nullptr) return 0;
    const u16 function = msg->function;
    frame[0] = address;
    frame[1] = static_cast<u8>(function);
    if (function == 20) {
        // Seven bytes follow: the reference type, then file, record and count at two bytes each.
        frame[2] = 7;
        frame[3] = 6;
        TBeBytes::PutU16(frame + 4, file);
        TBeBytes::PutU16(frame + 6, static_cast<u16>(record));
        TBeBytes::PutU16(frame + 8, count);
        m_length = 10;
    } else if (function == 21) {
        // The seven sub-request bytes plus the data must fit one byte, which limits count to 124.
        frame[2] = static_cast<u8>(2 * count + 7);
        frame[3] = 6;
        TBeBytes::PutU16(frame + 4, file);
        TBeBytes::PutU16(frame + 6, static_cast<u16>(record));
        frame[8] = 0;
        frame[9] = static_cast<u8>(count);
        if (data != nullptr) {
            std::memcpy(frame + 10, data, 2u * count);
        } else {
            std::memset(frame + 10, 0, 2u * count);
        }
        m_length = static_cast<u16>(10 + 2 * count);
    } else {
        m_length = 0;
        return 0;
    }
    PrepRtuMsg(frame);
    return m_length;
}

u8 TMbMaster::ProcessResponse(u8 address, u8* frame, const MbMsgStruct* msg, u16 length, u8* data, u16* count) {
    m_length = length;
    // A null msg is reported as a CRC error too.
    if (msg == nullptr || VerifyRtuMsg(frame) == 0) return MB_CRC_ERROR;
    if (frame[0] != address) return MB_BAD_REPLY;
    const u16 function = msg->function;
    const u16 n = msg->count;
    switch (function) {
        case 3: {
            if (IsException(frame, function)) return MB_EXCEPTION;
            // The body is address, function, byte count and data: for n = 2 it is 7 bytes long and
            // frame[2] is 4.
            if (frame[1] != 3 || m_length != 3 + 2 * n || frame[2] != 2 * n) return MB_BAD_REPLY;
            // The caller gets bytes here, not registers, whereas functions 20 and 21 read *count
            // as words.
            if (count != nullptr) *count = frame[2];
            if (data != nullptr) TMb::NetworkCopy(data, frame + 3, n, DATA_ORDER_LOW_WORD_FIRST, DATA_TYPE_UNSIGNED);
            return MB_OK;
        }
        case 6:
            if (IsException(frame, function)) return MB_EXCEPTION;
            // The echoed register and value are not compared.
            return frame[1] == 6 && m_length == 6 ? MB_OK : MB_BAD_REPLY;
        case 16:
            if (IsException(frame, function)) return MB_EXCEPTION;
            return frame[1] == 16 && m_length == 6 && TBeBytes::GetU16(frame + 2) == msg->reg ? MB_OK : MB_BAD_REPLY;
        case 20: {
            if (IsException(frame, function)) return MB_EXCEPTION;
            const u32 words = count != nullptr ? *count : 0;
            // *count must hold the requested words before the call, and null means 0. For 4 words
            // the body is 13 bytes, frame[2] is 10 and frame[3] is 9.
            if (frame[1] != 20 || m_length != 5 + 2 * words || frame[2] != 2 * (words + 1) ||
                frame[3] != 2 * words + 1 || frame[4] != 6) {
                return MB_BAD_REPLY;
            }
            if (data != nullptr) std::memcpy(data, frame + 5, 2 * words);
            return MB_OK;
        }
        case 21: {
            if (IsException(frame, function)) return MB_EXCEPTION;
            const u32 words = count != nullptr ? *count : 0;
            // The reply is as long as the request without its CRC, 10 + 2 x words, so 18 bytes for
            // 4 words.
            return frame[1] == 21 && m_length == 2 * (words + 5) ? MB_OK : MB_BAD_REPLY;
        }
        default:
            // Other functions pass once CRC and address match, with data and *count untouched.
            return MB_OK;
    }
}
