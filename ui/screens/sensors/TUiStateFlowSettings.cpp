/*
 * Edits the flow calculation of one port through a settings menu that works on a copy of the
 * program. The callbacks are static and find the copy through m_this and the port through m_port,
 * both set by the constructor, which is why a second instance is refused. The Open functions
 * create guarded steps: the step's acquire function fills its window and its commit function
 * writes the choice into the copy. Each acquire or reacquire of the menu first runs Defaults,
 * which notices a changed device and resets its dimensions.
 */
#include "TUiStateFlowSettings.h"

#include "QAssert.h"
#include "TChoiceList.h"
#include "TPgmCopyHolder.h"
#include "TPgmFile.h"
#include "TPortReadiness.h"
#include "TPrimDevCatalogue.h"
#include "TPromptBar.h"
#include "TSelectButton.h"
#include "TSelectListWin.h"
#include "TSensorText.h"
#include "TSensorUnits.h"
#include "TSetupWizard.h"
#include "TGuardedStep.h"
#include "TextIds.h"

namespace {
const char* const kModule = "'TUiStateFlowSettings'";
using C = TPrimDevCatalogue;
constexpr u32 kIcon = 100;
constexpr u32 kColour = 112;
const u32 kSourceTexts[] = {kTextSensor1, kTextSensor2, kTextSensor3, kTextSensor4};

TString MenuTitle(TSettingsMenu&) { return TSensorText::Of(kTextFlowSettings); }

// These two devices are not edited through this menu: the type and dimension rows are hidden for
// them and the Open functions return null.
bool IsTable(PrimDevTypeT t) { return t == PD_AREA_VEL_LVL_AREA || t == PD_HEAD_FLOW; }

// The first device of a method.
PrimDevTypeT FirstDevice(u32 method) {
    // A method is stored by way of a device, since the method is read back with GetFlowCalcMethod.
    // Choosing METHOD_WEIR therefore stores PD_WEIR_TRAP_CIP. A method without a case of its own
    // gets the power equation.
    switch (method) {
        case C::METHOD_AREA_VELOCITY: return PD_AREA_VEL_CIRC;
        case C::METHOD_FLUME: return PD_FLUME_BRIT_RECT;
        case C::METHOD_MANNING: return PD_MANNING_CIRC;
        case C::METHOD_NOZZLE: return PD_NOZZ_CAL;
        case C::METHOD_WEIR: return PD_WEIR_TRAP_CIP;
        default: return PD_POWER_EQUATION;
    }
}

// One default value, shared by all device types listed for the dimension called name. An
// initializer_list only refers to its elements, so these entries belong in a static table such as
// kDefaults.
struct DefaultT {
    u32 name;
    std::initializer_list<u32> types;
    f32 value;
};

bool Has(std::initializer_list<u32> types, u32 t) {
    for (u32 x : types) {
        if (x == t) return true;
    }
    return false;
}

// The cast is unchecked, so this is for steps created with a TSelectListWin, as the method, type
// and velocity steps are.
TSelectListWin* ListOf(TUiState* s) { return static_cast<TSelectListWin*>(s->Window()); }

// Writes to the copy go through here, so that a refused one ends in Q_FAIL and does not pass
// unnoticed.
void Put(bool ok) {
    if (!ok) Q_FAIL(kModule);
}
}  // namespace

// Static because the step callbacks receive just their own state, not the menu that opened them.
SensorPortT TUiStateFlowSettings::m_port = SENSOR_PORT_NONE;
TUiStateFlowSettings* TUiStateFlowSettings::m_this = nullptr;

