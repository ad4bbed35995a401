// The model into a layout view and back: the view wraps and measures, the
// model records where each line and run ended up.
#include "drawing/RichEditBridge.h"

#include "drawing/RichTextRTF.h"
#include "foundation/BasicLayoutManager.h"
#include "foundation/Check.h"
#include "foundation/FilePathText.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// The mark and a space (two units) open a bulleted paragraph's text; ConvertFontInTextView looks
// for the mark two units before a range and skips it within one.
constexpr char16_t kBullet = 0x00B7;
constexpr char16_t kLineFeed = 0x000A;

} // namespace

// True for units U+0590 to U+06FF, the Hebrew and Arabic blocks; when a line is read back, a
// change between these and other units starts a new span.
bool IsRTLCharacter(char16_t unit)
{
    return unit >= 0x0590 && unit < 0x0700;
}

// Face, size, bold and italic are set only when a face is given; otherwise they keep their
// defaults, and the empty face means the view's font. Raised or lowered text takes its display
// size, and superscript wins when both flags are set. The colour is always marked as given, with
// its top byte masked off.
CRichTextAttributes CreateAttributeDictionary(const CFontInfo& font)
{
    CRichTextAttributes a;
    if (font.m_face.GetLength() > 0) {
        a.face = FilePathText::ToU16(font.m_face);
        a.size = (font.m_superscript || font.m_subscript) ? font.m_displaySize : font.m_size;
        a.bold = font.m_bold;
        a.italic = font.m_italic;
    }
    a.underline = font.m_underline;
    a.strikethrough = font.m_strikeout;
    a.superscript = font.m_superscript ? 1 : (font.m_subscript ? -1 : 0);
    a.hasColour = true;
    a.colour = font.m_colour & 0xFFFFFF;
    return a;
}

CRichTextAttributes CTSpan::CreateAttributedString() const
{
    return CreateAttributeDictionary(m_font);
}

// position advances by each span's unit count, so whatever is inserted next follows it; a bullet
// span becomes the mark and a space.
void CSpanLines::AddToEditControl(ITextLayoutView* view, int32_t& position) const
{
    for (size_t i = 0; i < m_spans.GetCount(); ++i) {
        const CTSpan* span = m_spans[i];
        const std::u16string text =
            span->IsBulletChar() ? std::u16string(u"\u00B7 ") : FilePathText::ToU16(span->m_text);
        view->InsertText(position, text, span->CreateAttributedString());
        position += static_cast<int32_t>(text.size());
    }
}

// The format covers the paragraph's whole extent, line feed included: lines of 5 and 3 units
// inserted from 10 give the range [10, 19), with the feed at 18.
void CParagraph::AddToEditControl(ITextLayoutView* view, int32_t& position, bool last) const
{
    const int32_t start = position;
    for (size_t i = 0; i < m_lines.GetCount(); ++i)
        m_lines[i]->AddToEditControl(view, position);
    if (!last) {
        // The line feed takes the attributes of the character before it.
        const CRichTextAttributes a =
            position > 0 ? view->GetText().AttributesAt(position - 1) : view->GetTypingAttributes();
        // At position 0 there is no character before, so the typing attributes stand in.
        view->InsertText(position, std::u16string(1, kLineFeed), a);
        ++position;
    }
    SetParagraphFormat(view, start, position, m_justification, m_bullet);
}

// Paragraphs go in from the view's start and share position; only the last lacks a line feed, so n
// paragraphs give n - 1 feeds.
HRESULT CTextProperties::SendToRichEditControl(ITextLayoutView* view) const
{
    if (view == nullptr)
        return E_INVALIDARG;
    int32_t position = 0;
    for (size_t i = 0; i < m_paragraphs.GetCount(); ++i)
        m_paragraphs[i]->AddToEditControl(view, position, i + 1 == m_paragraphs.GetCount());
    view->SetSelectedRange(0, 0);
    return S_OK;
}

