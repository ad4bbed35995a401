/*
 * Reads, writes, tests and debug-draws a page's snap targets. CreateSnapFromXML builds a point or
 * axis-segment target from an element, and CPageSnap holds one counted reference to each target.
 * GetBestSnap asks every target through DoesHandleSnapHint, which first checks reach with the
 * subclass's IsInSnapRadius and then matches the hint against the names split at construction.
 * Targets write themselves as child elements of one snapto element, starting with distance and
 * name. A target shared by several pages is deleted by the last Release.
 */
#include "annotations/PageSnap.h"

#include "drawing/KXBrush.h"
#include "drawing/KXFont.h"
#include "drawing/KXGraphicsContext.h"
#include "drawing/KXPen.h"
#include "foundation/AtlStringA.h"
#include "foundation/Check.h"
#include "foundation/ORVELXMLWriter.h"
#include "foundation/XMLElementReader.h"

#include <tinyxml.h>

#include <algorithm>
#include <cstring>

namespace {

constexpr ARGB kDebugColor = 0xFFFF0000u;
constexpr float kDebugPenWidth = 3.0f;
// Starting best squared distance: a target at a squared distance of 100000 or more, about 316
// units, is never chosen even within its own reach.
constexpr float kNoBestSnap = 100000.0f;

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool WithinReach(float distance, PointF p, PointF nearest, float* distanceSquared, PointF& snapPoint)
{
    const float d2 = SquaredDistance(p, nearest);
    // Written as a negated test so that a NaN squared distance fails too; reach is strict, so with
    // distance 5 a point exactly 5 away is out, since 25 > 25 is false.
    if (!(distance * distance > d2))
        return false;
    // The outputs are touched only on success.
    if (distanceSquared != nullptr)
        *distanceSquared = d2;
    snapPoint = nearest;
    return true;
}

} // namespace

void ExtractArrayFromCommaSeperatedString(const char* text, CAtlArray<CAtlStringA>& pieces)
{
    pieces.RemoveAll();
    if (text == nullptr || *text == 0)
        return;
    // Each pass takes the piece up to the next comma or the text's end: "a, ,b," gives "a", "",
    // "b" and a final "".
    for (const char* start = text;;) {
        const char* end = std::strchr(start, ',');
        const char* stop = end != nullptr ? end : start + std::strlen(start);
        const char* first = start;
        while (first < stop && IsBlank(*first))
            ++first;
        const char* last = stop;
        // Trailing blanks are trimmed without crossing first, so a piece of only blanks becomes
        // empty.
        while (last > first && IsBlank(last[-1]))
            --last;
        pieces.Add(CAtlStringA(first, static_cast<int>(last - first)));
        if (end == nullptr)
            break;
        start = end + 1;
    }
}

CSnap::CSnap(const char* names, float distance) : m_distance(distance)
{
    // Names are split once here; "a, b" then handles the hints "a" and "b".
    ExtractArrayFromCommaSeperatedString(names, m_names);
}

ULONG CSnap::AddRef()
{
    return ++m_refCount;
}

ULONG CSnap::Release()
{
    // The count is copied before a possible delete, so that nothing is read from the freed object.
    const ULONG count = --m_refCount;
    if (count == 0)
        delete this;
    return count;
}

bool CSnap::DoesHandleSnapHint(const char* hint, PointF p, float* distanceSquared, PointF& snapPoint)
{
    if (hint == nullptr)
        return false;
    float d2 = 0.0f;
    PointF q;
    // Reach is tested before the names; its outputs are passed on only when a name also matches.
    if (!IsInSnapRadius(p, &d2, q))
        return false;
    for (UINT i = 0; i < m_names.GetCount(); ++i) {
        // Exact, case-sensitive match against the trimmed piece.
        if (std::strcmp(m_names[i].GetString(), hint) == 0) {
            if (distanceSquared != nullptr)
                *distanceSquared = d2;
            snapPoint = q;
            return true;
        }
    }
    return false;
}

void CSnap::DrawDebugName(KXGraphicsContext* context, PointF at)
{
    if (context == nullptr || m_names.IsEmpty())
        return;
    // Only the first name is drawn, converted from UTF-8.
    const CAtlString name = MakeWideStringFromUTF8String(m_names[0]);
    KXFont font(CAtlString(u"Arial"), 10.0f);
    KXSolidBrush brush{Color(kDebugColor)};
    IgnoreResult(context->DrawString(name.GetString(), name.GetLength(), &font, at, &brush), kPaintingGoesOn);
}

