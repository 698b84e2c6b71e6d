/*
 * Runs the datalog menu, where the user picks the channels to log and sets their primary and
 * secondary intervals. Both paths start from a list of sources whose row tag is passed on as misc
 * data, to a check list of parameters or to an interval editor. Edits go to a working copy of the
 * program obtained through MyPgm(), and destroying the menu hands over the copy made here for
 * saving. Port assignment and analog input setup are read from the live program instead, so the
 * lists mix both. A timer refreshes the source lists while they are shown.
 */
#include "TUiStateDatalogProgram.h"

#include "Default_Theme.h"
#include "QAssert.h"
#include "TIOFsm.h"
#include "TInputMultiLineWin.h"
#include "TMfgSettings.h"
#include "TPgmFile.h"
#include "TPromptBar.h"
#include "TSelectButton.h"
#include "TSelectListWin.h"
#include "TSensor.h"
#include "TTextSpinner.h"
#include "TTitleBar.h"
#include "TUiStateInputScreen.h"
#include "TUiStateMgr.h"
#include "TUiStatePortAssign.h"
#include "TUiStateProgramming.h"
#include "TUiText.h"
#include "TextIds.h"

extern TIOFsm ioFsmG;
extern TMfgSettings mfgSettingsG;

// The working copy used when TUiStateProgramming has none. MyPgm() creates it on first need, so
// null also tells the destructor that there is nothing to save.
TPgmSettings* TUiStateDatalogProgram::m_myPgmPtr = nullptr;
unsigned char TUiStateDatalogProgram::m_changeportassign = 0;

// The texts follow the order of kMinutes, because an index found there is used as the starting
// position here. The closing 0 ends the list, as the spinners are given no length.
const ELngMess TUiStateDatalogProgram::timeIntervals[13] = {
    static_cast<ELngMess>(kTextN1Min), static_cast<ELngMess>(kTextN2Mins), static_cast<ELngMess>(kTextN3Mins), static_cast<ELngMess>(kTextN4Mins),
    static_cast<ELngMess>(kTextN5Mins), static_cast<ELngMess>(kTextN6Mins), static_cast<ELngMess>(kTextN10Mins), static_cast<ELngMess>(kTextN12Mins),
    static_cast<ELngMess>(kTextN15Mins), static_cast<ELngMess>(kTextN20Mins), static_cast<ELngMess>(kTextN30Mins), static_cast<ELngMess>(kTextN60Mins),
    static_cast<ELngMess>(0)};

namespace {

const char* const kModule = "'TUiStateDatalogProgram'";

// Must keep step with timeIntervals: 15 minutes sits at index 8 in both.
constexpr u8 kMinutes[12] = {1, 2, 3, 4, 5, 6, 10, 12, 15, 20, 30, 60};
constexpr u8 kDefaultIntvl = 15;
constexpr u32 kMaxChannels = TPgmSettings::NUM_LOG_CHANNELS;
constexpr u32 kPortText[4] = {kTextSensor1, kTextSensor2, kTextSensor3, kTextSensor4};
constexpr u32 kProgrammingIcon = 114;
constexpr u32 kHeadingStyle = 3;
constexpr u32 kSubHeadingStyle = 4;

// Interval rows of the logger's and the module's channels, by parameter.
constexpr u32 kTagSupply = 165;
constexpr u32 kTagRain = 166;
constexpr u32 kTagIntAi = 903;
constexpr u32 kTagModAi1 = 516;
constexpr u32 kTagModAi2 = 517;
// Ties a row's tag to the one source and parameter whose channel it shows.
struct ParamRowT {
    u32 tag;
    u32 source;
    u32 param;
};
// The interval list picks these rows by position: 0 to 2 are the logger's, 3 and 4 the module's
// two analog inputs. A new row in between would shift them.
constexpr ParamRowT kParamRows[] = {{kTagSupply, DATA_SRC_LOGGER, PARAM_SUPPLY_VOLTAGE},
                                    {kTagRain, DATA_SRC_LOGGER, PARAM_RAIN},
                                    {kTagIntAi, DATA_SRC_LOGGER, PARAM_INT_ANALOG_IN},
                                    {kTagModAi1, DATA_SRC_IO_MODULE, PARAM_IO_ANALOG_IN_1},
                                    {kTagModAi2, DATA_SRC_IO_MODULE, PARAM_IO_ANALOG_IN_2}};


// Primary first, then secondary: intervals of 15 and 5 minutes give "15, 5".
TString Intervals(const TPgmSettings::LogChanStruct& c) {
    TString s(static_cast<unsigned long>(c.logIntvl), 0UL);
    s << TString::COMMA_SPACE << TString(static_cast<unsigned long>(c.alarmLogIntvl), 0UL);
    return s;
}

TSelectListWin* ListOf(TUiState* state) { return static_cast<TSelectListWin*>(state->Window()); }

}  // namespace

