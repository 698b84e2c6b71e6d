// Makes the 121 bitmaps of the user interface at their ids and sizes, the same
// bytes on every run. Run by the build:
//
//   make-ui-bitmaps OUT.h OUT.cpp
//
// Pictograms are glyphs of the Material Design icons (Debian's
// fonts-material-design-icons-iconfont, Apache-2.0; ui/framework/ICONS-LICENSE.txt)
// stamped in the theme's colours on a drawn base; backgrounds, bars and gauges
// are drawn shapes. The glyphs' coverage comes from IconMasks.inc beside this
// file, so that the build (also the unit's cross build) needs no FreeType.
// Built with FreeType (-DZPK_ICON_MASKS_FREETYPE) the same source renders that
// file again at each bitmap's size, run by hand when a glyph is added or
// changed (tests/ui/framework checks that the committed file is a fresh one):
//
//   g++ -std=c++17 -O2 -DZPK_ICON_MASKS_FREETYPE MakeUiBitmaps.cpp $(pkg-config --cflags --libs freetype2)
//       -o make-icon-masks                                                   (one line)
//   ./make-icon-masks --masks /usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf
//       /usr/share/fonts-material-design-icons-iconfont/scss/_variables.scss > tools/uibitmaps/IconMasks.inc
//
// Pixels outside a shape carry the transparency key, so that icons drawn on
// a coloured box (a selected list row) leave no square around them.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#ifdef ZPK_ICON_MASKS_FREETYPE
#include <ft2build.h>
#include FT_FREETYPE_H

#include <fstream>
#include <map>
#include <sstream>
#endif

