/*
 * Turns one line of text into calls on a primary device and the results back into one line. Run
 * splits the line into fields and checks all of them before it touches a device, so a refused line
 * leaves the devices and their tables as they were. Devices live as long as the runner, which lets
 * a line with INIT 0 build on an earlier one of the same type.
 */
#include "TFlowCaseRunner.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <vector>

#include "TAreaVelLvlArea.h"

namespace {

// The whole text has to be used: an empty string fails the first test and "1.5x" the second. The
// words nan and inf count as numbers.
bool ParseDouble(const std::string& s, double& v) {
    const char* b = s.c_str();
    char* e = nullptr;
    v = std::strtod(b, &e);
    return e != b && *e == '\0';
}

// Takes exactly two digits per byte, high digit first, in either case. On a bad digit the bytes
// before it have already been written to out.
bool ParseHex(const std::string& s, u8* out, u32 size) {
    if (s.size() != 2 * size) return false;
    for (u32 i = 0; i < size; ++i) {
        u32 byte = 0;
        for (u32 j = 0; j < 2; ++j) {
            const char c = s[2 * i + j];
            u32 nibble = 0;
            if (c >= '0' && c <= '9') {
                nibble = c - '0';
            } else if (c >= 'a' && c <= 'f') {
                nibble = c - 'a' + 10;
            } else if (c >= 'A' && c <= 'F') {
                nibble = c - 'A' + 10;
            } else {
                return false;
            }
            // For "a7" this gives 10, then 10 * 16 + 7 = 167.
            byte = byte * 16 + nibble;
        }
        out[i] = static_cast<u8>(byte);
    }
    return true;
}

// Seventeen significant digits are enough to read the same double back.
std::string Num(double v) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.17g", v);
    return buf;
}

}  // namespace

bool TFlowCaseRunner::Run(const std::string& line, std::string& answer) {
    answer.clear();
    std::istringstream in(line);
    std::vector<std::string> f;
    for (std::string t; in >> t;) f.push_back(t);
    // The empty test comes first because f[0] does not exist on a blank line.
    if (f.empty() || f[0][0] == '#') return true;
    if (f.size() != 10) {
        answer = "expected 10 fields (TYPE INIT A0 A1 A2 A3 A4 TABLE LEVEL_IN VELOCITY_FPS), got " +
                 std::to_string(f.size());
        return false;
    }
    double type = 0;
    // In range before the conversion: an out-of-range one is undefined.
    if (!ParseDouble(f[0], type) || !(type >= 0 && type < PD_NUM_TYPES) || type != static_cast<u32>(type)) {
        answer = "TYPE must be a whole number from 0 to 36: " + f[0];
        return false;
    }
    if (f[1] != "0" && f[1] != "1") {
        answer = "INIT must be 0 or 1: " + f[1];
        return false;
    }
    double a[5];
    for (u32 i = 0; i < 5; ++i) {
        if (!ParseDouble(f[2 + i], a[i])) {
            answer = "A" + std::to_string(i) + " is not a number: " + f[2 + i];
            return false;
        }
    }
    // Parsed into a local copy, so a bad table or a later bad field cannot disturb the buffer a
    // device may still be using.
    std::array<u8, TABLE_SIZE> table{};
    const bool hasTable = f[7] != "-";
    if (hasTable && !ParseHex(f[7], table.data(), TABLE_SIZE)) {
        answer = "TABLE must be - or " + std::to_string(2 * TABLE_SIZE) + " hex digits";
        return false;
    }
    double level = 0, velocity = 0;
    if (!ParseDouble(f[8], level)) {
        answer = "LEVEL_IN is not a number: " + f[8];
        return false;
    }
    if (!ParseDouble(f[9], velocity)) {
        answer = "VELOCITY_FPS is not a number: " + f[9];
        return false;
    }

    const u32 t = static_cast<u32>(type);
    TPrimaryDevice* dev = m_devices.Get(t);
    std::string initRc = "-";
    if (f[1] == "1") {
        // The copy comes before Init because the device keeps the address, and the local table is
        // gone when Run returns. Without a table the buffer is zeroed and Init gets a null
        // pointer.
        m_tables[t] = table;
        initRc = std::to_string(dev->Init(a[0], a[1], a[2], a[3], a[4], hasTable ? m_tables[t].data() : nullptr));
    }
    double flow = 0, area = 0;
    // The calls go on even when Init refused the arguments, so the answer shows each return code.
    const int flowRc = dev->CalcFlow(flow, level, velocity);
    const double maxLvl = dev->GetMaxLvl();
    const int areaRc = dev->CalcArea(level, area);
    std::string multiplier = "-";
    // The cast is valid only for this type, hence the test on t.
    if (t == PD_AREA_VEL_LVL_AREA) multiplier = Num(static_cast<TAreaVelLvlArea*>(dev)->GetMultiplier(level));
    answer = initRc + " " + std::to_string(flowRc) + " " + Num(flow) + " " + Num(maxLvl) + " " +
             std::to_string(areaRc) + " " + Num(area) + " " + multiplier;
    return true;
}
