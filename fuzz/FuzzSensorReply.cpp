// The sensor replies: each driver walks its boot and get-data tables on a
// bus whose replies are the host board's model of that sensor, each one
// changed as the input says, and decodes them through DecodeResponse as the
// sensor object does for a received frame (more bytes appended while it
// asks for them, a time-out, a poll later); a completed walk is processed
// as a reading and logged. Byte 0 picks the driver and model (low nibble)
// and the measure type (bits 4-5); byte 1 the port. Then per reply one op
// byte: bits 0-2 what is done to the model's reply (0 kept, 1 one byte
// changed, 2 cut, 3 replaced by raw bytes, 4 raw bytes added, 5 silence,
// 6 two bytes changed, 7 cut to the first half), bit 3 the Modbus CRC or
// ASCII checksum made right after the change, bit 4 a "busy" reply.
// Findings: the sanitizers, any assertion, a walk that does not end.
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "Crc.h"
#include "Global.h"
#include "LoggingLinks.h"
#include "TBubbler.h"
#include "TDataLog.h"
#include "TFileLog.h"
#include "TFuzzBoard.h"
#include "TKirvan.h"
#include "TPgmFile.h"
#include "TPh.h"
#include "TPirel.h"
#include "TSensorModels.h"
#include "TSmartSensor.h"
#include "TTimeDate.h"
#include "TTimer.h"
#include "TUartDriver.h"
#include "TUlvex.h"
#include "TVuko.h"

