#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "TPrimaryDeviceSet.h"

namespace {

// Two ports with devices of one type, computed from two threads as the sensor
// and data-log objects do: each port configures and computes on its own set
// and always gets the flow of its own settings.
TEST(PrimaryDeviceThreads, TwoPortsOfOneTypeGetTheirOwnFlows) {
    struct Port {
        double a[5];
        double level;
        double expect;
        int wrong;
        TPrimaryDeviceSet* devices;
    };
    TPrimaryDeviceSet sets[2];
    Port ports[2] = {{{12, 18, 0, 0.001, 0.013}, 3, 0, 0, &sets[0]}, {{36, 40, 0, 0.02, 0.03}, 30, 0, 0, &sets[1]}};
    for (Port& p : ports) {
        TPrimaryDeviceSet fresh;
        TPrimaryDevice* d = fresh.Get(PD_MANNING_USHAPE);
        ASSERT_EQ(d->Init(p.a[0], p.a[1], p.a[2], p.a[3], p.a[4], nullptr), 0);
        ASSERT_EQ(d->CalcFlow(p.expect, p.level, 0), 0);
    }
    ASSERT_NE(ports[0].expect, ports[1].expect);

    std::atomic<int> ready{0};
    auto run = [&ready](Port& p) {
        ready.fetch_add(1);
        while (ready.load() < 2) {
        }
        for (int i = 0; i < 20000; ++i) {
            TPrimaryDevice* d = p.devices->Get(PD_MANNING_USHAPE);
            double flow = 0, area = 0;
            if (d->Init(p.a[0], p.a[1], p.a[2], p.a[3], p.a[4], nullptr) != 0 || d->CalcArea(p.level / 2, area) != 0 ||
                d->CalcFlow(flow, p.level, 0) != 0 || flow != p.expect)
                ++p.wrong;
        }
    };
    std::thread a(run, std::ref(ports[0]));
    std::thread b(run, std::ref(ports[1]));
    a.join();
    b.join();
    EXPECT_EQ(ports[0].wrong, 0);
    EXPECT_EQ(ports[1].wrong, 0);
}

}  // namespace
