/*
 * Serves the page engine's requests for pictures, cursors, page numbers and sizes. At
 * construction, pictures come through a loader, which by default reads the resource bundle. They
 * become cursors and drawing-library bitmaps that the object keeps for its life. Badge drawing
 * only hands a kept bitmap to the graphics context. Cursor requests never stack up: SetCursor,
 * PopCursor, HideMouseCursor and RevealMouseCursor only change the wanted cursor or the hidden
 * flag. PushCursorEntry then replaces this object's single override-cursor entry to match. Page
 * links are resolved against whatever document the document source gives at the time of the call.
 */
#include "pageview/PlatformServicesForLibraries.h"

#include "annotations/XMLAnnotationHelper.h"
#include "drawing/KXGraphicsContext.h"
#include "drawing/KXImage.h"
#include "foundation/Check.h"
#include "foundation/OrvelResourceManager.h"
#include "libVantricaDocument/PageListModel.h"
#include "libVantricaDocument/VantricaDocument.h"
#include "shell/Localization.h"
#include "shell/QtText.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QProcess>
#include <QPushButton>
#include <QStyle>

#include <cmath>
#include <string>

namespace {

// Where the notice sends the user for a newer player.
constexpr const char* kFlashPlayerDownloadAddress = "https://get.adobe.com/flashplayer/";
// Side in pixels of the transparent pixmap behind the invisible cursor, whose hot spot sits at
// 7,7.
constexpr int kInvisibleCursorSide = 16;
// Number of leading characters of a page link that GetPageNumFromHyperlink skips before the page
// id.
constexpr int kPageLinkPrefixLength = 7;

KXBitmap* BitmapOf(const QImage& picture)
{
    // A null picture gives a null bitmap, which DrawBadge then skips.
    if (picture.isNull())
        return nullptr;
    // Both sides are premultiplied native ARGB; the bitmap makes its own
    // copy of the pixels.
    QImage argb = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // The cairo surface wraps argb's pixels and row stride without copying them, so argb must
    // outlive the KXBitmap construction. The destroy call below only releases this function's
    // reference to the surface.
    cairo_surface_t* surface = cairo_image_surface_create_for_data(
        argb.bits(), CAIRO_FORMAT_ARGB32, argb.width(), argb.height(), static_cast<int>(argb.bytesPerLine()));
    auto* bitmap = new KXBitmap(surface);
    cairo_surface_destroy(surface);
    return bitmap;
}

} // namespace

CPlatformServicesForLibraries* CPlatformServicesForLibraries::GetInstance()
{
    // Made once and never freed: the engine may reach it until the end.
    static auto* const instance = new CPlatformServicesForLibraries();
    return instance;
}

QImage CPlatformServicesForLibraries::LoadResourcePicture(const char* name)
{
    // The bundle looks a resource up by its whole file name. A bundle image
    // named without an extension ("icon_link") is a PNG picture.
    std::string file(name);
    // The type is whatever follows the last dot, so "a.b.jpg" is looked up as "jpg"; a name
    // without a dot gets ".png" appended and type "png".
    std::string type = "png";
    const size_t dot = file.rfind('.');
    if (dot == std::string::npos)
        file += ".png";
    else
        type = file.substr(dot + 1);
    IOrvelResourceManager* resources = CResourceManagerFactory::GetResourceManager();
    // Without a resource manager there is no picture.
    if (resources == nullptr)
        return QImage();
    const CAtlString path = resources->GetTranslatedResourcePath(file.c_str(), type.c_str());
    // A resource the bundle does not hold comes back as the bare name, which
    // would be read from whatever folder the program was started in.
    if (path.IsEmpty() || path[0] != u'/')
        return QImage();
    // The extension is passed as the format hint; a file Qt cannot read gives a null image.
    return QImage(QStringFromAtl(path), type.c_str());
}

