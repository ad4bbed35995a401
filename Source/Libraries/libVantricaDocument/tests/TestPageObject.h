// Page objects for the page-model tests: a plain object whose rectangle is
// its body, and a group that holds members. Both keep the common
// properties of the object base (id, locks, cloner, link, mirroring).
#pragma once

#include "annotations/AnnotationBase.h"
#include "foundation/ComPtr.h"
#include "foundation/ORVELXMLWriter.h"

#include <vector>

class CTestPageObject : public CAnnotationBase
{
public:
    // The null handed to the base constructor is kept as given, and kind is stored only to be
    // returned by GetAnnotationType, so this one class can stand in for any object type a test
    // asks for.
    explicit CTestPageObject(ANNOTATION_TYPE kind = ANNOTATION_SHAPE) : CAnnotationBase(nullptr), m_kind(kind) {}

    // Attach takes over the single reference that new gives, so the returned pointer holds the
    // only reference; the rectangle is set through the interface afterwards and its result is not
    // checked.
    static CComPtr<IAnnotation4Base> Make(float left, float top, float right, float bottom,
                                          ANNOTATION_TYPE kind = ANNOTATION_SHAPE)
    {
        CComPtr<IAnnotation4Base> object;
        object.Attach(new CTestPageObject(kind));
        (void)object->put_RawPosition(left, top, right, bottom);
        return object;
    }

    // Saving and drawing do nothing and report S_OK, so tests built on these objects depend only
    // on position and hit-testing.
    HRESULT SaveToXML(XSAVE, IORVELXMLWriter*, LONG) override { return S_OK; }
    using CAnnotationBase::DrawAnnotation;
    HRESULT DrawAnnotation(KXGraphicsContext*, RectF, bool, float) override { return S_OK; }
    ANNOTATION_TYPE GetAnnotationType() override { return m_kind; }
    // The rectangle is the body; nothing else answers.
    HITTEST HitTestAnnotationAgainstPoint(tagPOINT point, float, DWORD, CAtlString&) override
    {
        float l = 0, t = 0, r = 0, b = 0;
        (void)get_RawPosition(&l, &t, &r, &b);
        // Left and top edges count as inside, right and bottom as outside: for the rectangle
        // 0,0,10,10 the point (0,5) hits the body while (10,5) gives HITTEST_NONE.
        const bool inside = point.x >= l && point.x < r && point.y >= t && point.y < b;
        return inside ? HITTEST_BODY : HITTEST_NONE;
    }

private:
    ANNOTATION_TYPE m_kind;
};

// The group reaches the reference-counting methods through two bases; QueryInterface, AddRef and
// Release all go to the page-object side, so both interfaces share one count.
class CTestGroup : public CTestPageObject, public IAnnotation4List
{
public:
    CTestGroup() : CTestPageObject(ANNOTATION_GROUP) {}

    static CComPtr<IAnnotation4Base> Make(std::vector<CComPtr<IAnnotation4Base>> members)
    {
        auto* group = new CTestGroup();
        group->m_members = std::move(members);
        CComPtr<IAnnotation4Base> object;
        // Casting through CTestPageObject first gives the conversion one definite path; FitMembers
        // runs after Attach, when the group already holds its reference.
        object.Attach(static_cast<IAnnotation4Base*>(static_cast<CTestPageObject*>(group)));
        group->FitMembers();
        return object;
    }

    HRESULT QueryInterface(REFIID riid, void** object) override
    {
        // Only the list interface is answered here, and the reference it hands out goes to the
        // shared page-object count; every other id, and a null out-pointer, falls through to the
        // base.
        if (object != nullptr && IsEqualGUID(riid, UUID_IAnnotation4List)) {
            *object = static_cast<IAnnotation4List*>(this);
            CTestPageObject::AddRef();
            return S_OK;
        }
        return CTestPageObject::QueryInterface(riid, object);
    }
    ULONG AddRef() override { return CTestPageObject::AddRef(); }
    ULONG Release() override { return CTestPageObject::Release(); }

    HRESULT GetCount(LONG* count) override
    {
        *count = static_cast<LONG>(m_members.size());
        return S_OK;
    }
    HRESULT GetSubAnnotationByIndex(LONG index, IAnnotation4Base** member) override
    {
        // A negative index, or one at or past the count, returns E_INVALIDARG without writing
        // member; on success the caller receives its own reference.
        if (index < 0 || static_cast<size_t>(index) >= m_members.size())
            return E_INVALIDARG;
        *member = m_members[static_cast<size_t>(index)];
        (*member)->AddRef();
        return S_OK;
    }
    // Lookup and editing calls return E_NOTIMPL, so a group's members stay as Make set them.
    HRESULT GetIndexForAnnotation(IAnnotation4Base*, LONG*) override { return E_NOTIMPL; }
    HRESULT RemoveAnnotation(IAnnotation4Base*) override { return E_NOTIMPL; }
    HRESULT FindSubAnnWithSnapInfo(const CAtlString&, IAnnotation4Base**) override { return E_NOTIMPL; }
    HRESULT InsertAnnotation(IAnnotation4Base*, LONG) override { return E_NOTIMPL; }
    HRESULT InsertAnnotations(CAnnotationArray&, LONG) override { return E_NOTIMPL; }
    HRESULT RemoveAll() override { return E_NOTIMPL; }

private:
    void FitMembers()
    {
        // Starting from an inverted box means the first member's edges replace every start value;
        // members at (0,0,10,10) and (5,-2,20,8) give the group (0,-2,20,10).
        float left = 1e9f, top = 1e9f, right = -1e9f, bottom = -1e9f;
        for (const auto& member : m_members) {
            float l = 0, t = 0, r = 0, b = 0;
            (void)member->get_RawPosition(&l, &t, &r, &b);
            left = std::min(left, l), top = std::min(top, t), right = std::max(right, r), bottom = std::max(bottom, b);
        }
        // Without this check an empty group would be given the inverted start box; as written, an
        // empty group's position is left untouched.
        if (!m_members.empty())
            (void)put_RawPosition(left, top, right, bottom);
    }

    // One reference per member, held for the group's lifetime in the order given to Make, which is
    // the order the index lookups use.
    std::vector<CComPtr<IAnnotation4Base>> m_members;
};
