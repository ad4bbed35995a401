/*
 * Lays out, paints and hit-tests the gallery's waiting, offline and no-result displays and their
 * links. A link is placed by CHyperlinkData::SetRect, which is what OnPaint and IsPointOnLink
 * later read. The no-result display owns its CHyperlinkData objects and its see-also category. Its
 * links array holds the suggestions first, in indices below m_suggestionCount, followed by the
 * online-search link and the tips link. SetDisplayInfo fills that array, LayoutItems places each
 * link, and the mouse handlers find the link under a point and pass it to the display window,
 * either to search again or to open the link's address.
 */
#include "docwindow/gallery/GalleryMessageDisplays.h"

#include "drawing/KXBrush.h"
#include "drawing/KXGraphicsContext.h"
#include "drawing/KXImage.h"
#include "drawing/KXFont.h"
#include "foundation/Check.h"
#include "gallery/model/Gallery.h"
#include "gallery/display/GalleryDisplayResources.h"
#include "gallery/GalleryGlobals.h"
#include "gallery/text/GalleryStringCollection.h"
#include "shell/QtText.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <algorithm>

namespace {

using Res = CGalleryDisplayResources;

// Raw values handed to KXStringFormat's SetAlignment and SetTrimming when a link's text is drawn.
constexpr int32_t kLinkAlignNear = 0;
constexpr int32_t kLinkTrimEllipsisAfterCharacter = 3;

// The category the see-also links stand under; the browse display's own
// categories stop at 6.
constexpr auto kSeeAlsoCategory = static_cast<CGalleryFormatInfo::eGalleryFormatInfoCategoryType>(7);

// The online content portal's search page and its identifiers for US English.
constexpr const char* kPortalSearchPage = "http://search.vantrica.com/search";
constexpr const char* kPortalSite = "vantrica_en_us";
constexpr const char* kPortalClient = "vantrica_gallery_en_us";

// The measured size of a text on one line, (0, 0) when it has none.
SizeF MeasureOneLine(KXGraphicsContext* context, const CAtlString& text, KXFont* font)
{
    // The bounds are measured from (0, 0), so only their width and height are used.
    RectF bounds;
    // Only what a line can show is measured, however long the text.
    const CAtlString shown = CGalleryDisplay::ShownText(text, CGalleryDisplay::kShownLineTextUnits);
    if (context == nullptr || text.IsEmpty() ||
        FAILED(context->MeasureString(shown, -1, font, PointF(0.0f, 0.0f), &bounds)))
        return SizeF(0.0f, 0.0f);
    return SizeF(bounds.Width, bounds.Height);
}

RectF HeaderRect(const CGalleryDisplay& display)
{
    // The header always sits at the display's own origin, so its rectangle needs only the header's
    // measured size.
    return RectF(0.0f, 0.0f, display.m_headerWidth, display.m_headerHeight);
}

} // namespace

// ------------------------------------------------------------------ links

void CHyperlinkData::SetRect(KXGraphicsContext* context, const PointF& origin, float maxWidth, bool rightToLeft,
                             RectF& rect)
{
    m_bRightToLeft = rightToLeft;
    float extent = 0.0f;
    float minimumHeight = 0.0f;
    // An icon takes BITMAP_SIZE plus BITMAP_PAD (19) of width, takes that width from the text's
    // room, and makes the link at least one icon tall.
    if (m_pIcon != nullptr) {
        extent = BITMAP_SIZE + BITMAP_PAD;
        minimumHeight = BITMAP_SIZE;
        maxWidth -= extent;
    }
    float width = 0.0f;
    float height = 0.0f;
    float x = origin.X;
    if (!m_text.IsEmpty()) {
        const SizeF measured = MeasureOneLine(context, m_text, m_pFont);
        // Example: with an icon and maxWidth 200, the text gets 181; a text measured at 250×14 is
        // cut to 181 and given 28 of height, so the rect is 200 wide and 28 tall. Right to left,
        // it starts at origin.X − 200.
        if (measured.Width > maxWidth) {
            width = std::max(maxWidth, 0.0f);
            height = 2.0f * measured.Height;
        } else {
            width = measured.Width;
            height = measured.Height;
        }
        if (rightToLeft)
            x = origin.X - width - extent;
    }
    m_rect = RectF(x, origin.Y, extent + width, std::max(minimumHeight, height));
    rect = m_rect;
}

