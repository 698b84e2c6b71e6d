/*
 * Builds the basic settings menu of one Kir-Van port: an ultrasonic and a velocity submenu whose
 * rows open choice lists, value editors or a chooser between typing a value and having the
 * calibration wizard work it out. Tables describe the screens, and a row's arg is an index or a
 * type whose meaning depends on the row's handler. Handlers, lists and wizard work on one settings
 * copy reached through m_slot, so the top menu must stay open beneath them. The DUZ port row also
 * depends on how many sensor ports the device has.
 */
#include "TUiStateKirvanBasic.h"

#include "PgmLimits.h"
#include "QAssert.h"
#include "SensorScreenLinks.h"
#include "TPgmSettings.h"
#include "TPortReadiness.h"
#include "TSensorUnits.h"
#include "TUiStateKirvanCalib.h"
#include "TextIds.h"

namespace {
const char* const kModule = "'TUiStateKirvanBasic'";
constexpr u32 kIcon = 100;
constexpr u32 kSelect = kTextSelect;  // every list here
using CPgm = const TPgmSettings&;
using Out = TPgmSettings&;

// The site multiplier is kept in signed hundredths of 16 bits.
constexpr f32 kMultiplierMin = -327.67f;
// A signed 16-bit count ends at 32767 hundredths, which is 327.67. A value of 328.00 would need
// 32800 and not fit.
constexpr f32 kMultiplierMax = 327.67f;

// Positions in m_menus; the order of both must stay the same.
enum MenuIxT : u32 { MENU_USONIC, MENU_VELOCITY, MENU_HEIGHT, MENU_LEVEL, MENU_MULTIPLIER };
// Positions in m_lists. The DUZ row names LIST_DUZ2, and OpenList replaces it with LIST_DUZ4 on a
// device with four ports.
enum ListIxT : u32 { LIST_TRANSDUCER, LIST_METHOD, LIST_DUZ2, LIST_DUZ4, LIST_REVERSED };
enum ValueT : u32 { V_TRANSDUCER = 100, V_METHOD, V_DUZ, V_REVERSED };

// Row tags.
constexpr u32 kTransducer = 828, kHeight = 822, kSediment = 223, kLevel = 434;
constexpr u32 kMethod = 838, kMultiplier = 372, kDuzRow = 821, kDuzLabel = 842, kReversed = 841;
// Stored as the DUZ source when None is chosen. Real sources count from 1, so Value finds this one
// out of range and shows None.
constexpr u32 kSourceNone = 255;
// Indexed by source minus 1: source 1 is the first text, source 4 the last.
const u32 kPortTexts[] = {kTextPort1843, kTextPort2844, kTextPort3845, kTextPort4846};

// Runs parallel to m_editors: OpenEditor uses the same arg for both, so an editor added there
// needs a style at the same position here.
const TValueEditor::StyleT kStyles[] = {
    {111, kTextBack, kTextNext, 15, 2, false, true},   // height
    {112, kTextCancel, kTextOk, 15, 2, false, false},  // sediment
    {111, kTextBack, kTextNext, 15, 2, false, true},   // level calibration
    {111, kTextBack, kTextNext, 15, 3, false, false},  // site multiplier
};

u32 Source(CPgm p, SensorPortT port) { return p.GetKirVanDuzSrc(port); }
// Only a count of exactly 4 gives the four-port behaviour; any other count is treated as two
// ports.
bool FourPorts() { return TPortReadiness::NumSensorPorts() == 4; }
// The DUZ port row carries its own tag under the label "DUZ Port".
TString DuzLabel(TSettingsMenu&, const TSettingsMenu::RowT&) { return TSensorText::Label(kDuzLabel); }

// In these lists an item's tag is its text id. One Choose serves them all and tells the setting
// from the tag alone, so no tag may stand for different settings in two lists.
const TChoiceList::ItemT kTransducers[] = {{kTextStandard, kTextStandard}, {kTextLongRange, kTextLongRange}};
const TChoiceList::ItemT kMethods[] = {{kTextDirectMean, kTextDirectMean}, {kTextVelMultiplier, kTextVelMultiplier}};
// The two DUZ lists differ only in ports 3 and 4, which are offered when the device has them.
const TChoiceList::ItemT kDuz2[] = {{kTextPort1843, kTextPort1843}, {kTextPort2844, kTextPort2844},
                                    {kTextNone, kTextNone}};
const TChoiceList::ItemT kDuz4[] = {{kTextPort1843, kTextPort1843}, {kTextPort2844, kTextPort2844},
                                    {kTextPort3845, kTextPort3845}, {kTextPort4846, kTextPort4846},
                                    {kTextNone, kTextNone}};
const TChoiceList::ItemT kYesNo[] = {{kTextYes, kTextYes}, {kTextNo, kTextNo}};

// Valid only while the menu is open, since MyPgm is dereferenced without a null test.
TPgmSettings& Copy() { return *TUiStateKirvanBasic::MyPgm(); }
}  // namespace

