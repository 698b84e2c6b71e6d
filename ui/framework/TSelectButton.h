#pragma once
#include "PegButton.h"
#include "TIconText.h"
#include "TString.h"
#include "TStringList.h"
#include "Types.h"

// The layouts of list items; each has its factory and fixed height.
enum SelectButtonTypeT : u32 {
    LIST_MENU_ITEM = 0,
    LINE_HEADER_ITEM = 1,
    EVENT_LOG_ITEM = 2,
    ALARM_LOG_ITEM = 3,
    ALARM_LIST_ITEM = 4,
    MEASURE_DATA_ITEM = 5,
    DATA_LOG_ITEM = 6,
    TWO_LINE_VALUE_ITEM = 7,
    TWO_LINE_ARROW_ITEM = 8,
    TWO_LINE_PLUS_ITEM = 9,
    CHECK_BUTTON_ITEM = 10,
    RADIO_BUTTON_ITEM = 11,
    ARROW_BUTTON_ITEM = 12,
    PLUS_BUTTON_ITEM = 13,
    MINUS_BUTTON_ITEM = 14,
    PRG_DISCLOSURE_BUTTON_ITEM = 15,
    DATA_LOG_STATUS_ITEM = 16,
    ALARM_STATUS_ITEM = 17,
    ALARM_TILE_STATUS_ITEM = 18,
    TOTALIZER_STATUS_ITEM = 19,
    TOTALIZER_MAIN_MENU_ITEM = 20,
    CNTRL_STATUS_ITEM = 21,
    DIAGNOSTIC_HEADING = 22,
    DIAGNOSTIC_ITEM = 23,
    STATUS_DIAGNOSTIC_ITEM = 24,
    SAMPLE_HISTORY_MISSED = 25,
    SAMPLE_HISTORY_ITEM = 26,
    SAMPLE_HISTORY_WARNING = 27,
    FLOW_MENU_ITEM = 28,
    TOT_IO_STATUS_ITEM = 29,
    TOT_ULVEX_STATUS_ITEM = 30,
    TOT_KIRVAN_STATUS_ITEM = 31,
    TOT_VUKO_STATUS_ITEM = 32,
    TOT_PIREL_STATUS_ITEM = 33,
    TOT_BUBBLER_STATUS_ITEM = 34,
    SELECT_BUTTON_TYPE_COUNT = 35,
};

// One item of a list window: a 240-pixel-wide button with a layout, up to
// eight texts, a tag and enabled, checked and emphasis marks. Screens make
// items through the factories; the list that takes an item owns it.
class TSelectButton : public PegButton {
public:
    typedef void (TSelectButton::*DrawFuncT)(const PegRect& r);
    static const DrawFuncT m_drawFuncPtr[SELECT_BUTTON_TYPE_COUNT];
    // The tag of a status diagnostic row drawn in red (the text id of "ON").
    static constexpr u32 kAlarmOnTag = 747;

    TSelectButton(SelectButtonTypeT type, int height);
    ~TSelectButton() override;

    void Draw(const PegRect& invalid) override;
    void Describe(PegModelItem& item) const override;

    // The fixed height of a layout (0 outside the table).
    static int LayoutHeight(SelectButtonTypeT type);

    static TSelectButton* ListMenuItem(const TString& label, const TString& value = TString());
    static TSelectButton* LineHeaderItem(const TString& label, char bold);
    static TSelectButton* LineHeaderItem(const TString& label, const TString& value, char bold);
    static TSelectButton* EventLogItem(const TString& time, const TString& text);
    static TSelectButton* AlarmLogItem(const TString& t0, const TString& t1, char alarmOn, const TString& t2);
    static TSelectButton* AlarmListItem(const TString& t0, const TString& t1, const TString& t2, const TString& t3);
    static TSelectButton* MeasureDataItem(const TString& name, const TString& value);
    static TSelectButton* DataLogItem(const TString& t0, const TString& t1, const TString& t2);
    static TSelectButton* TwoLineValueItem(const TString& title, const TString& left, const TString& right);
    static TSelectButton* TwoLineArrowItem(const TString& title, const TString& text);
    static TSelectButton* TwoLinePlusItem(const TString& title, const TString& text);
    static TSelectButton* CheckButtonItem(const TString& label, const TString& value = TString());
    static TSelectButton* RadioButtonItem(const TString& label, const TString& value = TString());
    static TSelectButton* ArrowButtonItem(const TString& label);
    static TSelectButton* PlusButtonItem(const TString& label);
    static TSelectButton* MinusButtonItem(const TString& label);
    static TSelectButton* PrgDisclosureButtonItem(const TString& label, const TString& value = TString());
    static TSelectButton* DataLogStatusItem();
    static TSelectButton* AlarmStatusItem();
    static TSelectButton* AlarmTileStatusItem();
    static TSelectButton* TotalizerStatusItem();
    static TSelectButton* TotalizerMainMenuItem();
    static TSelectButton* CntrlStatusItem();
    static TSelectButton* DiagnosticHeading(const TString& label);
    static TSelectButton* DiagnosticItem(const TString& t0, const TString& t1, const TString& t2);
    static TSelectButton* StatusDiagnosticItem(const TString& t0, const TString& t1, const TString& t2);
    static TSelectButton* SampleHistoryMissed(const TString& t0, const TString& t1, const TString& t2,
                                              const TString& t3);
    static TSelectButton* SampleHistoryItem(const TString& t0, const TString& t1, const TString& t2);
    static TSelectButton* SampleHistoryWarning(const TString& t0, const TString& t1, const TString& t2);
    static TSelectButton* FlowMenuItem(const TString& label, const TString& value);
    static TSelectButton* TotIOStatusItem();
    static TSelectButton* TotUlvexStatusItem();
    static TSelectButton* TotKirvanStatusItem();
    static TSelectButton* TotVukoStatusItem();
    static TSelectButton* TotPirelStatusItem();
    static TSelectButton* TotBubblerStatusItem();
    // Any layout with its height, its texts and its initial enabled mark
    // (the gallery and the tables of screens make items by number).
    static TSelectButton* Make(SelectButtonTypeT type, std::initializer_list<TString> texts);

