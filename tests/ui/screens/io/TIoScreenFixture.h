#pragma once
#include <map>
#include <string>
#include <vector>

#include "ConfigLinks.h"
#include "TIoProbe.h"
#include "TKeyScript.h"
#include "TPgmSettings.h"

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

    TIoProbe m_int{false};
    TIoProbe m_mod{true};
    TFakeAoMfgCal m_mfg;
};
