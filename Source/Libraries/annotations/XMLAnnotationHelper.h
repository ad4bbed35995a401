// The XML formats every kind of page object shares: the transform, dash
// style, line-cap marker and point-list attributes, the classification of
// link strings, and the "a" link elements of the export form. Numbers are
// read and written the same under any locale.
#pragma once

#include "annotations/AnnotationTypes.h"
#include "drawing/KXPen.h"
#include "drawing/RectF.h"
#include "foundation/AtlArray.h"
#include "foundation/AtlString.h"
#include "foundation/AtlStringA.h"
#include "foundation/ElementTraits.h"

#include <functional>
#include <initializer_list>
#include <utility>

class CAnnotationArray;
class IAnnotation4Base;
class IAnnotationResource;
class IORVELXMLWriter;
class ITempFileManager;
class TiXmlElement;

// Classifies a link: S_OK with its kind, or S_FALSE (kind unchanged) for an
// empty string or one that is no link. Web and file schemes match in any
// case; "page://" and the page actions only as written.
[[nodiscard]] HRESULT FindVQLinkType(const CAtlString& link, tagLINK_TYPE& kind);

// Reads each float attribute in order; the first one that is missing or
// empty ends the walk with the reader's failure.
[[nodiscard]] HRESULT ReadRequiredFloatAttributes(TiXmlElement* element,
                                                  std::initializer_list<std::pair<const char*, float*>> fields);

// Runs write on a new writer to memory and, when it succeeds, gives what
// it wrote in text (left alone otherwise). Returns write's result, or the
// failure to make the writer.
[[nodiscard]] HRESULT WriteXMLToString(const std::function<HRESULT(IORVELXMLWriter*)>& write, CAtlStringA& text);

class CXMLAnnotationHelper
{
public:
    // Page elements to objects (the kinds by element name and class are
    // those of GetAnnotationKindForElement). The new object reads the
    // element; one that fails to read it is dropped and E_FAIL returned.
    // For an element that makes no object the table's failure is returned
    // and *object is left alone; otherwise *object holds one reference.
    [[nodiscard]] static HRESULT CreateAnnotationFromXMLNode(TiXmlElement* element, ITempFileManager* manager,
                                                             IAnnotation4Base** object);
    // The same for the first element of a UTF-8 text.
    [[nodiscard]] static HRESULT CreateAnnotationFromXMLText(const char* text, ITempFileManager* manager,
                                                             IAnnotation4Base** object);
    // Appends an object for every child element that makes one, in document
    // order. An "a" element after an object gives that object its link
    // ("xlink:href"); other elements that make no object are skipped.
    [[nodiscard]] static HRESULT LoadSubAnnotationsFromNode(CAnnotationArray& objects, TiXmlElement* parent,
                                                            ITempFileManager* manager);
    // One object written as text in the save mode.
    [[nodiscard]] static HRESULT GenerateXMLStringFromAnnotation(IAnnotation4Base* object, CAtlStringA& text,
                                                                 XSAVE mode);

    // Rotation from "rotate(angle,cx,cy)" (the angle up to the first comma,
    // so a rotation without a centre reads as 0) and the mirror flags from
    // "scale(-1,...)"; everything is reset first. The reader's failure for a
    // missing attribute, E_FAIL for an empty one.
    [[nodiscard]] static HRESULT GetTransformAttributeFromNode(TiXmlElement* element, const char* name, float* rotation,
                                                               bool* mirrorLeftRight, bool* mirrorTopBottom);
    // The dash pattern for the pen width as comma-separated integers; an
    // empty value for a solid or unknown style.
    [[nodiscard]] static HRESULT WriteDashStyleAttribute(IORVELXMLWriter* writer, const char* name, eKXDashStyle style,
                                                         int penWidth);
    // Two numbers give dash (or dot when they are equal), four dash-dot,
    // six dash-dot-dot; any other count or an empty value gives E_FAIL and
    // leaves the style.
    [[nodiscard]] static HRESULT GetDashStyleAttributeFromElement(TiXmlElement* element, const char* name,
                                                                  eKXDashStyle* style);
    // A marker reference "url(#Name)": Square, Circle, Diamond or an arrow;
    // E_FAIL for anything else.
    [[nodiscard]] static HRESULT GetLineCapFromNode(TiXmlElement* element, const char* name, eKXLineCap* cap);
    // The "points" attribute: pairs "x,y" separated by spaces; pieces
    // without a comma are skipped. The array is left alone when the
    // attribute is missing.
    [[nodiscard]] static HRESULT GetPointsAttributeFromNode(TiXmlElement* element,
                                                            CAtlArray<PointF, CElementTraits<PointF>>& points);

    // The export form of a link: an "a" element round the object for a
    // whole-object link (start and end), or a complete badge link after the
    // object when the link has a badge (end only). Links that are not
    // recognised, and page links the host cannot resolve, write nothing.
    static HRESULT CreateAnnotationLinkTagStart(IORVELXMLWriter* writer, const WCHAR* link, float x, float y,
                                                float width, float height, bool hasBadge, LONG pageIndex,
                                                IAnnotationResource* host);
    static HRESULT CreateAnnotationLinkTagEnd(IORVELXMLWriter* writer, const WCHAR* link, float x, float y, float width,
                                              float height, bool hasBadge, LONG pageIndex, IAnnotationResource* host);

    // The base64 text of the 18 x 18 GIF badge written for a link kind.
    static const char* GetLinkBadgeGifBase64(tagLINK_TYPE kind);
};
