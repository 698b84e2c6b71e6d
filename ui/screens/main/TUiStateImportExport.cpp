/*
 * Leads the user through copying logger data and settings to a USB drive and loading settings
 * back. The screens after the first are generic states driven by static functions: the connect
 * prompt leads to detection, then to the USB menu, and from there to an export or an import. A
 * commit publishes the signal that starts the work; the progress timer then polls the status until
 * it can open a summary. ScanSlots must run before a slot list is built, as both lists draw from
 * its marks. Home levels count the screens to go back.
 */
#include "TUiStateImportExport.h"

#include <cstdio>
#include <string>

#include "QAssert.h"
#include "TConfirmationWin.h"
#include "TEvt.h"
#include "TProgressWin.h"
#include "TPromptBar.h"
#include "TSelectButton.h"
#include "TSelectListWin.h"
#include "TStringList.h"
#include "TSummaryWin.h"
#include "TTaggedString.h"
#include "TTemplateList.h"
#include "TTitleBar.h"
#include "TUiSettingSteps.h"
#include "TUSBHostFileSys.h"
#include "TUSBHostFileSysFsm.h"
#include "TUiStateInputScreen.h"
#include "TUiStateMgr.h"
#include "TUiStateSummary.h"
#include "TUiStateWaiting.h"
#include "TUiText.h"
#include "TextIds.h"
#include "ZpkSignals.h"

namespace {
const char* const kModule = "'TUiStateImportExport'";
constexpr u32 kIconExportImport = 102;
constexpr u32 kFullPercent = 100;
// The import progress goes back to the USB menu when the drive is pulled.
constexpr short kImportDropLevel = 3;
// One more than the drop level, as the summary lies on top of the progress screen: summary,
// progress, confirmation and slot list are left for the USB menu.
constexpr short kImportSummaryLevel = 4;

TUSBHostFileSys::FileOpInfoStruct Status() {
    TUSBHostFileSys::FileOpInfoStruct info{};
    fSysG.GetExpImpStatus(info);
    return info;
}

bool DriveConnected() { return fSysG.GetDrvConnStat() == TUSBHostFileSys::DRV_CONNECTED; }

TSummaryWin* SummaryOf(TUiState* s) { return static_cast<TSummaryWin*>(s->Window()); }
TSelectListWin* ListOf(TUiState* s) { return static_cast<TSelectListWin*>(s->Window()); }

TStringList Lines(u32 text) {
    TStringList lines;
    TUiText::Of(text).Split(lines, L'\n');
    return lines;
}

TUiState* Step(TBaseWin* w, UiStateFuncT acquire, UiStateFuncT commit) {
    return new TUiStateInputScreen(w, acquire, commit, nullptr, nullptr);
}

TString SlotLabel(u32 slot) {
    TString label = TUiText::Of(kTextSettings);
    label << TString(L" ") << TString(static_cast<unsigned long>(slot), 1);
    return label;
}
}  // namespace

// Entry n - 1 stands for slot n. ScanSlots fills it and both slot lists read it; despite the name,
// 1 marks a slot in use.
u32 TUiStateImportExport::m_freeSlotArray[kSlotCount] = {};
// The position in these tables is the file index the status reports, so the order matters: index 1
// is the program settings on a settings export but the general settings on an import. The closing
// 0 shows as a blank name.
const u32 TUiStateImportExport::m_expDatFileNames[kExpDatFileCount] = {kTextDataLog, kTextManufactureSettings,
                                                                       kTextGeneralSettings, kTextFileLog757,
                                                                       kTextProgramSettings, kTextAlarmLog,
                                                                       kTextEventLog, kTextInfoFile, 0};
const u32 TUiStateImportExport::m_expSetFileNames[kSettFileCount] = {kTextGeneralSettings, kTextProgramSettings,
                                                                     kTextManufactureSettings};
