// Seeds of the object target with groups and metafiles: groups made and
// turned through the list interface and written by the group itself, a
// group inside a group, and a metafile, in the page and export forms.
#include "targets/SeedInputs.h"

#include "annotations/AnnotationFactory.h"
#include "annotations/XMLAnnotationHelper.h"

#include <string>

namespace {
// Any failure to parse leaves the pointer empty, because the result of CreateAnnotationFromXMLText
// is ignored and the empty pointer is returned.
CComPtr<IAnnotation4Base> FromXml(const char* xml)
{
    CComPtr<IAnnotation4Base> object;
    (void)CXMLAnnotationHelper::CreateAnnotationFromXMLText(xml, nullptr, &object);
    return object;
}

// Makes a collection object and reaches its list interface to add members. Null members are
// skipped, so a stroke that failed to parse only leaves the group smaller. The rotation is applied
// after the members are inserted.
CComPtr<IAnnotation4Base> GroupOf(std::initializer_list<IAnnotation4Base*> members, float rotation)
{
    CComPtr<IAnnotation4Base> group = CreateCollectionObject(nullptr);
    CComPtr<IAnnotation4List> list;
    // Without a group or its list interface, the result is an empty pointer, which Written turns
    // into an empty string.
    if (!group || group->QueryInterface(UUID_IAnnotation4List, reinterpret_cast<void**>(&list)) != S_OK)
        return CComPtr<IAnnotation4Base>();
    for (IAnnotation4Base* member : members)
        if (member != nullptr)
            (void)list->InsertAnnotation(member, -1);
    (void)group->put_Rotation(rotation);
    return group;
}

// Yields an empty string for a null object or a failed write, so a missing object simply drops out
// of the page text.
std::string Written(IAnnotation4Base* object, XSAVE mode)
{
    CAtlStringA text;
    if (object == nullptr || CXMLAnnotationHelper::GenerateXMLStringFromAnnotation(object, text, mode) != S_OK)
        return std::string();
    return std::string(text.GetString(), static_cast<size_t>(text.GetLength()));
}
} // namespace

void AddGroupSeeds(std::vector<SeedInput>& seeds)
{
    CComPtr<IAnnotation4Base> box = FromXml("<rect x=\"10\" y=\"10\" width=\"60\" height=\"40\" fill=\"#00ff00\" "
                                            "stroke=\"#000000\" stroke-width=\"3\"/>");
    CComPtr<IAnnotation4Base> ring = FromXml("<ellipse cx=\"120\" cy=\"60\" rx=\"30\" ry=\"20\" fill=\"none\" "
                                             "stroke-width=\"2\" transform=\"rotate(15,120,60)\"/>");
    CComPtr<IAnnotation4Base> line =
        FromXml("<line x1=\"0\" y1=\"100\" x2=\"80\" y2=\"140\" stroke-width=\"4\" shortcut=\"nextPage();\"/>");
    // The inner group becomes a member of the outer one, which gives the seed a group inside a
    // group with its own rotation.
    CComPtr<IAnnotation4Base> inner = GroupOf({ring, line}, 90.0f);
    CComPtr<IAnnotation4Base> outer = GroupOf({box, inner}, 30.0f);
    if (outer)
        (void)outer->PutProperty(CLongProp(PROP_LOCK_FLAGS, 28));
    CComPtr<IAnnotation4Base> metafile =
        FromXml("<g class=\"metafile\" pwl_transform=\"rotate(20,50,50)\">"
                "<rect x=\"0\" y=\"0\" width=\"100\" height=\"100\" fill=\"#ff0000\" stroke-width=\"1\" PicFill=\"1\"/>"
                "<line x1=\"5\" y1=\"5\" x2=\"5\" y2=\"5\" stroke-width=\"1\"/>"
                "<polygon points=\"10,10 90,10 50,90\" stroke-width=\"2\"/></g>");
    // Each form yields one page holding the outer group, then the metafile, under its own seed
    // name.
    for (const XSAVE mode : {XSAVE_CURRENT, XSAVE_EXPORT}) {
        const std::string page = "<page>" + Written(outer, mode) + Written(metafile, mode) + "</page>";
        seeds.push_back({"annotation_objects", mode == XSAVE_CURRENT ? "groups.xml" : "groups-export.xml", page});
    }
}
