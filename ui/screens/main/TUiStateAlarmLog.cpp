/*
 * Shows which alarms have records, then copies the chosen alarm's records for paging and detail.
 * DataReacquire counts records per kind and slot and tags each row with both. RightSoftkeyButton
 * decodes the tag into m_alarmType and m_alarmSlot, reads the matching records into m_alarmCopy
 * and opens the shared log view. Row and DetailAcquire work from that copy, not from the log. They
 * are static callbacks, so the selection, copy and offset are static too and would be shared by a
 * second instance.
 */
#include "TUiStateAlarmLog.h"

#include "TAlarmLog.h"
#include "TLeBytes.h"
#include "TLogChanName.h"
#include "TLogViewWin.h"
#include "TPgmSettings.h"
#include "TPromptBar.h"
#include "TSelectButton.h"
#include "TSelectListWin.h"
#include "TUiStateAlarmProgram.h"
#include "TTitleBar.h"
#include "TUiStateInputScreen.h"
#include "TUiStateMgr.h"
#include "TUnit.h"
#include "TUiText.h"
#include "TextIds.h"

namespace {
constexpr u32 kIconDiagnostics = 96;
// Record layout.
constexpr u32 kTimeAt = 2;
constexpr u32 kKindAt = 6;
constexpr u32 kSlotAt = 7;
constexpr u32 kStateAt = 8;
// Offset 9 is odd, so the value is fetched with TLeBytes::GetF32 instead of through a float
// pointer.
constexpr u32 kValueAt = 9;

const TPgmSettings& Pgm() { return TPgmSettings::LivePgm(); }

// The channel alarm of a slot and its log channel, when both are in use.
bool ChannelOfSlot(u8 slot, TPgmSettings::ChanAlarmStruct& alarm, TPgmSettings::LogChanStruct& chan) {
    // GetChanAlarm must succeed first, because the log channel is looked up with the alarm.logChan
    // it fills in.
    if (slot >= TPgmSettings::NUM_ALARMS || !Pgm().GetChanAlarm(slot, alarm)) return false;
    return TLogChanName::Channel(Pgm(), alarm.logChan, chan);
}
}  // namespace

u32 TUiStateAlarmLog::m_alarmType = TAlarmLog::ALOG_BOTH;
u8 TUiStateAlarmLog::m_alarmSlot = TAlarmLog::kAllSlots;
TLogCopy TUiStateAlarmLog::m_alarmCopy(TAlarmLog::kRecordSize, kTimeAt);
s32 TUiStateAlarmLog::m_alarmViewOffset = 0;
const TLogPaging TUiStateAlarmLog::m_paging({Row, 1, 1, 1, 0});
// The viewer holds pointers, so the log view follows each refill of m_alarmCopy and each reset of
// m_alarmViewOffset.
const TLogViewScreens::ViewerT TUiStateAlarmLog::m_viewer = {
    &m_paging, &m_alarmCopy, &m_alarmViewOffset, nullptr, RightCursor, 1, kTextAlarmLog, kIconDiagnostics, 0,
    nullptr,   nullptr};

TUiStateAlarmLog::TUiStateAlarmLog() : TUiState(new TSelectListWin(0)) {}

TUiState* TUiStateAlarmLog::Create(u32) { return new TUiStateAlarmLog(); }

// The list and detail screens read their records from this copy, so it may be cleared only once
// they are done with it.
TUiStateAlarmLog::~TUiStateAlarmLog() { m_alarmCopy.Clear(); }

void TUiStateAlarmLog::DataAcquire() {
    Window()->TitleBar()->ShowDynamicTitle(1);
    // A fresh entry starts on All Alarms; DataReacquire by itself keeps the last choice and
    // refreshes the counts.
    m_alarmType = TAlarmLog::ALOG_BOTH;
    m_alarmSlot = TAlarmLog::kAllSlots;
    DataReacquire();
}

