// Snap targets of a page: points and horizontal or vertical segments, each
// with a catch distance and the hint names it handles. An object whose snap
// hint names a hint is pulled onto the nearest target that handles it when
// dropped within the target's distance. The page keeps its targets in a
// CPageSnap and stores them as one "snapto" element.
#pragma once

#include "drawing/RectF.h"
#include "foundation/AtlArray.h"
#include "foundation/AtlStringA.h"
#include "foundation/AtlStringElementTraits.h"
#include "foundation/WinTypes.h"

class IORVELXMLWriter;
class KXGraphicsContext;
class TiXmlElement;

// Splits at commas, each piece trimmed of blanks at both ends; an empty text
// gives no pieces, a trailing comma a final empty one.
void ExtractArrayFromCommaSeperatedString(const char* text, CAtlArray<CAtlStringA>& pieces);

class CSnap
{
public:
    // The names are comma-separated.
    CSnap(const char* names, float distance);
    virtual ~CSnap() = default;
    CSnap(const CSnap&) = delete;
    CSnap& operator=(const CSnap&) = delete;

    // True, with the squared distance and the target's nearest point to p
    // written, when p lies strictly within the catch distance.
    virtual bool IsInSnapRadius(PointF p, float* distanceSquared, PointF& snapPoint) = 0;
    virtual HRESULT SaveToXML(IORVELXMLWriter* writer) = 0;
    virtual void DebugShowSnapTo(KXGraphicsContext* context) = 0;

    // A new target starts with no reference; whoever keeps it adds the
    // first.
    ULONG AddRef();
    ULONG Release();
    // Within reach and one of the names equals the hint exactly.
    bool DoesHandleSnapHint(const char* hint, PointF p, float* distanceSquared, PointF& snapPoint);
    void DrawDebugName(KXGraphicsContext* context, PointF at);
    // Null for an element that is no target.
    static CSnap* CreateSnapFromXML(TiXmlElement* element);

    const CAtlArray<CAtlStringA>& GetNames() const { return m_names; }
    float GetDistance() const { return m_distance; }

protected:
    // "distance" and "name", the attributes every target starts with.
    HRESULT WriteCommonAttributes(IORVELXMLWriter* writer);
    void ShowDebugPen(KXGraphicsContext* context, PointF from, PointF to, bool circle);

    CAtlArray<CAtlStringA> m_names;
    float m_distance;

private:
    ULONG m_refCount = 0;
};

class CPointSnap : public CSnap
{
public:
    CPointSnap(const char* names, PointF point, float distance);
    bool IsInSnapRadius(PointF p, float* distanceSquared, PointF& snapPoint) override;
    HRESULT SaveToXML(IORVELXMLWriter* writer) override;
    void DebugShowSnapTo(KXGraphicsContext* context) override;

private:
    float m_x;
    float m_y;
};

// A segment parallel to one axis: from `from` to `to` along it, at `at`
// across it.
class CAxisLineSnap : public CSnap
{
public:
    bool IsInSnapRadius(PointF p, float* distanceSquared, PointF& snapPoint) override;
    HRESULT SaveToXML(IORVELXMLWriter* writer) override;
    void DebugShowSnapTo(KXGraphicsContext* context) override;

protected:
    CAxisLineSnap(const char* names, bool horizontal, float from, float to, float at, float distance);

private:
    PointF PointAlong(float along) const { return m_horizontal ? PointF(along, m_at) : PointF(m_at, along); }

    bool m_horizontal;
    float m_from;
    float m_to;
    float m_at;
};

// The segment from (x1, y) to (x2, y).
class CHLineSnap : public CAxisLineSnap
{
public:
    CHLineSnap(const char* names, float x1, float x2, float y, float distance)
        : CAxisLineSnap(names, true, x1, x2, y, distance)
    {}
};

// The segment from (x, y1) to (x, y2).
class CVLineSnap : public CAxisLineSnap
{
public:
    CVLineSnap(const char* names, float x, float y1, float y2, float distance)
        : CAxisLineSnap(names, false, y1, y2, x, distance)
    {}
};

class CPageSnap
{
public:
    CPageSnap() = default;
    ~CPageSnap();
    CPageSnap(const CPageSnap&) = delete;
    CPageSnap& operator=(const CPageSnap&) = delete;

    // Keeps a reference of its own.
    void AddSnap(CSnap* snap);
    void RemoveAll();
    // Shares the other page's targets.
    void CopyFrom(const CPageSnap& other);
    // The snap point of the nearest target that handles the hint (of equal
    // distances the first); false, q unchanged, when none does.
    bool GetBestSnap(PointF p, const char* hint, PointF& q);
    // One "snapto" element; nothing for a page without targets.
    HRESULT SaveToXML(IORVELXMLWriter* writer);
    // The children of the page's "snapto" elements; elements that are no
    // target are skipped.
    HRESULT LoadFromXML(CAtlArray<TiXmlElement*>& elements);
    void DebugShowSnapTo(KXGraphicsContext* context);

    UINT GetCount() const { return m_snaps.GetCount(); }
    CSnap* GetAt(UINT index) const { return m_snaps[index]; }

private:
    CAtlArray<CSnap*> m_snaps;
};
