/*
 * Ties the ids that the program uses to fonts, bitmaps and RGB565 colours, and gathers the tables
 * in one resource table, which a program such as the gallery installs in the toolkit before it
 * draws.
 */
#include "Default_Theme.h"

// The entry with the null font ends the table, so a new font goes before it and needs its id in
// Default_Theme_FontIdT. The gallery counts through these ids, so a gap would give it a page
// without a font.
const PegFontEntry Default_Theme_FontTable[] = {
    {&Default_Theme_Fr08R_Font, Default_Theme_Fr08R}, {&Default_Theme_Fr10R_Font, Default_Theme_Fr10R},
    {&Default_Theme_Fr12R_Font, Default_Theme_Fr12R}, {&Default_Theme_Fr12B_Font, Default_Theme_Fr12B},
    {&Default_Theme_Fr18B_Font, Default_Theme_Fr18B}, {&Default_Theme_Fr10B_Font, Default_Theme_Fr10B},
    {nullptr, 0},
};

// {RGB565 value, id}, ended by id 0.
const PegColorEntry Default_Theme_ColorTable[] = {
    {0xFFFF, 16}, {0x8410, 17}, {0x0000, 18}, {0x0017, 19}, {0xC618, 20}, {0x0000, 21},
    {0xFFFF, 22}, {0xFFFF, 23}, {0x0017, 24}, {0xFFFF, 25}, {0xD6DD, 26}, {0xC618, 27},
    {0xC618, 28}, {0xC618, 29}, {0x001F, 30}, {0x001F, 31}, {0x0000, 32}, {0xDEFB, 33},
    {0xC618, 34}, {0x0000, 35}, {0x8410, 36}, {0xFFFF, 37}, {0x07E0, 38}, {0xB800, 39},
    {0x0000, 40}, {0xC618, 41}, {0xB800, 42}, {0xFFFC, 43}, {0x34DF, 44}, {0xF79E, 45},
    {0x34DF, 46}, {0xA6DE, 47}, {0xE71C, 48}, {0xFFFF, 49}, {0xE71C, 50}, {0x738E, 65},
    {0x2B11, 66}, {0x3BF6, 67}, {0xC618, 68}, {0xFFFF, 69}, {0x9DD9, 70}, {0xFFFF, 71},
    {0xFFFF, 72}, {0xF79E, 73}, {0xE7BF, 74}, {0xEFBF, 75}, {0xE71C, 76}, {0xCE79, 77},
    {0x6DBB, 78}, {0xA6DE, 79}, {0xE71C, 80}, {0xC61F, 81}, {0xBDFF, 82}, {0xBDFF, 83},
    {0xD6BF, 84}, {0xBDFF, 85}, {0xC61F, 86}, {0x841F, 87}, {0x841F, 88}, {0xC61F, 89},
    {0x841F, 90}, {0xFFFF, 91}, {0xD6DD, 92}, {0x8410, 93}, {0x34DF, 94}, {0x3BF6, 95},
    {0xFFFF, 96}, {0xFFFF, 97}, {0xA6DE, 98}, {0x0000, 99}, {0xFFFF, 100}, {0xC800, 101},
    {0x64C0, 102}, {0x0353, 103}, {0xB5F8, 104}, {0x0353, 105}, {0x1988, 106}, {0x3B10, 107},
    {0x0339, 108}, {0xE75E, 109}, {0xD6DB, 110}, {0xFFB9, 111}, {0xCF5F, 112},
    {0, 0},
};

// Only pointers go in here, no counts, so the closing entry is what marks the end of the font and
// colour tables.
const PegResourceTable Default_Theme_ResourceTable = {0, Default_Theme_FontTable, Default_Theme_BitmapTable,
                                                      Default_Theme_ColorTable};
