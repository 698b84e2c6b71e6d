// The primary devices as the screens present them, and the dimension
// editors with their standard sizes, ranges and start values.
#include <cmath>

#include "TAssertRecorder.h"
#include "TInputEntryWin.h"
#include "TListHarness.h"
#include "TNumericSpinner.h"
#include "TPrimDevCatalogue.h"
#include "TPrimaryDeviceSet.h"
#include "TSelectButton.h"
#include "TSelectListWin.h"
#include "TTextSpinner.h"
#include "TUiStateMgr.h"
#include "TUiStatePrimDevStandIn.h"

namespace {

using C = TPrimDevCatalogue;

// The index in kRows is the type's number. Arguments past the end of args have no name, and the
// catalogue must report them as 0.
struct Row {
    u32 name, method;
    std::vector<u32> args;
};
// Bottom width in slot 0 and top width in slot 2 (types 2 and 33), throat
// width in slot 0 and throat length in slot 2 (type 20): the slots the
// equations read.
const Row kRows[PD_NUM_TYPES] = {
    {236, 794, {269}}, {237, 794, {270, 271}}, {238, 794, {273, 271, 272}}, {239, 794, {270, 271}},
    {0, 1273, {}}, {262, 235, {283}}, {259, 235, {282}}, {260, 235, {282}}, {257, 235, {282}},
    {258, 235, {283, 284, 285, 286}}, {261, 235, {278}}, {263, 234, {269, 281}}, {795, 234, {269}},
    {248, 232, {276}}, {247, 232, {278}}, {245, 232, {278}}, {244, 232, {278}}, {243, 232, {278}},
    {242, 232, {278}}, {246, 232, {276}}, {240, 232, {276, 270, 274}}, {250, 232, {270}}, {251, 232, {}},
    {252, 232, {}}, {253, 232, {}}, {255, 232, {}}, {254, 232, {}}, {256, 232, {}}, {249, 232, {278}},
    {241, 232, {270, 277}}, {236, 233, {269, 279, 280}}, {237, 233, {270, 271, 279, 280}},
    {239, 233, {270, 271, 279, 280}}, {238, 233, {273, 271, 272, 279, 280}}, {0, 1171, {}},
    {1290, 1283, {1287, 1288, 1289, 1284, 1285}}, {0, 0, {}},
};
// The counts the screens edit: nameless arguments are not counted.
const u8 kCounts[PD_NUM_TYPES] = {1, 2, 3, 2, 0, 1, 1, 1, 1, 4, 1, 2, 1, 1, 1, 1, 1, 1, 1,
                                  1, 3, 1, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 4, 5, 0, 2, 0};

class PrimDevCatalogue : public TListHarness {
protected:
    static PrimDevTypeT T(u32 t) { return static_cast<PrimDevTypeT>(t); }
    // The editor's text while it is open.
    static std::wstring Shown(TBaseWin* w) {
        auto* e = dynamic_cast<TInputEntryWin*>(w);
        if (e == nullptr || e->Spinner() == nullptr) return L"";
        if (auto* t = dynamic_cast<TTextSpinner*>(e->Spinner())) return std::wstring(t->String());
        auto* n = dynamic_cast<TNumericSpinner*>(e->Spinner());
        return std::wstring(TString(n->CurrentNumericValue(), static_cast<unsigned long>(n->FixedPoint()->Places())));
    }
    static const TFixedPointEdit* Range(TBaseWin* w) {
        // The cast is unchecked, so w must be an input editor and not a list; where that is not
        // certain, the caller tests it first. A text spinner has no numeric range and gives null.
        auto* n = dynamic_cast<TNumericSpinner*>(static_cast<TInputEntryWin*>(w)->Spinner());
        return n != nullptr ? n->FixedPoint() : nullptr;
    }
};

TEST_F(PrimDevCatalogue, EveryTypeHasItsNameMethodCountAndArgumentNames) {
    for (u32 t = 0; t < PD_NUM_TYPES; ++t) {
        const Row& r = kRows[t];
        EXPECT_EQ(C::GetPrimDevTypeName(T(t)), r.name) << t;
        EXPECT_EQ(C::GetFlowCalcMethod(T(t)), r.method) << t;
        // The count cannot be taken from the names: type 35 has five named arguments but a count
        // of 2.
        EXPECT_EQ(C::GetPrimDevNumArgs(T(t)), kCounts[t]) << t;
        for (u8 n = 0; n < C::kMaxArgs + 1; ++n) {
            EXPECT_EQ(C::GetPrimDevArgName(T(t), n), n < r.args.size() ? r.args[n] : 0u) << t << " " << int(n);
        }
        EXPECT_EQ(C::GetPrimDevObj(T(t))->GetType(), t);
    }
    // 37 is the first number past the tables, which run from 0 to 36. Such types must give 0 or
    // null instead of reading outside them.
    for (u32 t : {37u, 255u, 0xFFFFFFFFu}) {
        EXPECT_EQ(C::GetPrimDevNumArgs(T(t)), 0) << t;
        EXPECT_EQ(C::GetPrimDevTypeName(T(t)), 0u);
        EXPECT_EQ(C::GetFlowCalcMethod(T(t)), 0u);
        EXPECT_EQ(C::GetPrimDevArgName(T(t), 0), 0u);
        EXPECT_EQ(C::GetPrimDevObj(T(t)), nullptr);
    }
}

TEST_F(PrimDevCatalogue, UnitsAndSlotsOfTheArguments) {
    // Per type, the unit of arguments 0-4 with feet as the length unit:
    // L feet (the length unit), I inches, F feet (fixed), M mm, D degrees,
    // - none.
    const char* const units[PD_NUM_TYPES] = {
        "L----", "LL---", "LLL--", "LL---", "-----", "D----", "L----", "L----", "L----", "DLL--",
        "I----", "I----", "L----", "I----", "I----", "I----", "F----", "F----", "F----", "I----",
        "LLL--", "L----", "-----", "-----", "-----", "-----", "-----", "-----", "M----", "LL---",
        "L----", "LL---", "LL---", "LLL--", "-----", "-----", "-----"};
    auto code = [](UmT u) {
        switch (u) {
            case UM_IN: return 'I';
            case UM_MM: return 'M';
            case UM_DEG: return 'D';
            case UM_DIMENSIONLESS: return '-';
            default: return '?';
        }
    };
    for (u32 t = 0; t < PD_NUM_TYPES; ++t) {
        std::string got;
        for (u8 n = 0; n < C::kMaxArgs; ++n) {
            // Each argument is asked twice, with feet and with millimetres as the length unit, to
            // tell a unit that follows the setting from a fixed one that happens to equal it.
            const UmT withFeet = C::GetPrimDevArgUnit(T(t), n, UM_FT);
            const UmT withMm = C::GetPrimDevArgUnit(T(t), n, UM_MM);
            // The length unit follows the given one; fixed units do not.
            got += withFeet == UM_FT ? (withMm == UM_MM ? 'L' : 'F') : code(withFeet);
        }
        EXPECT_EQ(got, units[t]) << t;
    }
    // Slots: a Manning channel keeps slope in 3 and roughness in 4.
    for (u32 t = 0; t < PD_NUM_TYPES; ++t) {
        std::string slots;
        // One digit per argument, the slot its value is stored in. For the circular channel 03434
        // means that argument 0 goes to slot 0, slope as argument 1 to slot 3 and roughness as
        // argument 2 to slot 4.
        for (u8 n = 0; n < C::kMaxArgs; ++n) slots += static_cast<char>('0' + C::AdjustPrimDevArgGap(T(t), n));
        // Rectangle and U-shape have two dimensions, so only slot 2 is skipped. The trapezoid
        // fills all five slots and keeps the plain order, as do the remaining types.
        const char* want = t == PD_MANNING_CIRC ? "03434" : (t == PD_MANNING_RECT || t == PD_MANNING_USHAPE) ? "01344" : "01234";
        EXPECT_EQ(slots, want) << t;
    }
}

TEST_F(PrimDevCatalogue, MethodAndTypeListsInTheirOrder) {
    auto tags = [](TSelectListWin& w) {
        std::vector<unsigned long> out;
        for (int i = 0; i < w.ListCount(); ++i) out.push_back(w.Tag(i));
        return out;
    };
    TSelectListWin w(0);
    C::PopulateFlowCalcMethodItems(&w);
    EXPECT_EQ(tags(w), (std::vector<unsigned long>{794, 232, 233, 234, 235, 1283}));
    EXPECT_EQ(std::wstring(w.ButtonByIx(1)->LabelText()), L"Flume");
    // Types 4 and 34 carry the methods 1273 and 1171, yet these two offer no types and must leave
    // the list empty.
    const std::pair<u16, std::vector<unsigned long>> methods[] = {
        {794, {0, 1, 2, 3}},
        {232, {20, 29, 18, 17, 16, 15, 19, 14, 13, 28, 21, 22, 23, 24, 26, 25, 27}},
        {233, {30, 31, 33, 32}},
        {234, {12, 11}},
        {235, {8, 9, 6, 7, 10, 5}},
        {1283, {35}},
        {1273, {}},
        {1171, {}}};
    for (const auto& m : methods) {
        // The same window is filled again each time, so filling must drop the old rows: after the
        // 17 types of 232, method 233 has to show exactly four.
        C::PopulatePrimDevTypeItems(&w, m.first);
        EXPECT_EQ(tags(w), m.second) << m.first;
    }
    C::PopulatePrimDevTypeItems(&w, 232);
    EXPECT_EQ(std::wstring(w.ButtonByIx(0)->LabelText()), L"British Rectangle");
}

TEST_F(PrimDevCatalogue, EditorsOpenAtTheStoredChoiceOrTheirStartValue) {
    // Lengths are stored in inches, and unit is the one they are shown in: 24 stored for type 12
    // opens in feet as 24 / 12 = 2.00. A value out of range opens at the start value and not at
    // the limit: 48 in exceeds the pipe's 36 in and opens at 6.00. A size that is not among the
    // standard ones does the same, so 72 for type 15 opens at 12.
    struct Case {
        u32 type;
        u8 n;
        float stored;
        UmT unit;
        const wchar_t* shown;
    } cases[] = {
        {13, 0, 9.0f, UM_IN, L"9"},          {13, 0, 0.0f, UM_IN, L"12"},
        {16, 0, 0.4f, UM_FT, L"0.4"},        {5, 0, 22.5f, UM_IN, L"22.5"},
        {15, 0, 72.0f, UM_IN, L"12"},        {28, 0, 150.0f, UM_IN, L"150"},
        {12, 0, 48.0f, UM_IN, L"6.00"},      {12, 0, 24.0f, UM_FT, L"2.00"},
        {30, 2, 0.0f, UM_IN, L"0.0150"},     {30, 1, 2.0f, UM_IN, L"0.0030"},
        {35, 0, -2.5f, UM_IN, L"-2.5000"},   {35, 1, 5000.0f, UM_IN, L"1.0000"},
        {33, 0, 30.0f, UM_FT, L"2.50"},      {1, 1, -4.0f, UM_IN, L"0.01"},
    };
    for (const Case& c : cases) {
        // The caller owns the returned window and deletes it, here and in the checks that follow.
        TBaseWin* w = C::CreatePrimDevArgEditWin(T(c.type), c.n, c.stored, c.unit);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(Shown(w), c.shown) << c.type << " " << int(c.n) << " " << c.stored;
        // The value read back is the one on display, in the display unit: the 24 in opened in feet
        // come back as 2.0.
        EXPECT_FLOAT_EQ(C::GetPrimDevArgData(w, T(c.type), c.n), std::wcstof(c.shown, nullptr)) << c.type;
        delete w;
    }
    // The California pipe's 36 in is 3.00 ft; other maximums stay.
    TBaseWin* pipe = C::CreatePrimDevArgEditWin(T(12), 0, 48.0f, UM_FT);
    EXPECT_FLOAT_EQ(Range(pipe)->Maximum(), 3.0f);
    EXPECT_FLOAT_EQ(Range(pipe)->Value(), 0.5f);
    delete pipe;
    TBaseWin* width = C::CreatePrimDevArgEditWin(T(1), 0, 12.0f, UM_FT);
    // This limit keeps its number when the unit is feet; divided by 12 it would be 83.33.
    EXPECT_FLOAT_EQ(Range(width)->Maximum(), 999.99f);
    EXPECT_FLOAT_EQ(Range(width)->Minimum(), 0.01f);
    EXPECT_EQ(std::wstring(width->Heading().SafeString(0)), L"Enter the channel's");
    EXPECT_EQ(std::wstring(width->Heading().SafeString(1)), L"Width value.");
    delete width;
    TBaseWin* coef = C::CreatePrimDevArgEditWin(T(35), 1, 0.5f, UM_IN);
    EXPECT_EQ(std::wstring(coef->Heading().SafeString(0)), L"Enter Coefficient B");
    EXPECT_EQ(std::wstring(coef->Heading().SafeString(1)), L"Flow = A x L^B");
    delete coef;
    // Yes/no: "No" for 0, else "Yes"; the result is the tag.
    for (float stored : {0.0f, 1.0f}) {
        auto* yn = dynamic_cast<TSelectListWin*>(C::CreatePrimDevArgEditWin(T(9), 3, stored, UM_IN));
        ASSERT_NE(yn, nullptr);
        EXPECT_EQ(yn->SelectedTag(), stored == 0.0f ? 0u : 1u);
        EXPECT_EQ(C::GetPrimDevArgData(yn, T(9), 3), stored);
        EXPECT_EQ(std::wstring(yn->Heading().SafeString(2)), L"Contracted mode.");
        delete yn;
    }
    // The unit choices of the power equation: the first is selected.
    auto* level = dynamic_cast<TSelectListWin*>(C::CreatePrimDevArgEditWin(T(35), 3, 0.0f, UM_IN));
    // Type 35 counts only two arguments, but argument 3 has an editor all the same, a list whose
    // tags are the values.
    ASSERT_NE(level, nullptr);
    EXPECT_GT(level->ListCount(), 1);
    EXPECT_TRUE(level->ButtonByIx(0)->Checked());
    EXPECT_EQ(C::GetPrimDevArgData(level, T(35), 3), static_cast<float>(level->Tag(0)));
    EXPECT_EQ(std::wstring(level->Heading().SafeString(1)), L"Select Level Unit");
    delete level;
    // The search returns the index of the matching size. Without a match it returns the given
    // count, as with 0.5 among 3 sizes, so the result must be compared with the count before it is
    // used as an index.
    EXPECT_EQ(C::GetPrimDevArgSavedIndex(C::angleVNotch, 4, 22.5f), 0);
    EXPECT_EQ(C::GetPrimDevArgSavedIndex(C::sizeFlumeHS, 3, 0.4f), 0);
    EXPECT_EQ(C::GetPrimDevArgSavedIndex(C::sizeFlumeHS, 3, 0.5f), 3);
    EXPECT_EQ(TAssertRecorder::Count(), 0u);
}

TEST_F(PrimDevCatalogue, NoTypeOrStoredValueReachesAnAssertion) {
    // NaN compares false with every number, so a check of the form "below minimum or above
    // maximum" would let it pass. The huge and infinite values try the upper side.
    const float stored[] = {std::nanf(""), -5.0f, 0.0f, 9.0f, 1e9f, INFINITY};
    for (u32 t = 0; t < 256; ++t) {
        for (u8 n = 0; n < C::GetPrimDevNumArgs(T(t)); ++n) {
            for (float v : stored) {
                TBaseWin* w = C::CreatePrimDevArgEditWin(T(t), n, v, UM_FT);
                ASSERT_NE(w, nullptr) << t;
                const float got = C::GetPrimDevArgData(w, T(t), n);
                EXPECT_TRUE(std::isfinite(got)) << t << " " << int(n);
                // Lists and text spinners have no numeric range and are checked for a finite value
                // alone. The dynamic cast must come before Range, which casts without checking.
                if (const TFixedPointEdit* r = dynamic_cast<TInputEntryWin*>(w) ? Range(w) : nullptr) {
                    EXPECT_GE(got, r->Minimum()) << t << " " << int(n) << " " << v;
                    EXPECT_LE(got, r->Maximum()) << t << " " << int(n) << " " << v;
                }
                delete w;
            }
        }
    }
    EXPECT_EQ(TAssertRecorder::Count(), 0u);
    // Type 34 has no argument: its editor is an internal error.
    EXPECT_EQ(C::CreatePrimDevArgEditWin(T(34), 0, 0.0f, UM_IN), nullptr);
    EXPECT_TRUE(TAssertRecorder::Has("'TPrimDevCatalogue'"));
    // The recorder is shared, so the expected entry is removed before anything else counts.
    TAssertRecorder::Clear();
}

TEST_F(PrimDevCatalogue, AManningTrapezoidTypedAsLabelledGivesItsFlow) {
    // Bottom 24 in, height 36 in, top 48 in, as the labels ask.
    const std::pair<u32, float> typed[] = {{273, 24.0f}, {271, 36.0f}, {272, 48.0f}, {279, 0.002f}, {280, 0.013f}};
    float slots[5] = {0, 0, 0, 0, 0};
    for (u8 n = 0; n < C::GetPrimDevNumArgs(PD_MANNING_TRAP); ++n) {
        // Ties each typed value to its label. If the order of the arguments changed, the test
        // would stop here instead of feeding a height in as a width.
        ASSERT_EQ(C::GetPrimDevArgName(PD_MANNING_TRAP, n), typed[n].first);
        slots[C::AdjustPrimDevArgGap(PD_MANNING_TRAP, n)] = typed[n].second;
    }
    EXPECT_EQ(slots[0], 24.0f);
    EXPECT_EQ(slots[2], 48.0f);
    TPrimaryDeviceSet set;
    TPrimaryDevice* d = set.Get(PD_MANNING_TRAP);
    // Init takes the slots in order and returns 0 when it accepts them; it has to come before
    // CalcFlow. Only a positive flow is asked for, not an exact figure.
    ASSERT_EQ(d->Init(slots[0], slots[1], slots[2], slots[3], slots[4], nullptr), 0);
    double flow = 0;
    EXPECT_EQ(d->CalcFlow(flow, 12.0, 0.0), 0);
    EXPECT_GT(flow, 0.0);
}

}  // namespace

