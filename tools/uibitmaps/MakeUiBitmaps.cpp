// Makes the 121 bitmaps of the user interface at their ids and sizes: plain
// procedural artwork, the same bytes on every run. Run by the build:
//
//   make-ui-bitmaps OUT.h OUT.cpp
//
// Pixels outside a shape carry the transparency key, so that icons drawn on
// a coloured box (a selected list row) leave no square around them.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr uint16_t kKey = 0xF81F;  // transparency key; no artwork uses it

constexpr uint16_t kWhite = 0xFFFF, kBlack = 0x0000, kSel = 0x0339, kBar = 0x1988, kGrey = 0xB5F8,
                   kDark = 0x3B10, kRed = 0xC800, kGreen = 0x64C0, kCyan = 0x0353, kYellow = 0xFE60;

enum ArtT {
    ICON,       // rounded square with a label
    CHECK,      // check box; v: 0 off, 1 on
    RADIO,      // radio button; v: 0 off, 1 on
    SIGNBTN,    // arrow/plus/minus button; v: 0 arrow, 1 plus, 2 minus; w: 0 normal, 1 disabled, 2 selected
    CURSOR,     // prompt-bar cursor hint; v: mask 1 left, 2 right, 4 up, 8 down
    INDICATOR,  // spin-line marker; v: 1 left, 2 right, 4 up, 8 down
    STRIP,      // 1-pixel gradient; colours c1 (top) to c2
    BATTERY,    // v: 0 frame, 1-4 gauge quarters, 5 charging, 6 mains
    USB,
    TILE,       // list-tile background; v: 0 normal, 1 selected
    MENUSEL,    // main-menu selection box
    WHEEL,      // progress wheel; v: 0-7 lit spoke, 8 background
    SUMMARY,    // v: 0 fail, 1 pass
    WARNING,    // v: 0 warning triangle, 1 alert
    DIRECTIONS, // v: 0 left-right, 1 up-down
    OHM,
    NOBITMAP,
    THUMB,      // scroll thumb; v: 0 top, 1 fill, 2 bottom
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
    const char* label;
};

