#pragma once
#include <functional>

#include "ELngMess.h"
#include "TDataDef.h"
#include "TSetupWizard.h"
#include "TString.h"

class TPgmSettings;
class TUiState;

// The Kir-Van setup wizard: the flow method, the primary device and its
// dimensions on the setup-wizard engine (stored after the last dimension),
// then the transducer type, the surcharge velocity sensor and its port and
// the sensor height, each stored at once; then the level calibration. A
// device without dimensions goes to the calibration at once when a Kir-Van
// is identified and no port identifies, else home.
class TUiStateKirvanSetup {
public:
    static TUiState* Create(SensorPortT port);

    // Stored answers of the DUZ question.
    static constexpr u8 kNoDuz = 255;

private:
    // A choice step over a list of texts; commit puts the chosen text id
    // onto a fresh copy and names the next step.
    struct ChoiceT {
        u32 heading;
        const ELngMess* options;
        u32 (*start)(const TPgmSettings& pgm, SensorPortT port);
        bool (*put)(TPgmSettings& pgm, SensorPortT port, u32 textId);
        TUiState* (*next)(u32 textId);
    };
    static TUiState* AfterDimensions(const TSetupWizard& w, short homeLevel);
    enum ChoiceIxT : u32 { CHOICE_TRANSDUCER, CHOICE_DUZ, CHOICE_DUZ_PORT, CHOICE_COUNT };
    static TUiState* ChoiceStep(ChoiceIxT c, short homeLevel);
    static void ChoiceAcquire(TUiState* s);
    static void ChoiceCommit(TUiState* s);
    static TUiState* HeightStep(short homeLevel);
    static void HeightAcquire(TUiState* s);
    static void HeightCommit(TUiState* s);
    static TUiState* AfterTransducer(u32 textId);
    static TUiState* AfterDuzQuestion(u32 textId);
    static TUiState* AfterDuzPort(u32 textId);
    // Stores a fresh copy that put changed; false (the notice queued over s)
    // when refused.
    static bool StoreFresh(const std::function<bool(TPgmSettings&)>& put, TUiState* s);
    static void Queue(TUiState* from, TUiState* next);

    static const TSetupWizard::DefT m_def;
    static const ChoiceT m_choices[CHOICE_COUNT];
    // The running wizard's port, home and title (one wizard at a time).
    static SensorPortT m_port;
    static TUiState* m_home;
    static TString m_title;
};
