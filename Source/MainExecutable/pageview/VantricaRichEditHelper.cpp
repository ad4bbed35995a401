// Character formats to and from the editor, and list markers.
#include "pageview/VantricaRichEditHelper.h"

#include "drawing/CharFormat2.h"
#include "drawing/TextProperties.h"
#include "pageview/RichEditAttributes.h"
#include "pageview/RichTextStorage.h"
#include "pageview/VantricaRichEditCtrl.h"
#include "pageview/VantricaRichEditHelperPrivate.h"

#include <QBrush>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

using Private = CVantricaRichEditHelperPrivate;

// The two values that say "no colour" give black.
QColor ColourFromColorRef(COLORREF colour)
{
    // Both values return early, so the scaling below never sees them.
    if (colour == 0xFFFFFFFFu || colour == 0xFFFFFFFEu)
        return QColor(Qt::black);
    // Each 0–255 component is scaled to 0–1, and alpha is always opaque; for example, a red byte
    // of 128 gives about 0.502.
    return QColor::fromRgbF(static_cast<float>(GetRValue(colour) / 255.0),
                            static_cast<float>(GetGValue(colour) / 255.0),
                            static_cast<float>(GetBValue(colour) / 255.0), 1.0f);
}

COLORREF ColorRefFromColour(const QColor& colour)
{
    // Converting to the RGB spec first means colours held in HSV or CMYK still yield red, green
    // and blue components.
    const QColor rgb = colour.toRgb();
    // Each component is clamped to 0–1, then truncated rather than rounded; for example, 0.5 × 255
    // = 127.5 becomes 127.
    const auto component = [](float value) { return static_cast<BYTE>(std::clamp(value, 0.0f, 1.0f) * 255.0f); };
    return RGB(component(rgb.redF()), component(rgb.greenF()), component(rgb.blueF()));
}

QString FaceName(const CHARFORMAT2& format)
{
    // The face is copied with its explicit size, so no terminator is relied on.
    const std::u16string_view face = CharFormatFace(format);
    return QString::fromUtf16(face.data(), static_cast<qsizetype>(face.size()));
}

// What the range shows, property by property, and whether each varies.
struct CRangeFormatting
{
    // The font of the first examined run; the Mixed flags record whether any later run differs
    // from it.
    QFont font;
    bool faceMixed = false;
    bool sizeMixed = false;
    bool boldMixed = false;
    bool italicMixed = false;
    QColor colour;
    bool colourMixed = false;
    int32_t alignment = RichTextAlignNatural;
    bool alignmentMixed = false;
    bool underline = false;
    bool underlineMixed = false;
    // A list style of 0 means no list.
    int32_t listStyle = 0;
    bool listStyleMixed = false;
    // Positive for superscript, negative for subscript, 0 for neither; the level scales the
    // baseline offset in FontInfoOf.
    int32_t superscriptLevel = 0;
};

int32_t ParagraphAlignment(IRichTextView* view, const QTextBlockFormat& paragraph)
{
    // The paragraph's own alignment wins; a paragraph without one takes the view's default
    // alignment.
    return CRichEditAttributes::AlignmentFromQt(
        paragraph.hasProperty(QTextFormat::BlockAlignment) ? paragraph.alignment() : view->GetAlignment());
}

// A caret: everything from the typing attributes, nothing varies.
CRangeFormatting FormattingOfCaret(IRichTextView* view, const CRichTextStorage& storage, int32_t location)
{
    const QTextCharFormat typing = view->GetTypingAttributes();
    CRangeFormatting found;
    found.font = CRichEditAttributes::FontOf(typing, CRichEditAttributes::ViewFont(view));
    found.colour = CRichEditAttributes::ColourOf(typing).value_or(CRichEditAttributes::ViewColour(view));
    found.alignment = ParagraphAlignment(view, storage.ParagraphAttributesAt(location));
    found.underline = CRichEditAttributes::UnderlineOf(typing).value_or(false);
    found.listStyle = CRichEditAttributes::ListStyleOf(typing).value_or(0);
    found.superscriptLevel = CRichEditAttributes::SuperscriptLevelOf(typing);
    return found;
}

