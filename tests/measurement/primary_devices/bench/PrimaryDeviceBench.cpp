// Configure-and-compute calls per second of each primary-device type, as a
// port uses them: Init from the stored (32-bit) arguments, then CalcFlow.
//   bench_primary_devices [SECONDS_PER_TYPE]
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "PrimaryDeviceTables.h"
#include "TPrimaryDeviceSet.h"

namespace {

// Arguments not listed are 0, and most types use fewer than five.
struct Setting {
    f32 a[5];
    double level;  // a typical reading, inches
};

// One typical site per type; table sizes near the middle of their tables.
const Setting kSettings[PD_NUM_TYPES] = {
    {{24}, 9},           {{24, 12}, 6},       {{12, 12, 36}, 6},   {{12, 18}, 9},        {{30, 100, 2}, 10.3},
    {{90}, 6},           {{12}, 3},           {{12}, 3},           {{12}, 3},            {{90, 6, 12, 1}, 8},
    {{12}, 3.1},         {{24, 0}, 14.3},     {{12}, 4},           {{24}, 12},           {{24}, 6},
    {{24}, 6},           {{0.8}, 5},          {{2}, 12},           {{3}, 20},            {{24}, 12},
    {{12, 24, 24}, 6},   {{12}, 6},           {{}, 6},             {{}, 5},              {{}, 12},
    {{}, 2},             {{}, 4},             {{}, 8},             {{100}, 2},           {{12, 54}, 9},
    {{12, 0, 0, 0.001f, 0.013f}, 7}, {{24, 12, 0, 0.001f, 0.013f}, 7}, {{12, 18, 0, 0.001f, 0.013f}, 9},
    {{12, 12, 36, 0.001f, 0.013f}, 7}, {{40}, 17.3}, {{2, 1.5f}, 4}, {{}, 4}};

}  // namespace

int main(int argc, char** argv) {
    // Text that is not a number becomes 0; each type then still runs one batch, because the loop
    // checks the time at its end.
    const double seconds = argc > 1 ? std::atof(argv[1]) : 0.2;
    const FlowTable levelArea = LevelAreaTable();
    const FlowTable headFlow = HeadFlowTable();
    TPrimaryDeviceSet set;
    // Writing each flow to a volatile keeps the compiler from removing the calls being timed.
    volatile double sink = 0;
    std::printf("type  calls/s (Init + CalcFlow)\n");
    for (u32 t = 0; t < PD_NUM_TYPES; ++t) {
        // Rows are found by type number, so kSettings must keep the order of the PD_ constants.
        const Setting& s = kSettings[t];
        const u8* table = t == PD_AREA_VEL_LVL_AREA ? levelArea.data() : t == PD_HEAD_FLOW ? headFlow.data() : nullptr;
        TPrimaryDevice* dev = set.Get(t);
        // Tried once before the clock starts, so a rejected setting ends the program instead of
        // being timed as a fast failure.
        if (dev->Init(s.a[0], s.a[1], s.a[2], s.a[3], s.a[4], table) != 0) {
            std::printf("%4u  setting rejected\n", t);
            return 1;
        }
        typedef std::chrono::steady_clock Clock;
        const Clock::time_point start = Clock::now();
        long calls = 0;
        double elapsed = 0;
        do {
            // The clock is read once per 1000 calls to keep its own cost out of the result.
            for (int i = 0; i < 1000; ++i) {
                double flow = 0;
                if (dev->Init(s.a[0], s.a[1], s.a[2], s.a[3], s.a[4], table) == 0) {
                    // The level moves through 16 values, up to 0.015 in above the reading, so the
                    // input is not constant.
                    dev->CalcFlow(flow, s.level + 0.001 * (i & 15), 1.5);
                }
                sink = sink + flow;
            }
            calls += 1000;
            elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        } while (elapsed < seconds);
        // Divides by the time really taken, since the last batch usually runs past the limit.
        std::printf("%4u  %12.0f\n", t, calls / elapsed);
    }
    return 0;
}
