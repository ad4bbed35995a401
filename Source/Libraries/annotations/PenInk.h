// CPenInk: one ink of a calligraphic pen, taking its look from a small page
// object, its template: a plain pen in the template's colour (style 1), a
// pen whose brush is the template rendered into a repeated tile (style 2),
// or the template itself stamped at every point (style 3). Inks are shared,
// by a plain reference count, between the pieces of an erased stroke.
#pragma once

#include "annotations/AnnotationArray.h"
#include "annotations/AnnotationTypes.h"
#include "drawing/KXBrush.h"
#include "drawing/KXImage.h"
#include "drawing/KXPen.h"

#include <memory>

class IORVELXMLWriter;
class ITempFileManager;
class KXGraphicsContext;
class TiXmlElement;

class CPenInk
{
public:
    static constexpr LONG kPenInk = 1;
    static constexpr LONG kImageInk = 2;
    static constexpr LONG kStampInk = 3;

    CPenInk() = default;
    virtual ~CPenInk();
    CPenInk(const CPenInk&) = delete;
    CPenInk& operator=(const CPenInk&) = delete;

    LONG AddRef() { return ++m_refCount; }
    // Destroys the ink when the count reaches 0; returns the new count.
    LONG Release();

    // "inkstyle" is required; its reader's failure is returned.
    [[nodiscard]] HRESULT LoadFromXML(TiXmlElement* element, ITempFileManager* manager);
    // The ink's own form, or in the export form plain SVG drawn along the
    // page points at the width.
    [[nodiscard]] HRESULT SaveToXML(XSAVE mode, IORVELXMLWriter* writer, LONG order, const CAtlArray<PointF>* points,
                                    float width);
    void UpdatePen(float width);
    // Null for stamps; built for the width when missing.
    KXPen* GetPen(float width);
    void SizeInk(UINT index, float size);
    // Draws the template centred at (x, y) when that lies in the context's
    // visible clip grown by the stamp size.
    void DrawAnnoAt(UINT index, float x, float y, float unused, KXGraphicsContext* context, bool flag);
    void ResetTransform();
    HRESULT DrawToPDF() { return E_NOTIMPL; }

    LONG GetInkStyle() const { return m_inkStyle; }
    float GetStampSize() const { return m_stampSize; }
    UINT GetTemplateCount() const { return m_templates.GetCount(); }
    KXTextureBrush* GetTextureBrush() const { return m_textureBrush.get(); }

private:
    [[nodiscard]] HRESULT SaveOwnForm(XSAVE mode, IORVELXMLWriter* writer, LONG order);

    LONG m_refCount = 1;
    float m_stampSize = 1.0f;
    std::unique_ptr<KXPen> m_pen;
    std::unique_ptr<KXTextureBrush> m_textureBrush;
    LONG m_inkStyle = kPenInk;
    CAnnotationArray m_templates;
    std::unique_ptr<KXBitmap> m_tile;
    LONG m_tiledSize = 0;
    LONG m_idCounter = 0;
};
