#pragma once
#include "ConfigLinks.h"
#include "TKeyScript.h"
#include "TLivePgm.h"

// A key-script run with the slide positions of a fresh start, the alarm
// status register in the test's hand and the slideshow switched as asked.
class TSlidesFixture : public TKeyScript {
protected:
    class TFakeAlarmStatus : public IAlarmStatus {
    public:
        u64 AlarmStatus() override { return m_asr; }
        u64 m_asr = 0;
    };

    void Arrange() override;
    void TearDown() override;
    static void ResetSlidePositions();
    // Slideshow on or off, each kind, seconds per slide.
    static void Slideshow(u8 on, u8 datalog, u8 alarms, u8 totalizers, u8 seconds);
    // The current screen's list item by tag (null when there is none).
    static class TSelectButton* Button(unsigned long tag);
    // A byte of the live program written as a PC writes it, unchecked.
    static void PokeLive(u32 offset, u8 value);

    TFakeAlarmStatus m_asr;
};