void TUiStateAlarmLog::DataReacquire() {
    auto* w = static_cast<TSelectListWin*>(Window());
    w->ClearList();
    // Comes before the counts so that they, and the records read later, are taken from the log as
    // it stands after the store.
    aLogG.StoreToFlash();
    const u16 all = aLogG.GetLogOccurance(TAlarmLog::ALOG_BOTH, TAlarmLog::kAllSlots);
    TSelectButton* allRow =
        TSelectButton::ListMenuItem(TUiText::Of(kTextAllAlarms), TString(static_cast<unsigned long>(all), 1));
    allRow->Enabled(all != 0 ? 1 : 0);
    w->AddButton(allRow, kTagAll);
    struct {
        TAlarmLog::ALogTypeT kind;
        u32 tag;
    } const kinds[] = {{TAlarmLog::ALOG_CHANNEL, kTagChannel}, {TAlarmLog::ALOG_SYSTEM, kTagSystem}};
    for (const auto& k : kinds) {
        for (u8 n = 0; n < TAlarmLog::kSlots; ++n) {
            const u16 count = aLogG.GetLogOccurance(k.kind, n);
            if (count == 0) continue;
            // The tag carries kind and slot: channel slot 4 becomes 1 + 4 = 5, system slot 4
            // becomes 33 + 4 = 37. The channel range has 32 tags, so kSlots must not exceed 32.
            w->AddButton(TSelectButton::ListMenuItem(AlarmName(k.kind, n), TString(static_cast<unsigned long>(count), 1)),
                         k.tag + n);
        }
    }
    int ix = 0;
    if (m_alarmType == TAlarmLog::ALOG_BOTH || m_alarmSlot >= TAlarmLog::kAllSlots) {
        m_alarmSlot = TAlarmLog::kAllSlots;
    } else {
        // The row is found again by tag because rows shift when alarms gain or lose records. If
        // the alarm's row is gone the index is negative and the first row is selected.
        ix = w->ButtonIxByTag((m_alarmType == TAlarmLog::ALOG_CHANNEL ? kTagChannel : kTagSystem) + m_alarmSlot);
    }
    w->SelectedIx(ix >= 0 ? ix : 0);
}

TUiState* TUiStateAlarmLog::LeftSoftkeyButton() { return HomeState(HomeLevel()); }

TUiState* TUiStateAlarmLog::RightSoftkeyButton() {
    auto* w = static_cast<TSelectListWin*>(Window());
    if (w->ListCount() == 0 || w->SelectedIx() < 0) return nullptr;
    const u32 t = static_cast<u32>(w->SelectedTag());
    // All Alarms is tested first: tag 0 would otherwise reach the channel branch, where 0 - 1
    // would wrap to slot 255.
    if (t == kTagAll || t >= kTagSystem + TAlarmLog::kSlots) {
        m_alarmType = TAlarmLog::ALOG_BOTH;
        m_alarmSlot = TAlarmLog::kAllSlots;
    } else if (t < kTagSystem) {
        m_alarmType = TAlarmLog::ALOG_CHANNEL;
        m_alarmSlot = static_cast<u8>(t - kTagChannel);
    } else {
        m_alarmType = TAlarmLog::ALOG_SYSTEM;
        m_alarmSlot = static_cast<u8>(t - kTagSystem);
    }
    const auto kind = static_cast<TAlarmLog::ALogTypeT>(m_alarmType);
    const u32 count = aLogG.GetLogOccurance(kind, m_alarmSlot);
    // Prepare must come before the read, whose last argument is the buffer size in bytes: 3
    // records of 16 bytes give 48. Done then receives what ReadRecords returned.
    u8* buf = m_alarmCopy.Prepare(count);
    m_alarmCopy.Done(aLogG.ReadRecords(kind, m_alarmSlot, buf, count * TAlarmLog::kRecordSize));
    // The offset may still hold a position from the alarm viewed before.
    m_alarmViewOffset = 0;
    // The viewer has its live title flag set, so no title or icon is needed.
    return TLogViewScreens::ListScreen(m_viewer, TString(), 0);
}

TString TUiStateAlarmLog::AlarmName(u8 kind, u8 slot) {
    if (kind == TAlarmLog::ALOG_SYSTEM && slot < TPgmSettings::NUM_ALARMS) {
        TPgmSettings::SysAlarmStruct s;
        // Guards the text lookup; an id outside the table falls through to Unknown, as do an
        // unused slot and a channel with an empty name.
        if (Pgm().GetSysAlarm(slot, s) && s.id < TAlarmLog::kSysAlarms) {
            return TUiText::Of(aLogG.GetSysAlarmStrID(s.id));
        }
    } else if (kind == TAlarmLog::ALOG_CHANNEL) {
        TPgmSettings::ChanAlarmStruct a;
        TPgmSettings::LogChanStruct c;
        if (ChannelOfSlot(slot, a, c)) {
            TString name = TLogChanName::Name(Pgm(), c, true, true);
            if (!name.IsEmpty()) return name;
        }
    }
    return TUiText::Of(kTextUnknown);
}