// ---- conversions and wrappers ----

u8 TUiStateDatalogProgram::GetLoggingIntervalEnumIndex(u8 minutes) {
    // sizeof works as the element count because the entries are single bytes. Minutes not in the
    // table, such as 7, give index 0, so a spinner starts at one minute.
    for (u8 i = 0; i < sizeof(kMinutes); ++i) {
        if (kMinutes[i] == minutes) return i;
    }
    return 0;
}

// Turns a spinner's text id back into minutes, not into an index: 199 gives 20. The cases are
// literal text ids and have to follow if the texts are renumbered. An id without a case gives 15.
u8 TUiStateDatalogProgram::GetLoggingIntervalIndex(ELngMess id) {
    // 198 ("15 mins") is served by the default.
    switch (static_cast<u32>(id)) {
        case 190: return 1;
        case 191: return 2;
        case 192: return 3;
        case 193: return 4;
        case 194: return 5;
        case 195: return 6;
        case 196: return 10;
        case 197: return 12;
        case 199: return 20;
        case 200: return 30;
        case 201: return 60;
        default: return kDefaultIntvl;
    }
}

// The copy held by TUiStateProgramming takes precedence, so edits made within a larger programming
// session land in that session's copy. Which copy is returned can therefore differ between calls.
TPgmSettings* TUiStateDatalogProgram::MyPgm() {
    if (TUiStateProgramming::MyPgm() != nullptr) return TUiStateProgramming::MyPgm();
    if (m_myPgmPtr == nullptr) {
        m_myPgmPtr = new TPgmSettings(0);
        // The new object is filled from the program file before anyone reads it, and only once;
        // later calls must return the same object or earlier edits would be lost.
        TPgmFile::CopyPgm(m_myPgmPtr);
    }
    return m_myPgmPtr;
}

u32 TUiStateDatalogProgram::GetNumLogChannels(DataSourceT src) { return MyPgm()->GetNumLogChannels(src); }

// The callers here treat false as a free slot: they skip it in searches and use it as the place
// for a new channel.
bool TUiStateDatalogProgram::GetLogChanSetupInfo(unsigned char c, TPgmSettings::LogChanStruct& chan) {
    return MyPgm()->GetLogChanSetupInfo(c, chan);
}

// False means the program refused the record, and callers have to handle that.
bool TUiStateDatalogProgram::PutLogChanSetupInfo(unsigned char c, TPgmSettings::LogChanStruct& chan) {
    return MyPgm()->PutLogChanSetupInfo(c, chan);
}

// The ports read the live program's assignment, as the sensor drivers do.
SensorTypeT TUiStateDatalogProgram::GetSensorType(DataSourceT src) {
    if (src == DATA_SRC_LOGGER) return SENSOR_LOGGER;
    // Port sources count from 1 but the port assignment from 0, hence the subtraction. The same
    // shift by one appears wherever a port loop builds a source.
    if (src >= DATA_SRC_PORT1 && src <= DATA_SRC_PORT4) {
        return static_cast<SensorTypeT>(TPgmFile::GetPgm()->GetSensorTypeFromPortAssign(src - 1));
    }
    if (src == DATA_SRC_IO_MODULE) return SENSOR_IO_MODULE;
    return SENSOR_NOT_ASSIGNED;
}

TUiState* TUiStateDatalogProgram::SaveMyPgm(char freeCopy) {
    return TUiStateProgramming::SaveCopy(TUiStateProgramming::COPY_DATALOG, freeCopy);
}

// ---- the menu ----

TUiStateDatalogProgram::TUiStateDatalogProgram() : TUiState(new TSelectListWin(0)) { m_changeportassign = 0; }

