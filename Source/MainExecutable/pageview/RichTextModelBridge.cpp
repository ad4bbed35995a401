/*
 * Moves attributed text between the engine's CRichText and a QTextDocument, and between a text
 * model and an edit view. SendModelToView has the model lay itself out in a new layout view, and
 * Load copies that view's runs into the document, starting a new block at each line feed.
 * CreateModelFromView goes the other way: Read collects the document's runs through
 * CRichTextStorage, each run is inserted into a new layout view, and the model is built from that
 * view. ToFormat and FromFormat translate one run's character attributes to and from a Qt format.
 * Alignment travels separately, as block formats in Load and as a per-block attribute change in
 * Read.
 */
#include "pageview/RichTextModelBridge.h"

#include "drawing/TextLayoutView.h"
#include "drawing/TextProperties.h"
#include "foundation/Check.h"
#include "pageview/RichEditAttributes.h"
#include "pageview/RichTextStorage.h"
#include "pageview/RichTextView.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <cmath>

namespace {

// COLORREF keeps red in the low byte, green in the next and blue in the third. For example,
// 0x00336699 gives red 0x99, green 0x66 and blue 0x33.
QColor FromColorRef(COLORREF colour)
{
    return QColor(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                  static_cast<int>((colour >> 16) & 0xFF));
}

COLORREF ToColorRef(const QColor& colour)
{
    // toRgb converts a colour held in another spec, such as HSV, so that red(), green() and blue()
    // are meaningful; alpha is dropped.
    const QColor rgb = colour.toRgb();
    return static_cast<COLORREF>(rgb.red()) | static_cast<COLORREF>(rgb.green()) << 8 |
           static_cast<COLORREF>(rgb.blue()) << 16;
}

QTextBlockFormat BlockFormat(const CRichTextAttributes& attributes)
{
    // Only alignment is a paragraph property here; every other attribute goes into the character
    // format.
    QTextBlockFormat block;
    block.setAlignment(CRichEditAttributes::AlignmentToQt(attributes.alignment));
    return block;
}

} // namespace

// When a face is given, a whole QFont is built and set, so family, size, weight and italic travel
// together. Without a face, only the single properties are set and the family stays unset, so the
// view's font shows through. A size that is NaN, infinite or not positive is left unset. Alignment
// is not carried here.
QTextCharFormat CRichTextModelBridge::ToFormat(const CRichTextAttributes& a)
{
    QTextCharFormat format;
    if (!a.face.empty()) {
        QFont font(QString::fromStdU16String(a.face));
        if (std::isfinite(a.size) && a.size > 0.0f)
            font.setPointSizeF(a.size);
        font.setWeight(a.bold ? QFont::Bold : QFont::Normal);
        font.setItalic(a.italic);
        CRichEditAttributes::SetFont(format, font);
    } else {
        if (std::isfinite(a.size) && a.size > 0.0f)
            format.setFontPointSize(a.size);
        format.setFontWeight(a.bold ? QFont::Bold : QFont::Normal);
        format.setFontItalic(a.italic);
    }
    format.setFontUnderline(a.underline);
    format.setFontStrikeOut(a.strikethrough);
    CRichEditAttributes::SetSuperscriptLevel(format, a.superscript);
    if (a.hasColour)
        CRichEditAttributes::SetColour(format, FromColorRef(a.colour));
    CRichEditAttributes::SetListStyle(format, a.listStyle);
    return format;
}

// Whatever the format lacks is resolved against the view's font and colour, so the result always
// has a face and a size, and hasColour is true. When the resolved font has no point size, for
// example one sized in pixels, 12 is used. A missing list style reads as 0.
CRichTextAttributes CRichTextModelBridge::FromFormat(const QTextCharFormat& format, const IRichTextView* view)
{
    CRichTextAttributes a;
    const QFont font = CRichEditAttributes::FontOf(format, CRichEditAttributes::ViewFont(view));
    a.face = font.family().toStdU16String();
    a.size = static_cast<float>(font.pointSizeF() > 0 ? font.pointSizeF() : 12.0);
    a.bold = CRichEditAttributes::IsBold(font);
    a.italic = font.italic();
    a.underline = CRichEditAttributes::UnderlineOf(format).value_or(false);
    a.strikethrough = format.fontStrikeOut();
    a.superscript = CRichEditAttributes::SuperscriptLevelOf(format);
    a.hasColour = true;
    a.colour = ToColorRef(CRichEditAttributes::ColourOf(format).value_or(CRichEditAttributes::ViewColour(view)));
    a.listStyle = CRichEditAttributes::ListStyleOf(format).value_or(0);
    return a;
}

