// KXBackingStore: a bitmap with a graphics context over it that a caller
// keeps between paints: drawn into once, copied into other contexts as
// often as needed, cleared, or saved as a picture file.
#pragma once

#include "drawing/KXGraphicsContext.h"
#include "drawing/KXImage.h"
#include "foundation/AtlString.h"
#include "foundation/OrvelFilePath.h"

class KXBackingStore
{
public:
    KXBackingStore(int width, int height, bool flag);
    KXBackingStore(const KXBackingStore&) = delete;
    KXBackingStore& operator=(const KXBackingStore&) = delete;
    virtual ~KXBackingStore();

    KXGraphicsContext* GetGraphics() const { return m_graphics; }
    // Still owned by the store; null once it has been detached.
    KXBitmap* GetOneTimeReadOnlyBitmap() const { return m_bitmap; }
    void ReleaseOneTimeReadOnlyBitmap() {}
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    bool CanPaint(int x, int y, int width, int height) const;
    bool CanPaint(float x, float y, float width, float height) const;
    // Paints the colour over the store with normal blending: a translucent
    // colour does not erase what is there.
    void Clear(const Color& color);
    [[nodiscard]] HRESULT Render(KXGraphicsContext* target, float x, float y, float width, float height, float srcx,
                                 float srcy, bool useStoreSize);
    // The caller owns the bitmap; the store keeps neither it nor its context.
    KXBitmap* Detach();
    // Picks the format by the MIME type, or by the path's extension when it
    // is null; nothing is written for an unknown MIME type. The encoder's
    // failure, or E_INVALIDARG for an unknown type, is returned.
    [[nodiscard]] HRESULT Save(const COrvelFilePath& path, LPCWSTR mimeType);

private:
    KXBitmap* m_bitmap;
    KXGraphicsContext* m_graphics;
    int m_width;
    int m_height;
    [[maybe_unused]] bool m_flag;
};