TAvHeldMenu::SlotT TUiStateKirvanBasic::m_slot = {nullptr, static_cast<SensorPortT>(4), kModule};

// Read and written on the menu's copy. The site multiplier is the one entry without a dimension,
// so Value prints it as a bare number with two decimals.
const TValueEditor::DefT TUiStateKirvanBasic::m_editors[] = {
    {kHeight, 825, PARAM_LEVEL, 2, [](CPgm p, SensorPortT i) { return p.GetKirVanUsonicHeight(i); },
     [](Out p, SensorPortT i, f32 v) { return p.PutKirvanUsonicHeight(i, v); },
     [](CPgm, SensorPortT) { return KIRVAN_HEIGHT_VAL_MIN; }, [](CPgm, SensorPortT) { return KIRVAN_HEIGHT_VAL_MAX; }},
    {kSediment, 894, PARAM_LEVEL, 2, [](CPgm p, SensorPortT i) { return p.GetKirVanUsonicSediment(i); },
     [](Out p, SensorPortT i, f32 v) { return p.PutKirvanSediment(i, v); },
     [](CPgm, SensorPortT) { return KIRVAN_SEDIMENT_MIN; }, [](CPgm, SensorPortT) { return KIRVAN_SEDIMENT_MAX; }},
    {kLevel, 292, PARAM_LEVEL, 2, [](CPgm p, SensorPortT i) { return p.GetKirVanUsonicLvlCal(i); },
     [](Out p, SensorPortT i, f32 v) { return p.PutKirvanUsonicLevel(i, v); },
     [](CPgm, SensorPortT) { return USONIC_VERIFY_LEVEL_VAL_MIN; },
     [](CPgm, SensorPortT) { return USONIC_VERIFY_LEVEL_VAL_MAX; }},
    {kMultiplier, 833, PARAM_TYPE_COUNT, 2, [](CPgm p, SensorPortT i) { return p.GetKirVanSiteMultiplier(i); },
     [](Out p, SensorPortT i, f32 v) { return p.PutKirvanSiteMultiplier(i, v); },
     [](CPgm, SensorPortT) { return kMultiplierMin; }, [](CPgm, SensorPortT) { return kMultiplierMax; }},
};

const TSettingsMenu::RowT TUiStateKirvanBasic::m_rows[] = {
    {kTextUltrasonicSettings, ITEM_LIST, nullptr, nullptr, nullptr, nullptr, &OpenMenu, MENU_USONIC},
    {kTextVelocitySettings, ITEM_LIST, nullptr, nullptr, nullptr, nullptr, &OpenMenu, MENU_VELOCITY},
};

// Sediment goes straight to its editor, while height and level first open a chooser, because only
// those two can also be calculated by the wizard.
const TSettingsMenu::RowT TUiStateKirvanBasic::m_usonicRows[] = {
    {kTransducer, ITEM_LIST, nullptr, &Value, nullptr, nullptr, &OpenList, LIST_TRANSDUCER},
    {kHeight, ITEM_LIST, nullptr, &Value, nullptr, nullptr, &OpenMenu, MENU_HEIGHT},
    {kSediment, ITEM_LIST, nullptr, &Value, nullptr, nullptr, &OpenEditor, ED_SEDIMENT},
    {kLevel, ITEM_LIST, nullptr, &Value, nullptr, nullptr, &OpenMenu, MENU_LEVEL},
};

// The DUZ row is the only one with a visibility test and a label of its own.
const TSettingsMenu::RowT TUiStateKirvanBasic::m_velocityRows[] = {
    {kMethod, ITEM_LIST, nullptr, &Value, nullptr, nullptr, &OpenList, LIST_METHOD},
    {kMultiplier, ITEM_LIST, nullptr, &Value, nullptr, nullptr, &OpenMenu, MENU_MULTIPLIER},
    {kDuzRow, ITEM_LIST, &DuzLabel, &Value, &DuzShown, nullptr, &OpenList, LIST_DUZ2},
    {kReversed, ITEM_LIST, nullptr, &Value, nullptr, nullptr, &OpenList, LIST_REVERSED},
};

