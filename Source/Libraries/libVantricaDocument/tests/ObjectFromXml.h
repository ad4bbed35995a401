// A page object read from its XML text, as the tests build their pages; a
// text that does not read fails the test and gives null.
#pragma once

#include "annotations/IAnnotation4Base.h"
#include "annotations/XMLAnnotationHelper.h"
#include "foundation/ComPtr.h"

#include <gtest/gtest.h>

#include <string>

class ITempFileManager;

inline CComPtr<IAnnotation4Base> ObjectFromXml(const std::string& xml, ITempFileManager* manager = nullptr)
{
    IAnnotation4Base* made = nullptr;
    EXPECT_EQ(CXMLAnnotationHelper::CreateAnnotationFromXMLText(xml.c_str(), manager, &made), S_OK) << xml;
    CComPtr<IAnnotation4Base> object;
    object.Attach(made);
    return object;
}