namespace {

using Bytes = std::vector<u8>;

// The input, read from the front; zeros once it is used up.
class TInput {
public:
    TInput(const u8* d, size_t n) : m_d(d), m_n(n) {}
    bool Empty() const { return m_at >= m_n; }
    u8 Byte() { return m_at < m_n ? m_d[m_at++] : 0; }
    Bytes Take(size_t n) {
        Bytes b;
        while (n-- > 0 && !Empty()) b.push_back(Byte());
        return b;
    }

private:
    const u8* m_d;
    size_t m_n;
    size_t m_at = 0;
};

bool IsAscii(const Bytes& b) { return !b.empty() && (b[0] == '[' || b[0] == '{'); }

void FixCheck(Bytes& b) {
    if (IsAscii(b)) {
        // open + body + "#" + four hex digits + close: the 16-bit sum of the body.
        for (size_t i = 1; i + 4 < b.size(); ++i) {
            if (b[i] != '#') continue;
            u16 sum = 0;
            for (size_t k = 1; k < i; ++k) sum = static_cast<u16>(sum + b[k]);
            static const char kHex[] = "0123456789ABCDEF";
            for (int k = 0; k < 4; ++k) b[i + 1 + k] = static_cast<u8>(kHex[(sum >> (12 - 4 * k)) & 0xF]);
            return;
        }
        return;
    }
    if (b.size() < 4) return;
    const u16 c = Crc(0xFFFF, b.data(), static_cast<u32>(b.size() - 2));
    b[b.size() - 2] = static_cast<u8>(c & 0xFF);
    b[b.size() - 1] = static_cast<u8>(c >> 8);
}

// The sensor bus: the program's UART, never opened, so that a send puts
// nothing on a line; what the driver left in the frame buffer goes to the
// model, and its reply, changed by the next op of the input, lands in the
// frame buffer as the UART reads it.
class TFuzzBus {
public:
    void Reset(TSensorModel* model, TInput* in) {
        m_model = model;
        m_in = in;
        m_sent = 0;
        uartG.SetReceivedPacketSize(0);
    }
    // After a send operation sent a frame.
    void Answer() {
        const Bytes pending(TSensor::m_msgBuf, TSensor::m_msgBuf + TSensor::kMsgBufSize);
        const size_t len = m_model->RequestLength(pending);
        const Bytes request(pending.begin(), pending.begin() + (len != 0 ? len : 0));
        Bytes reply = len != 0 ? m_model->Answer(request) : Bytes();
        const Bytes due = m_model->Due();
        reply.insert(reply.end(), due.begin(), due.end());
        Mutate(reply);
        Put(reply, false);
        ++m_sent;
    }
    // More bytes of the same reply, as a poll of the UART reads them.
    void More() {
        Bytes more = m_in->Take(m_in->Byte() % 16);
        Put(more, true);
    }
    u32 Sent() const { return m_sent; }
    u16 Received() const { return uartG.GetReceivedPacketSize(); }

private:
    void Mutate(Bytes& r) {
        const u8 op = m_in->Byte();
        switch (op & 7) {
            case 1:
                if (!r.empty()) r[m_in->Byte() % r.size()] = m_in->Byte();
                break;
            case 2:
                r.resize(r.empty() ? 0 : m_in->Byte() % (r.size() + 1));
                break;
            case 3:
                r = m_in->Take(m_in->Byte());
                break;
            case 4: {
                const Bytes more = m_in->Take(m_in->Byte() % 32);
                r.insert(r.end(), more.begin(), more.end());
                break;
            }
            case 5:
                r.clear();
                break;
            case 6:
                for (int k = 0; k < 2 && !r.empty(); ++k) r[m_in->Byte() % r.size()] = m_in->Byte();
                break;
            case 7:
                r.resize(r.size() / 2);
                break;
            default:
                break;
        }
        if ((op & 8) != 0) FixCheck(r);
        if ((op & 16) != 0) r = IsAscii(r) ? Bytes{'!'} : Bytes{};
    }
    void Put(const Bytes& b, bool append) {
        u32 at = append ? uartG.GetReceivedPacketSize() : 0;
        for (u8 v : b) {
            if (at >= TSensor::kMsgBufSize) break;
            TSensor::m_msgBuf[at++] = v;
        }
        uartG.SetReceivedPacketSize(static_cast<u16>(at));
    }
    TSensorModel* m_model = nullptr;
    TInput* m_in = nullptr;
    u32 m_sent = 0;
};

struct DriverT {
    const char* model;
    SensorTypeT type;
    u16 deviceId;
};

const DriverT kDrivers[] = {
    {"kirvan", SENSOR_KIRVAN, 0}, {"kirvuko", SENSOR_VUKO, 0}, {"duz", SENSOR_DUZ, 0},
    {"rt5200", SENSOR_ULVEX, 0},  {"rt5300", SENSOR_BUBBLER, 135}, {"rt5100", SENSOR_PIREL, 128},
    {"ph", SENSOR_PH, 17},        {"smart", SENSOR_IDENTIFYING, 0},
};
constexpr u32 kDriverCount = sizeof kDrivers / sizeof kDrivers[0];

TSensor& Driver(u32 which, SensorPortT port) {
    static TKirvan kirvan[TSensor::kNumPorts];
    static TVuko vuko[TSensor::kNumPorts];
    static TUlvex ulvex[TSensor::kNumPorts];
    static TBubbler bubbler[TSensor::kNumPorts];
    static TPirel pirel[TSensor::kNumPorts];
    static TPh ph[TSensor::kNumPorts];
    static TSmartSensor smart[TSensor::kNumPorts];
    switch (kDrivers[which].type) {
        case SENSOR_KIRVAN: return kirvan[port];
        case SENSOR_VUKO:
        case SENSOR_DUZ: return vuko[port];
        case SENSOR_ULVEX: return ulvex[port];
        case SENSOR_BUBBLER: return bubbler[port];
        case SENSOR_PIREL: return pirel[port];
        case SENSOR_PH: return ph[port];
        default: return smart[port];
    }
}

constexpr u32 kMaxSends = 3000;   // far more than any table: a walk that has not ended never will
constexpr u32 kMaxPolls = 64;     // UART polls of one reply

// One table walked with the sensor object's transfer loop; false when it
// failed or the input ran out.
bool Walk(TSensor& d, TFuzzBus& bus, TInput& in, bool boot, MeasureTypeT m) {
    char reset = 1;
    u32 retries = 0;
    while (true) {
        if (bus.Sent() > kMaxSends) {
            std::fprintf(stderr, "fuzz: the walk does not end\n");
            std::abort();
        }
        u32 state = 0;
        const u8 sent = boot ? d.SendBootCmds(reset, &state, m) : d.SendGetDataCmds(reset, &state, m);
        if (sent == 0) return true;
        reset = 0;
        bus.Answer();
        u8 r = d.DecodeResponse(bus.Received(), m);
        for (u32 polls = 0; (r == TSensor::DECODE_MORE_BYTES || r == TSensor::DECODE_KEEP_WAITING) && polls < kMaxPolls;
             ++polls) {
            bus.More();
            r = d.DecodeResponse(bus.Received(), m);
        }
        // The reply time-out: still incomplete is an error.
        if (r == TSensor::DECODE_MORE_BYTES || r == TSensor::DECODE_KEEP_WAITING) r = TSensor::DECODE_ERROR;
        if (r == TSensor::DECODE_DONE) {
            retries = 0;
        } else if (r == TSensor::DECODE_ERROR) {
            if (++retries > d.GetCmdRetries()) return false;
        } else if (r != TSensor::DECODE_POLL_LATER) {
            std::fprintf(stderr, "fuzz: result %u of DecodeResponse\n", r);
            std::abort();
        }
        if (in.Empty()) return false;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TFuzzBoard::Start();
    static bool started = false;
    if (!started) {
        SetDelayHook([](u64) {});  // the drivers' pauses between frames
        TUartDriver::SetReplyTimes(0, 0);
        pFileG.FileStartup();
        dataLogG.FileStartup();
        fLogG.FileStartup();
        started = true;
    }
    if (size < 2) return 0;
    TInput in(data, size);
    const u8 mode = in.Byte();
    const u32 which = (mode & 0x0F) % kDriverCount;
    const MeasureTypeT m = static_cast<MeasureTypeT>(((mode >> 4) & 3) % 3);
    const SensorPortT port = static_cast<SensorPortT>(in.Byte() % TSensor::kNumPorts);
    const DriverT& k = kDrivers[which];

    std::unique_ptr<TSensorModel> model = TSensorModels::Make(k.model, {});
    if (!model) std::abort();
    model->PowerGained();
    static TFuzzBus bus;
    bus.Reset(model.get(), &in);
    TSensor::SetBusDrivers(&uartG, nullptr);
    TSensor& d = Driver(which, port);
    d.Init(port);
    if (k.type != SENSOR_IDENTIFYING) {
        TSensor::SetSensorType(port, k.type);
        TSensor::SetSensorDriver(port, &d, k.deviceId);
    }
    // A calibration reading nobody holds is one pass (as the sensor object
    // asks for it).
    if (m == MEASURE_CALIBRATION && k.type == SENSOR_PH) static_cast<TPh&>(d).SetCalState(CAL_STATE_READINGS_DONE);

    const bool booted = Walk(d, bus, in, true, m);
    if (booted && k.type != SENSOR_IDENTIFYING && Walk(d, bus, in, false, m)) {
        TTimeDate now;
        TTimeDate::BuildFromSecsSince2K(now, TTimeDate::GetSecondsSince2K());
        d.ProcessRawData(m, now, 0);
        d.ProcessRawData(MEASURE_ROUTINE, now, 1);
        u8 info[256];
        (void)d.GetLastSensorInfo(info, sizeof info);
    }
    TSensor::SetSensorDriver(port, nullptr, 0);
    TSensor::SetSensorType(port, SENSOR_NOT_ASSIGNED);
    TSensor::SetBusDrivers(nullptr, nullptr);
    bus.Reset(nullptr, nullptr);
    return 0;
}