// Whether the font of any run from the first examined index on differs,
// property by property; marker dots and their spaces are passed over.
void FindMixedFonts(const CRichTextStorage& storage, CRichTextRange range, int32_t first, const QFont& viewFont,
                    CRangeFormatting& found)
{
    // skipTo carries over between runs, because a marker dot and its following space may fall in
    // different runs. For example, with a dot at 10 and runs [10,11) and [11,20), the first run
    // sets skipTo to 12 and is skipped, and the second is examined from 12.
    int32_t skipTo = first;
    storage.ForEachRun(first, range.End(), [&](int32_t from, int32_t to, const QTextCharFormat& format) {
        from = std::max(from, skipTo);
        if (from < to && storage.CharacterAt(from) == kRichEditMarkerDot) {
            skipTo = from + 2;
            from = std::min(skipTo, to);
        }
        if (from >= to)
            return true;
        const QFont font = CRichEditAttributes::FontOf(format, viewFont);
        found.faceMixed |= font.family() != found.font.family();
        // Sizes that differ by less than 0.0001 points count as the same.
        found.sizeMixed |= std::fabs(font.pointSizeF() - found.font.pointSizeF()) >= 0.0001;
        found.boldMixed |= CRichEditAttributes::IsBold(font) != CRichEditAttributes::IsBold(found.font);
        found.italicMixed |= font.italic() != found.font.italic();
        return true;
    });
}

// Whether every paragraph the range touches has the same alignment of its own.
bool ParagraphsAgree(const CRichTextStorage& storage, CRichTextRange range)
{
    // The raw property is compared, so a paragraph with no alignment of its own differs from one
    // that sets any alignment.
    const QVariant first = storage.ParagraphAttributesAt(range.location).property(QTextFormat::BlockAlignment);
    // Each step jumps to the end of the paragraph holding at, which is the start of the next
    // paragraph, until the range ends.
    for (int32_t at = storage.ParagraphAt(range.location).end; at < range.End(); at = storage.ParagraphAt(at).end) {
        if (storage.ParagraphAttributesAt(at).property(QTextFormat::BlockAlignment) != first)
            return false;
    }
    return true;
}

CRangeFormatting FormattingOfText(IRichTextView* view, const CRichTextStorage& storage, CRichTextRange range)
{
    // Look past the markers the range starts with.
    int32_t first = range.location;
    // Markers are a dot and a space, so they are skipped two characters at a time. A range made
    // only of markers, such as {5,4}, ends with first at 9 and falls back to 5 so that some run is
    // still read.
    while (first < range.End() && storage.CharacterAt(first) == kRichEditMarkerDot)
        first += 2;
    if (first >= range.End())
        first = range.location;

    const QFont viewFont = CRichEditAttributes::ViewFont(view);
    const QTextCharFormat at = storage.AttributesAt(first);
    CRangeFormatting found;
    found.font = CRichEditAttributes::FontOf(at, viewFont);
    FindMixedFonts(storage, range, first, viewFont, found);

    const QColor viewColour = CRichEditAttributes::ViewColour(view);
    found.colour = CRichEditAttributes::ColourOf(at).value_or(viewColour);
    // Colours are compared as rgba after defaulting to the view colour, so a run without a colour
    // agrees with one explicitly set to the view's colour.
    found.colourMixed = !storage.IsUniform(range, [&](const QTextCharFormat& format) {
        return QVariant(CRichEditAttributes::ColourOf(format).value_or(viewColour).rgba());
    });

    const QTextBlockFormat paragraph = storage.ParagraphAttributesAt(first);
    found.alignment = ParagraphAlignment(view, paragraph);
    // Alignment is only tested for variation when the first paragraph sets its own; otherwise the
    // range is reported as not mixed.
    found.alignmentMixed = paragraph.hasProperty(QTextFormat::BlockAlignment) && !ParagraphsAgree(storage, range);

    const std::optional<bool> underline = CRichEditAttributes::UnderlineOf(at);
    found.underline = underline.value_or(false);
    // An absent underline property on the first run counts as mixed outright; elsewhere absence
    // becomes a null QVariant, which differs from either bool.
    found.underlineMixed = !underline || !storage.IsUniform(range, [](const QTextCharFormat& format) {
        const std::optional<bool> value = CRichEditAttributes::UnderlineOf(format);
        return value ? QVariant(*value) : QVariant();
    });

    const std::optional<int32_t> listStyle = CRichEditAttributes::ListStyleOf(at);
    found.listStyle = listStyle.value_or(0);
    found.listStyleMixed = !listStyle || !storage.IsUniform(range, [](const QTextCharFormat& format) {
        return format.property(RichEditListStyleAttributeName);
    });
    found.superscriptLevel = CRichEditAttributes::SuperscriptLevelOf(at);
    return found;
}