TUiStateDatalogProgram::~TUiStateDatalogProgram() {
    // Nothing is saved here while TUiStateProgramming holds the copy, or when no screen ever asked
    // for one.
    if (TUiStateProgramming::MyPgm() != nullptr || m_myPgmPtr == nullptr) return;
    // Saving may produce a screen to show; it is added from the destructor because the menu is
    // already being left.
    TUiState* next = SaveMyPgm(1);
    if (next != nullptr && !TUiStateMgr::AddState(next)) Q_FAIL(kModule);
}

void TUiStateDatalogProgram::DataAcquire() {
    auto* w = ListOf(this);
    w->TitleBar()->Title(static_cast<ELngMess>(kTextDatalog));
    w->TitleBar()->LeftIconID(kProgrammingIcon);
    w->ClearList();
    w->AddButton(TSelectButton::ArrowButtonItem(TUiText::Of(kTextPortAssign)), kTextPortAssign);
    w->AddButton(TSelectButton::ListMenuItem(TUiText::Of(kTextChannels)), kTextChannels);
    w->AddButton(TSelectButton::ListMenuItem(TUiText::Of(kTextIntervals)), kTextIntervals);
    // Fills in the count and the enabled states by tag, so the rows have to exist first.
    DataReacquire();
    // The channels row is the one that neither the lock nor an empty channel list disables.
    w->SelectedIx(1);
}

void TUiStateDatalogProgram::DataReacquire() {
    auto* w = ListOf(this);
    const u32 n = GetNumLogChannels(DATA_SRC_ALL);
    TString count(static_cast<unsigned long>(n), 0UL);
    count << L"/" << TString(static_cast<unsigned long>(kMaxChannels), 0UL);
    if (TSelectButton* b = w->ButtonByTag(kTextChannels)) b->ValueText(count);
    // Without a logged channel there are no intervals to edit.
    w->EnabledByTag(kTextIntervals, n != 0 ? 1 : 0);
    w->EnabledByTag(kTextPortAssign, IsSecurityUnlocked() ? 1 : 0);
    w->Invalidate();
}

TUiState* TUiStateDatalogProgram::LeftSoftkeyButton() { return PreviousState(); }

TUiState* TUiStateDatalogProgram::RightSoftkeyButton() {
    // A sensor conflict is put before the chosen row, but only for a user who is unlocked.
    if (IsSecurityUnlocked()) {
        TUiState* conflict = TUiStatePortAssign::CheckSensorConflict(SENSOR_PORT_NONE);
        if (conflict != nullptr) return conflict;
    }
    TUiState* list = nullptr;
    switch (ListOf(this)->SelectedTag()) {
        case kTextPortAssign: return new TUiStatePortAssign();
        case kTextChannels:
            list = new TUiStateInputScreen(new TSelectListWin(0), ChannelLoggingSourceListMenuDataAcquire,
                                           ChannelLoggingSourceListMenuDataCommit, nullptr, nullptr);
            break;
        case kTextIntervals:
            list = new TUiStateInputScreen(new TSelectListWin(0), LoggingIntervalSourceListMenuDataAcquire,
                                           LoggingIntervalSourceListMenuDataCommit, nullptr, nullptr);
            break;
        default: return nullptr;
    }
    // Both source lists get the timer, so their counts, names and enabled rows follow changes
    // while they stay open. The port assignment screen has already returned above.
    list->SetTimerCallback(ListMenuAutoRefreshTimer);
    return list;
}

void TUiStateDatalogProgram::ListMenuAutoRefreshTimer(TUiState* state, TUiState*& next) {
    state->DataReacquire();
    state->Window()->Invalidate(state->Window()->InnerClientRect());
    // Naming the state itself as the next one keeps the screen.
    next = state;
}

// ---- shared row helpers ----

TString TUiStateDatalogProgram::ParamName(u32 param) {
    // The range is checked before the cast, since stored parameter numbers may lie outside the
    // enumeration. An unknown parameter gives an empty name.
    const TDataDef::ParamInfoStruct* info =
        param < PARAM_TYPE_COUNT ? TDataDef::GetParamInfo(static_cast<ParamTypeT>(param)) : nullptr;
    return info != nullptr ? TUiText::Of(info->labelId) : TString();
}

TString TUiStateDatalogProgram::CountHeading(u32 textId, u32 n, u32 max) {
    TString t = TUiText::Of(textId);
    // The arguments fill the text's placeholders in this order, the count before the maximum.
    TStringList args;
    args.Add(new TString(static_cast<unsigned long>(n), 0UL));
    args.Add(new TString(static_cast<unsigned long>(max), 0UL));
    t.Replace(args);
    return t;
}

