#pragma once
#include <string>

#include "Types.h"

class TUartDriver;

// The ASCII frames of the velocity sensors: open + body + "#" + four
// hexadecimal checksum digits + close, the checksum being the 16-bit sum of
// the body bytes. The Kir-Van frames with "[" "]", the Kir-Vuko with "{" "}".
class TAsciiFrame {
public:
    static constexpr u16 kBadCksum = 0xFFFF;

    // A row of a driver's command table: the text sent (empty: the step
    // only listens), its retries and its reply time-out in ticks.
    struct TCmd {
        const char* text;
        u16 retries;
        u32 timeout;
    };
    // The row at index of a table of n rows; null (and a recorded
    // assertion for module) outside it.
    static const TCmd* Cmd(const TCmd* table, u32 n, s32 index, const char* module);
    // The reply in the sensor bus's frame buffer, terminated at length.
    static std::string Reply(u16 length);
    // The text through the frame buffer onto the sensor bus, if it has one.
    static void Send(TUartDriver* uart, const std::string& text);

    // 0xFFFF unless start points at open and end at close; otherwise the sum
    // of the bytes after start while the byte is not "#" and lies before end.
    static u16 CalculateCksum(const char* start, const char* end, char open, char close);
    // Four upper-case hexadecimal digits, most significant first (no NUL).
    static void IntToAscii(u16 value, char* out);
    // The value of exactly four hexadecimal digits of either case; 0 for any
    // other text.
    static u16 IntFromAscii(const std::string& text);
    static bool IsHex4(const std::string& text);
    // The text from pos up to the first of the stop characters, at most
    // 20 characters.
    static std::string Field(const std::string& text, size_t pos, const char* stops);
    // A decimal number by the standard conversion; false when it reads as
    // not-a-number or infinity (such a value would spoil the totals).
    static bool ReadNumber(const std::string& text, f32& value);
    // A calibration date as seconds since 2000; 0 for a date outside
    // 2000-2099 or with an impossible month or day.
    static u32 DateSeconds(long month, long day, long year);
};
