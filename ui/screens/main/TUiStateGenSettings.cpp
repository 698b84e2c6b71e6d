/*
 * Runs the general settings menu and the small steps that belong to it. The table m_rows drives
 * the list: DataReacquire builds a button from each entry, and RightSoftkeyButton checks the same
 * entry's guard before it opens the screen for the tag. Screens of their own come from TUiTargets
 * or are created directly, while the small steps are input screens made by NewStep from static
 * acquire and commit functions. The commits write to genSettingsG, except for the factory restore,
 * which writes a marker to non-volatile memory, shows a waiting screen and then asks for a reboot.
 */
#include "TUiStateGenSettings.h"

#include <cstdio>
#include <string>
#include <vector>

#include "AppVersion.h"
#include "QAssert.h"
#include "TAboutInfo.h"
#include "TConfirmationWin.h"
#include "TEvt.h"
#include "TGenSettings.h"
#include "TLanguageManager.h"
#include "TMfgSettings.h"
#include "TNetIfaces.h"
#include "TNvDriver.h"
#include "TPromptBar.h"
#include "TSelectButton.h"
#include "TSelectListWin.h"
#include "TStringList.h"
#include "TSummaryWin.h"
#include "TTimeDate.h"
#include "TTitleBar.h"
#include "TUiFsm.h"
#include "TUiSettingSteps.h"
#include "TUiStateDateTime.h"
#include "TUiStateDisplaySettings.h"
#include "TUiStateInputScreen.h"
#include "TUiStateMgr.h"
#include "TUiStateUnitsPref.h"
#include "TUiStateWaiting.h"
#include "TUiTargets.h"
#include "TUiText.h"
#include "TextIds.h"
#include "ZpkSignals.h"

namespace {

const char* const kModule = "'TUiStateGenSettings'";
constexpr u32 kIcon = 134;
constexpr unsigned kSerialBytes = 6;
// "Firmware Build" without "Firmware ": the other builds' label ending.
constexpr unsigned kFirmwareWordLength = 8;
// The first-start marker that is not the running one: the next start
// restores the factory settings.
const u8 kResetMarker[3] = {'Z', 'Y', 'X'};

// Does not test for null itself; DataAcquire and DataReacquire do so after the call.
TSelectListWin* List(TUiState* s) { return static_cast<TSelectListWin*>(s->Window()); }

TString Utf8(const std::string& s) { return TString(s.c_str()); }

// Adds two entries, label first. The summary is built from such pairs alone, so labels and values
// alternate through the whole list.
void AddPair(TStringList& lines, const TString& label, const TString& value) {
    lines.Add(new TString(label));
    lines.Add(new TString(value));
}

// "Boot" or "Kernel" followed by the build label without its first word.
TString BuildLabel(u32 text) {
    TString label = TUiText::Of(text);
    const TString buildText = TUiText::Of(kTextFirmwareBuild);
    const std::wstring build(static_cast<const wchar_t*>(buildText));
    // Cutting 8 characters off "Firmware Build" leaves " Build" with its leading blank, so "Boot"
    // becomes "Boot Build:" once the colon is added. The length test matters because substr throws
    // when the start lies past the end; a text of 8 characters or fewer adds nothing but the
    // colon.
    label.Append(TString(build.size() > kFirmwareWordLength ? build.substr(kFirmwareWordLength) : std::wstring()));
    label.Append(TString(L":"));
    return label;
}

TUiState* NewStep(TBaseWin* w, UiStateFuncT acquire, UiStateFuncT commit) {
    return new TUiStateInputScreen(w, acquire, commit, nullptr, nullptr);
}

}  // namespace

// The order here is the order on the screen. A tag is at the same time the text id of its row. A
// new row also needs a case in RightSoftkeyButton, or selecting it does nothing.
const TUiStateGenSettings::RowT TUiStateGenSettings::m_rows[] = {
    {kTagAbout, false, false},    {kTagStatusDisplay, true, false}, {kTagExportImport, true, false},
    {kTagDateTime, false, false}, {kTagTimeZone, false, false},     {kTagUnits, false, false},
    {kTagDisplay, false, false},  {kTagSecurity, false, true},      {kTagLanguage, false, true},
    {kTagClearData, true, false}, {kTagRestore, true, false},
};