bool TUiStateDatalogProgram::PortListed(u32 port) {
    // Ports are counted from 0 here, so this hides the third and fourth unless the model type is
    // 1.
    if (port >= 2 && mfgSettingsG.GetModelType() != 1) return false;
    // Relies on the order of the sensor enumeration: types below SENSOR_KIRVAN do not count as an
    // assigned sensor.
    return TPgmFile::GetPgm()->GetSensorTypeFromPortAssign(port) >= SENSOR_KIRVAN;
}

// Compares the type TSensor reports for the port with the assigned one. On a mismatch the port
// stays listed but its row is disabled.
bool TUiStateDatalogProgram::PortUsable(u32 port) {
    return static_cast<u32>(TSensor::GetSensorType(static_cast<SensorPortT>(port))) ==
           TPgmFile::GetPgm()->GetSensorTypeFromPortAssign(port);
}

TString TUiStateDatalogProgram::SourceName(u32 src) {
    if (src == DATA_SRC_LOGGER) return TUiText::Of(kTextLogger);
    if (src == DATA_SRC_IO_MODULE) return TUiText::Of(ioFsmG.GetModelType() == 1 ? kTextModule4 : kTextModule);
    // Guards the table index below; a source that is neither logger, module nor port has an empty
    // name.
    if (src < DATA_SRC_PORT1 || src > DATA_SRC_PORT4) return TString();
    TString s = TUiText::Of(kPortText[src - 1]);
    const u32 assigned = TPgmFile::GetPgm()->GetSensorTypeFromPortAssign(src - 1);
    s << L" (" << TUiText::Of(TDataDef::GetSensorLblID(static_cast<SensorTypeT>(assigned))) << L")";
    return s;
}

// Brings the list in line with the wanted rows by tag instead of rebuilding it, so buttons that
// stay wanted survive each timed refresh. Tags must be unique, and the callers must build their
// rows in a fixed order, because surviving buttons are not moved.
void TUiStateDatalogProgram::SyncRows(TSelectListWin* w, const std::vector<RowT>& rows) {
    // Runs from the end because removing a button shifts the ones after it; going upwards would
    // skip the next row.
    for (int i = w->ListCount() - 1; i >= 0; --i) {
        bool wanted = false;
        for (const RowT& r : rows) wanted = wanted || r.tag == w->Tag(i);
        if (!wanted) w->RemoveButton(w->ButtonByIx(i));
    }
    for (size_t i = 0; i < rows.size(); ++i) {
        TSelectButton* b = w->ButtonByTag(rows[i].tag);
        if (b == nullptr) {
            b = TSelectButton::ListMenuItem(rows[i].label, rows[i].value);
            // Rows before this one are already in place, so i is the right position. With A and C
            // shown and A, B, C wanted, B goes in at 1 and C moves to 2.
            w->InsertButton(b, rows[i].tag, static_cast<int>(i));
        } else {
            // Texts are set only when they differ, which spares unchanged rows on each refresh.
            if (b->LabelText() != rows[i].label) b->LabelText(rows[i].label);
            if (b->ValueText() != rows[i].value) b->ValueText(rows[i].value);
        }
        w->EnabledByTag(rows[i].tag, rows[i].enabled);
    }
}

// ---- channel source list and check list ----