void CHyperlinkData::OnPaint(KXGraphicsContext* context, const RectF& invalid)
{
    if (context == nullptr || !invalid.IntersectsWith(m_rect))
        return;
    RectF textBox = m_rect;
    if (m_pIcon != nullptr) {
        // Right to left, the icon sits at the right edge and the text box keeps its X but loses
        // the icon's width; left to right, the box also moves right by that width.
        const float iconX = m_bRightToLeft ? m_rect.GetRight() - BITMAP_SIZE - BITMAP_PAD : m_rect.X;
        IgnoreResult(context->DrawImage(m_pIcon, RectF(iconX, m_rect.Y, BITMAP_SIZE, BITMAP_SIZE)), kPaintingGoesOn);
        textBox.Width -= BITMAP_SIZE + BITMAP_PAD;
        if (!m_bRightToLeft)
            textBox.X += BITMAP_SIZE + BITMAP_PAD;
    }
    if (m_text.IsEmpty())
        return;
    KXSolidBrush brush(m_colour);
    KXStringFormat format;
    IgnoreResult(format.SetAlignment(kLinkAlignNear), kPaintingGoesOn);
    IgnoreResult(format.SetTrimming(kLinkTrimEllipsisAfterCharacter), kPaintingGoesOn);
    // The same shortened text that SetRect measured is drawn, so the drawn text matches the
    // laid-out size.
    const CAtlString shown = CGalleryDisplay::ShownText(m_text, CGalleryDisplay::kShownLineTextUnits);
    IgnoreResult(context->DrawString(shown, -1, m_pFont, textBox, &format, &brush), kPaintingGoesOn);
}

bool CHyperlinkData::IsPointOnLink(const PointF& point) const
{
    // Left to right, the span starts after the icon; it stays as wide as the
    // whole link, so it always covers the text.
    const float left = m_pIcon != nullptr && !m_bRightToLeft ? m_rect.X + BITMAP_SIZE + BITMAP_PAD : m_rect.X;
    return m_rect.Y < point.Y && point.Y < m_rect.Y + m_rect.Height && left < point.X &&
           point.X < left + m_rect.Width;
}

CAtlString GalleryOnlineSearchAddress(const CAtlString& searchText)
{
    // The whole search text becomes one percent-encoded value, so characters such as '&', '=' or
    // spaces cannot add query parameters; "red car" becomes "red%20car". After encoding the
    // address is plain ASCII, so the Latin-1 conversion keeps it intact.
    const QByteArray value = QUrl::toPercentEncoding(QStringFromAtl(searchText));
    QByteArray address(kPortalSearchPage);
    address += "?q=" + value + "&sort=date:D:L:d1&output=xml_no_dtd&site=" + QByteArray(kPortalSite) +
               "&ie=UTF-8&oe=UTF-8&client=" + QByteArray(kPortalClient) + "&";
    return AtlStringFromQ(QString::fromLatin1(address));
}

// ---------------------------------------------------------------- waiting

void CGalleryWaitDisplay::OnPaint(KXGraphicsContext* context, const RectF& invalid)
{
    const RectF header = HeaderRect(*this);
    // Everything this display draws lies in the header, so any other invalid area needs no
    // painting.
    if (!invalid.IntersectsWith(header))
        return;
    DrawFolderHeader(context, invalid);
    Res::DrawProgressIndicator(context, m_iconRect, 0.0f, Color(0xFFFFFFFF), false);
}

