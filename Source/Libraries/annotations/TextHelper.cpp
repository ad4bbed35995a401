// Text objects made, re-wrapped and re-formatted through a layout view.
#include "annotations/TextHelper.h"

#include "Base/Utf8Text.h"
#include "annotations/AnnotationFactory.h"
#include "annotations/TextShape.h"
#include "drawing/RichEditBridge.h"
#include "drawing/RichTextRTF.h"
#include "foundation/Check.h"
#include "foundation/FilePathText.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// The reason shared by every ignored layout failure in this file.
constexpr const char* kEmptyTextOnFailure = "a text that cannot be laid out is read back empty";

CTextProperties* ReadBack(ITextLayoutView* view, float scale)
{
    // Always a new model that the caller owns, even when the read fails.
    auto* model = new CTextProperties();
    // A scale that is not positive (from a damaged file) leaves the model
    // empty, which draws nothing.
    IgnoreResult(model->CreateFromRichEditControl(view, scale), kEmptyTextOnFailure);
    return model;
}

HRESULT GiveModel(IAnnotation4Base* object, CTextProperties* model)
{
    // The record only names the model, which is deleted on return whatever PutProperty answers, so
    // the object must copy what it keeps during the call.
    const std::unique_ptr<CTextProperties> owned(model);
    return object->PutProperty(CTextPropertiesPtr(owned.get()));
}

} // namespace

RectF CTextHelper::BoundingRectToEditRect(const RectF& b, const RectF& l)
{
    // The layout rectangle gives fractions of the bounding one: bounding (10, 20, 200, 100) with
    // layout (0.1, 0.2, 0.5, 0.5) gives edit (30, 40, 100, 50).
    return RectF(b.Width * l.X + b.X, b.Y + l.Y * b.Height, b.Width * l.Width, b.Height * l.Height);
}

RectF CTextHelper::EditRectToBoundingRect(const RectF& e, const RectF& l)
{
    // The inverse of BoundingRectToEditRect: edit (30, 40, 100, 50) with layout (0.1, 0.2, 0.5,
    // 0.5) gives w 200, h 100 and bounding (10, 20, 200, 100).
    const float w = e.Width / l.Width;
    const float h = e.Height / l.Height;
    return RectF(e.X - w * l.X, e.Y - l.Y * h, w, h);
}

CTextProperties* CTextHelper::Rewrap(const CTextProperties* model, const CRect& frame, float scale)
{
    if (model == nullptr)
        return nullptr;
    // Measured in 64 bits: a frame from a hostile file can span more than
    // an int holds.
    const auto span = [](LONG from, LONG to) { return static_cast<float>(int64_t(to) - int64_t(from)); };
    const std::unique_ptr<ITextLayoutView> view =
        CreateTextLayoutView(span(frame.left, frame.right), span(frame.top, frame.bottom));
    IgnoreResult(model->SendToRichEditControl(view.get()), kEmptyTextOnFailure);
    return ReadBack(view.get(), scale);
}

CTextProperties* CTextHelper::Rewrap(const CTextProperties* model, float width)
{
    if (model == nullptr)
        return nullptr;
    // The height is fixed at 400; only the width drives wrapping.
    const std::unique_ptr<ITextLayoutView> view = CreateTextLayoutView(width, 400.0f);
    IgnoreResult(model->SendToRichEditControl(view.get()), kEmptyTextOnFailure);
    auto* result = new CTextProperties();
    // A fixed width survives the trimming of the read.
    result->SetControlWidthForNewEditObject(width);
    IgnoreResult(result->CreateFromRichEditControl(view.get(), 1.0f), kEmptyTextOnFailure);
    return result;
}

