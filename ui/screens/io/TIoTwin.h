#pragma once
#include "TPgmSettings.h"
#include "Types.h"

class TIoBoard;

// The two I/O boards as the screens see them: the logger's own board and
// the RT5404 module share every screen; this table holds what differs (the
// program accessors of the outputs, the output count, the I/O object and the
// few rules of one board only). A screen's word packs the twin and the
// channel (Pack, TwinOf, ChanOf).
class TIoTwin {
public:
    enum TwinT : u8 { TWIN_INTERNAL = 0, TWIN_MODULE = 1, TWIN_COUNT };
    static constexpr u32 kMaxAO = 3;

    typedef u8 (TPgmSettings::*GetU8T)(u32) const;
    typedef bool (TPgmSettings::*PutU8T)(u32, u8);
    typedef f32 (TPgmSettings::*GetF32T)(u32) const;
    typedef bool (TPgmSettings::*PutF32T)(u32, f32);

    struct TraitsT {
        TwinT twin;
        GetU8T getEn;
        PutU8T putEn;
        GetU8T getSrc;
        PutU8T putSrc;
        GetU8T getScale;
        PutU8T putScale;
        GetU8T getLoopPwr;
        PutU8T putLoopPwr;
        GetF32T getMeasuredLow;
        PutF32T putMeasuredLow;
        GetF32T getMeasuredHigh;
        PutF32T putMeasuredHigh;
        GetF32T getLowPv;
        PutF32T putLowPv;
        GetF32T getHighPv;
        PutF32T putHighPv;
        GetF32T getErrLoop;
        PutF32T putErrLoop;
        void (TPgmSettings::*restoreAo)(u32);
        // Internal board: output 3 exists on the full model only and is
        // switched off in a program of the two-output model.
        bool output3OnFullModelOnly;
        // Module: the wizards calibrate only with a module connected.
        bool calibrateOnlyWithModule;
        // Module: the process-value steps start from the live program.
        bool processFromLive;
        // Module: a source on a sensor port the logger lacks is named by
        // its parameter's label in the basic settings; the board names none.
        bool absentPortParamLabel;
    };

    static const TraitsT& Of(TwinT t);

    // The analog inputs: the board's one input has its accessors without a
    // channel and an input type (loop or pulse); the module's two have none.
    static constexpr u32 kMaxAI = 2;
    struct AiTraitsT {
        u32 numAI;
        // The input list: "Analog Input" or "Analog Inputs".
        u32 listTitle;
        // The log channel that records input c: this source with parameter
        // logParam + c.
        u8 logSource;
        u8 logParam;
        // Only the board's input has an input type (0 loop, 1 pulse).
        bool hasInputType;
        u8 (*getEn)(const TPgmSettings&, u32);
        bool (*putEn)(TPgmSettings&, u32, u8);
        u8 (*getParam)(const TPgmSettings&, u32);
        bool (*putParam)(TPgmSettings&, u32, u8);
        u8 (*getScale)(const TPgmSettings&, u32);
        bool (*putScale)(TPgmSettings&, u32, u8);
        f32 (*getLowPv)(const TPgmSettings&, u32);
        bool (*putLowPv)(TPgmSettings&, u32, f32);
        f32 (*getHighPv)(const TPgmSettings&, u32);
        bool (*putHighPv)(TPgmSettings&, u32, f32);
        bool (*putCounts)(TPgmSettings&, u32, u16, u16);
        u16 (*getLowCount)(const TPgmSettings&, u32);
        u16 (*getHighCount)(const TPgmSettings&, u32);
        void (*restore)(TPgmSettings&, u32);
        // Left prompt of the value editors that follow one another after a
        // new type: "Back" on the board, "Cancel" on the module.
        u32 chainedLeftText;
    };
    static const AiTraitsT& Ai(TwinT t);
    // The input type; 0 (loop) on the module.
    static u8 AiInputType(TwinT t, const TPgmSettings& pgm);
    // Whether log channel record chan records the twin's input c.
    static bool LogsInput(TwinT t, u32 c, const TPgmSettings::LogChanStruct& chan);
    // An input's scale a PC wrote out of range reads as 4-20 mA.
    static u8 AiScale(TwinT t, const TPgmSettings& pgm, u32 chan);
    // Outputs of the twin: the internal board three on model type 1, else
    // two; the module three.
    static u32 NumAO(TwinT t);
    // The twin's I/O object.
    static TIoBoard Board(TwinT t);

    static u32 Pack(TwinT t, u32 chan) { return (static_cast<u32>(t) << 8) | (chan & 0xFFu); }
    static TwinT TwinOf(u32 word) { return ((word >> 8) & 0xFFu) == TWIN_MODULE ? TWIN_MODULE : TWIN_INTERNAL; }
    static u32 ChanOf(u32 word) { return word & 0xFFu; }

    // A scale or loop power a PC wrote out of range reads as the default.
    static u8 Scale(const TraitsT& t, const TPgmSettings& pgm, u32 chan);
    static u8 LoopPwr(const TraitsT& t, const TPgmSettings& pgm, u32 chan);
};