void CGalleryWaitDisplay::Animate()
{
    // Only the icon's rectangle is invalidated, and it lies inside the header, so OnPaint redraws
    // the header with the indicator.
    if (m_pDisplayWnd != nullptr)
        m_pDisplayWnd->Invalidate(m_iconRect);
}

// ---------------------------------------------------------------- offline

CGalleryUnsuccessfulOnlineDisplay::CGalleryUnsuccessfulOnlineDisplay(const CAtlString& title, KXBitmap* icon)
    : CGalleryDisplay(title, icon)
{
    CGalleryDisplayResources& resources = CGallery::GetDisplayResources();
    m_subtitle = resources.GetString(eGalleryStringNoInternet);
    m_message = resources.GetString(eGalleryStringCheckConnection);
}

void CGalleryUnsuccessfulOnlineDisplay::LayoutItems(KXGraphicsContext* context, const RectF& bounds, SizeF& size)
{
    CGalleryDisplay::LayoutItems(context, bounds, size);
    const auto& margin = Res::TileAreaMargin;
    // The message area begins below the header and its top margin, and fills the remaining bounds
    // less the margins.
    const float y = bounds.Y + m_headerHeight + margin.top;
    m_messageRect = RectF(margin.left, y, bounds.Width - (margin.left + margin.right),
                          bounds.Height - y - (margin.top + margin.bottom));
    const float measured = MeasureOneLine(context, m_message, CGallery::GetDisplayResources().m_pRegularFont).Width;
    float lines = 0.0f;
    // The line count is the one-line width over the area's width, rounded to the nearest whole
    // number: 250 over 100 is 2.5, plus 0.5 is 3.0, giving 3 lines. A zero-width area gives none
    // and avoids a division by zero.
    if (m_messageRect.Width > 0.0f)
        lines = static_cast<float>(static_cast<int64_t>(measured / m_messageRect.Width + 0.5f));
    size.Height = lines * MeasureHeightOfTextLine(context);
}

void CGalleryUnsuccessfulOnlineDisplay::OnPaint(KXGraphicsContext* context, const RectF& invalid)
{
    IgnoreResult(invalid, "the whole display is small and drawn at once");
    CGalleryDisplayResources& resources = CGallery::GetDisplayResources();
    // The header is drawn over its full rectangle whatever the invalid area.
    DrawFolderHeader(context, HeaderRect(*this));
    KXSolidBrush text(resources.m_clrText);
    DrawString(context, m_message, m_messageRect, resources.m_pRegularFont, &text, true, false);
}

// -------------------------------------------------------------- no result

CGalleryUnsuccessfulSearchDisplay::CGalleryUnsuccessfulSearchDisplay(const CAtlString& title, KXBitmap* icon)
    : CGalleryDisplay(title, icon)
{
    CGalleryDisplayResources& resources = CGallery::GetDisplayResources();
    m_label = resources.GetString(eGalleryStringDidYouMean);
    // The display owns this category; the destructor deletes it.
    m_pSeeAlso = new CCategoryData(kSeeAlsoCategory, resources.GetString(eGalleryStringSeeAlso));
}

CGalleryUnsuccessfulSearchDisplay::~CGalleryUnsuccessfulSearchDisplay()
{
    // The qualified call frees this class's links and then the base items.
    CGalleryUnsuccessfulSearchDisplay::DeleteAllItems();
    delete m_pSeeAlso;
}

void CGalleryUnsuccessfulSearchDisplay::DeleteAllItems()
{
    // The links are owned here, so they are deleted, and the array is emptied so that
    // GetHyperlinks cannot return freed pointers.
    for (UINT i = 0; i < m_links.GetCount(); ++i)
        delete m_links[i];
    m_links.RemoveAll();
    CGalleryDisplay::DeleteAllItems();
}

void CGalleryUnsuccessfulSearchDisplay::GetHyperlinks(CAtlArray<CHyperlinkData*>& links)
{
    // The links are appended to the caller's array without clearing it; the display still owns
    // them.
    for (UINT i = 0; i < m_links.GetCount(); ++i)
        links.Add(m_links[i]);
}