TUiStateGenSettings::TUiStateGenSettings() : TUiState(new TSelectListWin(0)) {}

TUiStateGenSettings::~TUiStateGenSettings() = default;

void TUiStateGenSettings::DataAcquire() {
    TSelectListWin* w = List(this);
    if (w == nullptr) {
        Q_FAIL(kModule);
        return;
    }
    // The rows must be there before one can be selected, and the selection that DataReacquire
    // restores is then replaced by the first row.
    DataReacquire();
    w->SelectedIx(0);
}

void TUiStateGenSettings::DataReacquire() {
    TSelectListWin* w = List(this);
    if (w == nullptr) {
        Q_FAIL(kModule);
        return;
    }
    // Every text again, so that a new language, password or lock state
    // shows at once.
    TUiSettingSteps::MenuFrame(w, kTextGeneralSettings, kIcon);
    // The tag is read before the list is cleared, since the buttons that carry it go away with
    // ClearList. On the first call the list is still empty and the first row's tag is taken.
    const unsigned long selected = w->ListCount() > 0 ? w->SelectedTag() : kTagAbout;
    w->ClearList();
    const bool unlocked = IsSecurityUnlocked();
    for (const RowT& r : m_rows) {
        TString value;
        if (r.tag == kTagSecurity) value = TUiText::Of(IsSecurityEnabled() ? kTextEnabled : kTextDisabled);
        if (r.tag == kTagLanguage) value = TUiText::Of(kTextLanguageName);
        w->AddButton(TSelectButton::ListMenuItem(r.label ? TUiText::Label(r.tag) : TUiText::Of(r.tag), value), r.tag);
        // Buttons are new on every pass, so disabling the guarded rows is enough; nothing has to
        // be enabled again after an unlock.
        if (r.guarded && !unlocked) w->EnabledByTag(r.tag, 0);
    }
    const int ix = w->ButtonIxByTag(selected);
    // The row selected before may have become disabled when the lock closed. The selection then
    // moves to row 0, About, which is not guarded.
    w->SelectedIx(ix >= 0 && w->Enabled(ix) ? ix : 0);
    w->Invalidate();
}

// Back leaves the menu as the Menu key does.
TUiState* TUiStateGenSettings::LeftSoftkeyButton() { return MenuButton(); }

TUiState* TUiStateGenSettings::RightSoftkeyButton() {
    TSelectListWin* w = List(this);
    const unsigned long tag = w->SelectedTag();
    // The lock is asked again at the key press, so a guarded row stays shut even if the list was
    // drawn while the unit was still unlocked.
    for (const RowT& r : m_rows) {
        if (r.tag == tag && r.guarded && !IsSecurityUnlocked()) {
            Beep();
            return nullptr;
        }
    }
    switch (tag) {
        case kTagAbout:
            // About only shows data, so it has no commit function.
            return NewStep(new TSummaryWin(), &SamplerInfoDataAcquire, nullptr);
        case kTagStatusDisplay:
            return TUiTargets::Create(TARGET_STATUS_DISPLAY_SETUP);
        case kTagExportImport:
            return TUiTargets::Create(TARGET_IMPORT_EXPORT);
        case kTagDateTime:
            return new TUiStateDateTime();
        case kTagTimeZone:
            return NewStep(new TSelectListWin(0), &SelectTimeZoneDataAcquire, &SelectTimeZoneDataCommit);
        case kTagUnits:
            return new TUiStateUnitsPref();
        case kTagDisplay:
            return new TUiStateDisplaySettings();
        case kTagSecurity:
            return TUiTargets::Create(TARGET_SECURITY);
        case kTagLanguage:
            return NewStep(new TSelectListWin(0), &SelectLanguageDataAcquire, &SelectLanguageDataCommit);
        case kTagClearData:
            return TUiTargets::Create(TARGET_CLEAR_DATA);
        case kTagRestore:
            return NewStep(new TConfirmationWin(), &RestoreFactoryDefaultsPromptDataAcquire,
                           &RestoreFactoryDefaultsPromptDataCommit);
        default:
            return nullptr;
    }
}