const u32 TUiStateImportExport::m_impSetFileNames[kSettFileCount] = {kTextManufactureSettings, kTextGeneralSettings,
                                                                     kTextProgramSettings};

TUiStateImportExport::TUiStateImportExport() : TUiState(new TConfirmationWin()) {}

TUiStateImportExport::~TUiStateImportExport() { TEvt::Publish(USB_HOST_LEAVE_SIG); }

void TUiStateImportExport::DataAcquire() {
    auto* w = static_cast<TConfirmationWin*>(Window());
    Decorate(this, kTextExportImport);
    TUiSettingSteps::Prompts(w, kTextCancel, kTextNext);
    w->Heading(TUiText::Of(kTextHostMode));
    w->ConfirmationMsg(TUiText::Of(kTextConnect));
}

TUiState* TUiStateImportExport::LeftSoftkeyButton() { return HomeState(HomeLevel()); }

TUiState* TUiStateImportExport::RightSoftkeyButton() { return DetectionScreen(); }

// The base of the levels up to the USB menu: with a password the detection screen gets 1, the
// failure screen 2 and the menu 3; without one they get 2, 3 and 4.
short TUiStateImportExport::BaseLevel() { return IsSecurityEnabled() ? 1 : 2; }

// Lets commit and cancel functions, which return no next state, put a screen on the stack. The
// level is set before the state manager gets the state.
TUiState* TUiStateImportExport::Queue(TUiState* s, short level) {
    s->HomeLevel(level);
    if (!TUiStateMgr::AddState(s)) Q_FAIL(kModule);
    return s;
}

void TUiStateImportExport::Decorate(TUiState* s, u32 title) {
    s->Window()->TitleBar()->Title(TUiText::Of(title));
    s->Window()->TitleBar()->LeftIconID(kIconExportImport);
}

// ---- detection ----

TUiState* TUiStateImportExport::DetectionScreen() {
    auto* s = new TUiStateInputScreen(new TProgressWin(PROGRESS_WHEEL), &DetectionAcquire, nullptr, &DetectionCancel,
                                      nullptr);
    s->HomeLevel(BaseLevel());
    return s;
}

void TUiStateImportExport::DetectionAcquire(TUiState* s) {
    // Menu and Status stay refused while it looks, also after a return.
    s->CanHome(0);
    s->SetTimerCallback(&DetectionTimer);
    // On a return only the timer is set again; the window is kept and the detect signal is not
    // repeated.
    if (s->Reentering()) return;
    auto* w = static_cast<TProgressWin*>(s->Window());
    Decorate(s, kTextExportImport);
    TUiSettingSteps::Prompts(w, kTextCancel, 0);
    w->Heading(TUiText::Of(kTextDetecting), TUiText::Of(kTextWait));
    w->SetFooterTexts(Lines(kTextDoNotRemove));
    TEvt::Publish(USB_DRIVE_DETECT_SIG);
}

// Decides in a single call: it clears its own callback, then opens the USB menu if the drive is
// connected by now and the failure screen if not.
void TUiStateImportExport::DetectionTimer(TUiState* s, TUiState*& next) {
    const short d = BaseLevel();
    // The screens on top go back through it.
    s->CanHome(1);
    s->SetTimerCallback(nullptr);
    if (DriveConnected()) {
        next = UsbMenuScreen();
        return;
    }
    auto* failed = Step(new TSummaryWin(), &DetectionFailedAcquire, nullptr);
    failed->HomeLevel(static_cast<short>(d + 1));
    next = failed;
}

// Only "Cancel" of this screen; not a pop through it from above.
void TUiStateImportExport::DetectionCancel(TUiState* s) {
    if (s->LastKeypress() != KEY_BACK) return;
    // The host is told to leave at once, but the user stays on a waiting screen until the USB side
    // reports the disconnection. Its level is one above this screen's, for the extra screen.
    TEvt::Publish(USB_HOST_LEAVE_SIG);
    auto* wait = new TUiStateWaiting(&RemovalWaitAcquire);
    Queue(wait, static_cast<short>(BaseLevel() + 1));
}

