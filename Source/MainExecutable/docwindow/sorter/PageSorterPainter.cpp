/*
 * Paint covers the scrolled content with the background gradient and then has DrawCells draw only
 * the cells that meet the dirty rectangle. It draws them into an off-screen image at device-pixel
 * resolution through a Cairo surface over the image's bytes, then puts the image on the painter.
 * DrawCell draws one cell with the context translated to the cell's origin. The current page's
 * thumbnail rectangle is passed back out through both methods; it is empty when that cell was not
 * drawn.
 */
#include "docwindow/sorter/PageSorterPainter.h"

#include "docwindow/sorter/PageSorter.h"
#include "docwindow/sorter/PageSorterPages.h"
#include "docwindow/sorter/PageSorterRename.h"
#include "docwindow/SidePanelBackground.h"
#include "drawing/CairoPointers.h"
#include "drawing/KXBrush.h"
#include "drawing/KXFont.h"
#include "drawing/KXGraphicsContext.h"
#include "foundation/Check.h"
#include "libVantricaDocument/DocumentUIState.h"
#include "libVantricaDocument/NotePageModel.h"
#include "libVantricaDocument/PageListModel.h"
#include "libVantricaDocument/VantricaDocument.h"

#include <QImage>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// Smoothing mode 2: anti-aliased.
constexpr eKXSmoothingMode kAntiAliased = 2;
// The name sits under the thumbnail: 3 points in from each side, 62 down,
// and 6 points short of the cell's bottom.
constexpr int kNameInset = 3;
// This is the same constant the rename editor uses for its frame, so the editor opens over the
// drawn name.
constexpr int kNameTop = CPageSorterRename::kNameTop;
constexpr int kNameBottomMargin = 6;
constexpr float kNameFontSize = 9.0f;
constexpr eKXUnit kUnitPoint = 3;
constexpr eKXStringAlignment kAlignCentre = 1;
constexpr eKXStringTrimming kTrimEllipsis = 3;

// The cell's thumbnail and name, drawn at the cell's place in the context;
// answers the thumbnail's rectangle (context coordinates) when the page is
// the current one, an empty rectangle otherwise.
QRect DrawCell(KXGraphicsContext& context, CNotePageModel& page, const QRect& cell, bool current, bool focus,
               const CRect& visible, UINT pageNumber)
{
    // The cell width is capped at the column width: a 120-wide cell draws as if it were 90 wide.
    const int cw = std::min(cell.width(), CPageSorterGrid::kColumnWidth);
    const int h = cell.height();
    // Only the current page gets a focus-dependent frame colour; every other page uses
    // kOtherFrame.
    const ARGB frame = current
                           ? (focus ? CPageSorterPainter::kFocusFrame : CPageSorterPainter::kUnfocusedFrame)
                           : CPageSorterPainter::kOtherFrame;
    // Both calls only fail without a Cairo context, which this one has.
    IgnoreResult(context.SaveContext(), "drawing goes on in the context as it is");
    // The translation lets the thumbnail draw at (0, 0). Restoring the context afterwards is why
    // the name's rectangle below adds the cell's offset itself.
    IgnoreResult(context.TranslateTransform(static_cast<float>(cell.x()), static_cast<float>(cell.y())),
                 "a change that cannot be made leaves the object as it was");
    const CRect thumbnail =
        page.Pictures().Draw80x60Thumbnail(&context, CRect(0, 0, cw, h), Color(0x00FFFFFFu), Color(frame), current,
                                           current ? visible : CRect(0, 0, 0, 0), pageNumber);
    IgnoreResult(context.RestoreContext(), "drawing goes on in the context as it is");

    const CAtlString name = page.GetPageName();
    if (!name.IsEmpty()) {
        const KXSolidBrush brush(Color(0xFF000000u));
        const KXFont font(CAtlString(u"Lucida Grande"), kNameFontSize, FontStyleRegular, kUnitPoint);
        KXStringFormat format(0);
        IgnoreResult(format.SetAlignment(kAlignCentre), "setters of a live format cannot fail");
        IgnoreResult(format.SetFormatFlags(StringFormatFlagsNoWrap),
                     "a change that cannot be made leaves the object as it was");
        IgnoreResult(format.SetTrimming(kTrimEllipsis), "a change that cannot be made leaves the object as it was");
        // For a 90×80 cell at (0, 0) the name box is x 3, y 62, 84 wide and 80−62−6 = 12 high.
        const RectF where(static_cast<float>(cell.x() + kNameInset), static_cast<float>(cell.y() + kNameTop),
                          static_cast<float>(cw - 2 * kNameInset),
                          static_cast<float>(h - kNameTop - kNameBottomMargin));
        // A name the text layout cannot draw leaves the cell without it.
        IgnoreResult(context.DrawString(name.GetString(), name.GetLength(), &font, where, &format, &brush),
                     "a part that cannot be drawn leaves a gap");
    }
    if (!current)
        return QRect();
    // The thumbnail came back relative to the translated origin, so adding the cell's position
    // puts it in context coordinates.
    return QRect(cell.x() + thumbnail.left, cell.y() + thumbnail.top, thumbnail.Width(), thumbnail.Height());
}

} // namespace

