#pragma once
#include "TString.h"
#include "Types.h"

// The alarm programming screens. Here: the display texts of the channel
// alarm types, the alarm actions and the system alarm kinds, shared by the
// status screen, the alarm slides and the alarm log viewer.
class TUiStateAlarmProgram {
public:
    static const u16 m_alarmTypeStrID[5];
    static const u16 m_alarmTypeShortStrID[5];

    // The type 0-4 of a channel alarm. The program comes from a PC through
    // file 23, unchecked: any other type reads "---".
    static TString GetChanAlarmTrigString(unsigned char type);
    static TString GetChanAlarmTrigShortString(unsigned char type);
    // "None" for an action outside 0-14.
    static TString GetAlarmActionString(unsigned long action);
    // The name of a system alarm kind 0-8; "Unknown" for any other kind (also
    // from file 23), which the log's name table would refuse.
    static TString GetSysAlarmKindString(unsigned char kind);
};