void TUiStateDatalogProgram::ChannelLoggingSourceListMenuDataAcquire(TUiState* state) {
    auto* w = ListOf(state);
    w->TitleBar()->Title(static_cast<ELngMess>(kTextChannels));
    w->TitleBar()->LeftIconID(kProgrammingIcon);
    const TString heading = CountHeading(kTextN018118, GetNumLogChannels(DATA_SRC_ALL), kMaxChannels);
    // The heading is replaced only when its count has changed, since this also runs on refresh.
    if (w->Heading().Count() != 1 || w->Heading().SafeString(0) != heading) w->Heading(heading);
    w->HeadingStyle(0, static_cast<TextStyleT>(kHeadingStyle), Default_Theme_HEADING_Color);
    std::vector<RowT> rows;
    auto count = [](u32 src) { return TString(static_cast<unsigned long>(GetNumLogChannels(static_cast<DataSourceT>(src))), 0UL); };
    rows.push_back({DATA_SRC_LOGGER, SourceName(DATA_SRC_LOGGER), count(DATA_SRC_LOGGER), 1});
    for (u32 port = 0; port < TPgmSettings::NUM_SENSOR_PORTS; ++port) {
        if (!PortListed(port)) continue;
        // The tag is the source number, one above the port index, and the commit passes it on as
        // such.
        rows.push_back({port + 1, SourceName(port + 1), count(port + 1), PortUsable(port) ? char(1) : char(0)});
    }
    const TPgmSettings* live = TPgmFile::GetPgm();
    // The module is offered as soon as one of its two analog inputs is enabled in the live
    // program.
    if (live->GetAIChanEn(AI_CHAN_1) != 0 || live->GetAIChanEn(AI_CHAN_2) != 0) {
        rows.push_back({DATA_SRC_IO_MODULE, SourceName(DATA_SRC_IO_MODULE), count(DATA_SRC_IO_MODULE), 1});
    }
    SyncRows(w, rows);
}

void TUiStateDatalogProgram::ChannelLoggingSourceListMenuDataCommit(TUiState* state) {
    auto* w = ListOf(state);
    const u32 src = w->SelectedTag();
    if (src > DATA_SRC_IO_MODULE) {
        Q_FAIL(kModule);
        return;
    }
    auto* checks = new TSelectListWin(0);
    TString heading;
    heading << L"\n" << (w->SelectedButton() != nullptr ? w->SelectedButton()->LabelText() : TString());
    checks->Heading(heading);
    checks->HeadingStyle(0, static_cast<TextStyleT>(kHeadingStyle), Default_Theme_HEADING_Color);
    checks->HeadingStyle(1, static_cast<TextStyleT>(kSubHeadingStyle), Default_Theme_HEADING_Color);
    auto* next = new TUiStateInputScreen(checks, ChannelLoggingSelectParamDataAcquire, nullptr, nullptr,
                                         ChannelLoggingSelectParamRightKey);
    // The check list learns its source from the misc data alone, so it is set before the screen is
    // added.
    next->MiscData(src);
    // The source list is left with the check list: back goes to the menu.
    next->HomeLevel(2);
    if (!TUiStateMgr::AddState(next)) Q_FAIL(kModule);
}

void TUiStateDatalogProgram::ChannelLoggingSelectParamDataAcquire(TUiState* state) {
    // The rows are appended without clearing the list, so a second pass would double them.
    if (state->Reentering()) return;
    auto* w = ListOf(state);
    state->CanHome(0);
    w->TitleBar()->Title(static_cast<ELngMess>(kTextSelectChannels));
    w->TitleBar()->LeftIconID(kProgrammingIcon);
    const u32 src = state->MiscData();
    const SensorTypeT type = GetSensorType(static_cast<DataSourceT>(src));
    const TDataDef::SensorDefStruct* def = TDataDef::GetSensorDef(type);
    const u32 n = GetNumLogChannels(DATA_SRC_ALL);
    // Once every slot is taken, no further item may be ticked.
    w->DisableCheck(n >= kMaxChannels ? 1 : 0);
    if (w->Heading().Count() > 0) *w->Heading()[0] = CountHeading(kTextN018118, n, kMaxChannels);
    const TPgmSettings* live = TPgmFile::GetPgm();
    const char unlocked = IsSecurityUnlocked() ? 1 : 0;
    // A sensor type without a definition leaves the list empty.
    for (u32 i = 0; def != nullptr && i < def->numParams; ++i) {
        const u32 p = def->params[i];
        TString label;
        if (src == DATA_SRC_IO_MODULE) {
            // The subtraction is unsigned, so a parameter below the first module input wraps to a
            // huge number and is skipped by the same test as one above the second. Inputs that are
            // not enabled are left out too.
            const u32 k = p - PARAM_IO_ANALOG_IN_1;
            if (k > 1 || live->GetAIChanEn(k) == 0) continue;
            label << ParamName(live->GetAIChanParamType(k)) << L" " << TString::ANLG_INP
                  << TString(static_cast<unsigned long>(k + 1), 0UL);
        } else if (src == DATA_SRC_LOGGER && p == PARAM_INT_ANALOG_IN) {
            // The internal analog input is named after the parameter it is set up to measure, and
            // is omitted while disabled.
            if (live->GetAIIntChanEn() == 0) continue;
            label << ParamName(live->GetAIIntChanParamType()) << L" " << TString::AI_INT;
        } else {
            label = ParamName(p);
        }
        TSelectButton* b = TSelectButton::CheckButtonItem(label, TString());
        bool logged = false;
        for (u32 c = 0; c < kMaxChannels; ++c) {
            TPgmSettings::LogChanStruct ch;
            if (!GetLogChanSetupInfo(static_cast<unsigned char>(c), ch)) continue;
            // The sensor type has to match as well, so a channel recorded for another sensor on
            // the same port does not tick this item.
            logged = logged || (ch.source == src && ch.sensorType == type && ch.param == p);
        }
        b->Checked(logged ? 1 : 0);
        b->Enabled(unlocked);
        w->AddButton(b, p);
    }
    w->SelectedIx(0);
    // While locked the list is for viewing: items are disabled, the right prompt is hidden and the
    // left one reads back instead of save.
    if (unlocked != 0) {
        w->PromptBar()->PromptLeft(static_cast<ELngMess>(kTextSave));
    } else {
        w->PromptBar()->PromptLeft(static_cast<ELngMess>(kTextBack));
        w->PromptBar()->VisibleRight(0);
    }
}