// A justification from 0 to 3 is stored as the alignment itself and anything else as natural; a
// negative end means the text's end.
void SetParagraphFormat(ITextLayoutView* view, int32_t start, int32_t end, int32_t justification, bool bullet)
{
    if (view == nullptr)
        return;
    if (end < 0)
        end = view->GetText().GetLength();
    view->ModifyAttributes(start, end - start, [&](CRichTextAttributes& a) {
        a.alignment = justification >= 0 && justification <= 3 ? justification : RichTextAlignNatural;
        a.listStyle = bullet ? 1 : 0;
    });
}

// Each unit carries its paragraph's values, so the unit at index gives the answer. Natural or
// out-of-range alignment becomes right for a right-to-left interface, else left. An index outside
// the text leaves both outputs untouched.
void CalculateParagraphFormat(ITextLayoutView* view, int32_t index, LINEJUSTIFICATION* justification, bool* bullet)
{
    if (view == nullptr || index < 0 || index >= view->GetText().GetLength())
        return;
    const CRichTextAttributes& a = view->GetText().AttributesAt(index);
    if (a.alignment >= 0 && a.alignment <= 3)
        *justification = static_cast<LINEJUSTIFICATION>(a.alignment);
    else
        *justification = CBasicLayoutManager::IsUIRightToLeft() ? JUSTIFY_RIGHT : JUSTIFY_LEFT;
    *bullet = a.listStyle == 1;
}

// Gives the exclusive end of the line fragment holding index, which is where the next line starts.
// It gives -1 at or past the text's end or when there is no fragment, and that -1 ends the reading
// loops.
int32_t FindLineExtent(ITextLayoutView* view, int32_t index)
{
    if (view == nullptr || index < 0 || index >= view->GetText().GetLength())
        return -1;
    int32_t start = 0, length = 0;
    if (!view->GetLineFragment(index, nullptr, &start, &length))
        return -1;
    return start + length;
}

// One span per unit, placed at its location in the fragment plus the fragment's and container's
// origins, divided by scale: 10 + 0 + 4 at scale 2 gives 7.
void CTSpan::CreateFromRichEditControl(ITextLayoutView* view, int32_t index, float scale)
{
    const CRichText& text = view->GetText();
    m_text = CAtlString(std::u16string(1, text.CharacterAt(index)).c_str());
    m_charIndex = index;
    RectF fragment;
    IgnoreResult(view->GetLineFragment(index, &fragment, nullptr, nullptr),
                 "the out values keep their defaults when nothing is read");
    const PointF location = view->GetLocationOfCharacter(index);
    const PointF origin = view->GetContainerOrigin();
    m_x = (location.X + fragment.X + origin.X) / scale;
    m_y = (location.Y + fragment.Y + origin.Y) / scale;

    const CRichTextAttributes& a = text.AttributesAt(index);
    const CRichTextAttributes typing = view->GetTypingAttributes();
    std::u16string face = a.face;
    float size = a.size;
    // A unit without a face takes the typing font, or Times New Roman 12 when that has none
    // either.
    if (face.empty()) {
        face = typing.face.empty() ? std::u16string(u"Times New Roman") : typing.face;
        size = typing.face.empty() ? 12.0f : typing.size;
    }
    m_font = CFontInfo();
    m_font.m_size = m_font.m_displaySize = size;
    m_font.m_bold = a.bold;
    m_font.m_italic = a.italic;
    m_font.m_face = CAtlString(face.c_str());
    m_font.m_underline = a.underline;
    m_font.m_strikeout = a.strikethrough;
    if (a.superscript != 0) {
        // Raised text moves half its size up and lowered text half down: at size 12 the offset is
        // -6 or 6.
        m_font.m_baselineOffset = size * -0.5f * static_cast<float>(a.superscript);
        m_font.m_superscript = a.superscript > 0;
        m_font.m_subscript = a.superscript < 0;
    }
    m_font.m_colour = a.hasColour ? a.colour : (typing.hasColour ? typing.colour : 0);
    m_font.m_mask = 0xE003000F;
}