CTextProperties* CTextHelper::Reformat(const CTextProperties* model, const CFontInfo& font)
{
    if (model == nullptr)
        return nullptr;
    // A width that is not important is raised to at least 800 before layout (300 becomes 800, 900
    // stays) and trimmed after the read; an important width is used unchanged.
    float width = model->GetControlWidth();
    const bool trim = !model->WidthIsImportant();
    if (trim && width <= 800.0f)
        width = 800.0f;
    const std::unique_ptr<ITextLayoutView> view = CreateTextLayoutView(width, 400.0f);
    IgnoreResult(model->SendToRichEditControl(view.get()), kEmptyTextOnFailure);
    ITextLayoutView* v = view.get();
    // Each masked attribute below applies to the whole text, from 0 to its length, in the order
    // colour, face, size, bold, underline, italic.
    const int32_t length = v->GetText().GetLength();
    if (font.m_mask & CFM_COLOR)
        v->ModifyAttributes(0, length, [&](CRichTextAttributes& a) {
            a.hasColour = true;
            a.colour = font.m_colour;
        });
    // Either the face or the charset bit converts the family to font.m_face.
    if (font.m_mask & (CFM_FACE | CFM_CHARSET))
        ConvertFontInTextView(v, 0, length, FontConvertFamily, 0, FilePathText::ToU16(font.m_face));
    if (font.m_mask & CFM_SIZE)
        ConvertFontInTextView(v, 0, length, FontConvertSize, font.m_size, u"");
    if (font.m_mask & CFM_BOLD)
        ConvertFontInTextView(v, 0, length, font.m_bold ? FontConvertAddTrait : FontConvertRemoveTrait, kFontTraitBold,
                              u"");
    if (font.m_mask & CFM_UNDERLINE)
        v->ModifyAttributes(0, length, [&](CRichTextAttributes& a) { a.underline = font.m_underline; });
    if (font.m_mask & CFM_ITALIC)
        ConvertFontInTextView(v, 0, length, font.m_italic ? FontConvertAddTrait : FontConvertRemoveTrait,
                              kFontTraitItalic, u"");
    CTextProperties* result = ReadBack(v, 1.0f);
    if (trim)
        result->TrimControlWidth();
    return result;
}

HRESULT CTextHelper::SetText(IAnnotation4Base* object, const CAtlString& text, const CFontInfo& font, float width,
                             float height, bool)
{
    // A null object fails before any view is made; the keep-size flag is unused.
    if (object == nullptr)
        return E_INVALIDARG;
    // Our view keeps the width it was made with whether or not it may grow,
    // so the keep-size flag changes nothing here.
    const std::unique_ptr<ITextLayoutView> view = CreateTextLayoutView(width, height);
    view->InsertText(0, FilePathText::ToU16(text), CreateAttributeDictionary(font));
    CTextProperties* model = ReadBack(view.get(), 1.0f);
    // The read model is trimmed before the object receives it.
    model->TrimControlWidth();
    return GiveModel(object, model);
}

HRESULT CTextHelper::CreateTextAnnotation(const CAtlString& text, const CFontInfo& font, ITempFileManager* manager,
                                          float width, float height, bool keepSize, CComPtr<IAnnotation4Base>& object)
{
    CComPtr<IAnnotation4Base> made = CreateAnnotationObject(ANNOTATION_TEXT, manager);
    // A null object from the factory makes SetText return E_INVALIDARG.
    const HRESULT hr = SetText(made, text, font, width, height, keepSize);
    if (FAILED(hr))
        return hr;
    // object is written only on success; on failure the made object is released with its local
    // pointer.
    object = made;
    return hr;
}

std::unique_ptr<ITextLayoutView> CTextHelper::CreateNSTextViewWithAttrString(const CRichText& text, float width)
{
    std::unique_ptr<ITextLayoutView> view = CreateTextLayoutView(width, 400.0f);
    // The text goes in with default attributes, then each character's attributes are copied over
    // it one at a time.
    view->InsertText(0, text.GetText(), CRichTextAttributes());
    for (int32_t i = 0; i < text.GetLength(); ++i) {
        const CRichTextAttributes& a = text.AttributesAt(i);
        view->ModifyAttributes(i, 1, [&a](CRichTextAttributes& target) { target = a; });
    }
    const SizeF fitted = view->SizeToFit(SizeF(width, 400.0f), SizeF(700.0f, 2200.0f));
    // The frame is the fitted size widened by 8.
    view->SetFrameSize(SizeF(fitted.Width + 8.0f, fitted.Height));
    return view;
}

