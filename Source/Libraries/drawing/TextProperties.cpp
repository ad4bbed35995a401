// Rich-text model: measures, trimming, font combination, drawing, plain
// text and HTML.
#include "drawing/TextProperties.h"

#include "drawing/KXBrush.h"
#include "drawing/KXFont.h"
#include "drawing/KXGraphicsContext.h"
#include "foundation/Check.h"
#include "foundation/FilePathText.h"
#include "foundation/NumberText.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>

namespace {

// The one character that InsertBulletAtStart writes as a bullet and IsBulletChar looks for, so the
// two stay in step.
constexpr char16_t kBulletChar = 0x00B7;
// Runs made only of this character count as tab runs: Render skips them and CanCombineSpans keeps
// them apart from text.
constexpr char16_t kTab = 0x0009;

// Every UTF-16 result built in this file goes back to a CAtlString through here.
CAtlString FromU16(const std::u16string& s)
{
    return CAtlString(s.c_str());
}

// Widens each byte to one UTF-16 unit, so it fits only ASCII text such as the digits it is given
// here.
std::u16string Ascii(const std::string& s)
{
    return std::u16string(s.begin(), s.end());
}

// "%f" without regard to the C locale.
std::u16string FormatFixed6(double value)
{
    return Ascii(FixedText(value, 6));
}

// Used for the colours written by GetHTMLText; any padding to six digits is left to AppendHex.
std::u16string LowerHex(uint32_t value)
{
    std::string digits;
    AppendHex(digits, value);
    return Ascii(digits);
}

// The characters that mean something to HTML, and how they are written.
constexpr std::pair<char16_t, std::u16string_view> kHtmlEntities[] = {
    {u'&', u"&amp;"}, {u'<', u"&lt;"}, {u'>', u"&gt;"}, {u'"', u"&quot;"}, {u'\'', u"&#39;"}};

// Document text must stay text inside the HTML it is written into.
std::u16string EscapeHtml(const std::u16string& text)
{
    // Reserving the input size is only a lower bound, since each escaped unit grows, e.g. a<b
    // becomes a&lt;b.
    std::u16string out;
    out.reserve(text.size());
    for (char16_t c : text) {
        const auto* entity = std::find_if(std::begin(kHtmlEntities), std::end(kHtmlEntities),
                                          [c](const auto& known) { return known.first == c; });
        if (entity != std::end(kHtmlEntities))
            out += entity->second;
        else
            out += c;
    }
    return out;
}

template <typename T>
void DeleteAll(CAtlArray<T*>& items)
{
    // Deletes from last to first; the i-- > 0 form lets an empty array skip the loop without
    // size_t wrapping below zero, and RemoveAll then drops the dead pointers.
    for (size_t i = items.GetCount(); i-- > 0;)
        delete items[i];
    items.RemoveAll();
}

// A copy of each owned item, appended to to.
template <typename T>
void CloneAll(const CAtlArray<T*>& from, CAtlArray<T*>& to)
{
    // Appends without clearing to; each caller passes a newly made object, so the copy holds
    // exactly the clones.
    for (size_t i = 0; i < from.GetCount(); ++i)
        to.Add(from[i]->Clone());
}

} // namespace

// CFontInfo -----------------------------------------------------------------

CFontInfo::CFontInfo(const CAtlString& face, BYTE charSet, float size, bool bold, bool italic, bool underline,
                     COLORREF colour)
    : m_mask(kFontInfoFullMask), m_size(size), m_face(face), m_colour(colour), m_bold(bold), m_italic(italic),
      m_underline(underline), m_charSet(charSet)
{}

bool CFontInfo::IsEqual(const CFontInfo& o) const
{
    // Sizes within 0.01 count as equal (12.0 and 12.005 match). The mask, char set, display size
    // and baseline offset are not compared.
    return std::fabs(m_size - o.m_size) < 0.01f && m_bold == o.m_bold && m_colour == o.m_colour &&
           m_italic == o.m_italic && m_underline == o.m_underline && m_strikeout == o.m_strikeout &&
           FilePathText::ToU16(m_face) == FilePathText::ToU16(o.m_face) && m_pitchAndFamily == o.m_pitchAndFamily &&
           m_superscript == o.m_superscript && m_subscript == o.m_subscript;
}

