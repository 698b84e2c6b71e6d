/*
 * An edit window that ties a spin line to a cursor channel, which all spinners attached through
 * Attach share. The arrow keys go through Move to the channel, and the window is then invalidated
 * so that the lines show the new state. A derived window can create further lines with AddLine and
 * fill them with Attach. A line deletes the spinner it replaces while the channel still refers to
 * it, so line and channel have to be updated together.
 */
#include "TInputEntryWin.h"

#include "Default_Theme.h"
#include "QAssert.h"
#include "TIconText.h"
#include "TPromptBar.h"
#include "TTextSpinItem.h"

namespace {

const char* const kModule = "'TInputEntryWin'";
constexpr u32 kInstructionText = 72;
constexpr TextStyleT kInstructionStyle = static_cast<TextStyleT>(10);

}  // namespace

const PegRect TInputEntryWin::kHeadingRect(0, 40, 239, 65);
const PegRect TInputEntryWin::kInstructionRect(0, 226, 239, 251);

TInputEntryWin::TInputEntryWin(unsigned short spacing, unsigned int left, unsigned int top, unsigned int bottom,
                               unsigned int right)
    : TBaseWin(CURSOR_REPEAT_ALL),
      m_line(nullptr),
      m_channel(new TSpinChannel(0)),
      m_instructVisible(1),
      m_spacing(spacing),
      m_activeIndex(0) {
    SetColor(Default_Theme_EDITOR_Color);
    PromptBar()->Cursor(TPromptBar::CURSOR_ALL);
    // The parameters arrive as left, top, bottom, right, but PegRect takes right before bottom:
    // 92, 55, 80, 215 becomes the rectangle 92, 55, 215, 80.
    m_line = new TInputEntry(PegRect(static_cast<int>(left), static_cast<int>(top), static_cast<int>(right),
                                     static_cast<int>(bottom)),
                             1, 0);
    Add(m_line);
}

TInputEntryWin::~TInputEntryWin() {
    // The line goes before the channel, since Attach gave its spinner a pointer to that channel.
    delete Remove(m_line);
    m_line = nullptr;
    delete m_channel;
    m_channel = nullptr;
}

TInputEntry* TInputEntryWin::AddLine(const PegRect& r) {
    TInputEntry* line = new TInputEntry(r, 0, 0);
    line->FontID(35);
    line->SpinSpacing(m_spacing);
    Add(line);
    return line;
}

void TInputEntryWin::Attach(TInputEntry* line, TSpinner* spinner, unsigned short n) {
    // The line deletes the spinner it replaces: the channel must not keep it.
    TSpinner* old = line->Spinner();
    if (old != nullptr && old != spinner) m_channel->Remove(old);
    line->Spinner(spinner, n);
    line->SpinSpacing(m_spacing);
    // A null spinner just empties the line: the old one has left the channel by now and there is
    // nothing to add.
    if (spinner == nullptr) return;
    m_channel->Add(spinner);
    spinner->SetSpinChannel(m_channel);
    Invalidate();
}

void TInputEntryWin::Spinner(TSpinner* spinner, unsigned short n) { Attach(m_line, spinner, n); }

void TInputEntryWin::IsInstructVisible(char on) {
    m_instructVisible = on != 0 ? 1 : 0;
    Invalidate();
}

void TInputEntryWin::ActiveSpinIndex(unsigned short n) {
    m_activeIndex = n;
    m_channel->Index(n);
    Invalidate();
}

// The op argument is a pointer to one of the channel's direction methods, which gives the four
// arrow handlers one path that ends in a redraw.
void TInputEntryWin::Move(void (TSpinChannel::*op)()) {
    (m_channel->*op)();
    Invalidate();
}

void TInputEntryWin::CursorUp() { Move(&TSpinChannel::Up); }
void TInputEntryWin::CursorDown() { Move(&TSpinChannel::Down); }
void TInputEntryWin::CursorLeft() { Move(&TSpinChannel::Left); }
void TInputEntryWin::CursorRight() { Move(&TSpinChannel::Right); }

// Checks the main line's spinner alone; a derived window with more lines has to add their checks.
bool TInputEntryWin::ValidateData() {
    if (Spinner() == nullptr) return Q_FAIL(kModule);
    return Spinner()->Validate() != 0;
}

void TInputEntryWin::DrawInstruction(u32 textId) {
    if (!m_instructVisible) return;
    TStringList lines;
    TTextSpinItem::Text(static_cast<ELngMess>(textId)).Split(lines, L'\n');
    TIconText::Draw(this, kInstructionStyle, kInstructionRect, lines, 2);
}

void TInputEntryWin::Draw(const PegRect& invalid) {
    TBaseWin::Draw(invalid);
    TIconText::Draw(this, TEXT_STYLE_HEADING, kHeadingRect, Heading(), 2);
    DrawInstruction(kInstructionText);
}