namespace {

constexpr uint16_t kKey = 0xF81F;  // transparency key; no artwork uses it

constexpr uint16_t kWhite = 0xFFFF, kBlack = 0x0000, kSel = 0x0339, kGrey = 0xB5F8, kDark = 0x3B10, kRed = 0xC800,
                   kGreen = 0x64C0, kCyan = 0x0353, kYellow = 0xFE60, kAmber = 0xFC60, kWheel = 0xE71C;

enum ArtT {
    PICTO,      // glyph layers (kGlyphLayers) on a base; v: BaseT, w: the base's inset, c1: its colour
    STRIP,      // 1-pixel gradient; colours c1 (top) to c2
    TILE,       // list-tile background; v: 0 normal, 1 selected
    MENUSEL,    // main-menu selection box
    OHM,
    THUMB,      // scroll thumb; v: 0 top, 1 fill, 2 bottom
};

// What a pictogram's glyphs are stamped on. Glyph edges over the base are
// smoothed into it; over the transparency key they are cut at half coverage.
enum BaseT {
    BASE_NONE,  // nothing: the glyph alone
    BASE_TILE,  // a rounded square filling the bitmap, lighter at the top
    BASE_DISC,  // a disc filling the bitmap less the inset, under a round glyph's holes
    BASE_BOX,   // a square filling the bitmap less the inset, under a square glyph's holes
};

struct BitmapDef {
    int id;
    const char* name;
    int width;
    int height;
    ArtT art;
    int v;
    int w;
    uint16_t c1;
    uint16_t c2;
};

const BitmapDef kBitmapDefs[] = {
    {64, "ALARMS", 36, 36, PICTO, BASE_TILE, 0, 0xC800, 0},
    {65, "AlertIcon", 16, 16, PICTO, BASE_NONE, 0, 0, 0},
    {66, "ArrowButton", 17, 17, PICTO, BASE_DISC, 3, kWhite, 0},
    {67, "ArrowButton_Disabled", 17, 17, PICTO, BASE_DISC, 3, kWhite, 0},
    {68, "ArrowButton_Selected", 17, 17, PICTO, BASE_DISC, 3, kSel, 0},
    {69, "Background_CurrentStatus_Complete", 1, 24, STRIP, 0, 0, 0x9FF3, 0x4D09},
    {70, "Background_CurrentStatus_Halted", 1, 24, STRIP, 0, 0, 0xFD34, 0xC800},
    {71, "Background_CurrentStatus_Ready", 1, 24, STRIP, 0, 0, 0xDEFB, 0x8410},
    {72, "Background_CurrentStatus_Running", 1, 24, STRIP, 0, 0, 0x9E7F, 0x0353},
    {73, "Background_TitleBar", 1, 26, STRIP, 0, 0, 0x3A90, 0x1988},
    {74, "BatteryAC", 24, 12, PICTO, BASE_NONE, 0, 0, 0},
    {75, "BatteryCharging", 24, 12, PICTO, BASE_NONE, 0, 0, 0},
    {76, "BatteryFrame", 24, 12, PICTO, BASE_NONE, 0, 0, 0},
    {77, "BatteryGauge_100", 24, 12, PICTO, BASE_NONE, 0, 0, 0},
    {78, "BatteryGauge_75", 24, 12, PICTO, BASE_NONE, 0, 0, 0},
    {79, "BatteryGauge_50", 24, 12, PICTO, BASE_NONE, 0, 0, 0},
    {80, "BatteryGauge_25", 24, 12, PICTO, BASE_NONE, 0, 0, 0},
    {81, "CAL", 36, 36, PICTO, BASE_TILE, 0, 0x7A0F, 0},
    {82, "CAL_SMALL", 18, 18, PICTO, BASE_TILE, 0, 0x7A0F, 0},
    {83, "Check_Off", 17, 17, PICTO, BASE_BOX, 3, kWhite, 0},
    {84, "Check_On", 17, 17, PICTO, BASE_BOX, 3, kWhite, 0},
    {85, "CursorAll", 20, 20, PICTO, BASE_NONE, 0, 0, 0},
    {86, "CursorDown", 20, 20, PICTO, BASE_NONE, 0, 0, 0},
    {87, "CursorLeft", 20, 20, PICTO, BASE_NONE, 0, 0, 0},
    {88, "CursorLeftRight", 20, 20, PICTO, BASE_NONE, 0, 0, 0},
    {89, "CursorRight", 20, 20, PICTO, BASE_NONE, 0, 0, 0},
    {90, "CursorUp", 20, 20, PICTO, BASE_NONE, 0, 0, 0},
    {91, "CursorUpDown", 20, 20, PICTO, BASE_NONE, 0, 0, 0},
    {92, "CursorUpDownRight", 20, 20, PICTO, BASE_NONE, 0, 0, 0},
    {93, "DATAREVIEW", 36, 36, PICTO, BASE_TILE, 0, 0x0353, 0},
    {94, "DATAREVIEW_SMALL", 18, 18, PICTO, BASE_TILE, 0, 0x0353, 0},
    {95, "DIAGNOSTICS", 36, 36, PICTO, BASE_TILE, 0, 0x8200, 0},
    {96, "DIAGNOSTICS_SMALL", 18, 18, PICTO, BASE_TILE, 0, 0x8200, 0},
    {97, "Directions_LR", 17, 17, PICTO, BASE_NONE, 0, 0, 0},
    {98, "Directions_UD", 17, 17, PICTO, BASE_NONE, 0, 0, 0},
    {99, "HW_SETUP", 36, 36, PICTO, BASE_TILE, 0, 0x4A69, 0},
    {100, "HW_SETUP_SMALL", 18, 18, PICTO, BASE_TILE, 0, 0x4A69, 0},
    {101, "IMPORTEXPORT", 36, 36, PICTO, BASE_TILE, 0, 0x04A0, 0},
    {102, "IMPORTEXPORT_SMALL", 18, 18, PICTO, BASE_TILE, 0, 0x04A0, 0},
    {103, "Indicator_Down", 10, 5, PICTO, BASE_NONE, 0, 0, 0},
    {104, "Indicator_Left", 5, 10, PICTO, BASE_NONE, 0, 0, 0},
    {105, "Indicator_Right", 5, 10, PICTO, BASE_NONE, 0, 0, 0},
    {106, "Indicator_Up", 10, 5, PICTO, BASE_NONE, 0, 0, 0},
    {107, "MenuIcon_Selected", 105, 60, MENUSEL, 0, 0, 0, 0},
    {108, "MinusButton", 17, 17, PICTO, BASE_DISC, 3, kWhite, 0},
    {109, "MinusButton_Disabled", 17, 17, PICTO, BASE_DISC, 3, kWhite, 0},
    {110, "MinusButton_Selected", 17, 17, PICTO, BASE_DISC, 3, kSel, 0},
    {111, "NoBitmap", 16, 16, PICTO, BASE_NONE, 0, 0, 0},
    {112, "Ohm", 17, 17, OHM, 0, 0, 0, 0},
    {113, "PROGRAMMING", 36, 36, PICTO, BASE_TILE, 0, 0x2B11, 0},
    {114, "PROGRAMMING_SMALL", 18, 18, PICTO, BASE_TILE, 0, 0x2B11, 0},
    {115, "PgmStatusButtonBg", 240, 122, TILE, 0, 0, 0, 0},
    {116, "PgmStatusButtonBg_Selected", 240, 122, TILE, 1, 0, 0, 0},
    {117, "PlusButton", 17, 17, PICTO, BASE_DISC, 3, kWhite, 0},
    {118, "PlusButton_Disabled", 17, 17, PICTO, BASE_DISC, 3, kWhite, 0},
    {119, "PlusButton_Selected", 17, 17, PICTO, BASE_DISC, 3, kSel, 0},
    {120, "ProgressBar_Background", 1, 30, STRIP, 0, 0, 0xE71C, 0x9CD3},
    {121, "ProgressBar_Gauge", 1, 26, STRIP, 0, 0, 0x3DDF, 0x0339},
    {122, "ProgressWheel_01", 75, 75, PICTO, BASE_DISC, 0, kWheel, 0},
    {123, "ProgressWheel_02", 75, 75, PICTO, BASE_DISC, 0, kWheel, 0},
    {124, "ProgressWheel_03", 75, 75, PICTO, BASE_DISC, 0, kWheel, 0},
    {125, "ProgressWheel_04", 75, 75, PICTO, BASE_DISC, 0, kWheel, 0},
    {126, "ProgressWheel_05", 75, 75, PICTO, BASE_DISC, 0, kWheel, 0},
    {127, "ProgressWheel_06", 75, 75, PICTO, BASE_DISC, 0, kWheel, 0},
    {128, "ProgressWheel_07", 75, 75, PICTO, BASE_DISC, 0, kWheel, 0},
    {129, "ProgressWheel_08", 75, 75, PICTO, BASE_DISC, 0, kWheel, 0},
    {130, "ProgressWheel_Background", 75, 75, PICTO, BASE_DISC, 0, kWheel, 0},
    {131, "Radio_Off", 17, 17, PICTO, BASE_DISC, 2, kWhite, 0},
    {132, "Radio_On", 17, 17, PICTO, BASE_DISC, 2, kWhite, 0},
    {133, "SETTINGS", 36, 36, PICTO, BASE_TILE, 0, 0x6B4D, 0},
    {134, "SETTINGS_SMALL", 18, 18, PICTO, BASE_TILE, 0, 0x6B4D, 0},
    {135, "Sensor_18x18_FINAL", 18, 18, PICTO, BASE_TILE, 0, 0x0410, 0},
    {136, "Sensor_36x36_FINAL", 36, 36, PICTO, BASE_TILE, 0, 0x0410, 0},
    {137, "SensorsIcon", 36, 36, PICTO, BASE_TILE, 0, 0x0410, 0},
    {138, "StatusButtonBg", 240, 60, TILE, 0, 0, 0, 0},
    {139, "StatusButtonBg_Selected", 240, 60, TILE, 1, 0, 0, 0},
    {140, "SummaryFail", 25, 25, PICTO, BASE_DISC, 3, kWhite, 0},
    {141, "SummaryPass", 25, 25, PICTO, BASE_DISC, 3, kWhite, 0},
    {142, "TotalizerIcon", 36, 36, PICTO, BASE_TILE, 0, 0x8A22, 0},
    {143, "Totalizer_18x18_FINAL", 18, 18, PICTO, BASE_TILE, 0, 0x8A22, 0},
    {144, "Totalizer_36x36_FINAL", 36, 36, PICTO, BASE_TILE, 0, 0x8A22, 0},
    {145, "USB_Icon", 24, 12, PICTO, BASE_NONE, 0, 0, 0},
    {146, "VSCROLL_THUMB_DOWN", 5, 10, THUMB, 2, 0, 0, 0},
    {147, "VSCROLL_THUMB_FILL", 5, 1, THUMB, 1, 0, 0, 0},
    {148, "VSCROLL_THUMB_UP", 5, 10, THUMB, 0, 0, 0, 0},
    {149, "WarningIcon", 17, 17, PICTO, BASE_NONE, 0, 0, 0},
    {150, "RUNHALT_SMALL", 18, 18, PICTO, BASE_TILE, 0, 0x64C0, 0},
    {151, "StatusButtonBg_Selected_Slide65", 240, 65, TILE, 1, 0, 0, 0},
    {152, "StatusButtonBg_Selected_Slide67", 240, 67, TILE, 1, 0, 0, 0},
    {153, "StatusButtonBg_Slide65", 240, 65, TILE, 0, 0, 0, 0},
    {154, "StatusButtonBg_Slide67", 240, 67, TILE, 0, 0, 0, 0},
    {155, "SummaryFail50", 50, 50, PICTO, BASE_DISC, 6, kWhite, 0},
    {156, "SummaryPass50", 50, 50, PICTO, BASE_DISC, 6, kWhite, 0},
    {157, "StatusButtonBg_Selected_Slide120", 240, 120, TILE, 1, 0, 0, 0},
    {158, "StatusButtonBg_Slide120", 240, 120, TILE, 0, 0, 0, 0},
    {159, "ALARMS60", 60, 60, PICTO, BASE_TILE, 0, 0xC800, 0},
    {160, "x18Analogin", 18, 18, PICTO, BASE_TILE, 0, 0x5AEB, 0},
    {161, "x18Kirvan", 18, 18, PICTO, BASE_TILE, 0, 0x0339, 0},
    {162, "x18bubbler", 18, 18, PICTO, BASE_TILE, 0, 0x2C5F, 0},
    {163, "x18ultrasonic", 18, 18, PICTO, BASE_TILE, 0, 0x7C1F, 0},
    {164, "x18subAV", 18, 18, PICTO, BASE_TILE, 0, 0x0410, 0},
    {165, "x36Analogin", 36, 36, PICTO, BASE_TILE, 0, 0x5AEB, 0},
    {166, "x36Kirvan", 36, 36, PICTO, BASE_TILE, 0, 0x0339, 0},
    {167, "x36bubbler", 36, 36, PICTO, BASE_TILE, 0, 0x2C5F, 0},
    {168, "x36subAV", 36, 36, PICTO, BASE_TILE, 0, 0x0410, 0},
    {169, "x36ultrasonic", 36, 36, PICTO, BASE_TILE, 0, 0x7C1F, 0},
    {170, "x60Analogin", 60, 60, PICTO, BASE_TILE, 0, 0x5AEB, 0},
    {171, "x60Kirvan", 60, 60, PICTO, BASE_TILE, 0, 0x0339, 0},
    {172, "x60bubbler", 60, 60, PICTO, BASE_TILE, 0, 0x2C5F, 0},
    {173, "x60subAV", 60, 60, PICTO, BASE_TILE, 0, 0x0410, 0},
    {174, "x60ultrasonic", 60, 60, PICTO, BASE_TILE, 0, 0x7C1F, 0},
    {175, "x18Vuko3", 18, 18, PICTO, BASE_TILE, 0, 0x8010, 0},
    {176, "x36Vuko3", 36, 36, PICTO, BASE_TILE, 0, 0x8010, 0},
    {177, "x60Vuko3", 60, 60, PICTO, BASE_TILE, 0, 0x8010, 0},
    {178, "x18DUZ", 18, 18, PICTO, BASE_TILE, 0, 0xA145, 0},
    {179, "x36DUZ", 36, 36, PICTO, BASE_TILE, 0, 0xA145, 0},
    {180, "x60DUZ", 60, 60, PICTO, BASE_TILE, 0, 0xA145, 0},
    {181, "NonResetableToTIcon_36x36", 36, 36, PICTO, BASE_TILE, 0, 0x8A22, 0},
    {182, "ResetableToTIcon_36x36", 36, 36, PICTO, BASE_TILE, 0, 0x04A0, 0},
    {183, "ResetableToTIcon_16x16", 14, 14, PICTO, BASE_TILE, 0, 0x04A0, 0},
    {184, "NonResetableToTIcon_16x16", 14, 14, PICTO, BASE_TILE, 0, 0x8A22, 0},
};

// The glyphs of each pictogram, stamped in this order: the glyph's name in the
// icon set's codepoints, its size in pixels (the em square, centred on the
// bitmap; of the bitmap's parity, so that it centres to the pixel), its
// rotation about the square's centre (degrees anticlockwise), an offset in
// pixels from the centred place and its colour.
struct GlyphLayer {
    const char* bitmap;
    const char* glyph;
    int em;
    int rot;
    int dx;
    int dy;
    uint16_t colour;
};

const GlyphLayer kGlyphLayers[] = {
    // The main menu and its small forms in title bars and lists.
    {"PROGRAMMING", "assignment", 28, 0, 0, 0, kWhite},
    {"PROGRAMMING_SMALL", "assignment", 16, 0, 0, 0, kWhite},
    {"TotalizerIcon", "functions", 28, 0, 0, 0, kWhite},
    {"Totalizer_18x18_FINAL", "functions", 16, 0, 0, 0, kWhite},
    {"Totalizer_36x36_FINAL", "functions", 28, 0, 0, 0, kWhite},
    {"SensorsIcon", "sensors", 28, 0, 0, 0, kWhite},
    {"Sensor_18x18_FINAL", "sensors", 16, 0, 0, 0, kWhite},
    {"Sensor_36x36_FINAL", "sensors", 28, 0, 0, 0, kWhite},
    {"HW_SETUP", "memory", 28, 0, 0, 0, kWhite},
    {"HW_SETUP_SMALL", "memory", 16, 0, 0, 0, kWhite},
    {"CAL", "tune", 28, 0, 0, 0, kWhite},
    {"CAL_SMALL", "tune", 16, 0, 0, 0, kWhite},
    {"DATAREVIEW", "show_chart", 28, 0, 0, 0, kWhite},
    {"DATAREVIEW_SMALL", "show_chart", 16, 0, 0, 0, kWhite},
    {"DIAGNOSTICS", "monitor_heart", 28, 0, 0, 0, kWhite},
    {"DIAGNOSTICS_SMALL", "monitor_heart", 16, 0, 0, 0, kWhite},
    {"SETTINGS", "settings", 28, 0, 0, 0, kWhite},
    {"SETTINGS_SMALL", "settings", 16, 0, 0, 0, kWhite},
    {"IMPORTEXPORT", "import_export", 28, 0, 0, 0, kWhite},
    {"IMPORTEXPORT_SMALL", "import_export", 16, 0, 0, 0, kWhite},
    {"ALARMS", "notifications_active", 28, 0, 0, 0, kWhite},
    {"ALARMS60", "notifications_active", 48, 0, 0, 0, kWhite},
    {"RUNHALT_SMALL", "play_circle", 16, 0, 0, 0, kWhite},
    // Totals that a user may reset and those no one may.
    {"ResetableToTIcon_36x36", "restart_alt", 28, 0, 0, 0, kWhite},
    {"ResetableToTIcon_16x16", "restart_alt", 12, 0, 0, 0, kWhite},
    {"NonResetableToTIcon_36x36", "lock", 28, 0, 0, 0, kWhite},
    {"NonResetableToTIcon_16x16", "lock", 12, 0, 0, 0, kWhite},
    // The sensor families and the analog input.
    {"x18Analogin", "input", 16, 0, 0, 0, kWhite},
    {"x36Analogin", "input", 28, 0, 0, 0, kWhite},
    {"x60Analogin", "input", 48, 0, 0, 0, kWhite},
    {"x18Kirvan", "radar", 16, 0, 0, 0, kWhite},
    {"x36Kirvan", "radar", 28, 0, 0, 0, kWhite},
    {"x60Kirvan", "radar", 48, 0, 0, 0, kWhite},
    {"x18Vuko3", "speed", 16, 0, 0, 0, kWhite},
    {"x36Vuko3", "speed", 28, 0, 0, 0, kWhite},
    {"x60Vuko3", "speed", 48, 0, 0, 0, kWhite},
    {"x18DUZ", "flood", 16, 0, 0, 0, kWhite},
    {"x36DUZ", "flood", 28, 0, 0, 0, kWhite},
    {"x60DUZ", "flood", 48, 0, 0, 0, kWhite},
    {"x18subAV", "water", 16, 0, 0, 0, kWhite},
    {"x36subAV", "water", 28, 0, 0, 0, kWhite},
    {"x60subAV", "water", 48, 0, 0, 0, kWhite},
    {"x18ultrasonic", "height", 16, 0, 0, 0, kWhite},
    {"x36ultrasonic", "height", 28, 0, 0, 0, kWhite},
    {"x60ultrasonic", "height", 48, 0, 0, 0, kWhite},
    {"x18bubbler", "bubble_chart", 16, 0, 0, 0, kWhite},
    {"x36bubbler", "bubble_chart", 28, 0, 0, 0, kWhite},
    {"x60bubbler", "bubble_chart", 48, 0, 0, 0, kWhite},
    // Supply and USB on the title bar: the set's batteries stand, these lie.
    {"BatteryAC", "power", 20, 270, 0, 0, kWhite},
    {"BatteryCharging", "battery_charging_full", 24, 270, 0, 0, kYellow},
    {"BatteryFrame", "battery_0_bar", 24, 270, 0, 0, kWhite},
    {"BatteryGauge_25", "battery_2_bar", 24, 270, 0, 0, kRed},
    {"BatteryGauge_50", "battery_3_bar", 24, 270, 0, 0, kWhite},
    {"BatteryGauge_75", "battery_5_bar", 24, 270, 0, 0, kWhite},
    {"BatteryGauge_100", "battery_full", 24, 270, 0, 0, kGreen},
    {"USB_Icon", "usb", 20, 270, 0, 0, kWhite},
    // Results and notices, also inside texts.
    {"SummaryPass", "check_circle", 29, 0, 0, 0, kGreen},
    {"SummaryPass50", "check_circle", 60, 0, 0, 0, kGreen},
    {"SummaryFail", "cancel", 29, 0, 0, 0, kRed},
    {"SummaryFail50", "cancel", 60, 0, 0, 0, kRed},
    {"WarningIcon", "warning", 19, 0, 0, 0, kAmber},
    {"AlertIcon", "error", 18, 0, 0, 0, kRed},
    {"NoBitmap", "broken_image", 18, 0, 0, 0, kDark},
    // Controls of the edit windows.
    {"Check_Off", "check_box_outline_blank", 19, 0, 0, 0, kDark},
    {"Check_On", "check_box", 19, 0, 0, 0, kDark},
    {"Radio_Off", "radio_button_unchecked", 19, 0, 0, 0, kDark},
    {"Radio_On", "radio_button_checked", 19, 0, 0, 0, kDark},
    {"ArrowButton", "play_circle", 19, 0, 0, 0, kSel},
    {"ArrowButton_Disabled", "play_circle", 19, 0, 0, 0, kGrey},
    {"ArrowButton_Selected", "play_circle", 19, 0, 0, 0, kWhite},
    {"PlusButton", "add_circle", 19, 0, 0, 0, kSel},
    {"PlusButton_Disabled", "add_circle", 19, 0, 0, 0, kGrey},
    {"PlusButton_Selected", "add_circle", 19, 0, 0, 0, kWhite},
    {"MinusButton", "remove_circle", 19, 0, 0, 0, kSel},
    {"MinusButton_Disabled", "remove_circle", 19, 0, 0, 0, kGrey},
    {"MinusButton_Selected", "remove_circle", 19, 0, 0, 0, kWhite},
    // Key hints: the prompt bar's cursors, the spin-line markers and the
    // direction keys named in texts.
    {"CursorLeft", "arrow_left", 24, 0, -5, 0, kWhite},
    {"CursorRight", "arrow_right", 24, 0, 5, 0, kWhite},
    {"CursorUp", "arrow_drop_up", 24, 0, 0, -5, kWhite},
    {"CursorDown", "arrow_drop_down", 24, 0, 0, 5, kWhite},
    {"CursorLeftRight", "arrow_left", 24, 0, -5, 0, kWhite},
    {"CursorLeftRight", "arrow_right", 24, 0, 5, 0, kWhite},
    {"CursorUpDown", "arrow_drop_up", 24, 0, 0, -5, kWhite},
    {"CursorUpDown", "arrow_drop_down", 24, 0, 0, 5, kWhite},
    {"CursorUpDownRight", "arrow_drop_up", 24, 0, 0, -5, kWhite},
    {"CursorUpDownRight", "arrow_drop_down", 24, 0, 0, 5, kWhite},
    {"CursorUpDownRight", "arrow_right", 24, 0, 5, 0, kWhite},
    {"CursorAll", "arrow_left", 24, 0, -5, 0, kWhite},
    {"CursorAll", "arrow_right", 24, 0, 5, 0, kWhite},
    {"CursorAll", "arrow_drop_up", 24, 0, 0, -5, kWhite},
    {"CursorAll", "arrow_drop_down", 24, 0, 0, 5, kWhite},
    {"Indicator_Left", "arrow_left", 24, 0, 1, 0, kCyan},
    {"Indicator_Right", "arrow_right", 24, 0, 0, 0, kCyan},
    {"Indicator_Up", "arrow_drop_up", 24, 0, 0, 1, kCyan},
    {"Indicator_Down", "arrow_drop_down", 24, 0, 0, 0, kCyan},
    {"Directions_LR", "arrow_left", 24, 0, -4, 0, kBlack},
    {"Directions_LR", "arrow_right", 24, 0, 4, 0, kBlack},
    {"Directions_UD", "arrow_drop_up", 24, 0, 0, -4, kBlack},
    {"Directions_UD", "arrow_drop_down", 24, 0, 0, 4, kBlack},
    // The progress wheel turns clockwise an eighth a frame.
    {"ProgressWheel_01", "autorenew", 64, 0, 0, 0, kSel},
    {"ProgressWheel_02", "autorenew", 64, 315, 0, 0, kSel},
    {"ProgressWheel_03", "autorenew", 64, 270, 0, 0, kSel},
    {"ProgressWheel_04", "autorenew", 64, 225, 0, 0, kSel},
    {"ProgressWheel_05", "autorenew", 64, 180, 0, 0, kSel},
    {"ProgressWheel_06", "autorenew", 64, 135, 0, 0, kSel},
    {"ProgressWheel_07", "autorenew", 64, 90, 0, 0, kSel},
    {"ProgressWheel_08", "autorenew", 64, 45, 0, 0, kSel},
};

// A glyph's coverage at one size and rotation, trimmed to its ink, which
// starts at (left, top) of the em square: one hex digit a pixel, 0 (none) to
// F (full), rows top to bottom.
struct IconMask {
    const char* glyph;
    int em;
    int rot;
    int left;
    int top;
    int width;
    int height;
    const char* alpha;
};

#include "IconMasks.inc"

const IconMask* FindMask(const char* glyph, int em, int rot) {
    for (const IconMask* m = kIconMasks; m->glyph != nullptr; ++m) {
        if (std::strcmp(m->glyph, glyph) == 0 && m->em == em && m->rot == rot) return m;
    }
    return nullptr;
}

class Canvas {
public:
    Canvas(int w, int h, uint16_t fill) : m_w(w), m_h(h), m_px(static_cast<size_t>(w) * h, fill) {}
    bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < m_w && y < m_h; }
    uint16_t Get(int x, int y) const { return m_px[static_cast<size_t>(y) * m_w + x]; }
    void Set(int x, int y, uint16_t c) {
        if (Inside(x, y)) m_px[static_cast<size_t>(y) * m_w + x] = c;
    }
    void Rect(int l, int t, int r, int b, uint16_t c) {
        for (int y = t; y <= b; ++y)
            for (int x = l; x <= r; ++x) Set(x, y, c);
    }
    // Rounded box: corners of radius rad cut away (left as they were).
    void Round(int l, int t, int r, int b, int rad, uint16_t c) {
        for (int y = t; y <= b; ++y) {
            for (int x = l; x <= r; ++x) {
                const int cx = x < l + rad ? l + rad : (x > r - rad ? r - rad : x);
                const int cy = y < t + rad ? t + rad : (y > b - rad ? b - rad : y);
                if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= rad * rad) Set(x, y, c);
            }
        }
    }
    void Disc(double cx, double cy, double r, uint16_t c) {
        for (int y = 0; y < m_h; ++y)
            for (int x = 0; x < m_w; ++x)
                if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r) Set(x, y, c);
    }
    const std::vector<uint16_t>& Pixels() const { return m_px; }