void TUiStateImportExport::DetectionFailedAcquire(TUiState* s) {
    if (s->Reentering()) return;
    TSummaryWin* w = SummaryOf(s);
    Decorate(s, kTextExportImport);
    TUiSettingSteps::Prompts(w, kTextBack, 0);
    w->Heading(TUiText::Of(kTextDetectionFailed), 0);
    TStringList lines = Lines(kTextUSBFlashDriveNot);
    lines.Add(new TString());
    lines.Append(Lines(kTextRetryBody));
    w->Summary(lines, 0);
}

void TUiStateImportExport::RemovalWaitAcquire(TUiState* s) {
    Decorate(s, kTextExportImport);
    TUiSettingSteps::Prompts(s->Window(), 0, 0);
    static_cast<TUiStateWaiting*>(s)->MyWindow()->Heading(TUiText::Of(kTextDetecting), TUiText::Of(kTextWait));
    s->SetTimerCallback(&RemovalWaitTimer);
}

// Asks the USB state machine, not the file system's drive status, and sets no time limit of its
// own.
void TUiStateImportExport::RemovalWaitTimer(TUiState* s, TUiState*& next) {
    if (usbhFsmG.IsUSBDisconnected() == 0) return;
    s->CanHome(1);
    s->SetTimerCallback(nullptr);
    next = s->HomeState(s->HomeLevel());
}

// ---- the USB menu and the drive watch ----

TUiState* TUiStateImportExport::UsbMenuScreen() {
    auto* s = Step(new TSelectListWin(0), &UsbMenuAcquire, &UsbMenuCommit);
    s->HomeLevel(static_cast<short>(BaseLevel() + 2));
    return s;
}

void TUiStateImportExport::UsbMenuAcquire(TUiState* s) {
    s->SetTimerCallback(&UsbImportExportMenuTimer);
    TSelectListWin* w = ListOf(s);
    // The rows are kept on a return; only the import row is set again, as the security lock may
    // have changed in the meantime.
    if (s->Reentering()) {
        w->EnabledByTag(kTextImportSettings, IsSecurityUnlocked() ? 1 : 0);
        return;
    }
    Decorate(s, kTextExportImport);
    TUiSettingSteps::Prompts(w, kTextBack, kTextSelect);
    for (u32 tag : {kTextExportData, kTextExportSettings, kTextImportSettings}) {
        w->AddButton(TSelectButton::ListMenuItem(TUiText::Of(tag)), tag);
    }
    w->EnabledByTag(kTextImportSettings, IsSecurityUnlocked() ? 1 : 0);
    w->SelectedIx(0);
}

void TUiStateImportExport::UsbMenuCommit(TUiState* s) {
    const unsigned long tag = ListOf(s)->SelectedTag();
    // Scanned before the choice is looked at, so both slot lists get fresh marks and the count can
    // decide whether there is anything to import.
    const u32 used = ScanSlots();
    switch (tag) {
        case kTextExportData:
            TEvt::Publish(USB_EXPORT_DATA_SIG);
            Queue(ExportProgressScreen(EXPORT_DATA, 1), 1);
            return;
        case kTextExportSettings:
            Queue(Step(new TSelectListWin(0), &ExportSlotListAcquire, &ExportSlotListCommit), 1);
            return;
        case kTextImportSettings:
            if (used > 0) {
                Queue(Step(new TSelectListWin(0), &ImportSlotListAcquire, &ImportSlotListCommit), 1);
            } else {
                Queue(new TUiStateSummary(&NoSettingsAcquire, 0), 1);
            }
            return;
        default:
            Q_FAIL(kModule);
            return;
    }
}

