#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

// What the ASCII velocity sensors of the host board share: the frame
// checksum, the faults taken from a preset and the list of received frames
// with their times. A reply is a list of pieces, each sent after a pause,
// so a sensor can answer "busy" first and its line later.
class TAsciiSensorModel {
public:
    using Bytes = std::vector<std::uint8_t>;
    using PresetT = std::map<std::string, std::string>;
    struct TPiece {
        unsigned delayMs;
        std::string text;
    };
    using ReplyT = std::vector<TPiece>;

    virtual ~TAsciiSensorModel() = default;
    // The reply to a request received at nowMs; empty for silence.
    ReplyT Answer(const Bytes& request, std::uint64_t nowMs);
    virtual void PowerLost() { m_afterPower = true; }
    // What the sensor sends on its own once its supply comes on.
    virtual ReplyT PowerUp() { return ReplyT(); }
    virtual void Apply(const PresetT& preset);
    // The frames received, one "t=MS FRAME" line each, then the model's values.
    std::string StateText() const;
    // The 16-bit sum of the bytes between open and "#", as four upper-case digits.
    static std::string Cksum(const std::string& body);
    // The length of the first request in the bytes received: a "[" frame
    // ends at "]", a "{" frame at its line end; 0 while incomplete. A byte
    // that opens no frame stands alone.
    static size_t FrameLength(const Bytes& pending);

protected:
    virtual ReplyT Reply(const std::string& request) = 0;
    virtual std::string ValuesText() const = 0;
    static std::string Get(const PresetT& p, const char* key, const char* otherwise);
    bool Fault(const char* name) const;

    bool m_afterPower = true;

private:
    PresetT m_preset;
    std::vector<std::string> m_frames;
};