private:
    int m_w;
    int m_h;
    std::vector<uint16_t> m_px;
};

uint16_t Mix(uint16_t a, uint16_t b, double f) {
    const int ar = a >> 11, ag = (a >> 5) & 63, ab = a & 31, br = b >> 11, bg = (b >> 5) & 63, bb = b & 31;
    const int r = static_cast<int>(std::lround(ar + (br - ar) * f)), g = static_cast<int>(std::lround(ag + (bg - ag) * f)),
              bl = static_cast<int>(std::lround(ab + (bb - ab) * f));
    const uint16_t v = static_cast<uint16_t>((r << 11) | (g << 5) | bl);
    return v == kKey ? static_cast<uint16_t>(v ^ 1) : v;
}

// n / 2 rounded down, also for negative n.
int HalfDown(int n) { return n >= 0 ? n / 2 : -((1 - n) / 2); }

// Stamps a glyph layer: over artwork the coverage blends the colour in, over
// the transparency key the pixel takes the colour from half coverage on.
bool Stamp(Canvas& c, int W, int H, const GlyphLayer& g) {
    const IconMask* m = FindMask(g.glyph, g.em, g.rot);
    if (m == nullptr) {
        std::fprintf(stderr, "no mask of %s at %d px, %d degrees: make IconMasks.inc again\n", g.glyph, g.em, g.rot);
        return false;
    }
    const int x0 = HalfDown(W - g.em) + m->left + g.dx, y0 = HalfDown(H - g.em) + m->top + g.dy;
    for (int y = 0; y < m->height; ++y) {
        for (int x = 0; x < m->width; ++x) {
            const char d = m->alpha[y * m->width + x];
            const int a = d >= 'A' ? d - 'A' + 10 : d - '0';
            if (a == 0 || !c.Inside(x0 + x, y0 + y)) continue;
            const uint16_t under = c.Get(x0 + x, y0 + y);
            if (under != kKey) {
                c.Set(x0 + x, y0 + y, Mix(under, g.colour, a / 15.0));
            } else if (a >= 8) {
                c.Set(x0 + x, y0 + y, g.colour);
            }
        }
    }
    return true;
}