void TUiStateGenSettings::SamplerInfoDataAcquire(TUiState* s) {
    // Building the summary runs external commands that the UI waits for, so it is done once and
    // not again on re-entry.
    if (s->Reentering()) return;
    auto* w = static_cast<TSummaryWin*>(s->Window());
    w->TitleBar()->Title(TUiText::Id(kTagAbout));
    w->TitleBar()->LeftIconID(kIcon);
    w->PromptBar()->PromptLeft(TUiText::Id(kTextBack));
    w->PromptBar()->VisibleRight(0);

    TStringList lines;
    AddPair(lines, TUiText::Label(kTextModelName), TUiText::Of(kTextLogger));
    AddPair(lines, TUiText::Label(kTextModelType),
            TUiText::Of(mfgSettingsG.GetModelType() == 1 ? kTextAdvanced994 : kTextBasic));
    AddPair(lines, TUiText::Label(kTextPowerOption),
            TUiText::Of(mfgSettingsG.GetPowerModelType() == 1 ? kTextAc : kTextDc));
    // Two hex digits per byte and the terminator. The bytes are read from the highest index down:
    // byte 5 fills characters 0 and 1, byte 0 fills characters 10 and 11. Each snprintf may write
    // 3 characters, and its terminator is overwritten by the next pair; the last one lands at
    // index 12, the end of the array.
    char serial[2 * kSerialBytes + 1] = {};
    for (unsigned i = 0; i < kSerialBytes; ++i) {
        std::snprintf(serial + 2 * i, 3, "%02X", static_cast<unsigned>(mfgSettingsG.ReadSerialNum(
                                                     static_cast<unsigned char>(kSerialBytes - 1 - i))));
    }
    AddPair(lines, TUiText::Label(kTextSerial), Utf8(serial));
    char version[16] = {};
    // The version is one number with the minor part in the last two digits: 205 is shown as
    // "2.05". Without the zero padding it would read "2.5".
    std::snprintf(version, sizeof version, "%u.%02u", static_cast<unsigned>(APP_VERSION_G / 100),
                  static_cast<unsigned>(APP_VERSION_G % 100));
    AddPair(lines, TUiText::Label(kTextFirmware), Utf8(version));
    AddPair(lines, TUiText::Label(kTextFirmwareBuild), Utf8(appBuildDateG));

    // The platform's own texts; a command that fails leaves its values
    // empty (the UI thread waits for each).
    const std::string boot = TAboutInfo::LastLine("/sbin/fw_printenv ver");
    const std::string release = TAboutInfo::LastLine("/bin/uname -r");
    const std::string kernel = TAboutInfo::LastLine("/bin/uname -v");
    AddPair(lines, TUiText::Label(kTextBoot), Utf8(TAboutInfo::BootVersion(boot)));
    AddPair(lines, BuildLabel(kTextBoot), Utf8(TAboutInfo::BootBuild(boot)));
    AddPair(lines, TUiText::Label(kTextKernel), Utf8(TAboutInfo::KernelRelease(release)));
    AddPair(lines, BuildLabel(kTextKernel), Utf8(TAboutInfo::KernelBuild(kernel)));

    std::vector<TNetIfaces::AddrT> addresses;
    (void)TNetIfaces::IPv4Addresses(addresses);  // none when unreadable
    // Gives one line per address, so an interface with two addresses appears twice, and one
    // without an address is left out. Other interfaces are skipped.
    for (const TNetIfaces::AddrT& a : addresses) {
        if (a.name == "eth0" || a.name == "eth1") AddPair(lines, TUiText::Label(kTextIp4), Utf8(a.address));
    }
    w->Summary(lines, 1);
}

void TUiStateGenSettings::SelectLanguageDataAcquire(TUiState* s) {
    if (s->Reentering()) return;
    TSelectListWin* w = List(s);
    // The list keeps its own prompts.
    TUiSettingSteps::Frame(w, TUiText::Of(kTagLanguage), kIcon, kTextBack,
                           kTextSelect);
    std::vector<std::wstring> names;
    lngMgrG.Languages(names);
    // The tag is the position in the manager's list of names, the same number that LanguageIx
    // returns and that the commit stores.
    for (unsigned long i = 0; i < names.size(); ++i) w->AddButton(TSelectButton::ListMenuItem(TString(names[i])), i);
    const int ix = w->ButtonIxByTag(lngMgrG.LanguageIx());
    w->SelectedIx(ix >= 0 ? ix : 0);
}

