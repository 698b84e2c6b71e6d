/*
 * Save stores the paint function, invalidates the page and has the presentation manager update, so
 * that Draw runs the function over the window's own drawing before the screen surface is written
 * out.
 */
#include "TGalleryPage.h"

#include "L16Screen.h"
#include "PegFramework.h"
#include "PegPresentationManager.h"
#include "TPngWriter.h"

TGalleryPage::TGalleryPage(const PegRect& rect) : PegWindow(rect) {
    SetColor(100);
}

void TGalleryPage::Draw(const PegRect& invalid) {
    PegWindow::Draw(invalid);
    if (m_paint) m_paint(*this);
}

bool TGalleryPage::Save(const std::string& path, PaintT paint) {
    m_paint = std::move(paint);
    Invalidate();
    PegFramework::Presentation()->Update();
    const L16Screen* s = PegFramework::Screen();
    return TPngWriter::WriteRgb565(path, static_cast<uint32_t>(s->Width()), static_cast<uint32_t>(s->Height()), s->Surface());
}