bool Paint(const BitmapDef& s, Canvas& c) {
    const int W = s.width, H = s.height;
    switch (s.art) {
    case PICTO:
        if (s.v == BASE_TILE) {
            c.Round(0, 0, W - 1, H - 1, W / 6, s.c1);
            c.Round(1, 1, W - 2, H / 3, W / 8, Mix(s.c1, kWhite, 0.2));
        }
        if (s.v == BASE_DISC) c.Disc((W - 1) / 2.0, (H - 1) / 2.0, W / 2.0 - s.w, s.c1);
        if (s.v == BASE_BOX) c.Rect(s.w, s.w, W - 1 - s.w, H - 1 - s.w, s.c1);
        for (const GlyphLayer& g : kGlyphLayers) {
            if (std::strcmp(g.bitmap, s.name) == 0 && !Stamp(c, W, H, g)) return false;
        }
        break;
    case STRIP:
        for (int y = 0; y < H; ++y) c.Set(0, y, Mix(s.c1, s.c2, H > 1 ? double(y) / (H - 1) : 0));
        break;
    case TILE:
        c.Round(0, 0, W - 1, H - 1, 6, s.v ? kSel : 0x9CD3);
        c.Round(1, 1, W - 2, H - 2, 5, s.v ? Mix(kSel, kWhite, 0.15) : 0xF7BE);
        break;
    case MENUSEL:
        c.Round(0, 0, W - 1, H - 1, 8, kSel);
        c.Round(2, 2, W - 3, H - 3, 6, Mix(kSel, kWhite, 0.2));
        break;
    case OHM:
        c.Disc(8, 7, 6.5, kBlack);
        c.Disc(8, 7, 4.5, kKey);
        c.Rect(5, 11, 6, 14, kKey);
        c.Rect(10, 11, 11, 14, kKey);
        c.Rect(2, 14, 6, 15, kBlack);
        c.Rect(10, 14, 14, 15, kBlack);
        c.Rect(5, 11, 5, 13, kBlack);
        c.Rect(11, 11, 11, 13, kBlack);
        break;
    case THUMB:
        if (s.v == 1) {
            c.Rect(0, 0, W - 1, H - 1, kDark);
        } else {
            c.Round(0, s.v == 0 ? 0 : -3, W - 1, s.v == 0 ? H + 2 : H - 1, 2, kDark);
        }
        break;
    }
    return true;
}

