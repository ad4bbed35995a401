// One property of a page object as a test reads it: the object's answer is
// checked (named by the property in a failure), and the record's starting
// value, which tells a property left unset, comes back with what was read.
#pragma once

#include "annotations/AnnProp.h"
#include "annotations/IAnnotation4Base.h"

#include <gtest/gtest.h>

template <class Prop>
auto ReadProperty(IAnnotation4Base* object, PROPERTYID id, decltype(Prop::m_value) start, HRESULT expected = S_OK)
{
    Prop record(id, start);
    EXPECT_EQ(object->GetProperty(&record), expected) << id;
    return record.m_value;
}