void TUiStateDatalogProgram::ChannelLoggingSelectParamRightKey(TUiState* state) {
    auto* w = ListOf(state);
    TSelectButton* item = w->SelectedButton();
    if (item == nullptr || !IsSecurityUnlocked()) return;
    TPgmSettings* pgm = MyPgm();
    const u8 src = static_cast<u8>(state->MiscData());
    const u8 type = static_cast<u8>(GetSensorType(static_cast<DataSourceT>(src)));
    const u8 p = static_cast<u8>(item->Tag());
    TPgmSettings::LogChanStruct ch;
    bool refused = false;
    // The tick already shows the user's new choice: ticked means add the channel, cleared means
    // remove it.
    if (item->Checked()) {
        // One pass finds both the first free slot and the first channel of the same source and
        // sensor, whose intervals a new port channel takes over.
        int freeSlot = -1;
        int sibling = -1;
        for (u32 c = 0; c < kMaxChannels; ++c) {
            if (!pgm->GetLogChanSetupInfo(static_cast<unsigned char>(c), ch)) {
                if (freeSlot < 0) freeSlot = static_cast<int>(c);
            } else if (sibling < 0 && ch.source == src && ch.sensorType == type) {
                sibling = static_cast<int>(c);
            }
        }
        if (freeSlot < 0) {
            // No slot is left, so the tick is taken back.
            item->Checked(0);
        } else {
            TPgmSettings::LogChanStruct add{src, type, p, kDefaultIntvl, kDefaultIntvl};
            // A port's channels share their intervals.
            if (sibling >= 0 && src >= DATA_SRC_PORT1 && src <= DATA_SRC_PORT4) {
                // Read again because the scan reused ch for the slots after the sibling. A sibling
                // logging at 10 and 5 minutes gives the new channel 10 and 5 instead of 15 and 15.
                pgm->GetLogChanSetupInfo(static_cast<unsigned char>(sibling), ch);
                add.logIntvl = ch.logIntvl;
                add.alarmLogIntvl = ch.alarmLogIntvl;
            }
            // A sibling written by a PC with intervals the program refuses
            // gives the default ones.
            if (!pgm->PutLogChanSetupInfo(static_cast<unsigned char>(freeSlot), add)) {
                add.logIntvl = kDefaultIntvl;
                add.alarmLogIntvl = kDefaultIntvl;
                if (!pgm->PutLogChanSetupInfo(static_cast<unsigned char>(freeSlot), add)) refused = true;
            }
        }
    } else {
        for (u32 c = 0; c < kMaxChannels; ++c) {
            if (!pgm->GetLogChanSetupInfo(static_cast<unsigned char>(c), ch)) continue;
            if (ch.source != src || ch.sensorType != type || ch.param != p) continue;
            // Writing the record back with no source is what frees the slot.
            ch.source = DATA_SRC_NONE;
            pgm->PutLogChanSetupInfo(static_cast<unsigned char>(c), ch);
            break;
        }
    }
    // Sorting after each change keeps the logger's channels in the lowest slots, which the
    // interval list depends on when it searches just slots 0 to 2 for them. Slot numbers found
    // above are no longer valid after this.
    pgm->SortLogChannels();
    const u32 n = GetNumLogChannels(DATA_SRC_ALL);
    w->DisableCheck(n >= kMaxChannels ? 1 : 0);
    if (w->Heading().Count() > 0) *w->Heading()[0] = CountHeading(kTextN018118, n, kMaxChannels);
    w->Invalidate();
    // Refused even with the default intervals: nothing was added.
    if (refused) {
        item->Checked(0);
        state->Beep();
    }
}

