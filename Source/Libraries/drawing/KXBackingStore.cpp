// The backing store of page views and thumbnails.
#include "drawing/KXBackingStore.h"
#include "drawing/MathUtilities.h"
#include "foundation/Check.h"

#include "drawing/KXBrush.h"
#include "drawing/OrvelDrawImageHelper.h"

namespace {
// A pixel format the bitmap takes and ignores.
constexpr KXPixelFormat kStorePixelFormat = 8202;
} // namespace

// The pixel format goes unused and m_flag is only kept; a size the bitmap refuses leaves it with
// no image, yet the store still reports the size it was asked for.
KXBackingStore::KXBackingStore(int width, int height, bool flag)
    : m_bitmap(new KXBitmap(width, height, kStorePixelFormat)), m_graphics(new KXGraphicsContext(m_bitmap)),
      m_width(width), m_height(height), m_flag(flag)
{}

KXBackingStore::~KXBackingStore()
{
    // The context draws into the bitmap, so it goes first; after Detach both pointers are null and
    // these deletes do nothing.
    delete m_graphics;
    delete m_bitmap;
    m_width = 0;
    m_height = 0;
}

// Only the size is compared and the offset is ignored: with a 100 x 50 store, (10, 0, 95, 50)
// passes here but fails the float overload, which adds the offset (105 > 100).
bool KXBackingStore::CanPaint(int, int, int width, int height) const
{
    return m_width >= width && m_height >= height;
}

bool KXBackingStore::CanPaint(float x, float y, float width, float height) const
{
    return float(m_width) >= x + width && float(m_height) >= y + height;
}

void KXBackingStore::Clear(const Color& color)
{
    // Null once Detach has run, so clearing a detached store does nothing.
    if (!m_graphics)
        return;
    KXSolidBrush brush(color);
    IgnoreResult(m_graphics->FillRectangle(&brush, 0, 0, m_width, m_height), kPaintingGoesOn);
}

HRESULT KXBackingStore::Render(KXGraphicsContext* target, float x, float y, float width, float height, float srcx,
                               float srcy, bool useStoreSize)
{
    if (!target)
        return E_INVALIDARG;
    // With useStoreSize the whole store is copied, whatever width and height say; the floats are
    // clamped into int range before drawing.
    const int w = useStoreSize ? m_width : ClampToInt(width);
    const int h = useStoreSize ? m_height : ClampToInt(height);
    return target->DrawImage(m_bitmap, ClampToInt(x), ClampToInt(y), ClampToInt(srcx), ClampToInt(srcy), w, h, 2);
}

KXBitmap* KXBackingStore::Detach()
{
    // The context goes before the bitmap is handed over, so the store keeps nothing that draws
    // into it; GetGraphics then returns null and Save gives E_UNEXPECTED.
    delete m_graphics;
    m_graphics = nullptr;
    KXBitmap* bitmap = m_bitmap;
    m_bitmap = nullptr;
    return bitmap;
}

HRESULT KXBackingStore::Save(const COrvelFilePath& path, LPCWSTR mimeType)
{
    if (!m_bitmap)
        return E_UNEXPECTED;
    _GUID encoder{};
    if (OrvelDrawImageHelper::GetEncoderClsid(mimeType ? mimeType : OrvelDrawImageHelper::GetMimeTypeForPath(path),
                                              &encoder) < 0)
        return E_INVALIDARG;
    return m_bitmap->Save(path.GetFilePathString().GetString(), &encoder);
}