#ifdef ZPK_ICON_MASKS_FREETYPE
// The icon set's codepoints file: lines of `"name": hex,`.
bool ReadCodepoints(const char* path, std::map<std::string, unsigned long>& out) {
    std::ifstream in(path);
    if (!in) return false;
    for (std::string line; std::getline(in, line);) {
        const size_t q1 = line.find('"'), q2 = q1 == std::string::npos ? q1 : line.find('"', q1 + 1);
        const size_t colon = q2 == std::string::npos ? q2 : line.find(':', q2);
        if (colon == std::string::npos) continue;
        char* end = nullptr;
        const unsigned long cp = std::strtoul(line.c_str() + colon + 1, &end, 16);
        if (end != line.c_str() + colon + 1 && cp != 0) out[line.substr(q1 + 1, q2 - q1 - 1)] = cp;
    }
    return !out.empty();
}

// Renders every glyph of kGlyphLayers once at its size and rotation, smoothed
// and unhinted (the same coverage from any FreeType), as IconMasks.inc.
int WriteMasks(const char* font, const char* codepoints) {
    std::map<std::string, unsigned long> cps;
    if (!ReadCodepoints(codepoints, cps)) {
        std::fprintf(stderr, "cannot read %s\n", codepoints);
        return 1;
    }
    FT_Library lib;
    FT_Face face;
    if (FT_Init_FreeType(&lib) != 0 || FT_New_Face(lib, font, 0, &face) != 0) {
        std::fprintf(stderr, "cannot load %s\n", font);
        return 1;
    }
    std::printf("// Generated by tools/uibitmaps/MakeUiBitmaps.cpp (--masks) from the Material Design\n");
    std::printf("// icons of Debian's fonts-material-design-icons-iconfont; do not edit. The masks are\n");
    std::printf("// derived from that font: Copyright 2014-2020 Material Design Authors, 2019-2022\n");
    std::printf("// Jossef Harush; licensed under the Apache License, Version 2.0, whose text is in\n");
    std::printf("// ui/framework/ICONS-LICENSE.txt.\n\nconst IconMask kIconMasks[] = {\n");
    std::vector<std::string> done;
    for (const GlyphLayer& g : kGlyphLayers) {
        const std::string key = std::string(g.glyph) + "/" + std::to_string(g.em) + "/" + std::to_string(g.rot);
        bool seen = false;
        for (const std::string& d : done) seen = seen || d == key;
        if (seen) continue;
        done.push_back(key);
        const auto cp = cps.find(g.glyph);
        if (cp == cps.end() || FT_Get_Char_Index(face, cp->second) == 0) {
            std::fprintf(stderr, "no glyph %s\n", g.glyph);
            return 1;
        }
        // Rotation about the em square's centre: the font's em square spans
        // the baseline to the ascender.
        const double a = g.rot * 3.14159265358979323846 / 180;
        const FT_Fixed cs = static_cast<FT_Fixed>(std::lround(std::cos(a) * 65536)),
                       sn = static_cast<FT_Fixed>(std::lround(std::sin(a) * 65536));
        FT_Matrix rot{cs, -sn, sn, cs};
        const FT_Pos half = g.em * 32;  // 26.6 pixels
        FT_Vector shift{half - FT_MulFix(half, cs) + FT_MulFix(half, sn), half - FT_MulFix(half, sn) - FT_MulFix(half, cs)};
        FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(g.em));
        FT_Set_Transform(face, &rot, &shift);
        if (FT_Load_Char(face, cp->second, FT_LOAD_RENDER | FT_LOAD_NO_HINTING) != 0) {
            std::fprintf(stderr, "cannot render %s\n", g.glyph);
            return 1;
        }
        const FT_Bitmap& b = face->glyph->bitmap;
        const int bw = static_cast<int>(b.width), bh = static_cast<int>(b.rows);
        std::vector<int> q(static_cast<size_t>(bw) * bh);
        int l = bw, t = bh, r = -1, bo = -1;
        for (int y = 0; y < bh; ++y) {
            for (int x = 0; x < bw; ++x) {
                const int v = (b.buffer[y * b.pitch + x] * 15 + 127) / 255;
                q[static_cast<size_t>(y) * bw + x] = v;
                if (v == 0) continue;
                l = x < l ? x : l;
                r = x > r ? x : r;
                t = y < t ? y : t;
                bo = y > bo ? y : bo;
            }
        }
        if (r < 0) {
            std::fprintf(stderr, "%s is empty\n", g.glyph);
            return 1;
        }
        const int emTop = (static_cast<int>(face->size->metrics.ascender) + 32) >> 6;
        std::printf("    {\"%s\", %d, %d, %d, %d, %d, %d,", g.glyph, g.em, g.rot, face->glyph->bitmap_left + l,
                    emTop - face->glyph->bitmap_top + t, r - l + 1, bo - t + 1);
        for (int y = t; y <= bo; ++y) {
            std::printf("\n     \"");
            for (int x = l; x <= r; ++x) std::printf("%X", q[static_cast<size_t>(y) * bw + x]);
            std::printf("\"");
        }
        std::printf("},\n");
    }
    std::printf("    {nullptr, 0, 0, 0, 0, 0, 0, nullptr},\n};\n");
    FT_Done_Face(face);
    FT_Done_FreeType(lib);
    return 0;
}
#endif

}  // namespace