// The rows with arg 0 to 4 are slots for dimensions. ArgLabel and ArgValue fill them for the
// current device, and ArgShown hides the slots beyond its number of dimensions: with three
// dimensions, slots 3 and 4 disappear.
const TSettingsMenu::RowT TUiStateFlowSettings::m_rows[] = {
    {kTextDevice, ITEM_DISCLOSURE, nullptr, &DeviceValue, nullptr, nullptr, &OpenDevice, 0},
    {kTextType, ITEM_DISCLOSURE, nullptr, &TypeValue, &HasType, &TypeEnabled, &OpenType, 0},
    {0, ITEM_LIST, &ArgLabel, &ArgValue, &ArgShown, nullptr, &OpenArg, 0},
    {1, ITEM_LIST, &ArgLabel, &ArgValue, &ArgShown, nullptr, &OpenArg, 1},
    {2, ITEM_LIST, &ArgLabel, &ArgValue, &ArgShown, nullptr, &OpenArg, 2},
    {3, ITEM_LIST, &ArgLabel, &ArgValue, &ArgShown, nullptr, &OpenArg, 3},
    {4, ITEM_LIST, &ArgLabel, &ArgValue, &ArgShown, nullptr, &OpenArg, 4},
    {kTextVelocitySource, ITEM_LIST, nullptr, &VelocityValue, &VelocityShown, nullptr, &OpenVelocity, 0},
};

const TSettingsMenu::MenuT TUiStateFlowSettings::m_menu = {
    m_rows, sizeof(m_rows) / sizeof(m_rows[0]), &MenuTitle, kIcon, false, true, 0, nullptr};

// PD_NUM_TYPES stands for no device seen yet. The first Defaults call then just notes the stored
// device and leaves its saved dimensions alone.
TUiStateFlowSettings::TUiStateFlowSettings(SensorPortT port) : TSettingsMenu(m_menu, port), m_shownType(PD_NUM_TYPES) {
    // One Flow Settings screen at a time.
    if (m_this != nullptr) Q_FAIL(kModule);
    m_this = this;
    m_port = port;
}

TUiStateFlowSettings::~TUiStateFlowSettings() {
    if (m_this == this) m_this = nullptr;
    m_port = SENSOR_PORT_NONE;
}

TPgmSettings* TUiStateFlowSettings::MyPgm() {
    // The holder is tested as well as the screen. Callers such as ArgValue dereference the result,
    // so they may run only while the screen and its holder exist.
    return m_this != nullptr && m_this->Holder() != nullptr ? m_this->Holder()->Pgm() : nullptr;
}

PrimDevTypeT TUiStateFlowSettings::Device() {
    TPgmSettings* pgm = MyPgm();
    return pgm != nullptr ? static_cast<PrimDevTypeT>(pgm->GetFlowPdType(m_port)) : PD_NONE;
}

f32 TUiStateFlowSettings::GetDefaultPrimDevValue(PrimDevTypeT type, unsigned char n) {
    // Keyed by dimension name and device number, because one name can have several defaults:
    // ARG_DIAMETER is 12 for device 30, 6 for device 11 and 0.01 for device 12.
    static const DefaultT kDefaults[] = {
        {C::ARG_DIAMETER, {0, 30}, 12.0f},
        {C::ARG_DIAMETER, {11}, 6.0f},
        {C::ARG_DIAMETER, {12}, 0.01f},
        {C::ARG_WIDTH, {1, 3, 20, 21, 29, 31, 32}, 0.01f},
        {C::ARG_HEIGHT, {1, 2, 3, 9, 31, 32, 33}, 0.01f},
        {C::ARG_BOTTOM_WIDTH, {1, 2, 3, 9, 31, 32, 33}, 0.01f},
        {C::ARG_VNOTCH_HEIGHT, {1, 2, 3, 9, 31, 32, 33}, 0.01f},
        {C::ARG_TOP_WIDTH, {2, 33}, 0.01f},
        {C::ARG_THROAT_LENGTH, {20}, 0.01f},
        {C::ARG_THROAT_WIDTH, {13, 19}, 12.0f},
        {C::ARG_THROAT_WIDTH, {20}, 0.01f},
        {C::ARG_LENGTH, {29}, 0.01f},
        {C::ARG_SIZE, {10, 14, 15}, 12.0f},
        {C::ARG_SIZE, {16, 17}, 1.0f},
        {C::ARG_SIZE, {18}, 3.0f},
        {C::ARG_SIZE, {28}, 50.0f},
        {C::ARG_SLOPE, {30, 31, 32, 33}, 0.0001f},
        {C::ARG_ROUGHNESS, {30, 31, 32, 33}, 0.001f},
        {C::ARG_CREST_LENGTH, {6, 7, 8, 9}, 0.01f},
        {C::ARG_CREST_WIDTH, {6, 7, 8, 9}, 0.01f},
        {C::ARG_VNOTCH_ANGLE, {5, 9}, 90.0f},
    };
    // The index n means different dimensions on different devices, so it is turned into a name
    // before the search. The first match wins.
    const u32 name = static_cast<u32>(C::GetPrimDevArgName(type, n));
    for (const DefaultT& d : kDefaults) {
        if (d.name == name && Has(d.types, type)) return d.value;
    }
    return 0.0f;
}

