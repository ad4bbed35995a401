// What the selection tests share: pictures placed on a page through its
// controller, objects' identifiers and raw frames, and where a page
// object's own selection decoration puts its handles at zoom 1, so that the
// tests can click them.
#pragma once

#include "annotations/AnnProp.h"
#include "annotations/AnnotationBase.h"
#include "annotations/AnnotationFactory.h"
#include "drawing/RectF.h"
#include "libVantricaDocument/INotePageController.h"

#include <tinyxml.h>

#include <gtest/gtest.h>

#include <ostream>
#include <string>

// A picture with the raw frame given, on top of the page.
inline CComPtr<IAnnotation4Base> PlacePicture(INotePageController& controller, float left, float top, float right,
                                              float bottom)
{
    CComPtr<IAnnotation4Base> object = CreateAnnotationObject(ANNOTATION_RASTER_IMAGE, nullptr);
    EXPECT_EQ(object->put_RawPosition(left, top, right, bottom), S_OK);
    EXPECT_EQ(controller.AddToForeground(controller.AddToMasterList(object), kTopOfPage), S_OK);
    return object;
}

inline tagANNOTATION_ID Id(IAnnotation4Base* object)
{
    return static_cast<tagANNOTATION_ID>(GetAnnotationIDForAnn(object));
}

// An object's raw frame as a rectangle.
inline RectF Bounds(IAnnotation4Base* object)
{
    float l = 0, t = 0, r = 0, b = 0;
    (void)object->get_RawPosition(&l, &t, &r, &b);
    return RectF(l, t, r - l, b - t);
}

// One property of an object through a record of the given type; `start`
// when the object does not answer.
template <class Record, class Value>
Value Read(IAnnotation4Base* object, PROPERTYID id, Value start)
{
    Record record(id, start);
    (void)object->GetProperty(&record);
    return record.m_value;
}

// Takes over the reference a new object is made with.
inline CComPtr<IAnnotation4Base> Owned(IAnnotation4Base* made)
{
    CComPtr<IAnnotation4Base> object;
    object.Attach(made);
    return object;
}

// An object's raw frame, compared and printed whole.
struct Frame
{
    float left, top, right, bottom;
    bool operator==(const Frame& other) const
    {
        return left == other.left && top == other.top && right == other.right && bottom == other.bottom;
    }
};

inline Frame FrameOf(IAnnotation4Base* object)
{
    Frame f{};
    EXPECT_EQ(object->get_RawPosition(&f.left, &f.top, &f.right, &f.bottom), S_OK);
    return f;
}

inline Frame Moved(Frame f, float dx, float dy)
{
    return Frame{f.left + dx, f.top + dy, f.right + dx, f.bottom + dy};
}

inline void PrintTo(const Frame& f, std::ostream* out)
{
    *out << f.left << "," << f.top << "," << f.right << "," << f.bottom;
}

// A filled rectangle shape with the raw frame given, not on any page.
inline CComPtr<IAnnotation4Base> MakeRectangleShape(float left, float top, float right, float bottom)
{
    CComPtr<IAnnotation4Base> shape = CreateAnnotationObject(ANNOTATION_SHAPE, nullptr);
    const std::string xml = "<rect x=\"" + std::to_string(left) + "\" y=\"" + std::to_string(top) + "\" width=\"" +
                            std::to_string(right - left) + "\" height=\"" + std::to_string(bottom - top) +
                            "\" fill=\"#FF0000\" stroke=\"#000000\" stroke-width=\"2\"/>";
    TiXmlDocument document;
    document.Parse(xml.c_str());
    EXPECT_EQ(shape->LoadFromXML(document.RootElement()), S_OK);
    return shape;
}

inline void SetLockFlags(IAnnotation4Base* object, LONG flags)
{
    ASSERT_EQ(object->PutProperty(CLongProp(PROP_LOCK_FLAGS, flags)), S_OK);
}

struct Handles
{
    tagPOINT resize;
    tagPOINT rotate;
    tagPOINT context;
    tagPOINT body;
};

inline Handles HandlesOf(IAnnotation4Base* object)
{
    auto* base = dynamic_cast<CAnnotationBase*>(object);
    PointF resize, rotate;
    RectF frame;
    CAnnotationHandles(*base).MakeResizeHandles(1.0f, resize, frame, rotate);
    const PointF context = object->GetContextButtonLocation(1.0f);
    auto at = [](PointF p) { return tagPOINT{static_cast<LONG>(p.X), static_cast<LONG>(p.Y)}; };
    return Handles{at(resize), at(rotate), at(context),
                   tagPOINT{static_cast<LONG>(frame.X + frame.Width / 2), static_cast<LONG>(frame.Y + 20)}};
}