TString TUiStateAlarmLog::ChannelTypeText(u8 slot, bool shortForm) {
    TPgmSettings::ChanAlarmStruct a;
    TPgmSettings::LogChanStruct c;
    if (!ChannelOfSlot(slot, a, c)) return TString::DASHS;
    return shortForm ? TUiStateAlarmProgram::GetChanAlarmTrigShortString(a.type)
                     : TUiStateAlarmProgram::GetChanAlarmTrigString(a.type);
}

TString TUiStateAlarmLog::TriggerValueText(const u8* rec) {
    TPgmSettings::ChanAlarmStruct a;
    TPgmSettings::LogChanStruct c;
    ParamTypeT p;
    // The order matters: ChannelOfSlot fills c, which EffectiveParam then reads. If either fails
    // the parameter is unknown, and with it the unit and decimals.
    if (!ChannelOfSlot(rec[kSlotAt], a, c) || !TLogChanName::EffectiveParam(Pgm(), c, true, p)) return TString::DASHS;
    const TDataDef::ParamInfoStruct* info = TDataDef::GetParamInfo(p);
    // In the unit preferred now, not the one of the time of the alarm.
    const UmT unit = Pgm().GetUnitPref(p);
    const f64 v = TUnit::Convert(TLeBytes::GetF32(rec + kValueAt), info->defaultUnit, unit);
    TString s(static_cast<float>(v), info->decimals);
    s << L" " << TLogChanName::UnitLabel(unit);
    return s;
}

TSelectButton* TUiStateAlarmLog::Row(const TLogCopy& copy, u32 i, const TString& timeOfDay) {
    const u8* rec = copy.Record(i);
    const u8 kind = rec[kKindAt];
    // Only a channel alarm has a type; system alarms and unknown kinds get an empty text.
    const TString type = kind == TAlarmLog::ALOG_CHANNEL ? ChannelTypeText(rec[kSlotAt], true) : TString();
    return TSelectButton::AlarmLogItem(timeOfDay, AlarmName(kind, rec[kSlotAt]), rec[kStateAt] != 0 ? 1 : 0, type);
}

char TUiStateAlarmLog::RightCursor(TBaseWin* w) { return TLogViewScreens::OpenDetail(w, DetailScreen); }

TUiState* TUiStateAlarmLog::DetailScreen(u32 index) { return TLogViewScreens::DetailScreen(index, DetailAcquire); }

void TUiStateAlarmLog::DetailAcquire(TUiState* s) {
    auto* w = static_cast<TSelectListWin*>(s->Window());
    w->ClearList();
    // MiscData is the record's index in the copy. The list is already cleared, so an index without
    // a record leaves it empty.
    const u8* rec = m_alarmCopy.Record(s->MiscData());
    if (rec == nullptr) return;
    auto item = [](const TString& t) { return TSelectButton::DiagnosticItem(t, TString(), TString()); };
    const u8 kind = rec[kKindAt];
    // The rows are only for reading and share tag 0, so they cannot be told apart by tag.
    w->AddButton(item(TString()), 0);
    w->AddButton(TSelectButton::DiagnosticHeading(TUiText::Label(kTextAlarm)), 0);
    w->AddButton(item(AlarmName(kind, rec[kSlotAt])), 0);
    w->AddButton(TSelectButton::DiagnosticHeading(TUiText::Label(kTextTimestamp)), 0);
    w->AddButton(item(TLogPaging::DateTimeText(TLeBytes::GetU32(rec + kTimeAt))), 0);
    // A record of neither kind ends after its name and time.
    if (kind == TAlarmLog::ALOG_SYSTEM) {
        w->AddButton(TSelectButton::DiagnosticHeading(TUiText::Label(kTextStatus)), 0);
        w->AddButton(item(TUiText::Of(rec[kStateAt] != 0 ? kTextOn : kTextOff)), 0);
    } else if (kind == TAlarmLog::ALOG_CHANNEL) {
        w->AddButton(TSelectButton::DiagnosticHeading(TUiText::Label(kTextType)), 0);
        w->AddButton(item(ChannelTypeText(rec[kSlotAt], false)), 0);
        w->AddButton(TSelectButton::DiagnosticHeading(TUiText::Label(kTextTriggerValue)), 0);
        w->AddButton(item(TriggerValueText(rec)), 0);
    }
    w->PromptBar()->VisibleRight(0);
}
