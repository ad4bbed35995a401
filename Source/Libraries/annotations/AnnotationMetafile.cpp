#include "annotations/AnnotationMetafile.h"

#include "foundation/Check.h"

namespace {

bool HasPictureFill(IAnnotation4Base* member)
{
    // Members that do not answer count as without a picture fill.
    CBoolProp fill(PROP_PICTURE_FILL, false);
    IgnoreResult(member->GetProperty(&fill), "an object without the property leaves the value as it was set");
    return fill.m_value;
}

} // namespace

CoAnnotationMetafile::CoAnnotationMetafile(ITempFileManager* manager) : CCompoundAnnotation(manager)
{}

HRESULT CoAnnotationMetafile::PutProperty(const CAnnProp& property)
{
    switch (property.m_id) {
    case PROP_COLOR:
        return E_NOTIMPL;
    case PROP_FILL_COLOR:
        for (UINT i = 0; i < m_members.GetCount(); ++i)
            if (HasPictureFill(m_members[i]))
                IgnoreResult(m_members[i]->PutProperty(property), "a kind without the property keeps its own");
        return S_OK;
    case PROP_ALPHA:
    case PROP_SHAPE_TOGGLE:
    case PROP_PICTURE_FILL_SET:
    case PROP_PICTURE_FILL_FROM_FLAG:
    case PROP_PICTURE_FILL_IF_COLOR:
    case PROP_PICTURE_FILL_FROM_TOGGLE:
    case PROP_PICTURE_FILL_APPLY:
        for (UINT i = 0; i < m_members.GetCount(); ++i)
            IgnoreResult(m_members[i]->PutProperty(property), "a kind without the property keeps its own");
        return S_OK;
    default:
        return CCompoundAnnotation::PutProperty(property);
    }
}

HRESULT CoAnnotationMetafile::GetProperty(CAnnProp* property)
{
    if (property == nullptr)
        return E_POINTER;
    switch (property->m_id) {
    case PROP_COLOR:
        return E_NOTIMPL;
    case PROP_FILL_COLOR:
        for (UINT i = 0; i < m_members.GetCount(); ++i)
            if (HasPictureFill(m_members[i]))
                return m_members[i]->GetProperty(property);
        return E_NOTIMPL;
    case PROP_ALPHA:
        // A metafile whose members were all dropped has nobody to ask.
        if (m_members.IsEmpty())
            return E_NOTIMPL;
        return m_members[0]->GetProperty(property);
    default:
        return CCompoundAnnotation::GetProperty(property);
    }
}

HRESULT CoAnnotationMetafile::LoadFromXML(TiXmlElement* element)
{
    const HRESULT hr = CCompoundAnnotation::LoadFromXML(element);
    // Only a nesting beyond what the reader allows ends the load here; other
    // failures of the members leave the members that were read.
    if (m_refusedTooDeep)
        return hr;
    // A member that is a single point draws nothing and cannot be selected.
    for (UINT i = m_members.GetCount(); i-- > 0;) {
        float left = 0, top = 0, right = 0, bottom = 0;
        IgnoreResult(m_members[i]->get_RawPosition(&left, &top, &right, &bottom),
                     "a kind without a frame answers zeros");
        if (left == right && top == bottom)
            m_members.RemoveAt(i);
    }
    return RecalculateBoundingRect();
}

HRESULT CoAnnotationMetafile::SaveElementToXML(XSAVE mode, IORVELXMLWriter* writer)
{
    return SaveCompoundElement(mode, writer, "metafile",
                               [&] { return CAnnotationXMLForm(*this).AddAttributes(mode, writer); });
}