void TUiStateFlowSettings::Defaults() {
    TPgmSettings* pgm = MyPgm();
    if (pgm == nullptr) return;
    const PrimDevTypeT t = Device();
    // Going from device 30 to 11 writes the new device's dimensions, its diameter becoming 6. With
    // the device unchanged nothing is written, so values the user entered survive a rebuild.
    if (m_shownType != PD_NUM_TYPES && m_shownType != t) {
        for (u8 i = 0; i < C::GetPrimDevNumArgs(t); ++i) {
            Put(pgm->PutFlowPdArg(m_port, C::AdjustPrimDevArgGap(t, i), GetDefaultPrimDevValue(t, i)));
        }
    }
    // Noted after the comparison. Without this a changed device would count as changed at every
    // rebuild, and each edited dimension would fall back to its default.
    m_shownType = t;
}

void TUiStateFlowSettings::DataAcquire() {
    // Runs before the base class so that the rows are built from the new device's dimensions, not
    // from numbers left by the old one.
    Defaults();
    TSettingsMenu::DataAcquire();
}

void TUiStateFlowSettings::DataReacquire() {
    Defaults();
    TSettingsMenu::DataReacquire();
}

TString TUiStateFlowSettings::DeviceValue(TSettingsMenu&, const RowT&) {
    return TSensorText::Of(static_cast<u32>(C::GetFlowCalcMethod(Device())));
}

TString TUiStateFlowSettings::TypeValue(TSettingsMenu&, const RowT&) {
    return TSensorText::Of(static_cast<u32>(C::GetPrimDevTypeName(Device())));
}

bool TUiStateFlowSettings::HasType(TSettingsMenu&, const RowT&) { return !IsTable(Device()); }

bool TUiStateFlowSettings::TypeEnabled(TSettingsMenu&, const RowT&) { return Device() != PD_POWER_EQUATION; }

bool TUiStateFlowSettings::ArgShown(TSettingsMenu&, const RowT& r) {
    const PrimDevTypeT t = Device();
    return !IsTable(t) && r.arg < C::GetPrimDevNumArgs(t);
}

TString TUiStateFlowSettings::ArgLabel(TSettingsMenu&, const RowT& r) {
    return TSensorText::Label(static_cast<u32>(C::GetPrimDevArgName(Device(), static_cast<u8>(r.arg))));
}

