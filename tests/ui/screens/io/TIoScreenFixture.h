#pragma once
#include <map>
#include <string>
#include <vector>

#include "ConfigLinks.h"
#include "IoScreenLinks.h"
#include "TKeyScript.h"
#include "TPgmSettings.h"

// An I/O object as the I/O screens see it: holds accepted (mode 2 only
// 2.0 to 22.0 mA) or refused, the current hold of each output, the counts a
// refused calibration reports.
class TFakeIoBoard : public IIoBoard {
public:
    bool SetAOHold(u8 c, f32 mA, u8 mode) override;
    bool ClrAOHold(u8 c) override {
        held.erase(c);
        log.push_back("clear " + std::to_string(c));
        return true;
    }
    bool VerifyAO(u8, f32, f32) override { return false; }
    u16 GetAOCalLowDacCnts(u8) override { return lowCounts; }
    u16 GetAOCalHighDacCnts(u8) override { return highCounts; }
    void Refresh() override { ++refreshes; }
    u8 GetModelType() override { return model; }
    DiagT GetAODiag(u8 c) override { return ao[c % 4]; }
    DiagT GetAIDiag(u8 c) override { return ai[c % 4]; }
    u8 GetRelayStatus(u8 c) override { return (relays >> c) & 1u; }
    u8 GetDOStatus(u8 c) override { return (outputs >> c) & 1u; }
    u16 GetAIAdcCnts(u8) override { return adcCount; }
    f32 GetAILoopValWithMfgCal(u8) override { return mfgLoop; }
    f32 GetAILoopValWithUserCal(u8) override { return userLoop; }
    f32 GetAIPrcsVal(u8) override { return process; }

    bool accept = true;
    u8 model = 1;
    u16 lowCounts = 0;
    u16 highCounts = 0;
    int refreshes = 0;
    DiagT ao[4] = {};
    DiagT ai[4] = {};
    u8 relays = 0;
    u8 outputs = 0;
    // The analog input's last conversion.
    u16 adcCount = 0;
    f32 mfgLoop = 0.0f;
    f32 userLoop = 0.0f;
    f32 process = 0.0f;
    std::map<u8, f32> held;
    std::vector<std::string> log;
};

// The manufacturing calibration the program's check uses.
class TFakeAoMfgCal : public IAoMfgCal {
public:
    bool GetAOMfgCal(u8, u32, f32& g, f32& o) override {
        g = gain;
        o = offset;
        return true;
    }
    f32 gain = 163.8f;
    f32 offset = 0.0f;
};

// Key scripts over the I/O screens: lock open, the model type the test
// asks for, a fresh default program.
class TIoScreenFixture : public TKeyScript {
protected:
    void Arrange() override;
    void TearDown() override;

    // Writes the manufacturing settings of a model type, as a PC does.
    void Model(u8 type);
    template <class F>
    void PcWrites(F fn) {
        TPgmSettings p(0);
        CopyLive(p);
        fn(p);
        ApplyLive(p);
    }
    static void CopyLive(TPgmSettings& p);
    static void ApplyLive(TPgmSettings& p);
    static std::vector<u8> LiveImage();
    // A log channel as the data-log programming writes it (a port channel
    // from a radar sensor).
    static void LogChannel(TPgmSettings& p, u32 c, u8 source, u8 param);
    void Lock();

    TFakeIoBoard m_int;
    TFakeIoBoard m_mod;
    TFakeAoMfgCal m_mfg;
};
