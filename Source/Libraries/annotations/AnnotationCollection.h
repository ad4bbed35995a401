// CoAnnotationCollection: the group (kind 5) that the user makes from
// selected objects. Besides the compound's behaviour it answers the list
// interface, hands most properties to its members and combines their
// answers, erases through its members (never split itself), and writes its
// "g" element of class "group" with its rotation pushed into the members,
// or a picture of itself where an older document cannot describe it.
#pragma once

#include "annotations/CompoundAnnotation.h"
#include "foundation/SimpleArray.h"

#include <functional>

class CoAnnotationCollection : public CCompoundAnnotation, public IAnnotation4List
{
public:
    explicit CoAnnotationCollection(ITempFileManager* manager);
    ~CoAnnotationCollection() override;

    // IUnknown (of both interfaces)
    HRESULT QueryInterface(REFIID riid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;

    // IAnnotation4Base
    HRESULT PutProperty(const CAnnProp& property) override;
    HRESULT GetProperty(CAnnProp* property) override;
    // Asked through the getters: a group answers some properties for
    // itself and others over its members.
    void GetPlacement(tagPLACEMENT& placement) override { IAnnotation4Base::GetPlacement(placement); }
    HRESULT LoadFromXML(TiXmlElement* element) override;
    HRESULT LoadFromISF(LONG* data, int count, LONG flags, float scale, LONG reserved) override;
    CRect get_RedrawRect(bool withBadges, float zoom) override;
    HRESULT EraseCircle(tagPOINT centre, int radius, CRect* dirty) override;
    HRESULT EraseRegion(KXRegion& region, CRect* dirty) override;
    HRESULT ErasePolygon(CAtlArray<PointF>& polygon, CRect* dirty) override;
    HRESULT GetAnnotationAsVectorList(bool flag, CAtlArray<tagPenPointF>& points, bool flag2) override;
    HRESULT RestoreFromErasing(bool* changed, CAnnotationArray& fragments) override;
    HRESULT DrawAnnotationLinkAnimation(KXGraphicsContext* context, float zoom, DWORD startTick) override;
    HRESULT DrawLink(KXGraphicsContext* context, float zoom) override;
    HRESULT DrawSound(KXGraphicsContext* context, float zoom) override;
    ANNOTATION_TYPE GetAnnotationType() override { return ANNOTATION_GROUP; }
    bool NeedsLegacySave(XSAVE mode) const override;

    // IAnnotation4List
    HRESULT GetCount(LONG* count) override;
    HRESULT GetSubAnnotationByIndex(LONG index, IAnnotation4Base** member) override;
    HRESULT GetIndexForAnnotation(IAnnotation4Base* member, LONG* index) override;
    HRESULT RemoveAnnotation(IAnnotation4Base* member) override;
    HRESULT FindSubAnnWithSnapInfo(IAnnotation4Base** member) override;
    HRESULT InsertAnnotation(IAnnotation4Base* member, LONG index) override;
    HRESULT InsertAnnotations(IAnnotation4List* members) override;
    HRESULT RemoveAll() override;

    // The largest PROP_LINE_WIDTH among the remembered members.
    LONG GetWidestMemberLine() const { return m_widestMemberLine; }

private:
    HRESULT SaveElementToXML(XSAVE mode, IORVELXMLWriter* writer) override;

    // Remembers the object (and, for a group, everything inside it) for the
    // widest line and the redraw rectangle.
    void CheckIfPolygonAndRememberThickness(IAnnotation4Base* object);
    // Adds a member without working out the group's bounds again.
    HRESULT AddMember(IAnnotation4Base* member, LONG index);
    // Gives the property to every member; their answers are ignored.
    HRESULT PutPropertyOnMembers(const CAnnProp& property);
    // How deep the object nests groups (1 for an object that is none), or
    // -1 when this group is inside it (inserting it would make a cycle).
    int NestingDepthOf(IAnnotation4Base* object);
    // Adds a member's dirty rectangle of an erase, brought back to page
    // coordinates, to the group's.
    void AddMemberDirty(CRect member, CRect* total) const;
    // Runs draw for every member under the group's rotation and mirroring.
    void DrawMembersInFrame(KXGraphicsContext* context, const std::function<void(IAnnotation4Base*)>& draw);

    CSimpleArray<IAnnotation4Base*> m_rememberedMembers;
    LONG m_widestMemberLine = 0;
};