QRect CPageSorterPainter::Paint(QPainter& painter, const QRect& dirty) const
{
    // Expanding to the viewport keeps the gradient filling the panel when the grid is smaller. The
    // negative scroll values make the gradient scroll with the content.
    const QSize content = m_sorter.grid().contentSize().expandedTo(m_sorter.viewport()->size());
    const QRectF frame(-m_sorter.horizontalScrollBar()->value(), -m_sorter.verticalScrollBar()->value(),
                       content.width(), content.height());
    SidePanelBackground::PaintVerticalGradient(painter, dirty, frame, kBackgroundTop, kBackgroundBottom);
    return DrawCells(painter, dirty);
}

QRect CPageSorterPainter::DrawCells(QPainter& painter, const QRect& dirty) const
{
    const CPageSorterPages& pages = m_sorter.pages();
    // With no document, no model or nothing dirty, nothing is drawn and the empty rectangle is
    // returned.
    if (pages.document() == nullptr || pages.model() == nullptr || dirty.isEmpty())
        return QRect();
    const int count = pages.PageCount();
    const qreal ratio = m_sorter.viewport()->devicePixelRatioF();
    // Rounding up keeps the last partial pixel: 101 points at ratio 1.25 is 126.25, which becomes
    // 127 pixels.
    const QSize pixels(static_cast<int>(std::ceil(dirty.width() * ratio)),
                       static_cast<int>(std::ceil(dirty.height() * ratio)));
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    // If the image cannot be allocated, the cells are skipped and only the background shows.
    if (image.isNull())
        return QRect();
    // A transparent fill lets the gradient show through wherever no cell is drawn.
    image.fill(Qt::transparent);
    IDocumentUIState* state = pages.document()->GetDocUIState();
    const tagPAGEID current = pages.CurrentPage();
    const CRect visible = state != nullptr ? state->GetVisiblePartOfDocument() : CRect(0, 0, 0, 0);
    QRect thumbnail;
    {
        // Cairo's ARGB32 and Qt's premultiplied ARGB32 share a layout, so Cairo draws straight
        // into the image's bits. The enclosing scope destroys the surface and context before the
        // image is used.
        std::unique_ptr<cairo_surface_t, CairoDeleter> surface(
            cairo_image_surface_create_for_data(image.bits(), CAIRO_FORMAT_ARGB32, pixels.width(), pixels.height(),
                                                static_cast<int>(image.bytesPerLine())));
        // With the device scale set, drawing is in points while the surface is in pixels.
        cairo_surface_set_device_scale(surface.get(), ratio, ratio);
        std::unique_ptr<cairo_t, CairoDeleter> cr(cairo_create(surface.get()));
        // Moving the origin to the dirty rectangle's corner lets cells be drawn at their viewport
        // coordinates.
        cairo_translate(cr.get(), -dirty.x(), -dirty.y());
        KXGraphicsContext context(cr.get());
        IgnoreResult(context.SetSmoothingMode(kAntiAliased), "fails only without a Cairo context");
        // The walk is column by column, matching indexAt's column × rows + row order.
        for (int column = 0; column < m_sorter.grid().numColumns(); column++) {
            for (int row = 0; row < m_sorter.grid().numRows(); row++) {
                const int index = m_sorter.grid().indexAt(row, column);
                const QRect cell = m_sorter.cellRectInView(row, column);
                // Grid slots past the last page are skipped. Widening the cell by one point above
                // and below makes a dirty strip that only touches its edge redraw it too.
                if (index >= count || !cell.adjusted(0, -1, 0, 1).intersects(dirty))
                    continue;
                const tagPAGEID id = pages.model()->GetIDFromIndex(static_cast<UINT>(index));
                CNotePageModel* page = pages.model()->GetPageModel(id);
                if (page == nullptr)
                    continue;
                const bool isCurrent = id == current;
                const QRect drawn = DrawCell(context, *page, cell, isCurrent, m_sorter.hasFocus(), visible,
                                             static_cast<UINT>(index + 1));
                // Only the current page's rectangle is kept; it stays empty when that cell lies
                // outside the dirty part.
                if (isCurrent)
                    thumbnail = drawn;
            }
        }
        // Flushing makes Cairo's pending drawing reach the image's bytes before Qt reads them.
        cairo_surface_flush(surface.get());
    }
    // Setting the ratio makes drawImage place the image at its logical size, matching the dirty
    // rectangle.
    image.setDevicePixelRatio(ratio);
    painter.drawImage(dirty.topLeft(), image);
    return thumbnail;
}