const BitmapDef kBitmapDefs[] = {
    {64, "ALARMS", 36, 36, ICON, 0, 0, 0xC800, 0, "ALM"},
    {65, "AlertIcon", 16, 16, WARNING, 1, 0, 0, 0, ""},
    {66, "ArrowButton", 17, 17, SIGNBTN, 0, 0, 0, 0, ""},
    {67, "ArrowButton_Disabled", 17, 17, SIGNBTN, 0, 1, 0, 0, ""},
    {68, "ArrowButton_Selected", 17, 17, SIGNBTN, 0, 2, 0, 0, ""},
    {69, "Background_CurrentStatus_Complete", 1, 24, STRIP, 0, 0, 0x9FF3, 0x4D09, ""},
    {70, "Background_CurrentStatus_Halted", 1, 24, STRIP, 0, 0, 0xFD34, 0xC800, ""},
    {71, "Background_CurrentStatus_Ready", 1, 24, STRIP, 0, 0, 0xDEFB, 0x8410, ""},
    {72, "Background_CurrentStatus_Running", 1, 24, STRIP, 0, 0, 0x9E7F, 0x0353, ""},
    {73, "Background_TitleBar", 1, 26, STRIP, 0, 0, 0x3A90, 0x1988, ""},
    {74, "BatteryAC", 24, 12, BATTERY, 6, 0, 0, 0, ""},
    {75, "BatteryCharging", 24, 12, BATTERY, 5, 0, 0, 0, ""},
    {76, "BatteryFrame", 24, 12, BATTERY, 0, 0, 0, 0, ""},
    {77, "BatteryGauge_100", 24, 12, BATTERY, 4, 0, 0, 0, ""},
    {78, "BatteryGauge_75", 24, 12, BATTERY, 3, 0, 0, 0, ""},
    {79, "BatteryGauge_50", 24, 12, BATTERY, 2, 0, 0, 0, ""},
    {80, "BatteryGauge_25", 24, 12, BATTERY, 1, 0, 0, 0, ""},
    {81, "CAL", 36, 36, ICON, 0, 0, 0x7A0F, 0, "CAL"},
    {82, "CAL_SMALL", 18, 18, ICON, 0, 0, 0x7A0F, 0, "C"},
    {83, "Check_Off", 17, 17, CHECK, 0, 0, 0, 0, ""},
    {84, "Check_On", 17, 17, CHECK, 1, 0, 0, 0, ""},
    {85, "CursorAll", 20, 20, CURSOR, 15, 0, 0, 0, ""},
    {86, "CursorDown", 20, 20, CURSOR, 8, 0, 0, 0, ""},
    {87, "CursorLeft", 20, 20, CURSOR, 1, 0, 0, 0, ""},
    {88, "CursorLeftRight", 20, 20, CURSOR, 3, 0, 0, 0, ""},
    {89, "CursorRight", 20, 20, CURSOR, 2, 0, 0, 0, ""},
    {90, "CursorUp", 20, 20, CURSOR, 4, 0, 0, 0, ""},
    {91, "CursorUpDown", 20, 20, CURSOR, 12, 0, 0, 0, ""},
    {92, "CursorUpDownRight", 20, 20, CURSOR, 14, 0, 0, 0, ""},
    {93, "DATAREVIEW", 36, 36, ICON, 0, 0, 0x0353, 0, "LOG"},
    {94, "DATAREVIEW_SMALL", 18, 18, ICON, 0, 0, 0x0353, 0, "L"},
    {95, "DIAGNOSTICS", 36, 36, ICON, 0, 0, 0x8200, 0, "DGN"},
    {96, "DIAGNOSTICS_SMALL", 18, 18, ICON, 0, 0, 0x8200, 0, "D"},
    {97, "Directions_LR", 17, 17, DIRECTIONS, 0, 0, 0, 0, ""},
    {98, "Directions_UD", 17, 17, DIRECTIONS, 1, 0, 0, 0, ""},
    {99, "HW_SETUP", 36, 36, ICON, 0, 0, 0x4A69, 0, "HW"},
    {100, "HW_SETUP_SMALL", 18, 18, ICON, 0, 0, 0x4A69, 0, "H"},
    {101, "IMPORTEXPORT", 36, 36, ICON, 0, 0, 0x04A0, 0, "USB"},
    {102, "IMPORTEXPORT_SMALL", 18, 18, ICON, 0, 0, 0x04A0, 0, "U"},
    {103, "Indicator_Down", 10, 5, INDICATOR, 8, 0, 0, 0, ""},
    {104, "Indicator_Left", 5, 10, INDICATOR, 1, 0, 0, 0, ""},
    {105, "Indicator_Right", 5, 10, INDICATOR, 2, 0, 0, 0, ""},
    {106, "Indicator_Up", 10, 5, INDICATOR, 4, 0, 0, 0, ""},
    {107, "MenuIcon_Selected", 105, 60, MENUSEL, 0, 0, 0, 0, ""},
    {108, "MinusButton", 17, 17, SIGNBTN, 2, 0, 0, 0, ""},
    {109, "MinusButton_Disabled", 17, 17, SIGNBTN, 2, 1, 0, 0, ""},
    {110, "MinusButton_Selected", 17, 17, SIGNBTN, 2, 2, 0, 0, ""},
    {111, "NoBitmap", 16, 16, NOBITMAP, 0, 0, 0, 0, ""},
    {112, "Ohm", 17, 17, OHM, 0, 0, 0, 0, ""},
    {113, "PROGRAMMING", 36, 36, ICON, 0, 0, 0x2B11, 0, "PGM"},
    {114, "PROGRAMMING_SMALL", 18, 18, ICON, 0, 0, 0x2B11, 0, "P"},
    {115, "PgmStatusButtonBg", 240, 122, TILE, 0, 0, 0, 0, ""},
    {116, "PgmStatusButtonBg_Selected", 240, 122, TILE, 1, 0, 0, 0, ""},
    {117, "PlusButton", 17, 17, SIGNBTN, 1, 0, 0, 0, ""},
    {118, "PlusButton_Disabled", 17, 17, SIGNBTN, 1, 1, 0, 0, ""},
    {119, "PlusButton_Selected", 17, 17, SIGNBTN, 1, 2, 0, 0, ""},
    {120, "ProgressBar_Background", 1, 30, STRIP, 0, 0, 0xE71C, 0x9CD3, ""},
    {121, "ProgressBar_Gauge", 1, 26, STRIP, 0, 0, 0x3DDF, 0x0339, ""},
    {122, "ProgressWheel_01", 75, 75, WHEEL, 0, 0, 0, 0, ""},
    {123, "ProgressWheel_02", 75, 75, WHEEL, 1, 0, 0, 0, ""},
    {124, "ProgressWheel_03", 75, 75, WHEEL, 2, 0, 0, 0, ""},
    {125, "ProgressWheel_04", 75, 75, WHEEL, 3, 0, 0, 0, ""},
    {126, "ProgressWheel_05", 75, 75, WHEEL, 4, 0, 0, 0, ""},
    {127, "ProgressWheel_06", 75, 75, WHEEL, 5, 0, 0, 0, ""},
    {128, "ProgressWheel_07", 75, 75, WHEEL, 6, 0, 0, 0, ""},
    {129, "ProgressWheel_08", 75, 75, WHEEL, 7, 0, 0, 0, ""},
    {130, "ProgressWheel_Background", 75, 75, WHEEL, 8, 0, 0, 0, ""},
    {131, "Radio_Off", 17, 17, RADIO, 0, 0, 0, 0, ""},
    {132, "Radio_On", 17, 17, RADIO, 1, 0, 0, 0, ""},
    {133, "SETTINGS", 36, 36, ICON, 0, 0, 0x6B4D, 0, "SET"},
    {134, "SETTINGS_SMALL", 18, 18, ICON, 0, 0, 0x6B4D, 0, "S"},
    {135, "Sensor_18x18_FINAL", 18, 18, ICON, 0, 0, 0x0410, 0, "S"},
    {136, "Sensor_36x36_FINAL", 36, 36, ICON, 0, 0, 0x0410, 0, "SNS"},
    {137, "SensorsIcon", 36, 36, ICON, 0, 0, 0x0410, 0, "SNS"},
    {138, "StatusButtonBg", 240, 60, TILE, 0, 0, 0, 0, ""},
    {139, "StatusButtonBg_Selected", 240, 60, TILE, 1, 0, 0, 0, ""},
    {140, "SummaryFail", 25, 25, SUMMARY, 0, 0, 0, 0, ""},
    {141, "SummaryPass", 25, 25, SUMMARY, 1, 0, 0, 0, ""},
    {142, "TotalizerIcon", 36, 36, ICON, 0, 0, 0x8A22, 0, "TOT"},
    {143, "Totalizer_18x18_FINAL", 18, 18, ICON, 0, 0, 0x8A22, 0, "T"},
    {144, "Totalizer_36x36_FINAL", 36, 36, ICON, 0, 0, 0x8A22, 0, "TOT"},
    {145, "USB_Icon", 24, 12, USB, 0, 0, 0, 0, ""},
    {146, "VSCROLL_THUMB_DOWN", 5, 10, THUMB, 2, 0, 0, 0, ""},
    {147, "VSCROLL_THUMB_FILL", 5, 1, THUMB, 1, 0, 0, 0, ""},
    {148, "VSCROLL_THUMB_UP", 5, 10, THUMB, 0, 0, 0, 0, ""},
    {149, "WarningIcon", 17, 17, WARNING, 0, 0, 0, 0, ""},
    {150, "RUNHALT_SMALL", 18, 18, ICON, 0, 0, 0x64C0, 0, "R"},
    {151, "StatusButtonBg_Selected_Slide65", 240, 65, TILE, 1, 0, 0, 0, ""},
    {152, "StatusButtonBg_Selected_Slide67", 240, 67, TILE, 1, 0, 0, 0, ""},
    {153, "StatusButtonBg_Slide65", 240, 65, TILE, 0, 0, 0, 0, ""},
    {154, "StatusButtonBg_Slide67", 240, 67, TILE, 0, 0, 0, 0, ""},
    {155, "SummaryFail50", 50, 50, SUMMARY, 0, 0, 0, 0, ""},
    {156, "SummaryPass50", 50, 50, SUMMARY, 1, 0, 0, 0, ""},
    {157, "StatusButtonBg_Selected_Slide120", 240, 120, TILE, 1, 0, 0, 0, ""},
    {158, "StatusButtonBg_Slide120", 240, 120, TILE, 0, 0, 0, 0, ""},
    {159, "ALARMS60", 60, 60, ICON, 0, 0, 0xC800, 0, "ALM"},
    {160, "x18Analogin", 18, 18, ICON, 0, 0, 0x5AEB, 0, "A"},
    {161, "x18Kirvan", 18, 18, ICON, 0, 0, 0x0339, 0, "K"},
    {162, "x18bubbler", 18, 18, ICON, 0, 0, 0x2C5F, 0, "B"},
    {163, "x18ultrasonic", 18, 18, ICON, 0, 0, 0x7C1F, 0, "U"},
    {164, "x18subAV", 18, 18, ICON, 0, 0, 0x0410, 0, "V"},
    {165, "x36Analogin", 36, 36, ICON, 0, 0, 0x5AEB, 0, "AI"},
    {166, "x36Kirvan", 36, 36, ICON, 0, 0, 0x0339, 0, "KV"},
    {167, "x36bubbler", 36, 36, ICON, 0, 0, 0x2C5F, 0, "BUB"},
    {168, "x36subAV", 36, 36, ICON, 0, 0, 0x0410, 0, "AV"},
    {169, "x36ultrasonic", 36, 36, ICON, 0, 0, 0x7C1F, 0, "US"},
    {170, "x60Analogin", 60, 60, ICON, 0, 0, 0x5AEB, 0, "AI"},
    {171, "x60Kirvan", 60, 60, ICON, 0, 0, 0x0339, 0, "KV"},
    {172, "x60bubbler", 60, 60, ICON, 0, 0, 0x2C5F, 0, "BUB"},
    {173, "x60subAV", 60, 60, ICON, 0, 0, 0x0410, 0, "AV"},
    {174, "x60ultrasonic", 60, 60, ICON, 0, 0, 0x7C1F, 0, "US"},
    {175, "x18Vuko3", 18, 18, ICON, 0, 0, 0x8010, 0, "V"},
    {176, "x36Vuko3", 36, 36, ICON, 0, 0, 0x8010, 0, "VK"},
    {177, "x60Vuko3", 60, 60, ICON, 0, 0, 0x8010, 0, "VK"},
    {178, "x18DUZ", 18, 18, ICON, 0, 0, 0xA145, 0, "D"},
    {179, "x36DUZ", 36, 36, ICON, 0, 0, 0xA145, 0, "DUZ"},
    {180, "x60DUZ", 60, 60, ICON, 0, 0, 0xA145, 0, "DUZ"},
    {181, "NonResetableToTIcon_36x36", 36, 36, ICON, 0, 0, 0x8A22, 0, "NR"},
    {182, "ResetableToTIcon_36x36", 36, 36, ICON, 0, 0, 0x04A0, 0, "R"},
    {183, "ResetableToTIcon_16x16", 14, 14, ICON, 0, 0, 0x04A0, 0, "R"},
    {184, "NonResetableToTIcon_16x16", 14, 14, ICON, 0, 0, 0x8A22, 0, "N"},
};

