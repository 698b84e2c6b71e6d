#include <gtest/gtest.h>

#include "TRebootAck.h"
#include "UtilLinks.h"

namespace {
struct TCounter : IRebootCounter {
    void IncrementRebootCounter() override { ++count; }
    int count = 0;
};
}  // namespace

// A repeated reboot request is not a second acknowledgement of the object.
TEST(RebootAck, ReportsOnceThenStaysSilent) {
    TCounter counter;
    rebootCounterLinkG.Wire(&counter);
    TRebootAck a, b;
    a.Acknowledge();
    a.Acknowledge();
    EXPECT_TRUE(a.IsAcknowledged());
    EXPECT_FALSE(b.IsAcknowledged());
    b.Acknowledge();
    EXPECT_EQ(counter.count, 2);
    rebootCounterLinkG.WireStandIn();
}
