#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "TLink.h"

namespace {

class IAnswer {
public:
    virtual int Answer() = 0;

protected:
    ~IAnswer() = default;
};

struct TFixed : IAnswer {
    explicit TFixed(int v) : value(v) {}
    int Answer() override { return value; }
    int value;
};

TFixed standInG(0);
TLink<IAnswer> answerLinkG("test.answer", &standInG);

}  // namespace

// Unwired, the stand-in answers but the call is reported with the link's
// name; wired (to a provider or to the stand-in on purpose) it is silent.
TEST(Link, AnUnwiredLinkFailsTheTestWithItsName) {
    answerLinkG.Unwire();
    int answer = -1;
    EXPECT_NONFATAL_FAILURE(answer = answerLinkG->Answer(), "unwired link test.answer");
    EXPECT_EQ(answer, 0);

    TFixed provider(42);
    answerLinkG.Wire(&provider);
    EXPECT_TRUE(answerLinkG.IsWired());
    EXPECT_EQ(answerLinkG->Answer(), 42);
    answerLinkG.WireStandIn();
    EXPECT_EQ(answerLinkG->Answer(), 0);

    // Unwiring again reports again.
    answerLinkG.Unwire();
    EXPECT_NONFATAL_FAILURE(answerLinkG->Answer(), "unwired link test.answer");
    answerLinkG.WireStandIn();
}