void CFontInfo::Combine(const CFontInfo& o)
{
    // Only clears mask bits, never changes values. A bit is cleared when it is still set and the
    // field differs, and stays cleared, so folding Combine over many runs leaves set only the
    // attributes that all of them share.
    const auto clearIf = [this](uint32_t bit, bool differs, uint32_t bits) {
        if ((m_mask & bit) && differs)
            m_mask &= ~bits;
    };
    clearIf(CFM_COLOR, m_colour != o.m_colour, CFM_COLOR);
    clearIf(CFM_ITALIC, m_italic != o.m_italic, CFM_ITALIC);
    clearIf(CFM_UNDERLINE, m_underline != o.m_underline, CFM_UNDERLINE);
    clearIf(CFM_STRIKEOUT, m_strikeout != o.m_strikeout, CFM_STRIKEOUT);
    // A different face also clears the char set bit, since the char set belongs to the face.
    clearIf(CFM_FACE, FilePathText::ToU16(m_face) != FilePathText::ToU16(o.m_face), CFM_FACE | CFM_CHARSET);
    clearIf(CFM_BOLD, m_bold != o.m_bold, CFM_BOLD);
    // Size is compared exactly here, not with the 0.01 tolerance of IsEqual.
    clearIf(CFM_SIZE, m_size != o.m_size, CFM_SIZE);
    clearIf(CFM_SUPERSCRIPT, m_superscript != o.m_superscript, CFM_SUPERSCRIPT);
    clearIf(CFM_SUBSCRIPT, m_subscript != o.m_subscript, CFM_SUBSCRIPT);
}

COLORREF CFontInfo::GetFontColor() const
{
    // When the colour bit has been cleared by Combine, the fixed value 0xFFFFFFFE is returned
    // instead of a colour.
    return (m_mask & CFM_COLOR) ? m_colour : 0xFFFFFFFEu;
}

CAtlString CFontInfo::GetFontString() const
{
    // The size is truncated toward zero: a face Face at 11.7 gives "Face - 11".
    return FromU16(FilePathText::ToU16(m_face) + u" - " + Ascii(std::to_string(static_cast<int>(m_size))));
}

// CTSpan --------------------------------------------------------------------

CTSpan* CTSpan::Clone() const
{
    CTSpan* copy = new CTSpan(*this);
    // The copy is tied to no character of a view until it is read again.
    copy->m_charIndex = -1;
    return copy;
}

bool CTSpan::IsBulletChar() const
{
    // True only for a run of exactly one UTF-16 unit.
    return m_text.GetLength() == 1 && m_text.GetString()[0] == kBulletChar;
}

bool CTSpan::IsAllTabs() const
{
    const std::u16string text = FilePathText::ToU16(m_text);
    // all_of is true on empty text, so an empty run also counts as all tabs.
    return std::all_of(text.begin(), text.end(), [](char16_t c) { return c == kTab; });
}

bool CTSpan::CanCombineSpans(const CTSpan& next) const
{
    if (!m_font.IsEqual(next.m_font))
        return false;
    // Tab runs merge only with a single tab, and a single tab only onto a tab run: "\t\t" then
    // "\t" combine, "ab" then "\t" or "\t" then "ab" do not.
    const bool nextIsOneTab = FilePathText::ToU16(next.m_text) == u"\t";
    if (IsAllTabs() && !nextIsOneTab)
        return false;
    if (nextIsOneTab && !IsAllTabs())
        return false;
    return true;
}

int32_t CTSpan::CalculateFontStyle() const
{
    // Strikeout, superscript and subscript are not part of the style.
    return (m_font.m_bold ? FontStyleBold : 0) | (m_font.m_italic ? FontStyleItalic : 0) |
           (m_font.m_underline ? FontStyleUnderline : 0);
}

