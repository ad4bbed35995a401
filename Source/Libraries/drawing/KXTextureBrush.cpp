// Brushes that tile a picture.
#include "drawing/KXBrush.h"
#include "drawing/KXImage.h"

// The brush holds its own copy of the picture, made here and deleted in the destructor; with a
// null picture there is no texture, and CreatePattern then returns null.
KXTextureBrush::KXTextureBrush(const KXImage* image, eKXWrapMode wrapMode)
{
    m_brush->flags |= KXBRUSH_WRAP_MODE | KXBRUSH_TEXTURE;
    m_brush->wrapMode = wrapMode;
    m_brush->texture = image ? image->Clone() : nullptr;
}

KXTextureBrush::~KXTextureBrush()
{
    delete m_brush->texture;
}

HRESULT KXTextureBrush::TranslateTransform(float dx, float dy)
{
    // Each call replaces the earlier offset rather than adding to it, so two calls of (5, 0) leave
    // an offset of 5, not 10.
    m_brush->textureOffsetX = dx;
    m_brush->textureOffsetY = dy;
    m_brush->flags |= KXBRUSH_TEXTURE_OFFSET;
    return S_OK;
}

HRESULT KXTextureBrush::ResetTransform()
{
    m_brush->textureOffsetX = 0.0f;
    m_brush->textureOffsetY = 0.0f;
    m_brush->flags &= ~static_cast<uint32_t>(KXBRUSH_TEXTURE_OFFSET);
    return S_OK;
}

KXBrush* KXTextureBrush::Clone() const
{
    // The new brush clones the texture again in its own constructor, so the two brushes never
    // share one picture; only the texture and wrap mode are passed on.
    return new KXTextureBrush(m_brush->texture, m_brush->wrapMode);
}

cairo_pattern_t* KXTextureBrush::CreatePattern(cairo_t*) const
{
    cairo_surface_t* image = m_brush->texture ? m_brush->texture->GetRawImage() : nullptr;
    if (!image)
        return nullptr;
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(image);
    // The caller owns the returned pattern and must destroy it.
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
    return pattern;
}