// The choosers' rows: arg below 100 an editor, else the wizard's type + 100.
const TSettingsMenu::RowT TUiStateKirvanBasic::m_heightRows[] = {
    {kTextEnterSensorHeight, ITEM_LIST, nullptr, nullptr, nullptr, nullptr, &OpenEditor, ED_HEIGHT},
    {kTextHeightTitle, ITEM_LIST, nullptr, nullptr, nullptr, nullptr, &OpenWizard, 0},
};
// What arg means depends on the handler beside it: OpenEditor takes an index into m_editors,
// OpenWizard a calibration type, here 1.
const TSettingsMenu::RowT TUiStateKirvanBasic::m_levelRows[] = {
    {kTextEnterLevelCalibrationValue, ITEM_LIST, nullptr, nullptr, nullptr, nullptr, &OpenEditor, ED_LEVEL},
    {kTextLevelTitle, ITEM_LIST, nullptr, nullptr, nullptr, nullptr, &OpenWizard, 1},
};
const TSettingsMenu::RowT TUiStateKirvanBasic::m_multiplierRows[] = {
    {kTextEnterSiteMultiplier, ITEM_LIST, nullptr, nullptr, nullptr, nullptr, &OpenEditor, ED_MULTIPLIER},
    {kTextMultiplierTitle, ITEM_LIST, nullptr, nullptr, nullptr, nullptr, &OpenWizard, 2},
};

const TSettingsMenu::MenuT TUiStateKirvanBasic::m_menu = {m_rows, 2, &TAvHeldMenu::TitleOf<kTextTitle>, kIcon,
                                                          false, false, 0, nullptr};

// In MenuIxT order, with row counts written by hand that must follow the row tables.
const TSettingsMenu::MenuT TUiStateKirvanBasic::m_menus[] = {
    {m_usonicRows, 4, &TAvHeldMenu::TitleOf<kTextUltrasonicSettings>, kIcon, false, false, 0, nullptr},
    {m_velocityRows, 4, &TAvHeldMenu::TitleOf<kTextVelocitySettings>, kIcon, false, false, 0, nullptr},
    {m_heightRows, 2, &TAvHeldMenu::TitleOf<kTextHeight>, kIcon, false, false, 0, nullptr},
    {m_levelRows, 2, &TAvHeldMenu::TitleOf<kTextLevelCal>, kIcon, false, false, 0, nullptr},
    {m_multiplierRows, 2, &TAvHeldMenu::TitleOf<kTextMultiplier>, kIcon, false, false, 0, nullptr},
};

// Transducer and DUZ port preselect nothing; method and direction the
// stored choice.
const TChoiceList::DefT TUiStateKirvanBasic::m_lists[] = {
    {[](u32) { return TSensorText::Of(kTransducer); }, kIcon, kTransducers, 2, nullptr, &Choose, false, 0, kSelect},
    {[](u32) { return TSensorText::Of(kMethod); }, kIcon, kMethods, 2,
     [](u32 port) { return Copy().GetKirVanVelMethod(port) == 1 ? 840u : 839u; }, &Choose, false, 0, kSelect},
    {[](u32) { return TSensorText::Of(kDuzLabel); }, kIcon, kDuz2, 3, nullptr, &Choose, false, 0, kSelect},
    {[](u32) { return TSensorText::Of(kDuzLabel); }, kIcon, kDuz4, 5, nullptr, &Choose, false, 0, kSelect},
    {[](u32) { return TSensorText::Of(kReversed); }, kIcon, kYesNo, 2,
     [](u32 port) { return Copy().GetKirVanDuzReversed(port) == 1 ? kTextYes : kTextNo; }, &Choose, false, 0,
     kSelect},
};

TUiStateKirvanBasic::TUiStateKirvanBasic(SensorPortT port) : TAvHeldMenu(m_menu, port, m_slot) {}

TUiStateKirvanBasic::~TUiStateKirvanBasic() = default;

// Hides the row on a two-port device whose stored source is 3 or 4, ports that its list can't
// offer. With two ports, sources 1, 2 and 255 keep the row visible; with four ports it always
// shows.
bool TUiStateKirvanBasic::DuzShown(TSettingsMenu& m, const RowT&) {
    const u32 src = Source(Copy(), m.Port());
    return FourPorts() || (src != 3 && src != 4);
}

