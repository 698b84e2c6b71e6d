#include "IoScreenLinks.h"

namespace {

class TIoScreenHostStandIn : public IIoScreenHost {
public:
    TUiState* DatalogProgram() override { return nullptr; }
};

TIoScreenHostStandIn ioScreenHostStandInG;

}  // namespace

TLink<IIoScreenHost> ioScreenHostLinkG("ioScreenHost", &ioScreenHostStandInG);

void WireIoScreenStandIns() {
    ioScreenHostLinkG.WireStandIn();
}