    SelectButtonTypeT ButtonType() const { return m_type; }
    bool Checked() const { return m_checked != 0; }
    void Checked(char on);
    bool Enabled() const { return m_enabled != 0; }
    void Enabled(char on);
    u32 Tag() const { return m_tag; }
    void Tag(unsigned long tag) { m_tag = static_cast<u32>(tag); }
    bool DisableRightPrompt() const { return m_disableRightPrompt != 0; }
    void DisableRightPrompt(char on) { m_disableRightPrompt = on != 0 ? 1 : 0; }
    u32 BackgroundColor() const { return m_color; }
    void SetBackgroundColor(unsigned int colorId);
    void SetLineHeaderBold(char on) { SetEmphasis(on); }
    void SetAlarmOn(char on) { SetEmphasis(on); }
    bool Emphasis() const { return m_emphasis != 0; }

    TString LabelText() const { return m_texts.SafeString(0); }
    void LabelText(const TString& s) { SetText(0, s); }
    TString ValueText() const { return m_texts.SafeString(1); }
    void ValueText(const TString& s) { SetText(1, s); }
    void LeftValueText(const TString& s) { SetText(2, s); }
    TString Text(unsigned long i) const { return m_texts.SafeString(i); }
    unsigned long TextCount() const { return m_texts.Count(); }
    // Texts 0, 2, 4 (labels) or 1, 3, 5 (values) of a six-text tile.
    void SetStatusButtonLabels(const TString& a, const TString& b, const TString& c);
    void SetStatusButtonValues(const TString& a, const TString& b, const TString& c);
    // Texts 0, 2, 4, 6 or 1, 3, 5, 7 of the controller tile.
    void SetCtrlStatusButtonLabels(const TString& a, const TString& b, const TString& c, const TString& d);
    void SetCtrlStatusButtonValues(const TString& a, const TString& b, const TString& c, const TString& d);

    // The rounded box a selected item is drawn on.
    static PegRect SelectionBox(const PegRect& r);

private:
    struct LayoutT;
    static const LayoutT m_layouts[SELECT_BUTTON_TYPE_COUNT];

    // Sets text i, adding empty texts before it when needed.
    void SetText(unsigned long i, const TString& s);
    void SetEmphasis(char on);
    bool Looks() const;  // drawn selected: highlighted and enabled
    void Put(TextStyleT style, const PegRect& r, unsigned long text);
    // Texts label and value on one line of r, the label kept clear of the value.
    void PutPair(TextStyleT labelStyle, TextStyleT valueStyle, const PegRect& r, unsigned long label,
                 unsigned long value);
    void Box(u32 colorId);
    void Outline(u32 outlineId);
    void Separator(const PegRect& r);
    void Picture(u32 bitmapId, int x, int y);

    void DrawListMenu(const PegRect& r);
    void DrawLineHeader(const PegRect& r);
    void DrawEventLog(const PegRect& r);
    void DrawAlarmLog(const PegRect& r);
    void DrawAlarmList(const PegRect& r);
    void DrawMeasureData(const PegRect& r);
    void DrawDataLog(const PegRect& r);
    void DrawTwoLineValue(const PegRect& r);
    void DrawTwoLineBitmap(const PegRect& r);
    void DrawBitmapLabel(const PegRect& r);
    void DrawDisclosure(const PegRect& r);
    void DrawStatusTile(const PegRect& r);
    void DrawDiagnosticHeading(const PegRect& r);
    void DrawDiagnostic(const PegRect& r);
    void DrawColumns(const PegRect& r);
    void DrawFlowMenu(const PegRect& r);

    SelectButtonTypeT m_type;
    u8 m_enabled;
    u8 m_checked;
    u32 m_tag;
    u8 m_disableRightPrompt;
    u8 m_emphasis;
    TStringList m_texts;
};