TString TUiStateFlowSettings::ArgValue(TSettingsMenu&, const RowT& r) {
    const TPgmSettings& pgm = *MyPgm();
    const PrimDevTypeT t = Device();
    const u8 n = static_cast<u8>(r.arg);
    // AdjustPrimDevArgGap turns the shown index into the stored one. Reads and writes must both
    // use it, or a dimension would land in another one's place.
    const f32 v = pgm.GetFlowPdArg(m_port, C::AdjustPrimDevArgGap(t, n));
    const u32 name = static_cast<u32>(C::GetPrimDevArgName(t, n));
    // Yes/no dimensions are kept as floats, where anything but 0 means yes. They leave here,
    // before number and unit formatting.
    if (name == C::ARG_HALF_SECTION || name == C::ARG_CONTRACTED) return TSensorText::Of(v != 0.0f ? kTextYes : kTextNo);
    const UmT lengthUnit = pgm.GetUnitPref(PARAM_DISTANCE);
    // These values can be tiny: the default slope of 0.0001 would read 0.00 with two decimals.
    const bool fine = name == C::ARG_SLOPE || name == C::ARG_ROUGHNESS || name == C::ARG_COEFFICIENT_A ||
                      name == C::ARG_COEFFICIENT_B || name == C::ARG_COEFFICIENT_C;
    f64 shown = v;
    // The copy holds lengths in the base unit, so the conversion is for display alone. Other
    // dimensions, such as angles, keep their number.
    if (TSetupWizard::IsLengthArg(t, n) && lengthUnit != TSensorUnits::BaseUnit(PARAM_DISTANCE)) {
        shown = TUnit::Convert(v, TSensorUnits::BaseUnit(PARAM_DISTANCE), lengthUnit);
    }
    TString s = TSensorUnits::Number(shown, fine ? 4 : 2);
    const UmT unit = C::GetPrimDevArgUnit(t, n, lengthUnit);
    if (unit != UM_DIMENSIONLESS) {
        s.Append(TString(L" "));
        s.Append(TSensorUnits::UnitText(unit));
    }
    return s;
}

bool TUiStateFlowSettings::VelocityShown(TSettingsMenu& m, const RowT&) {
    // The assignment comes from the program file, while device and velocity source come from the
    // copy being edited.
    const u32 assigned = TPgmFile::GetPgm()->GetSensorTypeFromPortAssign(m.Port());
    if (assigned != SENSOR_ULVEX && assigned != SENSOR_BUBBLER) return false;
    if (static_cast<u32>(C::GetFlowCalcMethod(Device())) != C::METHOD_AREA_VELOCITY) return false;
    // A two-port logger shows it only while it names one of its ports.
    return TPortReadiness::NumSensorPorts() == 4 || MyPgm()->GetFlowVelSrc(m.Port()) < 3;
}

TString TUiStateFlowSettings::VelocityValue(TSettingsMenu& m, const RowT&) {
    const u8 src = MyPgm()->GetFlowVelSrc(m.Port());
    // Sources count from 1 and the texts from 0, so source 2 picks kSourceTexts[1]. Zero and
    // values above 4 read as none.
    return TSensorText::Of(src >= 1 && src <= 4 ? kSourceTexts[src - 1] : kTextNone);
}

// The look shared by all four steps. It leaves the right prompt alone; ArgDataAcquire sets that
// itself.
void TUiStateFlowSettings::Decorate(TUiState* s) {
    TBaseWin* w = s->Window();
    w->ClientColor(kColour);
    TSensorText::Title(w, TSensorText::Of(kTextFlowSettings), kIcon);
    w->PromptBar()->PromptLeft(TSensorText::Id(kTextCancel));
}

TUiState* TUiStateFlowSettings::OpenDevice(TSettingsMenu&, const RowT&) {
    if (IsTable(Device())) return nullptr;
    return new TGuardedStep(new TSelectListWin(0), &MethodDataAcquire, &MethodDataCommit, nullptr, nullptr);
}

TUiState* TUiStateFlowSettings::OpenType(TSettingsMenu&, const RowT&) {
    if (IsTable(Device())) return nullptr;
    return new TGuardedStep(new TSelectListWin(0), &TypeDataAcquire, &TypeDataCommit, nullptr, nullptr);
}

TUiState* TUiStateFlowSettings::OpenArg(TSettingsMenu&, const RowT& r) {
    const PrimDevTypeT t = Device();
    if (IsTable(t)) return nullptr;
    const u8 n = static_cast<u8>(r.arg);
    const TPgmSettings& pgm = *MyPgm();
    TBaseWin* w = C::CreatePrimDevArgEditWin(t, n, pgm.GetFlowPdArg(m_port, C::AdjustPrimDevArgGap(t, n)),
                                             pgm.GetUnitPref(PARAM_DISTANCE));
    if (w == nullptr) return nullptr;
    auto* s = new TGuardedStep(w, &ArgDataAcquire, &ArgDataCommit, nullptr, nullptr);
    // The step has no link back to its row, so the dimension index travels in MiscData for
    // ArgDataCommit to read.
    s->MiscData(n);
    return s;
}