HRESULT CSnap::WriteCommonAttributes(IORVELXMLWriter* writer)
{
    HRESULT hr = writer->WriteFloatAttribute("distance", m_distance);
    // A single empty name (from a name of blanks) would be written as
    // name="", which reads back as no name at all: it is left out, so that
    // the targets read back as they were written.
    const bool onlyAnEmptyName = m_names.GetCount() == 1 && m_names[0].IsEmpty();
    if (SUCCEEDED(hr) && !onlyAnEmptyName)
        hr = writer->WriteCommaSeperatedArrayAttribute("name", m_names);
    return hr;
}

void CSnap::ShowDebugPen(KXGraphicsContext* context, PointF from, PointF to, bool circle)
{
    KXPen pen(Color(kDebugColor), kDebugPenWidth);
    // The circle's diameter is the distance, so it shows half the catch radius: distance 10 draws
    // radius 5 around the point.
    if (circle)
        IgnoreResult(
            context->DrawEllipse(&pen, from.X - m_distance / 2.0f, from.Y - m_distance / 2.0f, m_distance, m_distance),
            kPaintingGoesOn);
    else
        IgnoreResult(context->DrawLine(&pen, from, to), kPaintingGoesOn);
}

CSnap* CSnap::CreateSnapFromXML(TiXmlElement* element)
{
    if (element == nullptr || element->Value() == nullptr)
        return nullptr;
    CAtlStringA names;
    // The "snaptohint" attribute is read only when "name" is missing, unreadable or empty; with
    // neither present the text is empty, which splits into no names, so the target handles no
    // hint.
    if (FAILED(CXMLElementReader::GetTextAttributeFromNode(element, "name", names)) || names.IsEmpty())
        IgnoreResult(CXMLElementReader::GetTextAttributeFromNode(element, "snaptohint", names),
                     "the out values keep their defaults when nothing is read");
    // A missing distance reads as 0, and such a target never catches anything, because no squared
    // distance is below 0.
    const float distance = CXMLElementReader::FloatAttributeOr(element, "distance", 0.0f);
    const char* kind = element->Value();
    // The element name picks the kind; the new target has no reference yet, so the caller must
    // AddRef it.
    if (std::strcmp(kind, "snappoint") == 0)
        return new CPointSnap(names.GetString(),
                              PointF(CXMLElementReader::FloatAttributeOr(element, "x", 0.0f),
                                     CXMLElementReader::FloatAttributeOr(element, "y", 0.0f)),
                              distance);
    if (std::strcmp(kind, "snaplinex") == 0)
        return new CHLineSnap(names.GetString(), CXMLElementReader::FloatAttributeOr(element, "x1", 0.0f),
                              CXMLElementReader::FloatAttributeOr(element, "x2", 0.0f),
                              CXMLElementReader::FloatAttributeOr(element, "y", 0.0f), distance);
    if (std::strcmp(kind, "snapliney") == 0)
        return new CVLineSnap(names.GetString(), CXMLElementReader::FloatAttributeOr(element, "x", 0.0f),
                              CXMLElementReader::FloatAttributeOr(element, "y1", 0.0f),
                              CXMLElementReader::FloatAttributeOr(element, "y2", 0.0f), distance);
    // Any other element yields null, which AddSnap ignores.
    return nullptr;
}

CPointSnap::CPointSnap(const char* names, PointF point, float distance)
    : CSnap(names, distance), m_x(point.X), m_y(point.Y)
{}

bool CPointSnap::IsInSnapRadius(PointF p, float* distanceSquared, PointF& snapPoint)
{
    return WithinReach(m_distance, p, PointF(m_x, m_y), distanceSquared, snapPoint);
}

HRESULT CPointSnap::SaveToXML(IORVELXMLWriter* writer)
{
    HRESULT hr = writer->startElement("snappoint");
    if (SUCCEEDED(hr))
        hr = WriteCommonAttributes(writer);
    if (SUCCEEDED(hr))
        hr = writer->WriteFloatAttribute("x", m_x);
    if (SUCCEEDED(hr))
        hr = writer->WriteFloatAttribute("y", m_y);
    if (SUCCEEDED(hr))
        hr = writer->endElement("snappoint");
    return hr;
}

void CPointSnap::DebugShowSnapTo(KXGraphicsContext* context)
{
    ShowDebugPen(context, PointF(m_x, m_y), PointF(m_x, m_y), true);
    DrawDebugName(context, PointF(m_x, m_y));
}

CAxisLineSnap::CAxisLineSnap(const char* names, bool horizontal, float from, float to, float at, float distance)
    : CSnap(names, distance), m_horizontal(horizontal), m_from(from), m_to(to), m_at(at)
{}