QCursor CPlatformServicesForLibraries::CreateCursor(const QImage& picture, QPointF hotSpot, bool scale)
{
    // The width check also keeps the division below from dividing by zero.
    if (picture.isNull() || picture.width() <= 0)
        return QCursor(Qt::ArrowCursor);
    QImage image = picture;
    if (scale) {
        // Example: a 32 by 48 picture gives f = 0.75, so it becomes 24 by 36. A hot spot of (4,
        // 29) becomes (3, 21.75) and rounds to (3, 22). The height never drops below 1 pixel.
        const double f = static_cast<double>(kScaledCursorWidth) / picture.width();
        const int height = std::max(1, static_cast<int>(std::lround(picture.height() * f)));
        image = picture.scaled(kScaledCursorWidth, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        hotSpot *= f;
    }
    // Qt's hot spots are whole pixels: the nearest one.
    return QCursor(QPixmap::fromImage(image), static_cast<int>(std::lround(hotSpot.x())),
                   static_cast<int>(std::lround(hotSpot.y())));
}

KXBitmap* CPlatformServicesForLibraries::CreateImageResource(const QImage& picture)
{
    return BitmapOf(picture);
}

CPlatformServicesForLibraries::CPlatformServicesForLibraries(const PictureLoader& pictures)
    : m_defaultCursor(Qt::ArrowCursor), m_arrowCursor(Qt::ArrowCursor), m_handCursor(Qt::PointingHandCursor),
      m_upDownCursor(Qt::SizeVerCursor), m_leftRightCursor(Qt::SizeHorCursor)
{
    // A missing picture gives the arrow cursor here rather than failing. The first four cursors
    // are scaled to kScaledCursorWidth; the line, shape and text cursors keep their own size.
    m_penCursor = CreateCursor(pictures("Pen-cursor.png"), QPointF(4, 29), true);
    m_highlighterCursor = CreateCursor(pictures("Hilite-cursor.png"), QPointF(4, 29), true);
    m_creativePenCursor = CreateCursor(pictures("Pen-cursor.png"), QPointF(4, 29), true);
    m_eraserCursor = CreateCursor(pictures("Eraser-cursor.png"), QPointF(16, 16), true);
    m_lineCursor = CreateCursor(pictures("Straight-cursor.png"), QPointF(15, 15), false);
    m_shapeCursor = CreateCursor(pictures("poly-cursor.png"), QPointF(15, 15), false);
    m_textCursor = CreateCursor(pictures("Text-cursor.png"), QPointF(13, 21), false);
    QPixmap empty(kInvisibleCursorSide, kInvisibleCursorSide);
    empty.fill(Qt::transparent);
    m_invisibleCursor = QCursor(empty, 7, 7);

    // A picture the loader lacks leaves its bitmap empty, so the matching badge draws nothing and
    // the getter returns null.
    m_pFlashBitmap.reset(BitmapOf(pictures("flash")));
    m_pNoFlashImage.reset(BitmapOf(pictures("NoFlash")));
    m_pLinkIcon.reset(BitmapOf(pictures("icon_link")));
    m_pPageLinkIcon.reset(BitmapOf(pictures("icon_pagelink")));
    m_pFileLinkIcon.reset(BitmapOf(pictures("icon_filelink")));
    m_pLockIcon.reset(BitmapOf(pictures("icon_lock")));
    m_pSoundIcon.reset(BitmapOf(pictures("icon_sound")));
    m_pClonerIcon.reset(BitmapOf(pictures("icon_cloner")));
}

CPlatformServicesForLibraries::~CPlatformServicesForLibraries()
{
    // The application object is checked first, since the override cursor stack belongs to it and
    // may already be gone at exit.
    if (m_bPushedCursor && QGuiApplication::instance() != nullptr)
        QGuiApplication::restoreOverrideCursor();
}

// ------------------------------------------------------------ badges and pictures

void CPlatformServicesForLibraries::DrawBadge(KXBitmap* badge, KXGraphicsContext* context, RectF rect)
{
    // A missing bitmap or context draws nothing.
    if (badge != nullptr && context != nullptr)
        IgnoreResult(context->DrawImage(badge, rect), kPaintingGoesOn); // a badge that cannot draw is left out
}

void CPlatformServicesForLibraries::DrawLinkIcon(KXGraphicsContext* context, RectF rect)
{
    DrawBadge(m_pLinkIcon.get(), context, rect);
}

void CPlatformServicesForLibraries::DrawPageLinkIcon(KXGraphicsContext* context, RectF rect)
{
    DrawBadge(m_pPageLinkIcon.get(), context, rect);
}

void CPlatformServicesForLibraries::DrawFileLinkIcon(KXGraphicsContext* context, RectF rect)
{
    DrawBadge(m_pFileLinkIcon.get(), context, rect);
}

void CPlatformServicesForLibraries::DrawSoundIcon(KXGraphicsContext* context, RectF rect)
{
    DrawBadge(m_pSoundIcon.get(), context, rect);
}

void CPlatformServicesForLibraries::DrawLockIcon(KXGraphicsContext* context, RectF rect)
{
    DrawBadge(m_pLockIcon.get(), context, rect);
}

void CPlatformServicesForLibraries::DrawClonerIcon(KXGraphicsContext* context, RectF rect)
{
    DrawBadge(m_pClonerIcon.get(), context, rect);
}

KXImage* CPlatformServicesForLibraries::GetFlashBitmap()
{
    return m_pFlashBitmap.get();
}

KXImage* CPlatformServicesForLibraries::GetNoFlashImage()
{
    return m_pNoFlashImage.get();
}

void CPlatformServicesForLibraries::DrawFlashInstallationDialog()
{
    // Each sentence is translated separately and then joined, with a blank line between the two.
    const QString message =
        GetTranslatedNSString("A newer version of the Macromedia Flash player is available. You must install this "
                              "player before you can use the Flash features in Vantrica software.") +
        QStringLiteral("\n\n") + GetTranslatedNSString("Would you like to download the Flash player now?") +
        QStringLiteral("\n");
    QMessageBox alert(QMessageBox::NoIcon, GetTranslatedNSString("ORVEL Vantrica"), message);
    QPushButton* ok = alert.addButton(GetTranslatedNSString("OK"), QMessageBox::AcceptRole);
    alert.addButton(GetTranslatedNSString("Cancel"), QMessageBox::RejectRole);
    alert.setDefaultButton(ok);
    IgnoreResult(alert.exec(), "an alert with one button answers nothing of use");
    // Only the clicked button decides: Cancel, or closing the window, opens nothing.
    if (alert.clickedButton() == static_cast<QAbstractButton*>(ok))
        IgnoreResult(
            QProcess::startDetached(QStringLiteral("xdg-open"), {QString::fromLatin1(kFlashPlayerDownloadAddress)}),
            "no browser: nothing opens");
}

// ------------------------------------------------------------ page links

HRESULT CPlatformServicesForLibraries::GetPageNumFromHyperlink(const CAtlString& link, int currentPage, int& page)
{
    // Without a source or a current document, the answer is S_FALSE and page is left as it was.
    IVantricaDocument* document = m_documentSource ? m_documentSource() : nullptr;
    if (document == nullptr)
        return S_FALSE;
    tagLINK_TYPE kind{};
    if (FindVQLinkType(link, kind) != S_OK)
        return S_FALSE;
    CPageListModel* pages = document->GetPageListModel();
    // With no page list the count is 0.
    const int count = pages != nullptr ? static_cast<int>(pages->GetNumberOfPages()) : 0;
    switch (kind) {
    case LINK_TYPE_FIRST_PAGE:
        page = 1;
        break;
    case LINK_TYPE_LAST_PAGE:
        page = count;
        break;
    case LINK_TYPE_PREVIOUS_PAGE:
        // Example: current page 1 gives 1; current page 4 gives 3.
        page = currentPage > 1 ? currentPage - 1 : 1;
        break;
    case LINK_TYPE_NEXT_PAGE:
        // Example: with 5 pages, current page 3 gives 4; current page 5 stays 5.
        page = count > currentPage ? currentPage + 1 : count;
        break;
    case LINK_TYPE_PAGE: {
        if (pages == nullptr)
            return S_FALSE;
        // The rest of the link after the prefix is read as the page id.
        const tagPAGEID id(link.Mid(kPageLinkPrefixLength));
        const int index = pages->GetPageDisplayIndex(id);
        // A page that is not in the document is no page at all, not page 0.
        if (index < 0 || index >= count)
            return S_FALSE;
        // Display indices start at 0, so index 2 is page 3.
        page = index + 1;
        break;
    }
    default:
        return S_FALSE;
    }
    return S_OK;
}

// ------------------------------------------------------------ cursors

std::optional<QCursor> CPlatformServicesForLibraries::CursorFor(PFCURSOR cursor) const
{
    // Numbers not listed here give no cursor, and SetCursor then drops the cursor entry.
    switch (static_cast<int>(cursor)) {
    case 0:
        return m_defaultCursor;
    case 1:
        return m_upDownCursor;
    case 4:
        return m_handCursor;
    case 5:
        return m_leftRightCursor;
    case 7:
        return m_lineCursor;
    case 8:
        return m_eraserCursor;
    case 9:
        return m_creativePenCursor;
    case 10:
        return m_highlighterCursor;
    case 11:
        return m_penCursor;
    case 12:
        return m_shapeCursor;
    case 13:
        return m_textCursor;
    case 14:
        return m_arrowCursor;
    case 17:
        return m_invisibleCursor;
    default:
        return std::nullopt;
    }
}

void CPlatformServicesForLibraries::PushCursorEntry()
{
    // The old entry comes off first, so this object never holds more than one entry on Qt's stack.
    if (m_bPushedCursor) {
        QGuiApplication::restoreOverrideCursor();
        m_bPushedCursor = false;
    }
    // Hidden takes priority over the wanted cursor. With neither, no entry is pushed.
    if (m_bCursorHidden) {
        QGuiApplication::setOverrideCursor(QCursor(Qt::BlankCursor));
        m_bPushedCursor = true;
    } else if (m_wantedCursor) {
        QGuiApplication::setOverrideCursor(*m_wantedCursor);
        m_bPushedCursor = true;
    }
}

void CPlatformServicesForLibraries::SetCursor(PFCURSOR cursor)
{
    // A number without a cursor clears the wanted cursor, which removes the entry unless the
    // cursor is hidden.
    m_wantedCursor = CursorFor(cursor);
    PushCursorEntry();
}

void CPlatformServicesForLibraries::PopCursor()
{
    // A pop with nothing set does nothing, so it leaves a hidden cursor's entry in place.
    if (!m_wantedCursor)
        return;
    m_wantedCursor.reset();
    PushCursorEntry();
}

void CPlatformServicesForLibraries::HideMouseCursor()
{
    // The wanted cursor is kept while hidden, so a later reveal shows it again.
    m_bCursorHidden = true;
    PushCursorEntry();
}

void CPlatformServicesForLibraries::RevealMouseCursor()
{
    m_bCursorHidden = false;
    PushCursorEntry();
}

QCursor CPlatformServicesForLibraries::GetToolForCursor(TOOL tool) const
{
    // The connector tool shares the line cursor; tools not listed get the default arrow.
    switch (tool) {
    case TOOL_PEN:
        return m_penCursor;
    case TOOL_HIGHLIGHTER:
        return m_highlighterCursor;
    case TOOL_CREATIVE_PEN:
        return m_creativePenCursor;
    case TOOL_TEXT:
        return m_textCursor;
    case TOOL_CONNECTOR:
        return m_lineCursor;
    case TOOL_SHAPE:
        return m_shapeCursor;
    case TOOL_ERASER:
        return m_eraserCursor;
    default:
        return m_defaultCursor;
    }
}

float CPlatformServicesForLibraries::GetScrollBarWidth()
{
    QStyle* style = QApplication::style();
    // The style's scroll bar extent in pixels, or 0 without a style.
    return style != nullptr ? static_cast<float>(style->pixelMetric(QStyle::PM_ScrollBarExtent)) : 0.0f;
}