TUiState* TUiStateFlowSettings::OpenVelocity(TSettingsMenu&, const RowT&) {
    if (IsTable(Device())) return nullptr;
    return new TGuardedStep(new TSelectListWin(0), &VelocityDataAcquire, &VelocityDataCommit, nullptr,
                                   nullptr);
}

void TUiStateFlowSettings::MethodDataAcquire(TUiState* s) {
    // On re-entry the list is already filled; filling it again would move the mark back to the
    // stored method.
    if (s->Reentering()) return;
    Decorate(s);
    C::PopulateFlowCalcMethodItems(ListOf(s));
    TSetupWizard::CheckTag(ListOf(s), static_cast<u32>(C::GetFlowCalcMethod(Device())));
}

void TUiStateFlowSettings::MethodDataCommit(TUiState* s) {
    const u32 method = static_cast<u32>(ListOf(s)->SelectedTag());
    // Confirming the current method must not write. FirstDevice would replace the chosen device by
    // the first of its method, and Defaults would then overwrite its dimensions.
    if (method == static_cast<u32>(C::GetFlowCalcMethod(Device()))) return;
    Put(MyPgm()->PutFlowPdType(m_port, static_cast<u16>(FirstDevice(method))));
}

void TUiStateFlowSettings::TypeDataAcquire(TUiState* s) {
    if (s->Reentering()) return;
    Decorate(s);
    C::PopulatePrimDevTypeItems(ListOf(s), static_cast<u16>(C::GetFlowCalcMethod(Device())));
    TSetupWizard::CheckTag(ListOf(s), Device());
}

void TUiStateFlowSettings::TypeDataCommit(TUiState* s) {
    // No test for an unchanged type is needed: writing the same device again leaves Defaults with
    // nothing to do.
    Put(MyPgm()->PutFlowPdType(m_port, static_cast<u16>(ListOf(s)->SelectedTag())));
}

void TUiStateFlowSettings::ArgDataAcquire(TUiState* s) {
    if (s->Reentering()) return;
    Decorate(s);
    s->Window()->PromptBar()->PromptRight(TSensorText::Id(kTextOk));
}

void TUiStateFlowSettings::ArgDataCommit(TUiState* s) {
    TPgmSettings* pgm = MyPgm();
    const PrimDevTypeT t = Device();
    const u8 n = static_cast<u8>(s->MiscData());
    // The window delivers the number in the user's unit; ArgToBase brings it to the base unit in
    // which ArgValue and the defaults keep it.
    const f32 v = TSetupWizard::ArgToBase(*pgm, t, n, C::GetPrimDevArgData(s->Window(), t, n));
    Put(pgm->PutFlowPdArg(m_port, C::AdjustPrimDevArgGap(t, n), v));
}

void TUiStateFlowSettings::VelocityDataAcquire(TUiState* s) {
    if (s->Reentering()) return;
    Decorate(s);
    TSelectListWin* list = ListOf(s);
    list->ClearList();
    TChoiceList::ItemT items[5];
    const u32 count = TChoiceList::PortItems(m_port, true, items);
    // Each button's tag is the source number that the commit stores, so the order of the list does
    // not matter.
    for (u32 i = 0; i < count; ++i) {
        list->AddButton(TSelectButton::RadioButtonItem(TSensorText::Of(items[i].text)), items[i].tag);
    }
    TSetupWizard::CheckTag(list, MyPgm()->GetFlowVelSrc(m_port));
}

void TUiStateFlowSettings::VelocityDataCommit(TUiState* s) {
    Put(MyPgm()->PutFlowVelSrc(m_port, static_cast<u8>(ListOf(s)->SelectedTag())));
}
