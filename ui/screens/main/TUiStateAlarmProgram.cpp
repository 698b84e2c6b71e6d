#include "TUiStateAlarmProgram.h"

#include "TAlarmLog.h"
#include "TUiText.h"

namespace {

constexpr unsigned char kTypeCount = 5;
constexpr unsigned char kSysKindCount = 9;
constexpr u32 kTextUnknown = 63;
constexpr u32 kTextNone = 87;

struct ActionTextT {
    unsigned long first;
    unsigned long last;
    u32 text;
    unsigned long numberBase;  // the number shown is action - numberBase; 0: no number
};

const ActionTextT kActions[] = {
    {0, 0, 639, 0},  {1, 1, 640, 0},  {2, 2, 935, 0},     {3, 4, 934, 2},
    {5, 6, 933, 4},  {7, 10, 641, 6}, {11, 14, 642, 10},
};

}  // namespace

const u16 TUiStateAlarmProgram::m_alarmTypeStrID[5] = {619, 621, 622, 620, 623};
const u16 TUiStateAlarmProgram::m_alarmTypeShortStrID[5] = {625, 621, 622, 626, 624};

TString TUiStateAlarmProgram::GetChanAlarmTrigString(unsigned char type) {
    return type < kTypeCount ? TUiText::Of(m_alarmTypeStrID[type]) : TString::DASHS;
}

TString TUiStateAlarmProgram::GetChanAlarmTrigShortString(unsigned char type) {
    return type < kTypeCount ? TUiText::Of(m_alarmTypeShortStrID[type]) : TString::DASHS;
}

TString TUiStateAlarmProgram::GetAlarmActionString(unsigned long action) {
    for (const ActionTextT& a : kActions) {
        if (action < a.first || action > a.last) continue;
        TString s = TUiText::Of(a.text);
        if (a.numberBase != 0) s.Replace(TString(action - a.numberBase, 0UL));
        return s;
    }
    return TUiText::Of(kTextNone);
}

TString TUiStateAlarmProgram::GetSysAlarmKindString(unsigned char kind) {
    return kind < kSysKindCount ? TUiText::Of(aLogG.GetSysAlarmStrID(kind)) : TUiText::Of(kTextUnknown);
}