// Each run is split at its line feeds. The text before a line feed goes in with the run's format,
// and the line feed itself becomes a new block. For example, "ab\ncd" as one run inserts "ab",
// then a block aligned like 'c', then "cd". The undo stacks are cleared so the load itself can't
// be undone.
void CRichTextModelBridge::Load(const CRichText& text, QTextDocument* document)
{
    document->clear();
    QTextCursor cursor(document);
    const std::u16string& units = text.GetText();
    const int32_t length = text.GetLength();
    if (length > 0)
        cursor.setBlockFormat(BlockFormat(text.AttributesAt(0)));
    int32_t index = 0;
    while (index < length) {
        const CRichTextAttributes& attributes = text.AttributesAt(index);
        const QTextCharFormat format = ToFormat(attributes);
        // The min keeps a run end that lies past the text from reading beyond units.
        const int32_t end = std::min(text.RunEnd(index), length);
        int32_t start = index;
        // Each line feed starts a paragraph with the next paragraph's
        // alignment.
        for (int32_t i = index; i < end; ++i) {
            if (units[static_cast<size_t>(i)] != u'\n')
                continue;
            if (i > start)
                cursor.insertText(QString::fromUtf16(units.data() + start, i - start), format);
            // A line feed that ends the text has no next character, so the new block takes this
            // run's alignment.
            const CRichTextAttributes& next = i + 1 < length ? text.AttributesAt(i + 1) : attributes;
            cursor.insertBlock(BlockFormat(next), format);
            start = i + 1;
        }
        if (end > start)
            cursor.insertText(QString::fromUtf16(units.data() + start, end - start), format);
        index = end;
    }
    document->clearUndoRedoStacks();
}

CRichText CRichTextModelBridge::Read(const QTextDocument* document, const IRichTextView* view)
{
    CRichText text;
    // The storage only reads here.
    const CRichTextStorage storage(const_cast<QTextDocument*>(document));
    storage.ForEachRun(0, storage.GetLength(), [&](int32_t start, int32_t end, const QTextCharFormat& format) {
        // GetString reports paragraph breaks as line feeds, so the appended text uses the same
        // break as Load expects.
        text.Append(storage.GetString({start, end - start}).toStdU16String(), FromFormat(format, view));
        return true;
    });
    // A block's length counts its break, so each line feed gets the alignment of the paragraph it
    // ends.
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        const int32_t alignment = CRichEditAttributes::AlignmentFromQt(block.blockFormat().alignment());
        text.ModifyAttributes(block.position(), block.length(),
                              [alignment](CRichTextAttributes& a) { a.alignment = alignment; });
    }
    return text;
}

void CRichTextModelBridge::SendModelToView(const CTextProperties& model, IRichTextView* view)
{
    // A model with no width is laid out at 400 text units.
    const float width = model.GetControlWidth() > 0.0f ? model.GetControlWidth() : 400.0f;
    const std::unique_ptr<ITextLayoutView> layout = CreateTextLayoutView(width, model.GetControlHeight());
    IgnoreResult(model.SendToRichEditControl(layout.get()), "the layout view takes any model");
    Load(layout->GetText(), view->GetTextDocument());
    if (layout->GetText().GetLength() > 0)
        view->SetTypingAttributes(ToFormat(layout->GetText().AttributesAt(0)));
    view->SetSelectedRange({0, 0});
}

std::unique_ptr<CTextProperties> CRichTextModelBridge::CreateModelFromView(const IRichTextView* view, float width)
{
    const CRichText text = Read(view->GetTextDocument(), view);
    if (text.GetLength() == 0)
        return nullptr;
    // Runs are inserted in order, each at its own index, so every insertion appends to what is
    // already there.
    const std::unique_ptr<ITextLayoutView> layout = CreateTextLayoutView(width, 0.0f);
    int32_t index = 0;
    while (index < text.GetLength()) {
        const int32_t end = text.RunEnd(index);
        layout->InsertText(index, std::u16string_view(text.GetText()).substr(static_cast<size_t>(index),
                                                                           static_cast<size_t>(end - index)),
                           text.AttributesAt(index));
        index = end;
    }
    auto model = std::make_unique<CTextProperties>();
    IgnoreResult(model->CreateFromRichEditControl(layout.get(), 1.0f), "the width is positive");
    return model;
}
