#pragma once
#include "TPgmSettings.h"
#include "TUiState.h"

// The programming menu and the program edit copy. While the menu exists it
// owns the one shared writable copy of the live program that every
// program editor changes (MyPgm); the copy is verified and stored when the
// menu closes, and a change that erases the logged data is stored only
// after the user confirms it.
class TUiStateProgramming : public TUiState {
public:
    // Whose copy a save works on: the menu's shared one or the private one
    // of the data-logging screen opened without the menu.
    enum CopyOwnerT : u32 { COPY_PROGRAMMING = 0, COPY_DATALOG = 1 };

    TUiStateProgramming();
    ~TUiStateProgramming() override;

    TUiState* LeftSoftkeyButton() override;
    TUiState* RightSoftkeyButton() override;
    void DataAcquire() override;

    // The shared copy; null while the menu is not open.
    static TPgmSettings* MyPgm() { return m_myPgmPtr; }
    // The screen to show instead of an editor; editing is always allowed.
    static TUiState* CanModifyPgm() { return nullptr; }
    // Checks the shared copy and stores it (null returned), or returns the
    // screen the caller pushes: the erase-data question, or the notice that
    // the copy could not be stored. With freeCopy set a stored or refused
    // copy is deleted; with 0 it stays for more editing.
    static TUiState* SaveMyPgm(char freeCopy) { return SaveCopy(COPY_PROGRAMMING, freeCopy); }
    // The same for either owner's copy.
    static TUiState* SaveCopy(CopyOwnerT owner, char freeCopy);
    // "Setting failed": pushed where a program value could not be stored;
    // its OK goes back homeLevel screens.
    static TUiState* SettingFailedNotice(short homeLevel);
    // The same notice under another screen's title and icon.
    static TUiState* SettingFailedNotice(short homeLevel, u32 title, u32 icon);

private:
    static TPgmSettings*& Slot(CopyOwnerT owner);
    // Deletes the copy (freeCopy set) or takes the live program into it again.
    static void DropOrReload(TPgmSettings*& copy, char freeCopy);
    static void Reload(TPgmSettings* copy);
    static void EraseConfirmAcquire(TUiState* state);
    static void EraseConfirmCommit(TUiState* state);
    static void EraseConfirmCancel(TUiState* state);

    static TPgmSettings* m_myPgmPtr;
};