CFontInfo FontInfoOf(const CRangeFormatting& found)
{
    const QString family = found.font.family();
    const float size = static_cast<float>(found.font.pointSizeF());
    // The full font info is built first; the mask bits of the properties that vary are then
    // cleared, so the caller sees only the uniform ones.
    CFontInfo info(CAtlString(reinterpret_cast<const char16_t*>(family.utf16())), 1, size,
                   CRichEditAttributes::IsBold(found.font), found.font.italic(), found.underline,
                   ColorRefFromColour(found.colour));
    const struct
    {
        bool mixed;
        uint32_t bit;
    } properties[] = {{found.faceMixed, CFM_FACE},    {found.sizeMixed, CFM_SIZE},
                      {found.boldMixed, CFM_BOLD},    {found.italicMixed, CFM_ITALIC},
                      {found.colourMixed, CFM_COLOR}, {found.underlineMixed, CFM_UNDERLINE}};
    for (const auto& property : properties) {
        if (property.mixed)
            info.m_mask &= ~property.bit;
    }
    // With no script level, both script bits are cleared. Otherwise the baseline shifts by half
    // the size per level; for example, at 12 points, level 1 gives −6 and level −1 gives +6.
    if (found.superscriptLevel == 0) {
        info.m_mask &= ~(CFM_SUBSCRIPT | CFM_SUPERSCRIPT);
    } else {
        info.m_displaySize = size;
        info.m_baselineOffset = -0.5f * size * static_cast<float>(found.superscriptLevel);
        info.m_superscript = found.superscriptLevel > 0;
        info.m_subscript = found.superscriptLevel < 0;
    }
    return info;
}

// The script of the range: the level set, or removed for 0.
void SetSuperscriptLevel(IRichTextView* view, CRichTextRange range, int32_t level)
{
    const auto set = [level](QTextCharFormat& format) { CRichEditAttributes::SetSuperscriptLevel(format, level); };
    // An empty range changes the typing attributes, so that text typed next takes the script;
    // otherwise the stored runs are changed.
    if (range.length == 0) {
        QTextCharFormat typing = view->GetTypingAttributes();
        set(typing);
        view->SetTypingAttributes(typing);
        return;
    }
    CRichTextStorage(view->GetTextDocument()).ModifyAttributes(range, set);
}

// Asks the view, keeping the edit control's own marker handling out of a
// change that is itself about markers.
bool AllowListChange(IRichTextView* view, const CListMarkerChange& change, bool skipChangeCheck)
{
    auto* control = dynamic_cast<CVantricaRichEditCtrl*>(view);
    // The marker flag is saved, turned off for the question and restored afterwards. This keeps
    // the edit control's list rules from judging a change that is itself about markers. Views that
    // are not edit controls are asked as they are.
    const bool handled = control && control->handleBulletOnEdit();
    if (control)
        control->setHandleBulletOnEdit(false);
    // With skipChangeCheck the change is allowed without asking the view.
    const bool allowed = skipChangeCheck || view->ShouldChangeTextInRange(change.replaced, &change.replacement);
    if (control)
        control->setHandleBulletOnEdit(handled);
    return allowed;
}

// Carries the edits out from the last line up, so that every line start
// still stands where the plan found it, then sets the list style over the
// lines.
void ApplyListChange(IRichTextView* view, const CListMarkerChange& change, int32_t listStyle)
{
    QTextDocument* document = view->GetTextDocument();
    QTextCursor cursor(document);
    // A single edit block makes the whole list change one undo step.
    cursor.beginEditBlock();
    for (auto edit = change.edits.rbegin(); edit != change.edits.rend(); ++edit) {
        cursor.setPosition(edit->lineStart);
        if (!edit->insert) {
            // A removal selects removedLength characters from the line start.
            cursor.setPosition(edit->lineStart + edit->removedLength, QTextCursor::KeepAnchor);
            cursor.removeSelectedText();
            continue;
        }
        // The dot and the space are inserted at the line start, each with its own format.
        cursor.insertText(QString(QChar(kRichEditMarkerDot)), edit->dotFormat);
        cursor.insertText(QString(QChar(kRichEditMarkerSpace)), edit->spaceFormat);
        if (edit->giveParagraphAlignment) {
            QTextBlockFormat paragraph;
            paragraph.setAlignment(view->GetAlignment());
            cursor.mergeBlockFormat(paragraph);
        }
    }
    // After the edits, the changed lines span the replacement's length from the replaced range's
    // start.
    const CRichTextRange lines{change.replaced.location, static_cast<int32_t>(change.replacement.size())};
    CRichTextStorage(document).ModifyAttributes(
        lines, [listStyle](QTextCharFormat& format) { CRichEditAttributes::SetListStyle(format, listStyle); });
    cursor.endEditBlock();
}

} // namespace