void CTSpan::Render(KXGraphicsContext* context, const RectF& clip, int opacity, float greekingThreshold) const
{
    if (!context || IsAllTabs())
        return;
    const float size = m_font.m_size;
    // The run's box reaches from the baseline up by one font size; runs whose box misses the clip
    // are not drawn.
    const RectF box(m_x, m_y - size, m_textLength, size);
    if (!box.IntersectsWith(clip))
        return;
    const COLORREF c = m_font.m_colour;
    // opacity becomes the alpha channel; the BYTE cast wraps values above 255 (300 becomes 44).
    KXSolidBrush brush(Color(static_cast<BYTE>(opacity), GetRValue(c), GetGValue(c), GetBValue(c)));
    // Greeking: text smaller than the threshold is drawn as a bar three quarters of the size tall
    // from the box top, e.g. size 8 under threshold 10 gives a bar 6 high.
    if (greekingThreshold > size) {
        IgnoreResult(context->FillRectangle(&brush, m_x, m_y - size, m_textLength, 0.75f * size), kPaintingGoesOn);
        return;
    }
    // Checked after greeking, so a zero-size run still gets its empty bar when a threshold is set.
    if (size == 0.0f)
        return;
    // Superscript and subscript runs draw at their display size and move down by their baseline
    // offset.
    const bool shifted = m_font.m_superscript || m_font.m_subscript;
    KXFont font(m_font.m_face, shifted ? m_font.m_displaySize : size, CalculateFontStyle());
    KXStringFormat format;
    RectF layout = box;
    if (shifted)
        layout.Y += m_font.m_baselineOffset;
    // A failed draw is ignored so the remaining runs still paint.
    IgnoreResult(context->DrawString(m_text, m_text.GetLength(), &font, layout, &format, &brush), kPaintingGoesOn);
}

// CSpanLines ----------------------------------------------------------------

CSpanLines::~CSpanLines()
{
    DeleteAll(m_spans);
}

CSpanLines* CSpanLines::Clone() const
{
    CSpanLines* copy = new CSpanLines;
    CloneAll(m_spans, copy->m_spans);
    return copy;
}

void CSpanLines::Render(KXGraphicsContext* context, const RectF& clip, float, float layoutHeight, int opacity,
                        float greekingThreshold) const
{
    // Stops at the first run whose baseline is at or below the layout height; layoutWidth is not
    // used.
    for (size_t i = 0; i < m_spans.GetCount() && m_spans[i]->m_y < layoutHeight; ++i)
        m_spans[i]->Render(context, clip, opacity, greekingThreshold);
}

float CSpanLines::GetTrimWidth() const
{
    // -1 means the line cannot be trimmed; TrimControlWidth gives up on it.
    if (m_spans.GetCount() == 0)
        return -1.0f;
    // Adding each run's font size to its right edge leaves a margin. Runs at x 5 (width 40, size
    // 12) and x 45 (width 20, size 12) give left 5, right 77, width 72.
    float left = 10000.0f, right = 0.0f;
    for (size_t i = 0; i < m_spans.GetCount(); ++i) {
        const CTSpan& s = *m_spans[i];
        left = std::min(left, s.m_x);
        right = std::max(right, s.m_x + s.m_textLength + s.m_font.m_size);
    }
    return right - left;
}

float CSpanLines::GetControlHeight() const
{
    float height = 0.0f;
    // The lowest baseline plus half a font size: baseline 30 at size 12 gives 36.
    for (size_t i = 0; i < m_spans.GetCount(); ++i)
        height = std::max(height, m_spans[i]->m_y + 0.5f * m_spans[i]->m_font.m_size);
    return height;
}

CFontInfo CSpanLines::GetFontInfo() const
{
    if (m_spans.GetCount() == 0)
        return CFontInfo();
    CFontInfo info = m_spans[0]->m_font;
    for (size_t i = 1; i < m_spans.GetCount(); ++i)
        info.Combine(m_spans[i]->m_font);
    return info;
}

