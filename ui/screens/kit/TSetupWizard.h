#pragma once
#include "PrimDevTypeT.h"
#include "TDataDef.h"
#include "TString.h"
#include "Types.h"

class TPgmSettings;
class TSelectListWin;
class TSetupWizardStep;
class TUiState;

// The flow part of a sensor's setup wizard, shared by the sensor families:
// the calculation method, the primary device, one step per dimension and,
// for level sensors on the area-velocity method, the port that supplies the
// velocity; at the end one store of all of it with the family's own fields.
// The record holds the dimensions in base units, as the program and every
// dimension editor do: each dimension step converts what the user entered,
// so going back and on again shows and stores the same length. Only the
// power equation's unit slots are replaced at the store.
class TSetupWizard {
public:
    static constexpr u8 kSlots = 5;
    enum StepT : u8 { STEP_METHOD, STEP_TYPE, STEP_ARG, STEP_VELOCITY };
    enum HeadingT : u8 {
        HEADING_TEXT_THEN_BLANK,  // the text's lines, then a blank line
        HEADING_BLANK_ON_TOP,     // a blank line, then the text padded to three lines
    };
    struct RecordT {
        SensorPortT port;
        u32 extra;  // the family's first-step choice (direction, mounting)
        u16 method;
        PrimDevTypeT type;
        u8 argIndex;
        f32 args[kSlots];  // base units
        u8 velSrc;
    };
    struct DefT {
        SensorTypeT sensor;  // the title's label; detected there means ready
        HeadingT heading;
        // Area velocity asks for the velocity source, which is then stored
        // on every save.
        bool velocityStep;
        // The family's own fields onto the copy; false: refused. May be null.
        bool (*saveExtra)(TPgmSettings& pgm, const RecordT& r);
        // What follows a store while the sensor is ready (the family's
        // calibration), with the home level its first step gets; null
        // there (or a null function) goes home.
        TUiState* (*calibration)(const TSetupWizard& w, short homeLevel);
        // The family's own steps follow the dimensions whatever the port
        // holds: the last dimension reads Next and calibration() makes the
        // family's next step after the store.
        bool stepsFollow = false;
        // calibration() is asked after the last dimension also when that
        // step read Finish: a family whose follow-up does not need a ready
        // sensor decides there.
        bool followsLastDimension = false;
        // The home the wizard ends at gets the wizard's title, as every
        // state a step hands on does.
        bool titleHome = false;
    };

    TSetupWizard(const DefT& def, SensorPortT port);
    ~TSetupWizard();
    TSetupWizard(const TSetupWizard&) = delete;
    TSetupWizard& operator=(const TSetupWizard&) = delete;

    // The record from the live program; the title from the port and type.
    void Load();
    RecordT& Record() { return m_rec; }
    const RecordT& Record() const { return m_rec; }
    SensorPortT Port() const { return m_rec.port; }
    // Where Skip, the end and a Finish go.
    TUiState* Home() const { return m_home; }
    void Home(TUiState* s) { m_home = s; }
    const TString& Title() const { return m_title; }
    void Title(const TString& t) { m_title = t; }
    // No port identifies and the family's sensor is detected on the port.
    bool IsReady() const;

    // The flow-method step, pushed by the family's first step (or the
    // family's first step itself: TSetupWizardStep owning the wizard).
    TSetupWizardStep* MethodStep();
    // Writes the record into a fresh copy of the live program and stores
    // it; false when a putter or the store refused.
    bool Save() const;

    // The dimensions shown in the length unit: by name, Diameter except on
    // the Kennison nozzle, Throat width except on Parshall and Montana.
    static bool IsLengthName(PrimDevTypeT type, u32 name);
    static bool IsLengthArg(PrimDevTypeT type, unsigned char n);
    // Dimension n as entered (the program's length unit) in base units.
    static f32 ArgToBase(const TPgmSettings& pgm, PrimDevTypeT type, unsigned char n, f32 entered);
    // Selects and checks the list's item of the tag, else the first.
    static void CheckTag(TSelectListWin* list, unsigned long tag);
    // A step's heading in the given style.
    static void Heading(TUiState* step, u32 textId, HeadingT style);

    // The steps' callbacks.
    void Acquire(TSetupWizardStep& s);
    void Commit(TSetupWizardStep& s);
    void Cancel(TSetupWizardStep& s);

private:
    TSetupWizardStep* ArgStep(bool withCancel);
    TSetupWizardStep* VelocityStep();
    // After the last step: store, then the calibration or home.
    void Finish(TSetupWizardStep& s, bool next, short homeLevel);
    void Queue(TUiState* next);
    void Decorate(TUiState* s) const;

    const DefT& m_def;
    RecordT m_rec;
    TUiState* m_home;
    TString m_title;
};