int main(int argc, char* argv[]) {
#ifdef ZPK_ICON_MASKS_FREETYPE
    if (argc == 4 && std::strcmp(argv[1], "--masks") == 0) return WriteMasks(argv[2], argv[3]);
#endif
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s OUT.h OUT.cpp\n", argv[0]);
        return 2;
    }
    FILE* h = std::fopen(argv[1], "w");
    FILE* cpp = std::fopen(argv[2], "w");
    if (h == nullptr || cpp == nullptr) return 1;
    std::fprintf(h, "// Generated by tools/uibitmaps/MakeUiBitmaps.cpp; do not edit.\n#pragma once\n#include \"PegResourceTypes.h\"\n\n");
    std::fprintf(h, "// The ids of the user interface's bitmaps.\nenum Default_Theme_BitmapIdT : uint32_t {\n");
    for (const BitmapDef& s : kBitmapDefs) std::fprintf(h, "    Default_Theme_%s_Bitmap = %d,\n", s.name, s.id);
    std::fprintf(h, "};\n\nconstexpr uint16_t kDefaultThemeTransparencyKey = 0x%04X;\n", kKey);
    std::fprintf(h, "constexpr int kDefaultThemeBitmapCount = %zu;\n\n", sizeof(kBitmapDefs) / sizeof(kBitmapDefs[0]));
    std::fprintf(h, "// {bitmap, id} for every id, ended by a null bitmap.\nextern const PegBitmapEntry Default_Theme_BitmapTable[];\n");
    std::fprintf(h, "// Name of a bitmap id, null when there is none.\nconst char* Default_Theme_BitmapName(uint32_t id);\n");

    std::fprintf(cpp, "// Generated by tools/uibitmaps/MakeUiBitmaps.cpp; do not edit. The pictograms are\n"
                      "// made of Material Design icons (Apache License 2.0, ui/framework/ICONS-LICENSE.txt).\n#include \"Default_Theme_Bitmaps.h\"\n\nnamespace {\n");
    for (const BitmapDef& s : kBitmapDefs) {
        Canvas c(s.width, s.height, kKey);
        if (!Paint(s, c)) {
            std::fclose(h);
            std::fclose(cpp);
            std::remove(argv[1]);
            std::remove(argv[2]);
            return 1;
        }
        bool keyed = false;
        for (uint16_t p : c.Pixels()) keyed = keyed || p == kKey;
        std::fprintf(cpp, "\nconst uint16_t k%sPixels[%d] = {", s.name, s.width * s.height);
        for (size_t i = 0; i < c.Pixels().size(); ++i) std::fprintf(cpp, "%s0x%04X,", i % 12 == 0 ? "\n    " : " ", c.Pixels()[i]);
        std::fprintf(cpp, "\n};\nconst PegBitmap k%s = {%d, %d, %s, 0x%04X, k%sPixels};\n", s.name, s.width, s.height,
                     keyed ? "PegBitmap::BMF_TRANSPARENT" : "PegBitmap::BMF_NONE", kKey, s.name);
    }
    std::fprintf(cpp, "\nstruct NameEntry {\n    uint32_t id;\n    const char* name;\n};\n\nconst NameEntry kNames[] = {\n");
    for (const BitmapDef& s : kBitmapDefs) std::fprintf(cpp, "    {%d, \"%s\"},\n", s.id, s.name);
    std::fprintf(cpp, "};\n\n}  // namespace\n\nconst PegBitmapEntry Default_Theme_BitmapTable[] = {\n");
    for (const BitmapDef& s : kBitmapDefs) std::fprintf(cpp, "    {&k%s, Default_Theme_%s_Bitmap},\n", s.name, s.name);
    std::fprintf(cpp, "    {nullptr, 0},\n};\n\nconst char* Default_Theme_BitmapName(uint32_t id) {\n");
    std::fprintf(cpp, "    for (const NameEntry& e : kNames) {\n        if (e.id == id) return e.name;\n    }\n    return nullptr;\n}\n");
    std::fclose(h);
    std::fclose(cpp);
    return 0;
}