CAtlString CSpanLines::GetPlainText() const
{
    std::u16string text;
    for (size_t i = 0; i < m_spans.GetCount(); ++i)
        text += FilePathText::ToU16(m_spans[i]->m_text);
    return FromU16(text);
}

CAtlString CSpanLines::GetHTMLText(bool bullet) const
{
    std::u16string html;
    for (size_t i = 0; i < m_spans.GetCount(); ++i) {
        const CTSpan& s = *m_spans[i];
        const COLORREF c = s.m_font.m_colour;
        // Packs the COLORREF channels into 0xRRGGBB for the hex colour.
        const uint32_t rgb = (uint32_t(GetRValue(c)) << 16) | (uint32_t(GetGValue(c)) << 8) | GetBValue(c);
        // In a bulleted paragraph the first run of every line gets the bullet styling, since each
        // line is called with m_bullet.
        const bool bulletRun = bullet && i == 0;
        if (bulletRun)
            html += u"<font size='" + FormatFixed6(s.m_font.m_size + 1) + u"' face='Georgia' color = '#" +
                    LowerHex(rgb) + u"'><b>";
        else
            html += u"<font size='" + FormatFixed6(s.m_font.m_size) + u"' face='" +
                    EscapeHtml(FilePathText::ToU16(s.m_font.m_face)) + u"' color = '#" + LowerHex(rgb) + u"'>";
        // Opened in this order, closed in the reverse one.
        const std::pair<bool, std::u16string_view> styles[] = {
            {s.m_font.m_bold, u"b"}, {s.m_font.m_italic, u"i"}, {s.m_font.m_underline, u"u"}};
        // Tags open as b, i, u and close as u, i, b below, so they nest properly.
        for (const auto& [on, tag] : styles)
            if (on)
                html.append(u"<").append(tag).append(u">");
        html += EscapeHtml(FilePathText::ToU16(s.m_text));
        for (auto style = std::rbegin(styles); style != std::rend(styles); ++style)
            if (style->first)
                html.append(u"</").append(style->second).append(u">");
        if (bulletRun)
            html += u"</b>";
        html += u"</font>";
    }
    return FromU16(html);
}

bool CSpanLines::HasOutOfOrderSpans() const
{
    // True when any run starts left of the one before it.
    for (size_t i = 1; i < m_spans.GetCount(); ++i)
        if (m_spans[i]->m_x < m_spans[i - 1]->m_x)
            return true;
    return false;
}

void CSpanLines::ShiftLeft(float distance)
{
    for (size_t i = 0; i < m_spans.GetCount(); ++i)
        if (m_spans[i]->m_x - distance > 0.0f)
            m_spans[i]->m_x -= distance;
}

void CSpanLines::SetBaseline(float y)
{
    for (size_t i = 0; i < m_spans.GetCount(); ++i)
        m_spans[i]->m_y = y;
}

void CSpanLines::InsertBulletAtStart(LINEJUSTIFICATION justification)
{
    // The bullet takes the largest run size m and the first run's colour (0 on an empty line).
    float m = 0.0f;
    for (size_t i = 0; i < m_spans.GetCount(); ++i)
        m = std::max(m, m_spans[i]->m_font.m_size);
    const COLORREF colour = m_spans.GetCount() ? m_spans[0]->m_font.m_colour : 0;
    CTSpan* bullet = new CTSpan;
    const char16_t dot[] = {kBulletChar, 0};
    bullet->m_text = CAtlString(dot);
    bullet->m_font = CFontInfo(CAtlString(u"Symbol"), 0, m, false, false, false, colour);
    // Left and full lines put the bullet at 0 and push every run right by half of m, e.g. 6 for m
    // 12; right and centre lines put it m left of the first run.
    if (justification == JUSTIFY_LEFT || justification == JUSTIFY_FULL) {
        bullet->m_x = 0.0f;
        for (size_t i = 0; i < m_spans.GetCount(); ++i)
            m_spans[i]->m_x += 0.5f * m;
    } else if (m_spans.GetCount()) {
        bullet->m_x = m_spans[0]->m_x - m;
    }
    // The bullet shares the first run's baseline and is half of m wide.
    bullet->m_y = m_spans.GetCount() ? m_spans[0]->m_y : 0.0f;
    bullet->m_textLength = 0.5f * m;
    m_spans.InsertAt(0, bullet);
}