// Clears the marks first, so a drive whose root folder fails the check yields 0 and ten unused
// slots, not the marks of an earlier scan.
u32 TUiStateImportExport::ScanSlots() {
    for (u32& used : m_freeSlotArray) used = 0;
    u32 count = 0;
    // Held for the whole look, so every test sees the same mount.
    fSysG.AcquireDrive();
    const std::string root = TUSBHostFileSys::GetRootDirName();
    if (fSysG.VerifyRootDir(root)) {
        for (u32 n = 1; n <= kSlotCount; ++n) {
            // The folder name ends in the slot number, which starts at 1: slot 3 is looked up with
            // a closing 3 and marked at index 2.
            const std::string slot = root + TUSBHostFileSys::GetSettingDirName() +
                                     TUSBHostFileSys::GetSettSubDirName() + std::to_string(n);
            if (TUSBHostFileSys::IsEntryExist(slot)) {
                m_freeSlotArray[n - 1] = 1;
                ++count;
            }
        }
    }
    // Outside the root check, so the drive is released on either path; the reinitialisation comes
    // only after the release.
    fSysG.ReleaseDrive();
    fSysG.ReinitUSBSys();
    return count;
}

// Shared by the USB menu and both slot lists. Clearing the callback keeps later ticks from sending
// the signal and opening the summary again.
void TUiStateImportExport::UsbImportExportMenuTimer(TUiState* s, TUiState*& next) {
    if (DriveConnected()) return;
    TEvt::Publish(USB_HOST_LEAVE_SIG);
    s->SetTimerCallback(nullptr);
    auto* summary = new TUiStateSummary(&DisconnectedAcquire, 0);
    summary->HomeLevel(static_cast<short>(s->HomeLevel() + 2));
    next = summary;
}

void TUiStateImportExport::DisconnectedAcquire(TUiState* s) {
    Decorate(s, kTextExportImport);
    SummaryOf(s)->Heading(TUiText::Of(kTextDisconnected), 0);
}

// ---- export ----

TUiState* TUiStateImportExport::ExportProgressScreen(ExportKindT kind, short level) {
    auto* s = Step(new TProgressWin(PROGRESS_BAR), &ExportProgressAcquire, nullptr);
    // The kind travels with the state, as the static acquire and timer functions have no object of
    // their own to hold it.
    s->MiscData(kind);
    s->HomeLevel(level);
    return s;
}

// A return must lock the screen and start the timer again, so both come before the re-entering
// check.
void TUiStateImportExport::ExportProgressAcquire(TUiState* s) {
    s->CanHome(0);
    s->SetTimerCallback(&ExportProgressTimer);
    if (s->Reentering()) return;
    Decorate(s, s->MiscData() == EXPORT_DATA ? kTextExportData : kTextExportSettings);
    TUiSettingSteps::Prompts(s->Window(), 0, 0);
    static_cast<TProgressWin*>(s->Window())->Heading(TUiText::Of(kTextExporting), TString());
}

// Caps the percent before the bar and the text use it, so 42 shows as 42% and 130 as 100%. A name
// of 0 leaves the second heading text blank.
void TUiStateImportExport::ShowProgress(TUiState* s, u32 heading, u32 name, u32 percent) {
    auto* w = static_cast<TProgressWin*>(s->Window());
    const u32 shown = percent > kFullPercent ? kFullPercent : percent;
    w->Heading(TUiText::Of(heading), name != 0 ? TUiText::Of(name) : TString());
    TString text(static_cast<unsigned long>(shown), 1);
    text << TString(L"%");
    w->ProgressPos(static_cast<unsigned short>(shown), text);
}