// ---- interval source list and editor ----

bool TUiStateDatalogProgram::RowMatches(u32 tag, const TPgmSettings::LogChanStruct& chan) {
    // A port row stands for all channels of its port, as they share their intervals, so the source
    // alone decides. Other rows stand for one parameter and must match both fields.
    if (tag >= DATA_SRC_PORT1 && tag <= DATA_SRC_PORT4) return chan.source == tag;
    for (const ParamRowT& r : kParamRows) {
        if (r.tag == tag) return chan.source == r.source && chan.param == r.param;
    }
    return false;
}

void TUiStateDatalogProgram::LoggingIntervalSourceListMenuDataAcquire(TUiState* state) {
    auto* w = ListOf(state);
    w->TitleBar()->Title(static_cast<ELngMess>(kTextIntervals));
    w->TitleBar()->LeftIconID(kProgrammingIcon);
    w->PromptBar()->VisibleRight(IsSecurityUnlocked() ? 1 : 0);
    TPgmSettings* pgm = MyPgm();
    const TPgmSettings* live = TPgmFile::GetPgm();
    // Copies the first matching channel into out. When nothing matches, out holds whatever was
    // read last and must not be used.
    auto first = [pgm](u32 tag, u32 maxSlot, TPgmSettings::LogChanStruct& out) {
        for (u32 c = 0; c < maxSlot; ++c) {
            if (pgm->GetLogChanSetupInfo(static_cast<unsigned char>(c), out) && RowMatches(tag, out)) return true;
        }
        return false;
    };
    std::vector<RowT> rows;
    TPgmSettings::LogChanStruct ch;
    auto paramRow = [&](const ParamRowT& r, const TString& inner) {
        // The logger's channels sort first: only slots 0 to 2 can be its.
        const u32 maxSlot = r.source == DATA_SRC_LOGGER ? 3 : kMaxChannels;
        // Logger and module parameters that are not logged get no row, unlike ports.
        if (!first(r.tag, maxSlot, ch)) return;
        TString label = SourceName(r.source);
        label << L" (" << inner << L")";
        rows.push_back({r.tag, label, Intervals(ch), 1});
    };
    if (pgm->GetNumLogChannels(DATA_SRC_LOGGER) != 0) {
        paramRow(kParamRows[0], ParamName(PARAM_SUPPLY_VOLTAGE));
        paramRow(kParamRows[1], ParamName(PARAM_RAIN));
        TString intAi = ParamName(live->GetAIIntChanParamType());
        intAi << L" " << TString::AI_INT;
        paramRow(kParamRows[2], intAi);
    }
    for (u32 port = 0; port < TPgmSettings::NUM_SENSOR_PORTS; ++port) {
        if (!PortListed(port)) continue;
        const bool logged = first(port + 1, kMaxChannels, ch);
        // A port without a logged channel still shows its row, with 15, 15 as placeholder
        // intervals, but disabled.
        TPgmSettings::LogChanStruct none{0, 0, 0, kDefaultIntvl, kDefaultIntvl};
        rows.push_back({port + 1, SourceName(port + 1), Intervals(logged ? ch : none),
                        logged && PortUsable(port) ? char(1) : char(0)});
    }
    const bool moduleOn = live->GetAIChanEn(AI_CHAN_1) != 0 || live->GetAIChanEn(AI_CHAN_2) != 0;
    // The module's rows need both an enabled input and at least one logged channel.
    if (moduleOn && pgm->GetNumLogChannels(DATA_SRC_IO_MODULE) != 0) {
        for (u32 k = 0; k < 2; ++k) {
            TString inner = ParamName(live->GetAIChanParamType(k));
            inner << L" " << TString::ANLG_INP << TString(static_cast<unsigned long>(k + 1), 0UL);
            paramRow(kParamRows[3 + k], inner);
        }
    }
    SyncRows(w, rows);
}

