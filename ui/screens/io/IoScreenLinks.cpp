#include "IoScreenLinks.h"

namespace {

class TIoBoardStandIn : public IIoBoard {
public:
    explicit TIoBoardStandIn(u8 model) : m_model(model) {}
    bool SetAOHold(u8, f32, u8) override { return false; }
    bool ClrAOHold(u8) override { return true; }
    bool VerifyAO(u8, f32, f32) override { return false; }
    u16 GetAOCalLowDacCnts(u8) override { return 0; }
    u16 GetAOCalHighDacCnts(u8) override { return 0; }
    void Refresh() override {}
    u16 GetAIAdcCnts(u8) override { return 0; }
    f32 GetAILoopValWithMfgCal(u8) override { return 0.0f; }
    f32 GetAILoopValWithUserCal(u8) override { return 0.0f; }
    f32 GetAIPrcsVal(u8) override { return 0.0f; }
    u8 GetModelType() override { return m_model; }
    DiagT GetAODiag(u8) override { return {0, 0, 0, 1, 0, 1, 0}; }
    DiagT GetAIDiag(u8) override { return {0, 0, 0, 1, 0, 1, 0}; }
    u8 GetRelayStatus(u8) override { return 0; }
    u8 GetDOStatus(u8) override { return 0; }

private:
    u8 m_model;
};

class TIoScreenHostStandIn : public IIoScreenHost {
public:
    TUiState* DatalogProgram() override { return nullptr; }
};

TIoBoardStandIn intIoBoardStandInG(1);
TIoBoardStandIn ioModuleBoardStandInG(2);
TIoScreenHostStandIn ioScreenHostStandInG;

}  // namespace

TLink<IIoBoard> intIoBoardLinkG("intIoBoard", &intIoBoardStandInG);
TLink<IIoBoard> ioModuleBoardLinkG("ioModuleBoard", &ioModuleBoardStandInG);
TLink<IIoScreenHost> ioScreenHostLinkG("ioScreenHost", &ioScreenHostStandInG);

void WireIoScreenStandIns() {
    intIoBoardLinkG.WireStandIn();
    ioModuleBoardLinkG.WireStandIn();
    ioScreenHostLinkG.WireStandIn();
}