// CParagraph ----------------------------------------------------------------

CParagraph::~CParagraph()
{
    DeleteAll(m_lines);
}

CParagraph* CParagraph::Clone() const
{
    CParagraph* copy = new CParagraph;
    copy->m_justification = m_justification;
    copy->m_bullet = m_bullet;
    CloneAll(m_lines, copy->m_lines);
    return copy;
}

void CParagraph::Render(KXGraphicsContext* context, const RectF& clip, float layoutWidth, float layoutHeight,
                        int opacity, float greekingThreshold) const
{
    for (size_t i = 0; i < m_lines.GetCount(); ++i)
        m_lines[i]->Render(context, clip, layoutWidth, layoutHeight, opacity, greekingThreshold);
}

float CParagraph::GetTrimWidth(bool rightJustified) const
{
    const LINEJUSTIFICATION wanted = rightJustified ? JUSTIFY_RIGHT : JUSTIFY_LEFT;
    // Only a one-line paragraph with the expected justification can be trimmed; anything else
    // gives -1.
    if (m_lines.GetCount() == 1 && m_justification == wanted)
        return m_lines[0]->GetTrimWidth();
    return -1.0f;
}

float CParagraph::GetControlHeight() const
{
    // Measured from the last line only.
    return m_lines.GetCount() ? m_lines[m_lines.GetCount() - 1]->GetControlHeight() : 0.0f;
}

bool CParagraph::WidthIsImportant(bool rightJustified) const
{
    // True exactly when GetTrimWidth would refuse to trim for this reason.
    return m_lines.GetCount() > 1 || m_justification != (rightJustified ? JUSTIFY_RIGHT : JUSTIFY_LEFT);
}

CFontInfo CParagraph::GetFontInfo() const
{
    if (m_lines.GetCount() == 0)
        return CFontInfo();
    CFontInfo info = m_lines[0]->GetFontInfo();
    for (size_t i = 1; i < m_lines.GetCount(); ++i)
        info.Combine(m_lines[i]->GetFontInfo());
    return info;
}

CAtlString CParagraph::GetPlainText() const
{
    std::u16string text;
    // Lines join with no separator; paragraph breaks come from CTextProperties::GetPlainText.
    for (size_t i = 0; i < m_lines.GetCount(); ++i)
        text += FilePathText::ToU16(m_lines[i]->GetPlainText());
    return FromU16(text);
}

CAtlString CParagraph::GetHTMLText() const
{
    if (m_lines.GetCount() == 0)
        return CAtlString();
    std::u16string lines;
    for (size_t i = 0; i < m_lines.GetCount(); ++i)
        lines += FilePathText::ToU16(m_lines[i]->GetHTMLText(m_bullet));
    // Indexed by the LINEJUSTIFICATION value, so the order must match the enum.
    static const char16_t* const kAlign[] = {u"left", u"right", u"center", u"justify"};
    // A justification outside the enum gives the lines with no p element.
    if (m_justification < JUSTIFY_LEFT || m_justification > JUSTIFY_FULL)
        return FromU16(lines);
    return FromU16(u"<p align='" + std::u16string(kAlign[m_justification]) + u"'>" + lines + u"</p>");
}

void CParagraph::ShiftLeft(float distance)
{
    for (size_t i = 0; i < m_lines.GetCount(); ++i)
        m_lines[i]->ShiftLeft(distance);
}

// CTextProperties -----------------------------------------------------------

CTextProperties::~CTextProperties()
{
    DeleteAll(m_paragraphs);
}

CTextProperties* CTextProperties::Clone() const
{
    CTextProperties* copy = new CTextProperties;
    CloneAll(m_paragraphs, copy->m_paragraphs);
    copy->m_width = m_width;
    copy->m_height = m_height;
    copy->m_fixedWidth = m_fixedWidth;
    copy->m_cachedFont = m_cachedFont;
    return copy;
}