namespace {

using K = TKbPollDriver;

// The wizard row of the stand-in list: a Manning trapezoid typed as the
// labels ask stores its bottom width in slot 0, and only OK stores.
TEST_F(PrimDevCatalogue, TheWizardStoresTheWidthsInTheSlotsTheLabelsName) {
    // The stored device is static and outlives a test. It is reset to PD_NONE so that the later
    // check that nothing is stored before OK means something.
    TUiStatePrimDevStandIn::Stored() = TUiStatePrimDevStandIn::DeviceT{PD_NONE, {0, 0, 0, 0, 0}};
    ASSERT_TRUE(TUiStateMgr::State(TUiStatePrimDevStandIn::Open()));
    Settle();
    auto window = [] { return TUiStateMgr::State()->Window(); };
    // Manning, then Trapezoidal (30, 31, 33, 32).
    for (K::KeyT k : {K::KB_DOWN, K::KB_DOWN, K::KB_RIGHT_SOFT, K::KB_DOWN, K::KB_DOWN, K::KB_RIGHT_SOFT}) Key(k);
    // Each length opens at 0.01 with the units digit active: up adds 1.
    const std::pair<const wchar_t*, int> lengths[] = {{L"Bottom width value.", 3}, {L"Height value.", 2},
                                                      {L"Top width value.", 5}};
    for (const auto& l : lengths) {
        // Stops at a wrong heading, as the key presses that follow would otherwise go into another
        // dimension. The bottom width gets 3 presses: 0.01 + 3 = 3.01.
        ASSERT_EQ(std::wstring(window()->Heading().SafeString(1)), l.first);
        for (int i = 0; i < l.second; ++i) Key(K::KB_UP);
        Key(K::KB_RIGHT_SOFT);
    }
    Key(K::KB_RIGHT_SOFT);  // slope
    Key(K::KB_RIGHT_SOFT);  // roughness
    const auto& w = TUiStatePrimDevStandIn::Working();
    EXPECT_EQ(w.type, PD_MANNING_TRAP);
    EXPECT_FLOAT_EQ(w.slots[0], 3.01f);
    EXPECT_FLOAT_EQ(w.slots[1], 2.01f);
    EXPECT_FLOAT_EQ(w.slots[2], 5.01f);
    EXPECT_FLOAT_EQ(w.slots[3], 0.0001f);
    EXPECT_FLOAT_EQ(w.slots[4], 0.015f);
    // All five values are in the working copy by now, but the stored device must still be
    // untouched.
    EXPECT_EQ(TUiStatePrimDevStandIn::Stored().type, PD_NONE);
    auto* end = dynamic_cast<TSelectListWin*>(window());
    ASSERT_NE(end, nullptr);
    ASSERT_EQ(end->ListCount(), 5);
    EXPECT_EQ(std::wstring(end->ButtonByIx(0)->ValueText()), L"3.0100");
    Key(K::KB_RIGHT_SOFT);
    EXPECT_EQ(TUiStatePrimDevStandIn::Stored().type, PD_MANNING_TRAP);
    EXPECT_FLOAT_EQ(TUiStatePrimDevStandIn::Stored().slots[0], 3.01f);
    // Back where the wizard started.
    EXPECT_EQ(dynamic_cast<TUiStatePrimDevStandIn*>(TUiStateMgr::State()), nullptr);
    TPrimaryDeviceSet set;
    const auto& s = TUiStatePrimDevStandIn::Stored().slots;
    // The device itself must accept the slots exactly as the wizard stored them.
    EXPECT_EQ(set.Get(PD_MANNING_TRAP)->Init(s[0], s[1], s[2], s[3], s[4], nullptr), 0);
}

}  // namespace
