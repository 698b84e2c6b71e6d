#include <gtest/gtest.h>

#include <cmath>

#include "PegResourceManager.h"
#include "TAssertRecorder.h"
#include "TIconText.h"
#include "TUiTestScreen.h"
#include "UiTools.h"

namespace {

class UiTextAndToolsTest : public TUiFixture {};

const PegRect kLine(0, 100, 239, 124);

TEST_F(UiTextAndToolsTest, StyledTextAndIconsEdgeCases) {
    struct Case {
        const char* what;
        unsigned style;
        const wchar_t* text;
        bool fits;
    };
    const Case cases[] = {
        {"pass icon then text in style 6", 6, L"\u2602 Complete", true},
        {"a lone icon, centred", 0, L"\u2600", true},
        {"U+2650 as NoBitmap 2 below the top", 4, L"Sign\u2650", true},
        {"too wide: drawn, clipped, false", 0, L"WWWWWWWWWWWWWWWWWWWWWWWWW", false},
    };
    for (const Case& c : cases) {
        bool fitted = true;
        Paint([&](PegThing& t) { fitted = TIconText::Draw(&t, static_cast<TextStyleT>(c.style), kLine, TString(c.text)); });
        EXPECT_EQ(fitted, c.fits) << c.what;
    }

    // "☂ Complete" in style 6: bitmap 141 at the left, centred vertically,
    // then the text in font 35, colour 100.
    Paint([&](PegThing& t) { TIconText::Draw(&t, static_cast<TextStyleT>(6), kLine, TString(L"\u2602 Complete")); });
    auto bitmaps = m_rec.Bitmaps();
    ASSERT_EQ(bitmaps.size(), 1u) << m_rec.Describe();
    EXPECT_EQ(bitmaps[0].bitmapId, 141u);
    EXPECT_EQ(bitmaps[0].rect.left, 1);
    EXPECT_EQ(bitmaps[0].rect.top, CenterIt(100, 124, 25));
    const auto* text = m_rec.FindText(L" Complete");
    ASSERT_NE(text, nullptr) << m_rec.Describe();
    EXPECT_EQ(text->rect.left, 1 + 25);
    EXPECT_EQ(text->rect.top, CenterIt(100, 124, 19));
    EXPECT_EQ(text->fontId, 35u);
    EXPECT_EQ(text->colorId, 100u);

    // A lone icon: nothing but the bitmap, centred as a whole.
    Paint([&](PegThing& t) { TIconText::Draw(&t, static_cast<TextStyleT>(0), kLine, TString(L"\u2600")); });
    ASSERT_EQ(m_rec.Bitmaps().size(), 1u);
    EXPECT_EQ(m_rec.Texts().size(), 0u);
    EXPECT_EQ(m_rec.Bitmaps()[0].bitmapId, 149u);
    EXPECT_EQ(m_rec.Bitmaps()[0].rect.left, CenterIt(0, 239, 17));

    // U+2650: bitmap 111 two pixels below the text's top.
    Paint([&](PegThing& t) { TIconText::Draw(&t, static_cast<TextStyleT>(4), kLine, TString(L"Sign\u2650")); });
    ASSERT_EQ(m_rec.Bitmaps().size(), 1u);
    ASSERT_NE(m_rec.FindText(L"Sign"), nullptr);
    EXPECT_EQ(m_rec.Bitmaps()[0].bitmapId, 111u);
    EXPECT_EQ(m_rec.Bitmaps()[0].rect.top, m_rec.FindText(L"Sign")->rect.top + 2);
    EXPECT_EQ(m_rec.Bitmaps()[0].rect.left, m_rec.FindText(L"Sign")->rect.right + 1);

    // The fit rule: a line too wide wraps at its spaces onto the lines after
    // it; what the lines cannot hold, and a single line too wide, end in an
    // ellipsis. Every text stays inside its rectangle's width.
    const std::wstring wide = L"Enter the current password of this unit";
    const struct {
        std::vector<std::wstring> lines;
        unsigned long max;
        bool fits;
        std::vector<std::wstring> drawn;
    } kWraps[] = {
        {{L"One", L"Three"}, 3, true, {L"One", L"Three"}},
        {{L"One", wide, L"Three"}, 4, false, {L"One", L"Enter the current password of", L"this unit", L"Three"}},
        {{L"One", wide, L"Three"}, 3, false, {L"One", L"Enter the current password of", L"this unit Three"}},
        {{wide, L"Three"}, 1, false, {L"Enter the current password of\u2026"}},
        {{L"WWWWWWWWWWWWWWWWWWWWWWWWWWWW"}, 2, false, {L"WWWWWWWWWWWWWWWW\u2026"}},
    };
    for (const auto& c : kWraps) {
        TStringList lines;
        for (const std::wstring& l : c.lines) lines.Add(new TString(l));
        bool all = true;
        Paint([&](PegThing& t) { all = TIconText::Draw(&t, static_cast<TextStyleT>(3), kLine, lines, c.max); });
        EXPECT_EQ(all, c.fits) << c.drawn.size();
        std::vector<std::wstring> drawn;
        for (const auto& call : m_rec.Texts()) {
            drawn.push_back(call.text);
            EXPECT_LE(call.rect.right, kLine.right);
            EXPECT_EQ(call.box.Width(), kLine.Width());
        }
        EXPECT_EQ(drawn, c.drawn);
        EXPECT_TRUE(m_rec.FitFaults().empty()) << m_rec.Describe();
        if (m_rec.Texts().size() > 1) {
            EXPECT_EQ(m_rec.Texts()[1].rect.top - m_rec.Texts()[0].rect.top, kLine.Height());
        }
    }
    // One line too wide, centred: cut at its end with an ellipsis, inside r.
    bool fitted = true;
    Paint([&](PegThing& t) { fitted = TIconText::Draw(&t, static_cast<TextStyleT>(11), kLine, TString(wide)); });
    EXPECT_FALSE(fitted);
    ASSERT_EQ(m_rec.Texts().size(), 1u);
    EXPECT_EQ(m_rec.Texts()[0].text.back(), L'\u2026');
    EXPECT_GE(m_rec.Texts()[0].rect.left, kLine.left);
    EXPECT_LE(m_rec.Texts()[0].rect.right, kLine.right);

    // A bold label and its value on one line: the value whole at the end,
    // the label before it with the gap, in an ellipsis when it is too long.
    const struct {
        const wchar_t* label;
        const wchar_t* value;
        bool fits;
    } kPairs[] = {
        {L"Sensor Port", L"Not Assigned", true},
        {L"Sensor 1 (RT5200) with a much longer name", L"15, 15", false},
        {L"Sensor Port", L"", true},
    };
    for (const auto& c : kPairs) {
        bool both = false;
        Paint([&](PegThing& t) {
            both = TIconText::DrawPair(&t, static_cast<TextStyleT>(6), static_cast<TextStyleT>(36), kLine,
                                       TString(c.label), TString(c.value));
        });
        EXPECT_EQ(both, c.fits) << c.label;
        EXPECT_TRUE(m_rec.FitFaults().empty()) << m_rec.Describe();
        const auto texts = m_rec.Texts();
        ASSERT_EQ(texts.size(), *c.value ? 2u : 1u) << m_rec.Describe();
        if (texts.size() == 2) {
            EXPECT_EQ(texts[1].text, c.value);
            EXPECT_LE(texts[0].rect.right + TIconText::kPairGap, texts[1].rect.left) << m_rec.Describe();
            EXPECT_EQ(texts[0].text.back() == L'\u2026', !c.fits);
        }
    }

    // Styles 11 and 44 (out of range) are the defaults.
    for (unsigned style : {11u, 44u, 200u}) {
        TIconText t(nullptr, static_cast<TextStyleT>(style));
        EXPECT_EQ(t.ColorID(), 99u);
        EXPECT_EQ(t.FontID(), 35u);
        EXPECT_EQ(t.LineSpacing(), 25u);
        EXPECT_EQ(t.HorizJust(), JUST_CENTER);
        EXPECT_EQ(t.VertJust(), JUST_CENTER);
    }
    const TIconText right(nullptr, static_cast<TextStyleT>(36));
    EXPECT_EQ(right.ColorID(), 100u);
    EXPECT_EQ(right.HorizJust(), JUST_RIGHT);
    int offset = 0;
    EXPECT_EQ(TIconText::BitmapFind(L'A', &offset), nullptr);
    EXPECT_EQ(TIconText::BitmapFind(0x2670, nullptr), nullptr);
    EXPECT_NE(TIconText::BitmapFind(0x266F, &offset), nullptr);
    EXPECT_EQ(offset, 2);
}

TEST(UiToolsTest, RoundingCentringAndConversions) {
    TAssertRecorder::Clear();
    struct Round {
        float v;
        unsigned char places;
        char truncate;
        float expected;
    };
    const Round rounds[] = {
        {2.5f, 0, 0, 3.0f},
        {-2.5f, 0, 0, -3.0f},
        {1.99f, 1, 1, 1.9f},
        {1.23456789f, 9, 0, 1.2345679f},  // 9 places act as 7
        {1234.5678f, 7, 0, 1234.5678f},   // v x 10^7 is beyond 32 bits
        {300.1234f, 7, 0, 300.1234f},     // a flow above 214.75
        {-5000.25f, 7, 1, -5000.25f},
        {2.345f, 2, 0, 2.35f},
        {-0.004f, 2, 0, 0.0f},
        {3e30f, 7, 0, 3e30f},
    };
    for (const Round& r : rounds) {
        EXPECT_FLOAT_EQ(RoundFloat(r.v, r.places, r.truncate), r.expected) << r.v << " at " << int(r.places);
    }
    EXPECT_EQ(RoundFloat(1.23456789f, 9, 0), RoundFloat(1.23456789f, 7, 0));

    EXPECT_EQ(CenterIt(0, 239, 75), 82);
    EXPECT_EQ(CenterIt(0, 10, 50), -19);  // truncates towards zero, goes negative
    EXPECT_EQ(CenterIt(10, 20, 5), 13);

    // A level: base inches with 2 decimals, shown in feet at 5 places.
    EXPECT_FLOAT_EQ(ConvertFromBaseUnit(PARAM_LEVEL, UM_FT, 10.0f), 0.83333f);
    EXPECT_FLOAT_EQ(ConvertFromBaseUnit(PARAM_LEVEL, UM_FT, 12.34f), 1.02833f);
    EXPECT_FLOAT_EQ(ConvertToBaseUnit(PARAM_LEVEL, UM_FT, 1.02833f), 12.34f);
    // A flow in its base unit at 4 + 3 places, far above the 32-bit limit.
    EXPECT_FLOAT_EQ(ConvertFromBaseUnit(PARAM_FLOW, UM_GPM, 1500.1234f), 1500.1234f);
    EXPECT_EQ(TAssertRecorder::Count(), 0u);
}

TEST_F(UiTextAndToolsTest, RoundedRectStaysInsideItsRectangleOnTheParentsColour) {
    auto* child = new PegThing(PegRect(10, 10, 60, 40));
    child->SetColor(BLACK);
    m_win->Add(child);
    uint16_t sel = 0;
    ASSERT_TRUE(PegFramework::Resources().GetColor(108, &sel));
    for (short radius : {short(5), short(200), short(-3)}) {
        Paint([&](PegThing&) { RoundedRect(child, PegRect(20, 20, 40, 30), PegBrush(99, 108, PegBrush::BF_FILL, 1), radius, 0); });
        ASSERT_FALSE(m_rec.By(child).empty());
        for (const auto& c : m_rec.By(child)) {
            EXPECT_TRUE(PegRect(20, 20, 40, 30).Contains(c.rect)) << radius << "\n" << m_rec.Describe();
        }
        EXPECT_EQ(Px(30, 25), sel) << radius;
        EXPECT_EQ(Px(19, 25), 0xFFFF);  // outside: untouched window white
        EXPECT_EQ(Px(20, 25), 0x0000);  // the left edge in the outline colour
    }
    // Radius 5: the corner shows the parent's background (white), not the child's black.
    Paint([&](PegThing&) { RoundedRect(child, PegRect(20, 20, 40, 30), PegBrush(99, 108, PegBrush::BF_FILL, 1), 5, 0); });
    EXPECT_EQ(Px(20, 20), 0xFFFF);
    Paint([&](PegThing&) { RoundedRect(child, PegRect(20, 20, 40, 30), PegBrush(99, 108, PegBrush::BF_FILL, 1), 5, 1); });
    EXPECT_EQ(Px(20, 20), 0x0000);
}

TEST_F(UiTextAndToolsTest, IconsOnTheSelectionBoxLeaveNoSquare) {
    uint16_t sel = 0;
    ASSERT_TRUE(PegFramework::Resources().GetColor(108, &sel));
    for (uint32_t id : {83u, 84u, 131u, 132u, 66u, 149u, 87u}) {
        const PegBitmap* b = PegFramework::Resources().GetBitmap(id);
        ASSERT_NE(b, nullptr);
        EXPECT_TRUE(b->flags & PegBitmap::BMF_TRANSPARENT) << id;
        Paint([&](PegThing& t) {
            t.Rectangle(PegRect(0, 0, 50, 50), PegBrush(108, 108, PegBrush::BF_FILL, 0));
            t.Bitmap(PegPoint{10, 10}, b);
        });
        EXPECT_EQ(Px(10, 10), sel) << id;  // every corner of these shapes is transparent
    }
}

}  // namespace