void CGalleryUnsuccessfulSearchDisplay::SetDisplayInfo(const CAtlString& searchText,
                                                       CGalleryStringCollection* suggestions)
{
    // A repeated call first drops the previous links, so the array always holds exactly this
    // search's links.
    CGalleryUnsuccessfulSearchDisplay::DeleteAllItems();
    CGalleryDisplayResources& resources = CGallery::GetDisplayResources();
    m_subtitle = resources.GetString(eGalleryStringNoItems);
    m_title.Format(resources.GetString(eGalleryStringSearchResultsFor).GetString(), searchText.GetString());
    m_suggestionCount = 0;
    const uint32_t count = suggestions != nullptr ? suggestions->GetCount() : 0;
    for (uint32_t i = 0; i < count; ++i) {
        const char16_t* text = suggestions->GetAt(i);
        // A suggestion has no address, which makes a click on it search again; a null entry
        // becomes an empty text.
        m_links.Add(new CHyperlinkData(CAtlString(text != nullptr ? text : u""), CAtlString(), nullptr,
                                       resources.m_pUnderlineFont, resources.m_clrLink));
        ++m_suggestionCount;
    }
    // Two see-also links always follow the suggestions: with 2 suggestions there are 4 links, and
    // indices 2 and 3 are see-also.
    m_links.Add(new CHyperlinkData(resources.GetString(eGalleryStringRepeatSearchOnline),
                                   GalleryOnlineSearchAddress(searchText), resources.m_pOnlineSmall,
                                   resources.m_pUnderlineFont, resources.m_clrLink));
    m_links.Add(new CHyperlinkData(resources.GetString(eGalleryStringTipsAndTricks),
                                   resources.GetString(eGalleryStringIntroductionPage), resources.m_pSeeAlso,
                                   resources.m_pUnderlineFont, resources.m_clrLink));
}

void CGalleryUnsuccessfulSearchDisplay::LayoutItems(KXGraphicsContext* context, const RectF& bounds, SizeF& size)
{
    CGalleryDisplay::LayoutItems(context, bounds, size);
    CGalleryDisplayResources& resources = CGallery::GetDisplayResources();
    float y = bounds.Y + m_headerHeight + Res::SuggestionMargin.top;
    if (m_suggestionCount > 0) {
        const SizeF label = MeasureOneLine(context, m_label, resources.m_pItalicFont);
        m_labelRect = RectF(0.0f, y, label.Width, label.Height);
        // Right to left, the label's right edge sits at the right margin and the suggestions begin
        // to its left, one spacing apart; left to right, this is mirrored.
        m_labelRect.X = m_bRightToLeft ? bounds.X + bounds.Width - Res::SuggestionMargin.left - label.Width
                                       : bounds.X + Res::SuggestionMargin.left;
        const float linkX = m_bRightToLeft ? m_labelRect.X - Res::SuggestionSpacing.width
                                           : m_labelRect.X + m_labelRect.Width + Res::SuggestionSpacing.width;
        // Each suggestion keeps to the area: left to right it may take what
        // lies right of its start, right to left what lies left of it.
        const float maxWidth = m_bRightToLeft ? linkX - bounds.X - Res::SuggestionMargin.right
                                              : bounds.X + bounds.Width - linkX - Res::SuggestionMargin.right;
        // Suggestions are stacked, each starting where the previous link's height ended.
        for (uint32_t i = 0; i < m_suggestionCount && i < m_links.GetCount(); ++i) {
            RectF placed;
            m_links[i]->SetRect(context, PointF(linkX, y), maxWidth, m_bRightToLeft, placed);
            y += placed.Height;
        }
        y += Res::SuggestionMargin.bottom;
    }
    // The number of links after the suggestions, clamped so that it cannot wrap below zero: 4
    // links with 2 suggestions give 2.
    const uint32_t seeAlso = m_links.GetCount() - std::min<uint32_t>(m_suggestionCount, m_links.GetCount());
    m_pSeeAlso->m_count = static_cast<int>(seeAlso);
    if (seeAlso > 0) {
        y += Res::CategoryMargin.top;
        SetCategoryRect(m_pSeeAlso, bounds, y);
        // The see-also links start below the category rectangle, its bottom margin and the tile
        // area's top margin.
        y = m_pSeeAlso->m_rect.GetBottom() + Res::CategoryMargin.bottom + Res::TileAreaMargin.top;
        const float maxWidth = bounds.Width - (Res::TileAreaMargin.left + Res::TileAreaMargin.right);
        for (uint32_t i = m_suggestionCount; i < m_links.GetCount(); ++i) {
            // Spacing goes only between see-also links, not above the first.
            if (i > m_suggestionCount)
                y += Res::TileSpacing.height;
            const PointF origin(m_bRightToLeft ? bounds.X + bounds.Width - Res::TileAreaMargin.left
                                               : Res::TileAreaMargin.left,
                                y);
            RectF placed;
            m_links[i]->SetRect(context, origin, maxWidth, m_bRightToLeft, placed);
            y += placed.Height;
        }
    }
    // The reported height is where the last link ended, plus the bottom margin.
    size.Height = y + Res::TileAreaMargin.bottom;
}