void CTextProperties::Render(KXGraphicsContext* context, const RectF& clip, float layoutWidth, float layoutHeight,
                             int opacity, float greekingThreshold) const
{
    for (size_t i = 0; i < m_paragraphs.GetCount(); ++i)
        m_paragraphs[i]->Render(context, clip, layoutWidth, layoutHeight, opacity, greekingThreshold);
}

void CTextProperties::SetControlWidthForNewEditObject(float width)
{
    // A fixed width makes WidthIsImportant true, so TrimControlWidth never changes it.
    m_width = width;
    m_fixedWidth = true;
}

void CTextProperties::CalculateControlHeight()
{
    // Only the last paragraph is measured; no paragraphs gives 0.
    m_height = m_paragraphs.GetCount() ? m_paragraphs[m_paragraphs.GetCount() - 1]->GetControlHeight() : 0.0f;
}

bool CTextProperties::IsRightJustified() const
{
    // With no paragraphs this is true.
    for (size_t i = 0; i < m_paragraphs.GetCount(); ++i)
        if (m_paragraphs[i]->m_justification != JUSTIFY_RIGHT)
            return false;
    return true;
}

bool CTextProperties::WidthIsImportant() const
{
    if (m_fixedWidth)
        return true;
    const bool right = IsRightJustified();
    for (size_t i = 0; i < m_paragraphs.GetCount(); ++i)
        if (m_paragraphs[i]->WidthIsImportant(right))
            return true;
    return false;
}

void CTextProperties::TrimControlWidth()
{
    // Trimming goes on only when every paragraph has at most one line and the width is not fixed.
    if (WidthIsImportant())
        return;
    const bool right = IsRightJustified();
    float m = 0.0f;
    for (size_t i = 0; i < m_paragraphs.GetCount(); ++i) {
        const float w = m_paragraphs[i]->GetTrimWidth(right);
        // One paragraph that cannot be trimmed leaves the width as it is.
        if (w == -1.0f)
            return;
        m = std::max(m, w);
    }
    // Never widens. Right-justified width 200 with trim widths 120 and 150: m is 150, each
    // paragraph moves 50 left and the width becomes 150.
    if (m_width <= m)
        return;
    if (right)
        for (size_t i = 0; i < m_paragraphs.GetCount(); ++i)
            m_paragraphs[i]->ShiftLeft(m_width - m);
    m_width = m;
}

int CTextProperties::GetTotalLineCount() const
{
    int total = 0;
    for (size_t i = 0; i < m_paragraphs.GetCount(); ++i)
        total += m_paragraphs[i]->GetLineCount();
    return total;
}

void CTextProperties::GenerateCachedFontInfo()
{
    // With no paragraphs the cached font keeps its old value.
    if (m_paragraphs.GetCount() == 0)
        return;
    // Folds every paragraph with Combine, so the cache marks only the attributes the whole text
    // shares.
    CFontInfo info = m_paragraphs[0]->GetFontInfo();
    for (size_t i = 1; i < m_paragraphs.GetCount(); ++i)
        info.Combine(m_paragraphs[i]->GetFontInfo());
    m_cachedFont = info;
}

CAtlString CTextProperties::GetPlainText() const
{
    std::u16string text;
    for (size_t i = 0; i < m_paragraphs.GetCount(); ++i) {
        // Paragraphs are separated by one line feed, with none after the last.
        if (i > 0)
            text += u'\n';
        text += FilePathText::ToU16(m_paragraphs[i]->GetPlainText());
    }
    return FromU16(text);
}

CAtlString CTextProperties::GetHTMLText() const
{
    std::u16string html;
    // Paragraphs are concatenated; each brings its own p element.
    for (size_t i = 0; i < m_paragraphs.GetCount(); ++i)
        html += FilePathText::ToU16(m_paragraphs[i]->GetHTMLText());
    return FromU16(html);
}