// A 3 x 5 pixel alphabet for icon labels: rows top to bottom, 3 bits each.
uint16_t Glyph3x5(char c) {
    static const char* const kLetters[26] = {
        "111101111101101", "110101110101110", "111100100100111", "110101101101110", "111100110100111",
        "111100110100100", "111100101101111", "101101111101101", "111010010010111", "001001001101111",
        "101101110101101", "100100100100111", "101111111101101", "111101101101101", "111101101101111",
        "111101111100100", "111101101111011", "111101110101101", "111100111001111", "111010010010010",
        "101101101101111", "101101101101010", "101101111111101", "101101010101101", "101101010010010",
        "111001010100111",
    };
    if (c < 'A' || c > 'Z') return 0;
    uint16_t v = 0;
    for (int i = 0; i < 15; ++i) v = static_cast<uint16_t>((v << 1) | (kLetters[c - 'A'][i] == '1'));
    return v;
}

class Canvas {
public:
    Canvas(int w, int h, uint16_t fill) : m_w(w), m_h(h), m_px(static_cast<size_t>(w) * h, fill) {}
    void Set(int x, int y, uint16_t c) {
        if (x >= 0 && y >= 0 && x < m_w && y < m_h) m_px[static_cast<size_t>(y) * m_w + x] = c;
    }
    void Rect(int l, int t, int r, int b, uint16_t c) {
        for (int y = t; y <= b; ++y)
            for (int x = l; x <= r; ++x) Set(x, y, c);
    }
    void Frame(int l, int t, int r, int b, uint16_t c) {
        Rect(l, t, r, t, c);
        Rect(l, b, r, b, c);
        Rect(l, t, l, b, c);
        Rect(r, t, r, b, c);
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
    void Thick(double x1, double y1, double x2, double y2, double half, uint16_t c) {
        for (int y = 0; y < m_h; ++y) {
            for (int x = 0; x < m_w; ++x) {
                const double dx = x2 - x1, dy = y2 - y1, len2 = dx * dx + dy * dy;
                double t = len2 > 0 ? ((x - x1) * dx + (y - y1) * dy) / len2 : 0;
                t = t < 0 ? 0 : (t > 1 ? 1 : t);
                const double ex = x1 + t * dx - x, ey = y1 + t * dy - y;
                if (ex * ex + ey * ey <= half * half) Set(x, y, c);
            }
        }
    }
    // A triangle pointing in direction dir (1 left, 2 right, 4 up, 8 down)
    // inside the box.
    void Arrow(int l, int t, int r, int b, int dir, uint16_t c) {
        const int w = r - l, h = b - t;
        for (int y = t; y <= b; ++y) {
            for (int x = l; x <= r; ++x) {
                bool in = false;
                const double fx = w > 0 ? double(x - l) / w : 0.5, fy = h > 0 ? double(y - t) / h : 0.5;
                if (dir == 1) in = std::fabs(fy - 0.5) <= fx / 2 + 1e-9;
                if (dir == 2) in = std::fabs(fy - 0.5) <= (1 - fx) / 2 + 1e-9;
                if (dir == 4) in = std::fabs(fx - 0.5) <= fy / 2 + 1e-9;
                if (dir == 8) in = std::fabs(fx - 0.5) <= (1 - fy) / 2 + 1e-9;
                if (in) Set(x, y, c);
            }
        }
    }
    // Letters of the 3 x 5 alphabet scaled by s, centred in the canvas.
    void Label(const char* text, uint16_t c) {
        const int n = static_cast<int>(std::strlen(text));
        if (n == 0) return;
        int s = 1;
        while ((4 * n - 1) * (s + 1) <= m_w * 3 / 4 && 5 * (s + 1) <= m_h / 2) ++s;
        const int tw = (4 * n - 1) * s, x0 = (m_w - tw) / 2, y0 = (m_h - 5 * s) / 2;
        for (int i = 0; i < n; ++i) {
            const uint16_t g = Glyph3x5(text[i]);
            for (int row = 0; row < 5; ++row)
                for (int col = 0; col < 3; ++col)
                    if (g & (1 << (14 - row * 3 - col))) Rect(x0 + (4 * i + col) * s, y0 + row * s, x0 + (4 * i + col) * s + s - 1, y0 + row * s + s - 1, c);
        }
    }
    const std::vector<uint16_t>& Pixels() const { return m_px; }
    int W() const { return m_w; }
    int H() const { return m_h; }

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

Canvas Paint(const BitmapDef& s) {
    const int W = s.width, H = s.height;
    Canvas c(W, H, kKey);
    switch (s.art) {
    case ICON:
        c.Round(0, 0, W - 1, H - 1, W / 6, s.c1);
        c.Round(1, 1, W - 2, H / 3, W / 8, Mix(s.c1, kWhite, 0.25));
        c.Label(s.label, kWhite);
        break;
    case CHECK:
        c.Rect(1, 1, 15, 15, kWhite);
        c.Frame(1, 1, 15, 15, kDark);
        if (s.v) {
            c.Thick(4, 8.5, 7.5, 12, 1.2, kBlack);
            c.Thick(7.5, 12, 12.5, 4, 1.2, kBlack);
        }
        break;
    case RADIO:
        c.Disc(8, 8, 7.5, kDark);
        c.Disc(8, 8, 6.5, kWhite);
        if (s.v) c.Disc(8, 8, 3.5, kBlack);
        break;
    case SIGNBTN: {
        const uint16_t bg = s.w == 2 ? kWhite : (s.w == 1 ? kGrey : kSel);
        const uint16_t fg = s.w == 2 ? kSel : kWhite;
        c.Disc(8, 8, 8, bg);
        if (s.v == 0) c.Arrow(6, 4, 11, 12, 2, fg);
        if (s.v != 0) c.Rect(4, 7, 12, 9, fg);
        if (s.v == 1) c.Rect(7, 4, 9, 12, fg);
        break;
    }
    case CURSOR:
        if (s.v & 1) c.Arrow(1, 6, 6, 13, 1, kWhite);
        if (s.v & 2) c.Arrow(13, 6, 18, 13, 2, kWhite);
        if (s.v & 4) c.Arrow(6, 1, 13, 6, 4, kWhite);
        if (s.v & 8) c.Arrow(6, 13, 13, 18, 8, kWhite);
        c.Rect(9, 9, 10, 10, kWhite);
        break;
    case INDICATOR:
        c.Arrow(0, 0, W - 1, H - 1, s.v, kCyan);
        break;
    case STRIP:
        for (int y = 0; y < H; ++y) c.Set(0, y, Mix(s.c1, s.c2, H > 1 ? double(y) / (H - 1) : 0));
        break;
    case BATTERY:
        if (s.v == 6) {
            c.Rect(4, 3, 15, 8, kWhite);
            c.Rect(16, 4, 19, 4, kWhite);
            c.Rect(16, 7, 19, 7, kWhite);
            c.Rect(1, 5, 3, 6, kWhite);
            break;
        }
        c.Frame(0, 1, 21, 10, kWhite);
        c.Rect(22, 4, 23, 7, kWhite);
        for (int q = 0; q < (s.v >= 1 && s.v <= 4 ? s.v : 0); ++q) c.Rect(2 + q * 5, 3, 5 + q * 5, 8, s.v == 1 ? kRed : kGreen);
        if (s.v == 5) c.Thick(12, 2, 8, 6, 0.8, kYellow), c.Thick(8, 6, 14, 6, 0.8, kYellow), c.Thick(14, 6, 10, 10, 0.8, kYellow);
        break;
    case USB:
        c.Thick(2, 6, 20, 6, 0.8, kWhite);
        c.Disc(3, 6, 2.2, kWhite);
        c.Arrow(19, 3, 23, 9, 2, kWhite);
        c.Thick(7, 6, 10, 2, 0.7, kWhite);
        c.Thick(10, 2, 14, 2, 0.7, kWhite);
        c.Thick(10, 6, 13, 10, 0.7, kWhite);
        c.Rect(13, 9, 15, 11, kWhite);
        break;
    case TILE:
        c.Round(0, 0, W - 1, H - 1, 6, s.v ? kSel : 0x9CD3);
        c.Round(1, 1, W - 2, H - 2, 5, s.v ? Mix(kSel, kWhite, 0.15) : 0xF7BE);
        break;
    case MENUSEL:
        c.Round(0, 0, W - 1, H - 1, 8, kSel);
        c.Round(2, 2, W - 3, H - 3, 6, Mix(kSel, kWhite, 0.2));
        break;
    case WHEEL:
        for (int k = 0; k < 8; ++k) {
            const double a = k * 3.14159265358979 / 4 - 3.14159265358979 / 2;
            const double x = 37 + 26 * std::cos(a), y = 37 + 26 * std::sin(a);
            c.Disc(x, y, 8, s.v == k ? kSel : (s.v == 8 ? 0xE71C : kGrey));
        }
        break;
    case SUMMARY: {
        const double r = W / 2.0 - 0.5;
        c.Disc(r, r, r, s.v ? kGreen : kRed);
        const double k = W / 25.0;
        if (s.v) {
            c.Thick(6 * k, 13 * k, 10.5 * k, 17.5 * k, 1.6 * k, kWhite);
            c.Thick(10.5 * k, 17.5 * k, 18.5 * k, 7 * k, 1.6 * k, kWhite);
        } else {
            c.Thick(7.5 * k, 7.5 * k, 16.5 * k, 16.5 * k, 1.6 * k, kWhite);
            c.Thick(16.5 * k, 7.5 * k, 7.5 * k, 16.5 * k, 1.6 * k, kWhite);
        }
        break;
    }
    case WARNING:
        c.Arrow(0, 0, W - 1, H - 1, 4, s.v ? kRed : kYellow);
        c.Rect(W / 2 - 1, H / 3, W / 2, H - 6, kBlack);
        c.Rect(W / 2 - 1, H - 4, W / 2, H - 3, kBlack);
        break;
    case DIRECTIONS:
        if (s.v == 0) c.Arrow(0, 4, 6, 12, 1, kBlack), c.Arrow(10, 4, 16, 12, 2, kBlack);
        if (s.v == 1) c.Arrow(4, 0, 12, 6, 4, kBlack), c.Arrow(4, 10, 12, 16, 8, kBlack);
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
    case NOBITMAP:
        c.Frame(0, 0, W - 1, H - 1, kBlack);
        c.Thick(0, 0, W - 1, H - 1, 0.5, kBlack);
        c.Thick(W - 1, 0, 0, H - 1, 0.5, kBlack);
        break;
    case THUMB:
        if (s.v == 1) {
            c.Rect(0, 0, W - 1, H - 1, kDark);
        } else {
            c.Round(0, s.v == 0 ? 0 : -3, W - 1, s.v == 0 ? H + 2 : H - 1, 2, kDark);
        }
        break;
    }
    return c;
}

}  // namespace

int main(int argc, char* argv[]) {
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

    std::fprintf(cpp, "// Generated by tools/uibitmaps/MakeUiBitmaps.cpp; do not edit.\n#include \"Default_Theme_Bitmaps.h\"\n\nnamespace {\n");
    for (const BitmapDef& s : kBitmapDefs) {
        const Canvas c = Paint(s);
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