void CGalleryUnsuccessfulSearchDisplay::DrawSuggestion(KXGraphicsContext* context)
{
    KXSolidBrush red(Color(0xFFFF0000));
    // The suggestion label is drawn in red italics at the rectangle LayoutItems computed.
    DrawString(context, m_label, m_labelRect, CGallery::GetDisplayResources().m_pItalicFont, &red, true, false);
}

void CGalleryUnsuccessfulSearchDisplay::OnPaint(KXGraphicsContext* context, const RectF& invalid)
{
    const RectF header = HeaderRect(*this);
    // Each part is drawn only if the invalid area reaches it; every link checks its own rectangle
    // in its OnPaint.
    if (invalid.IntersectsWith(header))
        DrawFolderHeader(context, header);
    if (m_suggestionCount > 0 && invalid.IntersectsWith(m_labelRect))
        DrawSuggestion(context);
    if (m_links.GetCount() > 1 && invalid.IntersectsWith(m_pSeeAlso->m_rect))
        DrawCategory(m_pSeeAlso, context, false);
    for (UINT i = 0; i < m_links.GetCount(); ++i)
        m_links[i]->OnPaint(context, invalid);
}

CHyperlinkData* CGalleryUnsuccessfulSearchDisplay::GetHyperlinkFromPoint(const PointF& point)
{
    for (UINT i = 0; i < m_links.GetCount(); ++i) {
        // The first link in array order that contains the point wins: suggestions before the
        // see-also links.
        if (m_links[i]->IsPointOnLink(point))
            return m_links[i];
    }
    return nullptr;
}

void CGalleryUnsuccessfulSearchDisplay::OnMouseMove(const PointF& point)
{
    if (m_pDisplayWnd != nullptr)
        m_pDisplayWnd->SetGalleryCursor(GetHyperlinkFromPoint(point) != nullptr ? 1u : 0u);
}

void CGalleryUnsuccessfulSearchDisplay::OnLButtonDown(const PointF& point, bool, bool)
{
    CHyperlinkData* link = GetHyperlinkFromPoint(point);
    if (link == nullptr || m_pDisplayWnd == nullptr)
        return;
    // The window may replace this display while it handles the click: the
    // texts are copied first.
    const CAtlString text = link->m_text;
    const CAtlString target = link->m_target;
    // An empty address marks a suggestion: its text is searched; any other link opens its address.
    if (target.IsEmpty())
        m_pDisplayWnd->SearchFromSuggestion(text);
    else
        m_pDisplayWnd->OpenFile(target, CAtlString());
}
