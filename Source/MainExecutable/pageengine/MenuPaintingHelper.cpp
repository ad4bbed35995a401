#include "pageengine/MenuPaintingHelper.h"

#include "drawing/KXGraphicsContext.h"
#include "drawing/KXImage.h"
#include "foundation/Check.h"
#include "pageengine/AnnotationGUIHelper.h"

#include <memory>

KXBitmap* CMenuPaintingHelper::DrawEraserMenuItem(KXBitmap* eraser, CRect rect, DMICHECK check, DMISEL selection)
{
    if (rect.IsRectEmpty())
        return nullptr;
    auto picture = std::make_unique<KXBitmap>(rect.Width(), rect.Height());
    std::unique_ptr<KXGraphicsContext> context(KXGraphicsContext::FromImage(picture.get()));
    if (!context)
        return nullptr;
    const CRect cell(0, 0, rect.Width(), rect.Height());
    const CRect rest = CAnnotationGUIHelper::DrawCellFrame(context.get(), cell, check, selection);
    if (eraser != nullptr) {
        const int width = static_cast<int>(eraser->GetWidth());
        const int height = static_cast<int>(eraser->GetHeight());
        IgnoreResult(
            context->DrawImage(eraser, rest.left + (rest.Width() - width) / 2, rest.top + (rest.Height() - height) / 2),
            kPaintingGoesOn);
    }
    context.reset();
    return picture.release();
}