bool CAxisLineSnap::IsInSnapRadius(PointF p, float* distanceSquared, PointF& snapPoint)
{
    const float along = m_horizontal ? p.X : p.Y;
    // The coordinate along the axis is clamped to the segment and the point there is tested: from
    // 0 to 10 at y 5, p (14, 7) is tested against (10, 5), squared distance 20. When from exceeds
    // to, the clamp always yields to.
    return WithinReach(m_distance, p, PointAlong(std::min(m_to, std::max(along, m_from))), distanceSquared, snapPoint);
}

HRESULT CAxisLineSnap::SaveToXML(IORVELXMLWriter* writer)
{
    // The two ends along the axis, then the place across it.
    const char* const names[] = {m_horizontal ? "x1" : "y1", m_horizontal ? "x2" : "y2", m_horizontal ? "y" : "x"};
    const float values[] = {m_from, m_to, m_at};
    const char* element = m_horizontal ? "snaplinex" : "snapliney";
    HRESULT hr = writer->startElement(element);
    if (SUCCEEDED(hr))
        hr = WriteCommonAttributes(writer);
    // Stops at the first failed attribute and returns its result without ending the element.
    for (int i = 0; i < 3 && SUCCEEDED(hr); ++i)
        hr = writer->WriteFloatAttribute(names[i], values[i]);
    if (SUCCEEDED(hr))
        hr = writer->endElement(element);
    return hr;
}

void CAxisLineSnap::DebugShowSnapTo(KXGraphicsContext* context)
{
    // The debug line joins the two ends; the name sits at the middle.
    ShowDebugPen(context, PointAlong(m_from), PointAlong(m_to), false);
    DrawDebugName(context, PointAlong((m_from + m_to) / 2.0f));
}

CPageSnap::~CPageSnap()
{
    RemoveAll();
}

void CPageSnap::AddSnap(CSnap* snap)
{
    if (snap == nullptr)
        return;
    // The page's own reference; it is dropped again in RemoveAll.
    snap->AddRef();
    m_snaps.Add(snap);
}

void CPageSnap::RemoveAll()
{
    // Released before the pointers are dropped; a target still held by another page survives.
    for (UINT i = 0; i < m_snaps.GetCount(); ++i)
        m_snaps[i]->Release();
    m_snaps.RemoveAll();
}

void CPageSnap::CopyFrom(const CPageSnap& other)
{
    // Returns early on self-copy, because RemoveAll would release the very targets about to be
    // re-added and delete those held only here.
    if (&other == this)
        return;
    RemoveAll();
    // The targets are shared, not cloned; each gains one reference.
    for (UINT i = 0; i < other.m_snaps.GetCount(); ++i)
        AddSnap(other.m_snaps[i]);
}

bool CPageSnap::GetBestSnap(PointF p, const char* hint, PointF& q)
{
    float best = kNoBestSnap;
    bool found = false;
    for (UINT i = 0; i < m_snaps.GetCount(); ++i) {
        float d2 = 0.0f;
        PointF candidate;
        // Strict < keeps the first of equal distances; q is written only by a winner, so it stays
        // unchanged when nothing is found.
        if (m_snaps[i]->DoesHandleSnapHint(hint, p, &d2, candidate) && d2 < best) {
            best = d2;
            q = candidate;
            found = true;
        }
    }
    return found;
}

HRESULT CPageSnap::SaveToXML(IORVELXMLWriter* writer)
{
    if (writer == nullptr)
        return E_INVALIDARG;
    // A page without targets writes no empty snapto element.
    if (m_snaps.IsEmpty())
        return S_OK;
    HRESULT hr = writer->startElement("snapto");
    for (UINT i = 0; i < m_snaps.GetCount() && SUCCEEDED(hr); ++i)
        hr = m_snaps[i]->SaveToXML(writer);
    if (SUCCEEDED(hr))
        hr = writer->endElement("snapto");
    // Any success code is reported as S_OK.
    return FAILED(hr) ? hr : S_OK;
}

HRESULT CPageSnap::LoadFromXML(CAtlArray<TiXmlElement*>& elements)
{
    // Always S_OK; the new targets are appended to those already held.
    for (UINT i = 0; i < elements.GetCount(); ++i)
        AddSnap(CSnap::CreateSnapFromXML(elements[i]));
    return S_OK;
}

void CPageSnap::DebugShowSnapTo(KXGraphicsContext* context)
{
    if (context == nullptr)
        return;
    // Each target draws its own shape and then its first name.
    for (UINT i = 0; i < m_snaps.GetCount(); ++i)
        m_snaps[i]->DebugShowSnapTo(context);
}
