// Creating, re-wrapping and re-formatting text objects through a layout
// view: the model goes into a view, the view wraps and measures it, and a
// new model is read back.
#pragma once

#include "annotations/IAnnotation4Base.h"
#include "annotations/ITempFileManager.h"
#include "drawing/RectF.h"
#include "drawing/TextLayoutView.h"
#include "drawing/TextProperties.h"
#include "foundation/ComPtr.h"
#include "foundation/Rect.h"

#include <memory>

class CoAnnotationText;

class CTextHelper
{
public:
    static RectF BoundingRectToEditRect(const RectF& bounding, const RectF& layout);
    static RectF EditRectToBoundingRect(const RectF& edit, const RectF& layout);
    // New models; the caller owns them (null only for a null model).
    static CTextProperties* Rewrap(const CTextProperties* model, const CRect& frame, float scale);
    static CTextProperties* Rewrap(const CTextProperties* model, float width);
    static CTextProperties* Reformat(const CTextProperties* model, const CFontInfo& font);
    // Lays the text out in the font and gives the model to the object.
    [[nodiscard]] static HRESULT SetText(IAnnotation4Base* object, const CAtlString& text, const CFontInfo& font,
                                         float width, float height, bool keepSize);
    [[nodiscard]] static HRESULT CreateTextAnnotation(const CAtlString& text, const CFontInfo& font,
                                                      ITempFileManager* manager, float width, float height,
                                                      bool keepSize, CComPtr<IAnnotation4Base>& object);
    // Width 0 means 800. The RTF text is read from its UTF-8 form.
    [[nodiscard]] static HRESULT CreateTextAnnotationFromRTF(const CAtlString& rtf, float width,
                                                             ITempFileManager* manager,
                                                             CComPtr<IAnnotation4Base>& object);
    // A font sample: the description's own text in that description.
    [[nodiscard]] static HRESULT SetTextToFont(IAnnotation4Base* object, const CFontInfo& font, float width,
                                               float height);
    [[nodiscard]] static HRESULT SetTextToFont(IAnnotation4Base* object, float width, float height);
    static bool AreTspansOverlapping(const CTextProperties* model);
    // A view holding the text, fitted to it.
    static std::unique_ptr<ITextLayoutView> CreateNSTextViewWithAttrString(const CRichText& text, float width);
};