// Polls until the operation ends. A missing drive is tested first, so it ends the screen whatever
// the status says.
void TUiStateImportExport::ExportProgressTimer(TUiState* s, TUiState*& next) {
    if (!DriveConnected()) {
        s->CanHome(1);
        s->SetTimerCallback(nullptr);
        next = s->HomeState(s->HomeLevel());
        return;
    }
    const TUSBHostFileSys::FileOpInfoStruct info = Status();
    if (info.m_status == TUSBHostFileSys::ST_NONE) return;
    if (info.m_status == TUSBHostFileSys::ST_EXP_RUNNING) {
        const bool data = s->MiscData() == EXPORT_DATA;
        const u32 count = data ? kExpDatFileCount : kSettFileCount;
        if (data && info.m_fileIndex >= kExpDatFileCount) {
            Q_FAIL(kModule);
            return;
        }
        // A data index past the table has stopped above, while a settings index past its three
        // names only gives a blank: index 2 shows the manufacture settings, index 3 no name.
        const u32 name = info.m_fileIndex < count ? (data ? m_expDatFileNames : m_expSetFileNames)[info.m_fileIndex] : 0;
        ShowProgress(s, kTextExporting, name, info.m_percentDone);
        return;
    }
    // Every status other than none and running ends up here, failures included; the summary reads
    // the status again to tell them apart.
    s->CanHome(1);
    s->SetTimerCallback(nullptr);
    auto* summary = Step(new TSummaryWin(), &ExportSummaryAcquire, nullptr);
    // One more for the summary itself: a data export goes from 1 to 2, a settings export from 2 to
    // 3, or from 3 to 4 after an overwrite, so each returns to the USB menu.
    summary->HomeLevel(static_cast<short>(s->HomeLevel() + 1));
    next = summary;
}

void TUiStateImportExport::ExportSlotListAcquire(TUiState* s) {
    s->SetTimerCallback(&UsbImportExportMenuTimer);
    if (s->Reentering()) return;
    TSelectListWin* w = ListOf(s);
    Decorate(s, kTextExportSettings);
    TUiSettingSteps::Prompts(w, kTextBack, kTextSelect);
    // All ten slots are listed, so the row index is the slot number less one and the tag is free
    // to say whether the slot is in use.
    for (u32 n = 1; n <= kSlotCount; ++n) {
        const u32 used = m_freeSlotArray[n - 1] != 0 ? 1 : 0;
        w->AddButton(TSelectButton::RadioButtonItem(SlotLabel(n), TUiText::Of(used != 0 ? kTextUsed : kTextFree)),
                     used);
    }
    w->Checked(0, 1);
}

void TUiStateImportExport::ExportSlotListCommit(TUiState* s) {
    TSelectListWin* w = ListOf(s);
    int ix = w->SelectedIx();
    // An index outside the list falls back to the first row, which keeps the slot name and the tag
    // read below valid.
    if (ix < 0 || ix >= static_cast<int>(kSlotCount)) {
        ix = 0;
        w->SelectedIx(0);
    }
    // The name must be set before an export signal goes out; row 2 gives a name ending in 3.
    // OverwriteCommit relies on it too, as it sets no slot of its own.
    fSysG.SetExportSettName(TUSBHostFileSys::GetSettSubDirName() + std::to_string(ix + 1));
    if (w->Tag(ix) == 0) {
        TEvt::Publish(USB_EXPORT_SETTINGS_SIG);
        Queue(ExportProgressScreen(EXPORT_SETTINGS, 2), 2);
        return;
    }
    Queue(Step(new TConfirmationWin(), &OverwriteAcquire, &OverwriteCommit), 1);
}

void TUiStateImportExport::OverwriteAcquire(TUiState* s) {
    if (s->Reentering()) return;
    auto* w = static_cast<TConfirmationWin*>(s->Window());
    Decorate(s, kTextExportSettings);
    TUiSettingSteps::Prompts(w, kTextNo, kTextYes);
    w->Heading(TUiText::Of(kTextFileExists));
    w->ConfirmationMsg(TUiText::Of(kTextOverwrite));
}

void TUiStateImportExport::OverwriteCommit(TUiState*) {
    TEvt::Publish(USB_EXPORT_SETTINGS_SIG);
    Queue(ExportProgressScreen(EXPORT_SETTINGS, 3), 3);
}