void TUiStateGenSettings::SelectLanguageDataCommit(TUiState* s) {
    // Without languages there is no selected row whose tag could be stored.
    if (List(s)->ListCount() == 0) return;
    const auto ix = static_cast<unsigned char>(List(s)->SelectedTag());
    if (!genSettingsG.PutLanguageID(ix)) Q_FAIL(kModule);
    // The settings keep the choice; this call switches the running language manager, from which
    // the menu takes its texts when it is rebuilt.
    lngMgrG.LanguageIx(ix);
}

void TUiStateGenSettings::SelectTimeZoneDataAcquire(TUiState* s) {
    if (s->Reentering()) return;
    TSelectListWin* w = List(s);
    // The list keeps its own prompts.
    TUiSettingSteps::Frame(w, TUiText::Of(kTagTimeZone), kIcon, kTextBack,
                           kTextSelect);
    // Zone z carries the tag 1185 + z, which is also its text id: zone 3 gets 1188, and the commit
    // subtracts 1185 to get 3 back. The zone texts must therefore stay consecutive and in the
    // order of the zone numbers.
    for (unsigned long z = 0; z < TIME_ZONE_COUNT; ++z) {
        w->AddButton(TSelectButton::ListMenuItem(TUiText::Of(static_cast<u32>(kFirstZoneText + z))),
                     kFirstZoneText + z);
    }
    // A stored zone without a row selects the default zone.
    const u32 zone = genSettingsG.GetTimeZone();
    const int ix = w->ButtonIxByTag(kFirstZoneText + (zone < TIME_ZONE_COUNT ? zone : TIME_ZONE_DEFAULT));
    w->SelectedIx(ix >= 0 ? ix : 0);
}

void TUiStateGenSettings::SelectTimeZoneDataCommit(TUiState* s) {
    const unsigned long tag = List(s)->SelectedTag();
    // The range is tested before the subtraction, because the tag is unsigned and a value below
    // 1185 would wrap to a huge number before the cast to the enum.
    if (tag < kFirstZoneText || tag >= kFirstZoneText + TIME_ZONE_COUNT) {
        Q_FAIL(kModule);
        return;
    }
    if (!genSettingsG.PutTimeZoneID(static_cast<TimeZoneT>(tag - kFirstZoneText))) Q_FAIL(kModule);
}

void TUiStateGenSettings::RestoreFactoryDefaultsPromptDataAcquire(TUiState* s) {
    if (s->Reentering()) return;
    auto* w = static_cast<TConfirmationWin*>(s->Window());
    w->TitleBar()->Title(TUiText::Id(kTagRestore));
    w->TitleBar()->LeftIconID(kIcon);
    w->Heading(TUiText::Of(kTextWarning));
    std::vector<std::wstring> text;
    // The warning can run over several lines, so it is fetched as a list of strings and not as one
    // text.
    lngMgrG.Strings(TUiText::Id(kTextRestoreMessage), text, 0, 0);
    w->ConfirmationMsg(TStringList(text));
    w->PromptBar()->PromptLeft(TUiText::Id(kTextNo));
    w->PromptBar()->PromptRight(TUiText::Id(kTextYes));
}

void TUiStateGenSettings::RestoreFactoryDefaultsPromptDataCommit(TUiState*) {
    // Without the marker the next start is a first start, which restores
    // the factory settings.
    if (!nvG.SetMemoryKey(TNvDriver::NV_FIRST_START_MARKER, kResetMarker, sizeof kResetMarker)) {
        Q_FAIL(kModule);
        return;
    }
    auto* waiting = new TUiStateWaiting(TUiText::Of(kTextRestoring), TUiText::Of(kTextPleaseWait));
    waiting->Window()->TitleBar()->ShowDynamicTitle(1);
    // The waiting screen is handed over before the reboot is requested, so the user sees it while
    // the unit goes down.
    if (!TUiStateMgr::AddState(waiting)) {
        Q_FAIL(kModule);
        return;
    }
    // Last step, reached only with the marker written and the waiting screen accepted.
    TEvt::Publish(REBOOT_SIG, TUiFsm::kRebootFromUi);
}