HRESULT CTextHelper::CreateTextAnnotationFromRTF(const CAtlString& rtf, float width, ITempFileManager* manager,
                                                 CComPtr<IAnnotation4Base>& object)
{
    if (width == 0.0f)
        width = 800.0f;
    std::string bytes;
    // A conversion failure returns E_INVALIDARG before any RTF is parsed.
    if (!Utf8Text::FromUtf16(rtf.GetString(), static_cast<size_t>(rtf.GetLength()), bytes,
                             Utf8Text::eInvalidBecomesFFFD))
        return E_INVALIDARG;
    CRichText text;
    HRESULT hr = RichTextRTF::Read(bytes, text);
    if (FAILED(hr))
        return hr;
    const std::unique_ptr<ITextLayoutView> view = CreateNSTextViewWithAttrString(text, width);
    CTextProperties* model = ReadBack(view.get(), 1.0f);
    model->TrimControlWidth();
    CComPtr<IAnnotation4Base> made = CreateAnnotationObject(ANNOTATION_TEXT, manager);
    hr = GiveModel(made, model);
    if (FAILED(hr))
        return hr;
    object = made;
    return S_OK;
}

HRESULT CTextHelper::SetTextToFont(IAnnotation4Base* object, const CFontInfo& font, float width, float height)
{
    return SetText(object, font.GetFontString(), font, width, height, true);
}

HRESULT CTextHelper::SetTextToFont(IAnnotation4Base* object, float width, float height)
{
    if (object == nullptr)
        return E_INVALIDARG;
    CFontInfoProp font;
    // The object's current font is read back, then its description is laid out in it.
    const HRESULT hr = object->GetProperty(&font);
    if (FAILED(hr))
        return hr;
    return SetTextToFont(object, font.m_value, width, height);
}

bool CTextHelper::AreTspansOverlapping(const CTextProperties* model)
{
    if (model == nullptr)
        return false;
    bool haveUnion = false;
    RectF all;
    // The model is walked paragraph by paragraph, line by line; coveredEnd restarts on each line.
    for (size_t p = 0; p < model->m_paragraphs.GetCount(); ++p) {
        const CParagraph* paragraph = model->m_paragraphs[p];
        for (size_t l = 0; l < paragraph->m_lines.GetCount(); ++l) {
            const CSpanLines* line = paragraph->m_lines[l];
            int32_t coveredEnd = -1;
            for (size_t s = 0; s < line->m_spans.GetCount(); ++s) {
                const CTSpan* span = line->m_spans[s];
                // Empty spans, spans with no index and spans starting inside text already counted
                // on the line are skipped: a span at index 0 of length 5 sets coveredEnd to 5, so
                // a span at 3 is skipped.
                if (span->m_text.GetLength() == 0 || span->m_charIndex < 0 || span->m_charIndex < coveredEnd)
                    continue;
                coveredEnd = std::max(coveredEnd, span->m_charIndex + span->m_text.GetLength());
                const float size = span->m_font.m_size;
                // The box rises one font size above the baseline: x 0, y 20, size 12, length 50
                // gives (0, 8, 50, 12).
                const RectF box(span->m_x, span->m_y - size, span->m_textLength, size);
                if (!haveUnion) {
                    all = box;
                    haveUnion = true;
                    continue;
                }
                // The first box seeds the union; any later box touching the union means an
                // overlap.
                if (all.IntersectsWith(box))
                    return true;
                // A union with no area is replaced by the new box rather than united with it.
                if (all.Width <= 1.19e-7f || all.Height <= 1.19e-7f)
                    all = box;
                else
                    IgnoreResult(RectF::Union(all, RectF(all), box), "an empty rectangle leaves the union as it was");
            }
        }
    }
    return false;
}
