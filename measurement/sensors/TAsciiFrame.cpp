/*
 * Builds, checks and picks apart the text frames of the ASCII sensors. The functions keep no state
 * of their own, but Reply and Send share the static frame buffer of TSensor, so a reply has to be
 * copied out with Reply before the next Send overwrites it.
 */
#include "TAsciiFrame.h"

#include <cmath>
#include <cstdlib>

#include "QAssert.h"
#include "TSensor.h"
#include "TTimeDate.h"
#include "TUartDriver.h"
#include <cstring>

namespace {
constexpr size_t kMaxField = 20;

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}
}  // namespace

u16 TAsciiFrame::CalculateCksum(const char* start, const char* end, char open, char close) {
    if (start == nullptr || end == nullptr || *start != open || *end != close) return kBadCksum;
    u16 sum = 0;
    // The sum wraps at 16 bits. For the body AB it is 0x41 + 0x42 = 0x83, which IntToAscii writes
    // as 0083.
    for (const char* p = start + 1; p < end && *p != '#'; ++p) sum = static_cast<u16>(sum + static_cast<u8>(*p));
    return sum;
}

void TAsciiFrame::IntToAscii(u16 value, char* out) {
    static const char kDigits[] = "0123456789ABCDEF";
    for (int i = 0; i < 4; ++i) out[i] = kDigits[(value >> (12 - 4 * i)) & 0xF];
}

bool TAsciiFrame::IsHex4(const std::string& text) {
    if (text.size() != 4) return false;
    for (char c : text) {
        if (HexDigit(c) < 0) return false;
    }
    return true;
}

u16 TAsciiFrame::IntFromAscii(const std::string& text) {
    if (!IsHex4(text)) return 0;
    u16 v = 0;
    for (char c : text) v = static_cast<u16>((v << 4) | HexDigit(c));
    return v;
}

std::string TAsciiFrame::Field(const std::string& text, size_t pos, const char* stops) {
    if (pos >= text.size()) return std::string();
    std::string f = text.substr(pos, kMaxField);
    const size_t cut = f.find_first_of(stops);
    if (cut != std::string::npos) f.resize(cut);
    return f;
}

bool TAsciiFrame::ReadNumber(const std::string& text, f32& value) {
    const double d = std::strtod(text.c_str(), nullptr);
    const f32 f = static_cast<f32>(d);
    // Both widths are tested because 1e39 is finite as a double but not as a 32-bit float. Text
    // without a number converts to 0 and is accepted; on false, value keeps its old content.
    if (!std::isfinite(d) || !std::isfinite(f)) return false;
    value = f;
    return true;
}

u32 TAsciiFrame::DateSeconds(long month, long day, long year) {
    if (year < 2000 || year > 2099 || month < 1 || month > 12 || day < 1) return 0;
    const TTimeDate date(0, 0, 0, static_cast<MonthT>(month), static_cast<u8>(day), static_cast<u16>(year), SUNDAY);
    // The day is compared before narrowing, so 257, which the date above holds as 1, is still
    // refused.
    if (day > TTimeDate::DaysInMonth(date)) return 0;
    return TTimeDate::BuildToSecsSince2K(date);
}

const TAsciiFrame::TCmd* TAsciiFrame::Cmd(const TCmd* table, u32 n, s32 index, const char* module) {
    if (index < 0 || static_cast<u32>(index) >= n) {
        Q_FAIL(module);
        return nullptr;
    }
    return &table[index];
}

std::string TAsciiFrame::Reply(u16 length) {
    // A longer length is cut to leave room for the terminating zero.
    const u16 n = length < TSensor::kMsgBufSize ? length : static_cast<u16>(TSensor::kMsgBufSize - 1);
    TSensor::m_msgBuf[n] = 0;
    return std::string(reinterpret_cast<const char*>(TSensor::m_msgBuf), n);
}

void TAsciiFrame::Send(TUartDriver* uart, const std::string& text) {
    // Empty text marks a step that only listens. The size test keeps one byte free for the
    // terminator, which is not part of the length sent.
    if (text.empty() || text.size() >= TSensor::kMsgBufSize) return;
    std::memcpy(TSensor::m_msgBuf, text.data(), text.size());
    TSensor::m_msgBuf[text.size()] = 0;
    if (uart != nullptr) uart->SendFrame(static_cast<u16>(text.size()));
}
