#pragma once
#include "TString.h"
#include "TUiState.h"

// "Export / Import": the data and settings of the logger copied to a USB
// drive and settings loaded back from it. The USB-host object does the
// copying; these screens start each operation with its signal, watch the
// drive and the operation's status every UI tick and show the progress and
// a summary. Leaving them in any way tells the USB-host object so.
class TUiStateImportExport : public TUiState {
public:
    static constexpr u32 kSlotCount = 10;
    static constexpr u32 kExpDatFileCount = 9;
    static constexpr u32 kSettFileCount = 3;

    TUiStateImportExport();
    ~TUiStateImportExport() override;

    TUiState* LeftSoftkeyButton() override;
    TUiState* RightSoftkeyButton() override;
    void DataAcquire() override;

    // 1: the slot holds settings; renewed by every scan.
    static u32 m_freeSlotArray[kSlotCount];
    static const u32 m_expDatFileNames[kExpDatFileCount];
    static const u32 m_expSetFileNames[kSettFileCount];
    static const u32 m_impSetFileNames[kSettFileCount];

    // "[h:]mm:ss" of a number of seconds.
    static TString ElapsedText(u32 seconds);
    // The bytes in KB with two decimals.
    static TString SizeText(u32 bytes);
    // Marks the used slots of the drive; the count of them.
    static u32 ScanSlots();

private:
    enum ExportKindT : u32 { EXPORT_DATA = 0, EXPORT_SETTINGS = 1 };

    // d: one screen less to go back when a password is set.
    static short BaseLevel();
    static TUiState* Queue(TUiState* s, short level);
    static TUiState* DetectionScreen();
    static TUiState* UsbMenuScreen();
    static TUiState* ExportProgressScreen(ExportKindT kind, short level);
    static void Decorate(TUiState* s, u32 title);
    static void DetectionAcquire(TUiState* s);
    static void DetectionCancel(TUiState* s);
    static void DetectionTimer(TUiState* s, TUiState*& next);
    static void DetectionFailedAcquire(TUiState* s);
    static void RemovalWaitAcquire(TUiState* s);
    static void RemovalWaitTimer(TUiState* s, TUiState*& next);
    static void UsbMenuAcquire(TUiState* s);
    static void UsbMenuCommit(TUiState* s);
    static void UsbImportExportMenuTimer(TUiState* s, TUiState*& next);
    static void DisconnectedAcquire(TUiState* s);
    static void ExportProgressAcquire(TUiState* s);
    static void ExportProgressTimer(TUiState* s, TUiState*& next);
    static void ExportSlotListAcquire(TUiState* s);
    static void ExportSlotListCommit(TUiState* s);
    static void OverwriteAcquire(TUiState* s);
    static void OverwriteCommit(TUiState* s);
    static void ExportSummaryAcquire(TUiState* s);
    static void ImportSlotListAcquire(TUiState* s);
    static void ImportSlotListCommit(TUiState* s);
    static void ImportConfirmAcquire(TUiState* s);
    static void ImportConfirmCommit(TUiState* s);
    static void ImportProgressAcquire(TUiState* s);
    static void ImportProgressTimer(TUiState* s, TUiState*& next);
    static void ImportSummaryAcquire(TUiState* s);
    static void NoSettingsAcquire(TUiState* s);
    // The name and percent of a running operation on its progress screen.
    static void ShowProgress(TUiState* s, u32 heading, u32 name, u32 percent);
    static void SummaryPairs(TUiState* s, u32 title);
};