// Each unit's span is merged into the current one while the direction holds and CanCombineSpans
// allows it, keeping the leftmost x; otherwise the current span is stored. Returns the line's end,
// which is the next line's start, or -1.
int32_t CSpanLines::CreateFromRichEditControl(ITextLayoutView* view, int32_t start, bool* endOfParagraph, float scale)
{
    *endOfParagraph = false;
    const int32_t end = FindLineExtent(view, start);
    if (end < 0)
        return -1;
    const std::u16string& units = view->GetText().GetText();
    auto current = std::make_unique<CTSpan>();
    current->CreateFromRichEditControl(view, start, scale);
    current->m_textLength = 0.0f;
    for (int32_t i = start + 1; i < end; ++i) {
        auto next = std::make_unique<CTSpan>();
        next->CreateFromRichEditControl(view, i, scale);
        // A line feed that closes the line is dropped and ends the paragraph.
        if (i == end - 1 && units[static_cast<size_t>(i)] == kLineFeed) {
            *endOfParagraph = true;
            continue;
        }
        const bool sameDirection =
            IsRTLCharacter(units[static_cast<size_t>(i)]) == IsRTLCharacter(units[static_cast<size_t>(i - 1)]);
        if (sameDirection && current->CanCombineSpans(*next)) {
            current->m_text += next->m_text;
            current->m_x = std::min(current->m_x, next->m_x);
        } else {
            m_spans.Add(current.release());
            current = std::move(next);
        }
    }
    // A line holding only a line feed never enters the loop; its span is kept with empty text and
    // the paragraph ends.
    if (current->m_text.GetLength() == 1 && current->m_text[0] == kLineFeed) {
        *endOfParagraph = true;
        current->m_text = CAtlString();
    }
    m_spans.Add(current.release());
    AdjustBaselines(view, scale);
    return end;
}

// Widths come from the view's bounding rectangles, divided by scale; the baseline is the largest y
// among the line's spans.
void CSpanLines::AdjustBaselines(ITextLayoutView* view, float scale)
{
    float baseline = 0.0f;
    for (size_t i = 0; i < m_spans.GetCount(); ++i) {
        CTSpan* span = m_spans[i];
        if (span->m_charIndex >= 0)
            span->m_textLength =
                view->GetBoundingRectOfRange(span->m_charIndex, span->m_text.GetLength()).Width / scale;
        baseline = std::max(baseline, span->m_y);
    }
    SetBaseline(baseline);
}

// Lines are read until one ends in a line feed or the text ends. It returns -1 only when no line
// starts at start, and that ends the loop of CTextProperties. A bullet goes at the start of the
// first line.
int32_t CParagraph::CreateFromRichEditControl(ITextLayoutView* view, int32_t start, float scale)
{
    CalculateParagraphFormat(view, start, &m_justification, &m_bullet);
    int32_t position = start;
    for (;;) {
        auto line = std::make_unique<CSpanLines>();
        bool endOfParagraph = false;
        const int32_t next = line->CreateFromRichEditControl(view, position, &endOfParagraph, scale);
        if (next < 0) {
            if (m_lines.GetCount() == 0)
                return -1;
            break;
        }
        m_lines.Add(line.release());
        position = next;
        if (endOfParagraph)
            break;
    }
    if (m_bullet && m_lines.GetCount() > 0)
        m_lines[0]->InsertBulletAtStart(m_justification);
    return position;
}

HRESULT CTextProperties::CreateFromRichEditControl(ITextLayoutView* view, float scale)
{
    // The negated comparison also rejects a NaN scale.
    if (view == nullptr || !(scale > 0.0f))
        return E_INVALIDARG;
    m_width = view->GetContainerWidth() / scale;
    int32_t position = 0;
    // Paragraphs are read from 0 until one cannot be, so an empty view gives none.
    for (;;) {
        auto paragraph = std::make_unique<CParagraph>();
        const int32_t next = paragraph->CreateFromRichEditControl(view, position, scale);
        if (next < 0)
            break;
        m_paragraphs.Add(paragraph.release());
        position = next;
    }
    TrimControlWidth();
    CalculateControlHeight();
    GenerateCachedFontInfo();
    return S_OK;
}

