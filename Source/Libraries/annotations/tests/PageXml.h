// Page objects made from XML text through the factory, for the tests of
// the kinds it makes.
#pragma once

#include "TestAnnotation.h"
#include "annotations/XMLAnnotationHelper.h"
#include "drawing/KXBackingStore.h"
#include "drawing/KXImage.h"

#include <cairo.h>

#include <gtest/gtest.h>

#include <string>

template <class T = IAnnotation4Base>
CComPtr<T> MakeFromXml(const std::string& xml, HRESULT expected = S_OK, ITempFileManager* manager = nullptr)
{
    IAnnotation4Base* object = nullptr;
    EXPECT_EQ(CXMLAnnotationHelper::CreateAnnotationFromXMLText(xml.c_str(), manager, &object), expected) << xml;
    CComPtr<T> held;
    held.Attach(static_cast<T*>(object));
    return held;
}

// The value of the attribute in the XML text, or "<missing>".
inline std::string AttributeOf(const std::string& xml, const std::string& name, size_t from = 0)
{
    const std::string key = " " + name + "=\"";
    const size_t start = xml.find(key, from);
    if (start == std::string::npos)
        return "<missing>";
    const size_t value = start + key.size();
    return xml.substr(value, xml.find('"', value) - value);
}

inline void ExpectRect(const RectF& actual, const RectF& expected)
{
    EXPECT_TRUE(actual.Equals(expected)) << actual.X << "," << actual.Y << " " << actual.Width << "x" << actual.Height;
}

inline void ExpectPoint(const PointF& actual, float x, float y)
{
    EXPECT_TRUE(actual.Equals(PointF(x, y))) << actual.X << "," << actual.Y << " expected " << x << "," << y;
}

// The pixel of a picture as stored (premultiplied ARGB), or 0 outside it.
inline uint32_t PixelAt(const KXImage& picture, int x, int y)
{
    cairo_surface_t* surface = picture.GetRawImage();
    if (surface == nullptr || cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE)
        return 0;
    cairo_surface_flush(surface);
    if (x < 0 || y < 0 || x >= cairo_image_surface_get_width(surface) || y >= cairo_image_surface_get_height(surface))
        return 0;
    const unsigned char* row = cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
    return reinterpret_cast<const uint32_t*>(row)[x];
}

// The pixel at (x, y) of what a backing store holds.
inline uint32_t PixelAt(const KXBackingStore& store, int x, int y)
{
    return PixelAt(*store.GetOneTimeReadOnlyBitmap(), x, y);
}
