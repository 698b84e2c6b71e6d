#pragma once
#include "TUiState.h"

// "General Settings": the settings menu of the logger with its own small
// screens (About, the language and time-zone lists and the restoring of
// the factory defaults); its other rows open the settings screens. Rows
// that change the unit's data need the password lock open.
class TUiStateGenSettings : public TUiState {
public:
    static constexpr unsigned long kTagAbout = 930;
    static constexpr unsigned long kTagStatusDisplay = 971;
    static constexpr unsigned long kTagExportImport = 8;
    static constexpr unsigned long kTagDateTime = 797;
    static constexpr unsigned long kTagTimeZone = 1269;
    static constexpr unsigned long kTagUnits = 218;
    static constexpr unsigned long kTagDisplay = 444;
    static constexpr unsigned long kTagSecurity = 445;
    static constexpr unsigned long kTagLanguage = 446;
    static constexpr unsigned long kTagClearData = 646;
    static constexpr unsigned long kTagRestore = 693;
    // The time-zone rows are tagged with their texts, zone 0 first.
    static constexpr unsigned long kFirstZoneText = 1185;

    TUiStateGenSettings();
    ~TUiStateGenSettings() override;

    TUiState* LeftSoftkeyButton() override;
    TUiState* RightSoftkeyButton() override;
    void DataAcquire() override;
    void DataReacquire() override;

    static void SamplerInfoDataAcquire(TUiState* s);
    static void SelectLanguageDataAcquire(TUiState* s);
    static void SelectLanguageDataCommit(TUiState* s);
    static void SelectTimeZoneDataAcquire(TUiState* s);
    static void SelectTimeZoneDataCommit(TUiState* s);
    static void RestoreFactoryDefaultsPromptDataAcquire(TUiState* s);
    static void RestoreFactoryDefaultsPromptDataCommit(TUiState* s);

private:
    struct RowT {
        unsigned long tag;
        bool guarded;  // enabled only while unlocked
        bool label;    // the label ends in ":" and shows a value
    };
    static const RowT m_rows[];
};