// Labels and values alternate in the list; the 1 passed to Summary goes with this layout, while
// the running texts elsewhere pass 0.
void TUiStateImportExport::SummaryPairs(TUiState* s, u32 title) {
    const TUSBHostFileSys::FileOpInfoStruct info = Status();
    TSummaryWin* w = SummaryOf(s);
    w->SummaryTitle(TUiText::Of(title));
    TStringList lines;
    lines.Add(new TString(TUiText::Label(kTextElapsed)));
    lines.Add(new TString(ElapsedText(info.m_seconds)));
    lines.Add(new TString(TUiText::Label(kTextTransferSize)));
    lines.Add(new TString(SizeText(info.m_totalBytes)));
    w->Summary(lines, 1);
}

void TUiStateImportExport::ExportSummaryAcquire(TUiState* s) {
    if (s->Reentering()) return;
    TSummaryWin* w = SummaryOf(s);
    Decorate(s, kTextExport);
    const u32 status = Status().m_status;
    if (status == TUSBHostFileSys::ST_EXP_DONE) {
        TUiSettingSteps::Prompts(w, 0, kTextOk);
        w->Heading(TUiText::Of(kTextExportSuccess), 1);
        SummaryPairs(s, kTextSummary);
        return;
    }
    TUiSettingSteps::Prompts(w, kTextBack, 0);
    w->Heading(TUiText::Of(kTextExportFailed), 0);
    // These three outcomes also send the summary signal and name the failed transfer; other
    // failures show just the heading and the retry text.
    if (status == TUSBHostFileSys::ST_DRIVE_WRITE_FAILED || status == TUSBHostFileSys::ST_FILE_NOT_CREATED ||
        status == TUSBHostFileSys::ST_NONE) {
        TEvt::Publish(USB_EXPORT_SUMMARY_SIG);
        w->SummaryTitle(TUiText::Of(kTextTransferFailed));
    }
    TStringList lines;
    lines.Add(new TString());
    lines.Append(Lines(kTextRetryBody));
    w->Summary(lines, 0);
}

// ---- import ----

void TUiStateImportExport::ImportSlotListAcquire(TUiState* s) {
    s->SetTimerCallback(&UsbImportExportMenuTimer);
    if (s->Reentering()) return;
    TSelectListWin* w = ListOf(s);
    Decorate(s, kTextImportSettings);
    TUiSettingSteps::Prompts(w, kTextBack, kTextSelect);
    // Unused slots are left out, so the row no longer gives the slot and the tag carries its
    // number: with slots 2 and 5 in use, row 1 has tag 5.
    for (u32 n = 1; n <= kSlotCount; ++n) {
        if (m_freeSlotArray[n - 1] != 0) w->AddButton(TSelectButton::RadioButtonItem(SlotLabel(n)), n);
    }
    w->Checked(0, 1);
}

void TUiStateImportExport::ImportSlotListCommit(TUiState* s) {
    // Takes the tag, not the row index, and must come before the import signal, which is published
    // without a slot.
    fSysG.SetImportSlot(static_cast<u32>(ListOf(s)->SelectedTag()));
    Queue(Step(new TConfirmationWin(), &ImportConfirmAcquire, &ImportConfirmCommit), 1);
}

void TUiStateImportExport::ImportConfirmAcquire(TUiState* s) {
    if (s->Reentering()) return;
    auto* w = static_cast<TConfirmationWin*>(s->Window());
    Decorate(s, kTextExportImport);
    TUiSettingSteps::Prompts(w, kTextNo, kTextYes);
    w->Heading(TUiText::Of(kTextImport));
    // The last line (the data is erased) emphasised.
    TStringList text = Lines(kTextImportQuestion);
    TTemplateList<TTaggedString> lines;
    for (unsigned long i = 0; i < text.Count(); ++i) {
        const unsigned long tag = i + 1 == text.Count() ? TConfirmationWin::kEmphasised : 0;
        lines.Add(new TTaggedString(text.SafeString(i), tag));
    }
    w->ConfirmationMsg(lines);
}

