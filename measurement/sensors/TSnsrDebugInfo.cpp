/*
 * Keeps recent command failures in a ring of fixed slots and rewrites one debug file from them
 * after each new failure. Update fills the slot at m_count, then has Text build the whole content
 * through Append, so the file mirrors the records in memory and does not grow. m_wrapped tells
 * Text that slots beyond m_count hold older failures.
 */
#include "TSnsrDebugInfo.h"

#include <cstdio>
#include <cstring>

#include "TBoard.h"
#include "TShell.h"

TSnsrDebugInfo::TSnsrDebugInfo() { Clear(); }

void TSnsrDebugInfo::Clear() {
    for (Record& r : m_records) {
        std::memset(r.label, 0, sizeof r.label);
        r.port = 0;
        r.command = 0;
        r.kind = 0;
        r.reply.clear();
        r.count = 0;
        r.retries = 0;
        r.time = 0;
    }
    m_count = 0;
    m_wrapped = 0;
}

void TSnsrDebugInfo::Update(const TSnsrFailureInfo& failure, const std::string& label, const u8* frame, u32 frameSize,
                            u32 now) {
    // The wrap is put off until the next failure, so after an update m_count lies between 1 and 10
    // and the newest record is at m_count - 1.
    if (m_count >= kRecords) {
        m_count = 0;
        m_wrapped = 1;
    }
    Record& r = m_records[m_count];
    std::memset(r.label, 0, sizeof r.label);
    std::strncpy(r.label, label.c_str(), sizeof r.label - 1);
    r.port = failure.port;
    r.command = static_cast<u8>(failure.command);
    r.kind = failure.kind;
    // This keeps the full received count even when the reply was cut: 300 bytes against a 256-byte
    // frame give count 300 and a reply of 256.
    r.count = failure.rxCount;
    r.retries = failure.retries;
    r.time = now;
    // The received frame, never more than its buffer holds.
    const u32 kept = frame != nullptr ? (failure.rxCount < frameSize ? failure.rxCount : frameSize) : 0;
    r.reply.assign(frame, frame + kept);
    ++m_count;

    const std::string text = Text();
    FILE* f = std::fopen(TBoard::Path(kFile).c_str(), "w");
    if (f == nullptr) return;  // the records stay for the next attempt
    std::fwrite(text.data(), 1, text.size(), f);
    // The stdio buffer must reach the system before Sync, or the text could still sit in the
    // process.
    std::fflush(f);
    TShell::Sync();
    std::fclose(f);
}

std::string TSnsrDebugInfo::Text() const {
    std::string out;
    for (int i = static_cast<int>(m_count) - 1; i >= 0; --i) Append(out, m_records[i]);
    if (m_wrapped != 0) {
        for (int i = static_cast<int>(kRecords) - 1; i > static_cast<int>(m_count); --i) Append(out, m_records[i]);
    }
    return out;
}

void TSnsrDebugInfo::Append(std::string& out, const Record& r) {
    out += "SnsrPort=" + std::to_string(r.port) + "\n";
    out += std::string("SnsrType=") + r.label + "\n";
    out += "CmdType(0-Boot/1-Data)=" + std::to_string(r.kind) + "\n";
    out += "commandEnum=" + std::to_string(r.command) + "\n";
    out += "RespSizeFromSnsr=" + std::to_string(r.count) + "\n";
    if (r.count != 0) {
        out += "CmdRecFromSnsr=";
        for (u8 b : r.reply) out += std::to_string(b) + " ";
        out += "\n";
    }
    out += "m_RetryCnt=" + std::to_string(r.retries) + "\n";
    out += "m_RecTimeStamp=" + std::to_string(r.time) + "\n";
    out += "\n";
}