void CVantricaRichEditHelper::ApplyFormattingToRange(IRichTextView* view, CRichTextRange range,
                                                     const CHARFORMAT2& format)
{
    // A null view leaves everything untouched.
    if (!view)
        return;
    range = CRichTextStorage(view->GetTextDocument()).Clamp(range);
    // A null replacement asks about a formatting change only; a refusal leaves the document
    // unchanged.
    if (!view->ShouldChangeTextInRange(range, nullptr))
        return;
    // The cursor exists only to group every conversion below into one undo step.
    QTextCursor change(view->GetTextDocument());
    change.beginEditBlock();
    const uint32_t mask = format.dwMask;
    const uint32_t effects = format.dwEffects;
    if (mask & CFM_FACE)
        Private::ConvertFontInTextView(view, range, eRichEditFontConversion::Family, FaceName(format));
    // yHeight is in twentieths of a point and integer division truncates; for example, 250 gives
    // 12, not 12.5.
    if (mask & CFM_SIZE) // whole points only
        Private::ConvertFontInTextView(view, range, eRichEditFontConversion::Size, format.yHeight / 20);
    // A set effect bit adds the trait and a clear bit removes it; only masked properties reach
    // this.
    const auto trait = [&](uint32_t bit) {
        return (effects & bit) ? eRichEditFontConversion::AddTrait : eRichEditFontConversion::RemoveTrait;
    };
    if (mask & CFM_BOLD)
        Private::ConvertFontInTextView(view, range, trait(CFE_BOLD), kRichEditBoldTrait);
    if (mask & CFM_UNDERLINE)
        Private::SetTextAttribute(view, range, QTextFormat::TextUnderlineStyle,
                                  (effects & CFE_UNDERLINE) ? QTextCharFormat::SingleUnderline
                                                            : QTextCharFormat::NoUnderline);
    if (mask & CFM_ITALIC)
        Private::ConvertFontInTextView(view, range, trait(CFE_ITALIC), kRichEditItalicTrait);
    if (mask & CFM_COLOR)
        Private::SetTextAttribute(view, range, QTextFormat::ForegroundBrush,
                                  QBrush(ColourFromColorRef(format.crTextColor)));
    // Script changes need both mask bits. If both effects are set, subscript wins.
    if ((mask & CFM_SUBSCRIPT) && (mask & CFM_SUPERSCRIPT)) {
        const int32_t level = (effects & CFE_SUBSCRIPT) ? -1 : (effects & CFE_SUPERSCRIPT) ? 1 : 0;
        SetSuperscriptLevel(view, range, level);
    }
    change.endEditBlock();
    // The view is told of the change only after the edit block has closed.
    view->DidChangeText();
}

bool CVantricaRichEditHelper::GetFormattingFromRange(IRichTextView* view, CRichTextRange range, CFontInfo* font,
                                                     int32_t* alignment, bool* alignmentMixed, int32_t* listStyle,
                                                     bool* listStyleMixed)
{
    // False is returned only for a null view. Each out pointer may be null and is then skipped.
    if (!view)
        return false;
    const CRichTextStorage storage(view->GetTextDocument());
    range = storage.Clamp(range);
    const CRangeFormatting found =
        range.length == 0 ? FormattingOfCaret(view, storage, range.location) : FormattingOfText(view, storage, range);
    if (font)
        font->CopyFrom(FontInfoOf(found));
    if (alignment)
        *alignment = found.alignment;
    if (alignmentMixed)
        *alignmentMixed = found.alignmentMixed;
    if (listStyle)
        *listStyle = found.listStyle;
    if (listStyleMixed)
        *listStyleMixed = found.listStyleMixed;
    return true;
}

void CVantricaRichEditHelper::ApplyBulletingToRange(IRichTextView* view, CRichTextRange range, int32_t listStyle,
                                                    CRichTextRange& replaced, bool skipChangeCheck)
{
    if (!view)
        return;
    range = CRichTextStorage(view->GetTextDocument()).Clamp(range);
    // replaced starts as an empty range at the clamped location, then takes the plan's replaced
    // range.
    replaced = {range.location, 0};
    // The typing attributes are read before any markers change.
    const QTextCharFormat typing = view->GetTypingAttributes();
    CListMarkerChange change;
    Private::AdjustListMarkerAtStartOfLines(view, range, listStyle, change);
    replaced = change.replaced;
    // The view is only asked when the plan removes or inserts something.
    if (change.replaced.length > 0 || !change.replacement.isEmpty()) {
        // A refusal returns before the typing attributes are touched as well.
        if (!AllowListChange(view, change, skipChangeCheck))
            return;
        ApplyListChange(view, change, listStyle);
        view->DidChangeText();
    }
    // For a caret, the typing attributes also take the list style, with font and colour filled in,
    // so that text typed next continues the list.
    if (range.length == 0) {
        QTextCharFormat caret = typing;
        CRichEditAttributes::EnsureFontAndColour(caret, view);
        CRichEditAttributes::SetListStyle(caret, listStyle);
        view->SetTypingAttributes(caret);
    }
}
