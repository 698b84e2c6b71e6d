/*
 * Builds Modbus RTU requests with TMbMaster, feeds it replies and compares both directions with
 * byte lists written out by hand. A request goes through PrepareCommand or PrepareFileTxfrCommand,
 * while a reply goes through ProcessResponse together with the message struct it should answer.
 * The expected CRCs come from BitCrc, so an error in the program's own CRC cannot hide by
 * appearing on both sides. The last test checks the byte and word reordering of TMb::NetworkCopy.
 * Most cases take a new TMbMaster, so no length or state passes from one to the next.
 */
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "TMb.h"
#include "TMbMaster.h"

namespace {

using Bytes = std::vector<u8>;

// CRC-16/MODBUS bit by bit, independent of the program's table method.
u16 BitCrc(const u8* p, size_t n) {
    // The start value 0xFFFF and the reflected polynomial 0xA001 belong together: bits leave at
    // the low end, so the shift goes right. With no input the loop does not run and the result is
    // 0xFFFF.
    u16 crc = 0xFFFF;
    for (size_t i = 0; i < n; ++i) {
        crc ^= p[i];
        for (int b = 0; b < 8; ++b)
            crc = (crc & 1) ? static_cast<u16>((crc >> 1) ^ 0xA001) : static_cast<u16>(crc >> 1);
    }
    return crc;
}

// The body with its CRC appended low byte first.
Bytes WithCrc(Bytes body) {
    // Taken before the first push_back, because the CRC must not cover its own bytes.
    const u16 crc = BitCrc(body.data(), body.size());
    body.push_back(static_cast<u8>(crc));
    body.push_back(static_cast<u8>(crc >> 8));
    return body;
}

using Msg = TMbMaster::MbMsgStruct;

TEST(MbFrame, RequestsOfEveryFunctionByteForByte) {
    // Register writes swap each word, so 34 12 goes out as 12 34. A file record write sends the
    // bytes as they lie here, 34 12.
    const u8 words[] = {0x34, 0x12, 0x78, 0x56, 0x64, 0x00};  // host order 0x1234 0x5678 0x0064
    struct Case {
        const char* what;
        Msg msg;
        u8 address;
        bool file;
        u16 fileNum;
        // The frame has only 16 bits for the record number: 0x12345 goes out as 23 45.
        u32 record;
        u16 count;
        // The expected frame without its CRC. A multiple write counts 2 bytes per register, so 3
        // registers give 6. A file write counts 7 bytes of reference header as well, so 3 words
        // give 7 + 6 = 13. The last number of the message struct appears in no frame.
        Bytes body;
    } const cases[] = {
        {"read 9923 x1", {3, 9923, 1, 80}, 100, false, 0, 0, 0, {100, 3, 0x26, 0xC3, 0, 1}},
        {"read 9992 x6 at 0", {3, 9992, 6, 80}, 0, false, 0, 0, 0, {0, 3, 0x27, 0x08, 0, 6}},
        {"write 9997 = first word", {6, 9997, 1, 100}, 0, false, 0, 0, 1, {0, 6, 0x27, 0x0D, 0x12, 0x34}},
        {"write multiple x3",
         {16, 9992, 3, 50},
         0,
         false,
         0,
         0,
         3,
         {0, 16, 0x27, 0x08, 0, 3, 6, 0x12, 0x34, 0x56, 0x78, 0x00, 0x64}},
        {"read file record", {20, 0, 120, 80}, 100, true, 22, 0x12345, 120, {100, 20, 7, 6, 0, 22, 0x23, 0x45, 0, 120}},
        {"write file record",
         {21, 0, 3, 80},
         100,
         true,
         9,
         2,
         3,
         {100, 21, 13, 6, 0, 9, 0, 2, 0, 3, 0x34, 0x12, 0x78, 0x56, 0x64, 0x00}},
    };
    for (const Case& c : cases) {
        TMbMaster mb;
        u8 frame[64] = {};
        // Functions 20 and 21 need a file and record number, so they have a builder of their own.
        const u16 n = c.file ? mb.PrepareFileTxfrCommand(c.address, frame, &c.msg, c.fileNum, c.record, c.count, words)
                             : mb.PrepareCommand(c.address, frame, &c.msg, words, c.count);
        const Bytes want = WithCrc(c.body);
        EXPECT_EQ(Bytes(frame, frame + n), want) << c.what;
        // GetLength must agree with the returned length, CRC included.
        EXPECT_EQ(mb.GetLength(), n) << c.what;
    }
    // Each builder refuses the other's functions.
    TMbMaster mb;
    u8 frame[64];
    const Msg fileRead{20, 0, 1, 80}, read{3, 1, 1, 80};
    // A refusal is a length of 0.
    EXPECT_EQ(mb.PrepareCommand(1, frame, &fileRead, words, 1), 0);
    EXPECT_EQ(mb.PrepareFileTxfrCommand(1, frame, &read, 1, 0, 1, words), 0);
}

TEST(MbFrame, RepliesAreJudgedAgainstTheirRequest) {
    const Msg read2{3, 10, 2, 80}, write1{6, 9997, 1, 80}, write6{16, 9992, 6, 50}, file2{20, 0, 2, 80},
        fileW2{21, 0, 2, 80}, other{43, 0, 0, 80};
    // Result 0 is an accepted reply, 1 a frame that is too short or fails its CRC, 2 an exception
    // reply (the request's function with 0x80 added, so 20 gives 0x94), and 3 an intact frame that
    // does not fit the request. In a file read reply the lengths nest: 2 words are 4 bytes, 5 with
    // the reference type and 6 with the inner length byte.
    struct Case {
        const char* what;
        const Msg* msg;
        Bytes reply;  // CRC added unless raw
        bool raw;
        u16 count;  // in: record words for 20 and 21
        u8 result;
    } const cases[] = {
        {"good read", &read2, {100, 3, 4, 0x12, 0x34, 0x56, 0x78}, false, 0, 0},
        {"3 bytes", &read2, {100, 3, 4}, true, 0, 1},
        {"empty", &read2, {}, true, 0, 1},
        {"bad crc", &read2, {100, 3, 4, 0x12, 0x34, 0x56, 0x78, 0, 0}, true, 0, 1},
        {"read of 2 answered with 3", &read2, {100, 3, 6, 1, 2, 3, 4, 5, 6}, false, 0, 3},
        {"byte count disagrees", &read2, {100, 3, 6, 1, 2, 3, 4}, false, 0, 3},
        {"wrong address", &read2, {99, 3, 4, 1, 2, 3, 4}, false, 0, 3},
        {"foreign function", &read2, {100, 4, 4, 1, 2, 3, 4}, false, 0, 3},
        {"exception to 3", &read2, {100, 0x83, 2}, false, 0, 2},
        {"exception to 6", &write1, {100, 0x86, 2}, false, 0, 2},
        {"exception to 16", &write6, {100, 0x90, 2}, false, 0, 2},
        {"exception to 20", &file2, {100, 0x94, 2}, false, 2, 2},
        {"exception to 21", &fileW2, {100, 0x95, 2}, false, 2, 2},
        {"write echo", &write1, {100, 6, 0x27, 0x0D, 0, 100}, false, 0, 0},
        {"write echo short", &write1, {100, 6, 0x27, 0x0D, 0}, false, 0, 3},
        {"multiple echo", &write6, {100, 16, 0x27, 0x08, 0, 6}, false, 0, 0},
        {"multiple echoes another register", &write6, {100, 16, 0x27, 0x09, 0, 6}, false, 0, 3},
        {"file record of 2 words", &file2, {100, 20, 6, 5, 6, 1, 2, 3, 4}, false, 2, 0},
        {"file record one word short", &file2, {100, 20, 4, 3, 6, 1, 2}, false, 2, 3},
        {"file response length off", &file2, {100, 20, 6, 4, 6, 1, 2, 3, 4}, false, 2, 3},
        {"file reference type off", &file2, {100, 20, 6, 5, 7, 1, 2, 3, 4}, false, 2, 3},
        {"file write echo", &fileW2, {100, 21, 11, 6, 0, 9, 0, 0, 0, 2, 1, 2, 3, 4}, false, 2, 0},
        {"file write echo short", &fileW2, {100, 21, 11, 6, 0, 9, 0, 0, 0, 2, 1, 2, 3}, false, 2, 3},
        {"other function passes", &other, {100, 43, 1}, false, 0, 0},
    };
    for (const Case& c : cases) {
        TMbMaster mb;
        Bytes frame = c.raw ? c.reply : WithCrc(c.reply);
        // The 8 spare bytes give even the empty reply a real buffer. They are taken off again in
        // the length passed below, so they are not part of the reply.
        frame.resize(frame.size() + 8);
        u8 data[16] = {};
        // A copy for each case, because ProcessResponse takes the count by pointer and can
        // overwrite it.
        u16 count = c.count;
        EXPECT_EQ(mb.ProcessResponse(100, frame.data(), c.msg, static_cast<u16>(frame.size() - 8), data, &count),
                  c.result)
            << c.what;
        // A frame rejected at this level must leave no length behind for a caller to use.
        if (c.result == 1) {
            EXPECT_EQ(mb.GetLength(), 0) << c.what;
        }
    }
    // A good read hands its data over in host order, with the byte count.
    TMbMaster mb;
    Bytes frame = WithCrc({100, 3, 4, 0x12, 0x34, 0x56, 0x78});
    u8 data[4];
    u16 count = 0;
    // Fatal on failure, since data is not initialised and is compared below.
    ASSERT_EQ(mb.ProcessResponse(100, frame.data(), &read2, static_cast<u16>(frame.size()), data, &count), 0);
    // The count comes back in bytes, not registers: 2 registers give 4.
    EXPECT_EQ(count, 4);
    EXPECT_EQ(Bytes(data, data + 4), (Bytes{0x34, 0x12, 0x78, 0x56}));
    // File records come as they are.
    frame = WithCrc({100, 20, 6, 5, 6, 0xA1, 0xA2, 0xA3, 0xA4});
    // For a file read the count goes in as words, so the 4 left by the register read has to be
    // replaced by 2.
    count = 2;
    ASSERT_EQ(mb.ProcessResponse(100, frame.data(), &file2, static_cast<u16>(frame.size()), data, &count), 0);
    EXPECT_EQ(Bytes(data, data + 4), (Bytes{0xA1, 0xA2, 0xA3, 0xA4}));
}

// Noise and well-framed wrong replies to each function never read past the
// frame or the data buffer (the sanitizer build watches) and never pass.
TEST(MbFrame, RandomRepliesNeverPass) {
    // The fixed seed gives the same frames in every run, so a failure can be repeated.
    std::mt19937 rng(99);
    const Msg msgs[] = {{3, 9923, 64, 80}, {3, 1, 1, 80},   {6, 9997, 1, 80},
                        {16, 9992, 6, 50}, {20, 0, 60, 80}, {21, 0, 60, 80}};
    for (const Msg& m : msgs) {
        // A correct reply to a register read takes 5 + 2 x registers bytes: 7 for the one-register
        // request, 133 for the 64-register one. Neither size is in this list.
        for (size_t n : {0, 1, 2, 3, 4, 5, 6, 8, 9, 64, 131, 300, 4000}) {
            for (int round = 0; round < 20; ++round) {
                Bytes frame(n);
                for (u8& b : frame) b = static_cast<u8>(rng());
                // The CRC replaces the last two noise bytes, so the frame keeps its size n. With
                // the right address and CRC it gets past the framing checks and reaches those on
                // function and content.
                if (round % 2 == 1 && n >= 4) {  // a valid CRC over the noise
                    frame[0] = 100;
                    frame = WithCrc(Bytes(frame.begin(), frame.end() - 2));
                }
                // Round 3 sends an exception reply instead, 5 bytes long whatever n is.
                if (round == 3 && n >= 5) frame = WithCrc({100, static_cast<u8>(m.function | 0x80), 4});
                TMbMaster mb;
                u8 data[TMbMaster::kRegisterBufferBytes + 8] = {};
                // Only functions 20 and 21 take an expected word count on input.
                u16 count = m.function >= 20 ? m.count : 0;
                const u8 r = mb.ProcessResponse(100, frame.data(), &m, static_cast<u16>(frame.size()), data, &count);
                EXPECT_NE(r, TMbMaster::MB_OK) << m.function << " " << n << " " << round;
                EXPECT_LE(r, TMbMaster::MB_BAD_REPLY);
            }
        }
    }
}

TEST(MbFrame, NetworkCopyOrdersAndRawTypes) {
    const u8 src[4] = {0xB0, 0xB1, 0xB2, 0xB3};
    struct Case {
        TagDataOrderT order;
        // Types 4 and 10 are copied unchanged whatever the order. For the others, low word first
        // swaps the bytes within each word and high word first reverses the whole value. The order
        // value 7, which is neither of the two, acts as high word first.
        u8 type;
        Bytes want;
    } const cases[] = {
        {DATA_ORDER_LOW_WORD_FIRST, 0, {0xB1, 0xB0, 0xB3, 0xB2}},
        {DATA_ORDER_HIGH_WORD_FIRST, 0, {0xB3, 0xB2, 0xB1, 0xB0}},
        {static_cast<TagDataOrderT>(7), 9, {0xB3, 0xB2, 0xB1, 0xB0}},
        {DATA_ORDER_HIGH_WORD_FIRST, 4, {0xB0, 0xB1, 0xB2, 0xB3}},
        {DATA_ORDER_LOW_WORD_FIRST, 10, {0xB0, 0xB1, 0xB2, 0xB3}},
    };
    for (const Case& c : cases) {
        u8 dst[4];
        TMb::NetworkCopy(dst, src, 2, c.order, static_cast<TagDataTypeT>(c.type));
        EXPECT_EQ(Bytes(dst, dst + 4), c.want) << int(c.order) << " " << int(c.type);
        // Converting in place, and back again, gives the same.
        u8 inPlace[4] = {0xB0, 0xB1, 0xB2, 0xB3};
        // Source and destination are the same here, so a byte must not be overwritten before it
        // has been read. Each conversion is its own inverse, which is why the second call restores
        // the source.
        TMb::NetworkCopy(inPlace, inPlace, 2, c.order, static_cast<TagDataTypeT>(c.type));
        EXPECT_EQ(Bytes(inPlace, inPlace + 4), c.want);
        TMb::NetworkCopy(inPlace, inPlace, 2, c.order, static_cast<TagDataTypeT>(c.type));
        EXPECT_EQ(Bytes(inPlace, inPlace + 4), Bytes(src, src + 4));
    }
    // Three words reversed in place keep the middle word in its place.
    u8 three[6] = {1, 2, 3, 4, 5, 6};
    // The middle word stays where it is, but its bytes still swap: 3 4 becomes 4 3.
    TMb::NetworkCopy(three, three, 3, DATA_ORDER_HIGH_WORD_FIRST, DATA_TYPE_FLOAT);
    EXPECT_EQ(Bytes(three, three + 6), (Bytes{6, 5, 4, 3, 2, 1}));
}

}  // namespace
