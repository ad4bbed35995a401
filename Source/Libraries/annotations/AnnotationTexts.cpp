/*
 * Maps property ids onto the fields of CAnnotationTexts: Answers says whether an id belongs here,
 * GetProperty reads a field into the property, and PutProperty writes one from it. Any id without
 * a case gets E_NOTIMPL in both directions.
 */
#include "annotations/AnnotationTexts.h"

#include "annotations/WorkingFolderTokens.h"

#include <algorithm>
#include <iterator>

namespace {

// E_NOTIMPL means no such property, so an empty text reads as absent rather than as an empty
// string.
HRESULT ReadUnlessEmpty(CAnnProp* property, const CAtlString& text)
{
    return text.IsEmpty() ? E_NOTIMPL : ReadInto<CStringProp>(property, text);
}

} // namespace

bool CAnnotationTexts::Answers(PROPERTYID id)
{
    // A linear search over nine ids; this list must stay in step with the cases GetProperty
    // answers.
    static constexpr PROPERTYID kAnswered[] = {PROP_COMMENT,   PROP_SNAP_HINT,      PROP_FOREIGN_DATA,
                                               PROP_ONCLICK,   PROP_ONMOUSEDOWN,    PROP_ONMOUSEMOVE,
                                               PROP_ONMOUSEUP, PROP_METADATA_TOKEN, PROP_METADATA_PATH};
    return std::find(std::begin(kAnswered), std::end(kAnswered), id) != std::end(kAnswered);
}

HRESULT CAnnotationTexts::GetProperty(CAnnProp* property, ITempFileManager* manager) const
{
    switch (property->m_id) {
    case PROP_COMMENT:
        return ReadUnlessEmpty(property, comment);
    case PROP_SNAP_HINT:
        // The snap hint is stored as UTF-8 and is widened on each read.
        return ReadUnlessEmpty(property, MakeWideStringFromUTF8String(snapHint));
    case PROP_FOREIGN_DATA:
        // Unlike the texts above, foreign data is read even when it is empty.
        return ReadInto<CStringProp>(property, foreignData);
    case PROP_ONCLICK:
        return ReadUnlessEmpty(property, onClick);
    case PROP_ONMOUSEDOWN:
        return ReadUnlessEmpty(property, onMouseDown);
    case PROP_ONMOUSEMOVE:
        return ReadUnlessEmpty(property, onMouseMove);
    case PROP_ONMOUSEUP:
        return ReadUnlessEmpty(property, onMouseUp);
    case PROP_METADATA_TOKEN:
        return ReadInto<CStringProp>(property, metadataToken);
    case PROP_METADATA_PATH:
        // The path is derived on each read, not stored. With no token or no manager to resolve it,
        // there is no path to give.
        if (metadataToken.IsEmpty() || manager == nullptr)
            return E_NOTIMPL;
        return ReadInto<CStringProp>(property, GetPathForToken(manager, metadataToken).GetFilePathString());
    default:
        return E_NOTIMPL;
    }
}

HRESULT CAnnotationTexts::PutProperty(const CAnnProp& property)
{
    switch (property.m_id) {
    case PROP_COMMENT:
        return WriteFrom<CStringProp>(property, comment);
    case PROP_SNAP_HINT:
        // Narrowed to UTF-8 before storing, the form GetProperty widens back from.
        return WriteThrough<CStringProp>(
            property, [this](const CAtlString& text) { snapHint = MakeUTF8StringFromUnicodeString(text); });
    case PROP_FOREIGN_DATA:
        return WriteFrom<CStringProp>(property, foreignData);
    case PROP_METADATA_TOKEN:
        return WriteFrom<CStringProp>(property, metadataToken);
    // The four scripts and the metadata path have no case here, so writing them is refused.
    default:
        return E_NOTIMPL;
    }
}