TString TUiStateKirvanBasic::Value(TSettingsMenu& m, const RowT& r) {
    const TPgmSettings& p = Copy();
    const SensorPortT port = m.Port();
    switch (r.tag) {
        case kTransducer: return TSensorText::Of(p.GetKirVanUsonicType(port) == 0 ? 818 : 819);
        case kHeight: return TSensorUnits::Display(p, PARAM_LEVEL, p.GetKirVanUsonicHeight(port), TSensorUnits::kParamDecimals);
        case kSediment: return TSensorUnits::Display(p, PARAM_LEVEL, p.GetKirVanUsonicSediment(port), TSensorUnits::kParamDecimals);
        case kLevel: return TSensorUnits::Display(p, PARAM_LEVEL, p.GetKirVanUsonicLvlCal(port), TSensorUnits::kParamDecimals);
        case kMethod: return TSensorText::Of(p.GetKirVanVelMethod(port) == 1 ? 840 : 839);
        case kMultiplier: return TSensorUnits::Number(p.GetKirVanSiteMultiplier(port), 2);
        case kDuzRow: {
            const u32 src = Source(p, port);
            // A source is named only if this device has that port. With two ports, 2 passes and 3
            // doesn't; 0 and 255 fail on any device, which also keeps the index src - 1 inside
            // kPortTexts.
            const bool known = src >= 1 && src <= (FourPorts() ? 4u : 2u);
            return TSensorText::Of(known ? kPortTexts[src - 1] : kTextNone);
        }
        // The direction row has no case of its own and ends up here, so a new row using Value
        // needs a case above or it will show Yes or No.
        default: return TSensorText::Of(p.GetKirVanDuzReversed(port) == 1 ? kTextYes : kTextNo);
    }
}

TUiState* TUiStateKirvanBasic::OpenMenu(TSettingsMenu& m, const RowT& r) {
    return new TSettingsMenu(m_menus[r.arg], m.Port());
}

// Height and level calibration return to the ultrasonic settings, past
// their chooser.
TUiState* TUiStateKirvanBasic::OpenEditor(TSettingsMenu& m, const RowT& r) {
    // The holder from m_slot ties the editor to the menu's copy; the style is taken by reference
    // from a static table, so it outlives this call.
    auto* e = new TValueEditor(m_editors[r.arg], m.Port(), m_slot.holder, &kStyles[r.arg]);
    if (r.arg == ED_HEIGHT || r.arg == ED_LEVEL) e->HomeLevel(2);
    return e;
}

TUiState* TUiStateKirvanBasic::OpenList(TSettingsMenu& m, const RowT& r) {
    // The choice is made when the list opens, so the row table can stay constant for both kinds of
    // device.
    const u32 ix = r.arg == LIST_DUZ2 && FourPorts() ? LIST_DUZ4 : r.arg;
    return new TChoiceList(m_lists[ix], m.Port());
}

TUiState* TUiStateKirvanBasic::OpenWizard(TSettingsMenu& m, const RowT& r) {
    using KC = TUiStateKirvanCalib;
    // Passing the menu's copy lets the wizard put its result among the other edits. The type is
    // the row's arg: 0 for height, 1 for level, 2 for the site multiplier.
    return KC::CreateCalWizard(m.Port(), nullptr, static_cast<KC::KirvanCalibrationTypeT>(r.arg), KC::SRC_BASIC,
                               MyPgm());
}

// Stores the choice of any of the lists. The tag alone selects the putter, and the port comes back
// from the list's MiscData.
TUiState* TUiStateKirvanBasic::Choose(TChoiceList& list, u32 tag) {
    TPgmSettings& p = Copy();
    const SensorPortT port = static_cast<SensorPortT>(list.MiscData());
    bool ok;
    switch (tag) {
        // Text 819 stores type 1 and 818 stores 0, the same mapping Value uses to show them; the
        // method below pairs 840 and 839 in the same way.
        case 818: case 819: ok = p.PutKirvanUsonicType(port, tag == 819 ? 1 : 0); break;
        case 839: case 840: ok = p.PutKirvanVelocityMethod(port, tag == 840 ? 1 : 0); break;
        case kTextYes: case kTextNo: ok = p.PutKirvanDUZReversed(port, tag == kTextYes ? 1 : 0); break;
        // The port texts are consecutive, so subtracting 842 gives the source counted from 1: 843
        // becomes 1 and 846 becomes 4.
        case 843: case 844: case 845: case 846: ok = p.PutKirvanSVSsource(port, static_cast<u8>(tag - 842)); break;
        // Meant for None, but any tag without a case ends here and clears the DUZ source, so a new
        // list item needs its own case above.
        default: ok = p.PutKirvanSVSsource(port, kSourceNone); break;
    }
    // A refused value brings up the failure notice; on success there is no further screen.
    return ok ? nullptr : sensorScreenHostLinkG->SettingFailedNotice(2);
}