void TUiStateImportExport::ImportConfirmCommit(TUiState*) {
    TEvt::Publish(USB_IMPORT_SETTINGS_SIG);
    Queue(Step(new TProgressWin(PROGRESS_BAR), &ImportProgressAcquire, nullptr), 1);
}

void TUiStateImportExport::ImportProgressAcquire(TUiState* s) {
    s->CanHome(0);
    s->SetTimerCallback(&ImportProgressTimer);
    if (s->Reentering()) return;
    Decorate(s, kTextImport);
    TUiSettingSteps::Prompts(s->Window(), 0, 0);
    static_cast<TProgressWin*>(s->Window())->Heading(TUiText::Of(kTextImporting), TString());
}

// Works like the export timer but with fixed levels, as an import is reached by one path: slot
// list, confirmation, progress. An index past the table gives a blank name, not an assertion.
void TUiStateImportExport::ImportProgressTimer(TUiState* s, TUiState*& next) {
    if (!DriveConnected()) {
        s->CanHome(1);
        s->SetTimerCallback(nullptr);
        next = s->HomeState(kImportDropLevel);
        return;
    }
    const TUSBHostFileSys::FileOpInfoStruct info = Status();
    if (info.m_status == TUSBHostFileSys::ST_NONE) return;
    if (info.m_status == TUSBHostFileSys::ST_IMP_RUNNING) {
        const u32 name = info.m_fileIndex < kSettFileCount ? m_impSetFileNames[info.m_fileIndex] : 0;
        ShowProgress(s, kTextImporting, name, info.m_percentDone);
        return;
    }
    s->CanHome(1);
    s->SetTimerCallback(nullptr);
    auto* summary = new TUiStateSummary(&ImportSummaryAcquire, 0);
    summary->HomeLevel(kImportSummaryLevel);
    next = summary;
}

// A missing folder and a model mismatch get a line with the reason; for other failures the heading
// stands alone.
void TUiStateImportExport::ImportSummaryAcquire(TUiState* s) {
    TSummaryWin* w = SummaryOf(s);
    Decorate(s, kTextImport);
    const u32 status = Status().m_status;
    if (status == TUSBHostFileSys::ST_IMP_DONE) {
        w->Heading(TUiText::Of(kTextImportSuccess), 1);
        SummaryPairs(s, kTextSummary);
        return;
    }
    w->Heading(TUiText::Of(kTextImportFailed), 0);
    if (status == TUSBHostFileSys::ST_DIR_MISSING) w->SummaryTitle(TUiText::Of(kTextNoRoot));
    if (status == TUSBHostFileSys::ST_IMP_MODEL) w->SummaryTitle(TUiText::Of(kTextModelMismatch));
}

void TUiStateImportExport::NoSettingsAcquire(TUiState* s) {
    Decorate(s, kTextImport);
    SummaryOf(s)->Summary(Lines(kTextNoSettings), 0);
}

// ---- texts ----

TString TUiStateImportExport::ElapsedText(u32 seconds) {
    char buf[32];
    const u32 hours = seconds / 3600;
    if (hours != 0) {
        std::snprintf(buf, sizeof buf, "%u:%02u:%02u", hours, (seconds / 60) % 60, seconds % 60);
    } else {
        std::snprintf(buf, sizeof buf, "%02u:%02u", (seconds / 60) % 60, seconds % 60);
    }
    return TString(buf);
}

// Divides as a float to keep the fraction: 1536 bytes give 1.50. Above 16777216 bytes a float
// cannot hold each count exactly, so the last digits of large sizes are approximate.
TString TUiStateImportExport::SizeText(u32 bytes) {
    TString text(static_cast<float>(bytes) / 1024.0f, 2);
    text << TUiText::Of(kTextKb);
    return text;
}
