#pragma once
#include <cstdint>

#include "Default_Theme_Bitmaps.h"
#include "PegResourceTypes.h"

// The resources of the user interface: six fonts, the bitmaps (ids in
// Default_Theme_Bitmaps.h) and 83 colours, installed in the toolkit as
// Default_Theme_ResourceTable. The program refers to them only by id.

enum Default_Theme_FontIdT : uint32_t {
    Default_Theme_Fr08R = 32,
    Default_Theme_Fr10R = 33,
    Default_Theme_Fr12R = 34,
    Default_Theme_Fr12B = 35,
    Default_Theme_Fr18B = 36,
    Default_Theme_Fr10B = 37,
};

// The colours the framework itself uses (ids 103 and 105 have the same value).
enum Default_Theme_ColorIdT : uint32_t {
    Default_Theme_TEXT_Color = 99,
    Default_Theme_WHITE_Color = 100,
    Default_Theme_RED_Color = 101,
    Default_Theme_GREEN_Color = 102,
    Default_Theme_DARK_CYAN_Color = 103,
    Default_Theme_LIGHT_GREY_Color = 104,
    Default_Theme_DARK_CYAN2_Color = 105,
    Default_Theme_BAR_Color = 106,
    Default_Theme_DARK_GREY_Color = 107,
    Default_Theme_SELECTION_Color = 108,
    Default_Theme_PLOT_Color = 109,
    Default_Theme_HEADING_Color = 110,
    Default_Theme_WIZARD_Color = 111,
    Default_Theme_EDITOR_Color = 112,
};

constexpr int kDefaultThemeFontCount = 6;
constexpr int kDefaultThemeColorCount = 83;

extern const PegFont Default_Theme_Fr08R_Font;
extern const PegFont Default_Theme_Fr10R_Font;
extern const PegFont Default_Theme_Fr12R_Font;
extern const PegFont Default_Theme_Fr12B_Font;
extern const PegFont Default_Theme_Fr18B_Font;
extern const PegFont Default_Theme_Fr10B_Font;

extern const PegFontEntry Default_Theme_FontTable[];
extern const PegColorEntry Default_Theme_ColorTable[];
extern const PegResourceTable Default_Theme_ResourceTable;