std::string CTextProperties::GetRTF() const
{
    // A view of the model's width and 400 high, which lasts only for this call.
    const std::unique_ptr<ITextLayoutView> view = CreateTextLayoutView(m_width, 400.0f);
    IgnoreResult(SendToRichEditControl(view.get()), "a text that cannot be laid out is written as an empty document");
    return RichTextRTF::Write(view->GetText());
}

namespace {

// Returns a changed copy. Face and family both set the face. For traits, number is truncated and
// read as a mask: 3 adds or removes both bold and italic, and 2 bold alone.
CRichTextAttributes ConvertOne(CRichTextAttributes a, int32_t operation, float number, const std::u16string& name)
{
    switch (operation) {
    case FontConvertSize:
        a.size = number;
        break;
    case FontConvertFace:
    case FontConvertFamily:
        a.face = name;
        break;
    case FontConvertAddTrait:
    case FontConvertRemoveTrait: {
        const bool on = operation == FontConvertAddTrait;
        if (static_cast<int32_t>(number) & kFontTraitBold)
            a.bold = on;
        if (static_cast<int32_t>(number) & kFontTraitItalic)
            a.italic = on;
        break;
    }
    default:
        break;
    }
    return a;
}

// A font for text that has none: the family named (for a family change) at
// size 12, else the view's font.
void GiveFont(CRichTextAttributes& a, const CRichTextAttributes& typing, int32_t operation, const std::u16string& name)
{
    if (!a.face.empty())
        return;
    // Only FontConvertFace uses the name here; every other operation, FontConvertFamily included,
    // takes the typing font or Times New Roman 12.
    if (operation == FontConvertFace) {
        a.face = name;
        a.size = 12.0f;
    } else {
        a.face = typing.face.empty() ? std::u16string(u"Times New Roman") : typing.face;
        a.size = typing.face.empty() ? 12.0f : typing.size;
    }
}

} // namespace

void ConvertFontInTextView(ITextLayoutView* view, int32_t start, int32_t length, int32_t operation, float number,
                           const std::u16string& name)
{
    if (view == nullptr || operation < FontConvertSize || operation > FontConvertRemoveTrait)
        return;
    const CRichText& text = view->GetText();
    // A size change also resizes a bullet and space just before start, so the bullet follows its
    // text's size.
    if (operation == FontConvertSize && start >= 2 && start - 2 < text.GetLength() &&
        text.CharacterAt(start - 2) == kBullet && text.AttributesAt(start - 2).size != number) {
        view->ModifyAttributes(start - 2, 2, [&](CRichTextAttributes& a) { a.size = number; });
    }
    // An empty range converts the typing attributes instead, after giving them a font, and black
    // when they have no colour.
    if (length == 0) {
        CRichTextAttributes typing = view->GetTypingAttributes();
        GiveFont(typing, view->GetTypingAttributes(), operation, name);
        typing = ConvertOne(typing, operation, number, name);
        if (!typing.hasColour) {
            typing.hasColour = true;
            typing.colour = 0;
        }
        view->SetTypingAttributes(typing);
        return;
    }
    // The typing attributes are read once, before any change. The range is clipped to the text and
    // changed unit by unit so that bullets can be skipped.
    const CRichTextAttributes typing = view->GetTypingAttributes();
    const int32_t end = std::min(start + length, text.GetLength());
    for (int32_t i = std::max(start, 0); i < end; ++i) {
        if (text.CharacterAt(i) == kBullet)
            continue; // bullets keep their font
        view->ModifyAttributes(i, 1, [&](CRichTextAttributes& a) {
            GiveFont(a, typing, operation, name);
            a = ConvertOne(a, operation, number, name);
        });
    }
}