void TUiStateDatalogProgram::LoggingIntervalSourceListMenuDataCommit(TUiState* state) {
    // A returned screen means the program may not be changed now; it is shown in place of the
    // editor.
    TUiState* instead = TUiStateProgramming::CanModifyPgm();
    if (instead != nullptr) {
        if (!TUiStateMgr::AddState(instead)) Q_FAIL(kModule);
        return;
    }
    auto* w = ListOf(state);
    auto* editor = new TInputMultiLineWin(4, 0);
    // The row's label becomes the title, so the editor needs no lookup of the source name.
    if (w->SelectedButton() != nullptr) editor->TitleBar()->Title(w->SelectedButton()->LabelText());
    editor->TitleBar()->LeftIconID(kProgrammingIcon);
    auto* next = new TUiStateInputScreen(editor, LoggingIntervalEditorScreenDataAcquire,
                                         LoggingIntervalEditorScreenDataCommit, nullptr, nullptr);
    // RowMatches() uses this tag in the editor, both to load the current intervals and to find the
    // channels to change.
    next->MiscData(w->SelectedTag());
    if (!TUiStateMgr::AddState(next)) Q_FAIL(kModule);
}

void TUiStateDatalogProgram::LoggingIntervalEditorScreenDataAcquire(TUiState* state) {
    // Building the spinners again on return would throw away what the user had dialled.
    if (state->Reentering()) return;
    auto* w = static_cast<TInputMultiLineWin*>(state->Window());
    w->PromptBar()->PromptLeft(static_cast<ELngMess>(kTextCancel));
    w->PromptBar()->PromptRight(static_cast<ELngMess>(kTextOk));
    w->PromptBar()->Cursor(TPromptBar::CURSOR_ALL);
    // Used when no channel matches the row: both spinners then start at 15 minutes, index 8.
    TPgmSettings::LogChanStruct cur{0, 0, 0, kDefaultIntvl, kDefaultIntvl};
    TPgmSettings::LogChanStruct ch;
    for (u32 c = 0; c < kMaxChannels; ++c) {
        if (GetLogChanSetupInfo(static_cast<unsigned char>(c), ch) && RowMatches(state->MiscData(), ch)) {
            // The first match speaks for the whole row, even if a port's channels were stored with
            // differing intervals.
            cur = ch;
            break;
        }
    }
    TString heading = TUiText::Of(kTextPrimary);
    // Two heading lines, one for each of the two spinners below.
    heading << L":\n" << TUiText::Of(kTextSecondary) << L":";
    w->Heading(heading);
    w->Spinner(new TTextSpinner(timeIntervals, GetLoggingIntervalEnumIndex(cur.logIntvl), static_cast<ELngMess>(0)), 0);
    w->Spinner2(new TTextSpinner(timeIntervals, GetLoggingIntervalEnumIndex(cur.alarmLogIntvl), static_cast<ELngMess>(0)),
                0);
}

void TUiStateDatalogProgram::LoggingIntervalEditorScreenDataCommit(TUiState* state) {
    auto* w = static_cast<TInputMultiLineWin*>(state->Window());
    const u8 primary = GetLoggingIntervalIndex(static_cast<TTextSpinner*>(w->Spinner())->CurrentStringID());
    const u8 secondary = GetLoggingIntervalIndex(static_cast<TTextSpinner*>(w->Spinner2())->CurrentStringID());
    bool refused = false;
    TPgmSettings::LogChanStruct ch;
    // No break after a match: a port can have several channels, and all of them receive the new
    // pair.
    for (u32 c = 0; c < kMaxChannels; ++c) {
        if (!GetLogChanSetupInfo(static_cast<unsigned char>(c), ch) || !RowMatches(state->MiscData(), ch)) continue;
        // Starting from the stored record keeps source, sensor type and parameter; only the two
        // intervals change.
        TPgmSettings::LogChanStruct set = ch;
        set.logIntvl = primary;
        set.alarmLogIntvl = secondary;
        // A record a PC wrote that the program refuses stays as it was.
        if (!PutLogChanSetupInfo(static_cast<unsigned char>(c), set)) refused = true;
    }
    // One notice after the loop covers any number of refusals. Channels that were accepted keep
    // their new intervals even when another was refused.
    if (refused && !TUiStateMgr::AddState(TUiStateProgramming::SettingFailedNotice(2))) Q_FAIL(kModule);
}
