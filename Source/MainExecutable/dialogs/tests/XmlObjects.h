// Page objects for the dialogs' tests, made from their XML as a document
// stores them.
#pragma once

#include "annotations/IAnnotation4Base.h"
#include "annotations/XMLAnnotationHelper.h"
#include "foundation/ComPtr.h"

#include <gtest/gtest.h>

// The object the XML describes; the test fails when it cannot be made.
inline CComPtr<IAnnotation4Base> ObjectFromXml(const char* xml)
{
    CComPtr<IAnnotation4Base> object;
    EXPECT_EQ(CXMLAnnotationHelper::CreateAnnotationFromXMLText(xml, nullptr, &object), S_OK) << xml;
    return object;
}

// Outline, fill, line width, dash style and transparency; no line ends.
inline CComPtr<IAnnotation4Base> FilledEllipseObject()
{
    return ObjectFromXml(
        R"(<ellipse cx="50" cy="50" rx="40" ry="20" stroke="#000080" fill="#ffff00" stroke-width="6"/>)");
}
