/*
 * Tests the VARIANT functions: type validation, data sizes, clearing, copying with and without
 * following references, type change, and comparison of strings and variants. Make builds a zeroed
 * VARIANT of a given type, so each case starts with null pointers and zero values. A
 * CCountedUnknown object exposes its reference count, which lets the tests check that clearing and
 * copying release and add references in step.
 */
#include "foundation/VariantFunctions.h"
#include "foundation/ResultCodes.h"
#include "CountedUnknown.h"

#include <gtest/gtest.h>

namespace {

VARIANT Make(VARTYPE type)
{
    // Value-initialising zeroes every member before the type is set, so pointer fields read as
    // null.
    VARIANT v{};
    v.vt = type;
    return v;
}

TEST(VariantFunctions, ValidateType)
{
    const struct
    {
        VARTYPE type;
        HRESULT expected;
    } cases[] = {
        {VT_EMPTY, S_OK},
        {VT_I4, S_OK},
        {VT_UINT, S_OK},
        {VT_RECORD, S_OK},
        {VT_CLSID, S_OK},
        {15, DISP_E_BADVARTYPE},
        {24, DISP_E_BADVARTYPE},
        {VT_I4 | VT_RESERVED, DISP_E_BADVARTYPE},
        {VT_I4 | VT_VECTOR, DISP_E_BADVARTYPE},
        {VT_NULL | VT_BYREF, DISP_E_BADVARTYPE},
        {VT_EMPTY | VT_ARRAY, DISP_E_BADVARTYPE},
        {VT_I2 | VT_BYREF, S_OK},
        {VT_I4 | VT_ARRAY, S_OK},
    };
    // The raw values 15 and 24 are refused, as are the reserved and vector flags, a by-reference
    // NULL and an array of EMPTY. By-reference and array forms of ordinary types pass.
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, VARIANT_ValidateType(c.type)) << c.type;
}

TEST(VariantFunctions, DataSizes)
{
    EXPECT_EQ(1u, VARIANT_DataSize(VT_UI1));
    EXPECT_EQ(2u, VARIANT_DataSize(VT_BOOL));
    EXPECT_EQ(4u, VARIANT_DataSize(VT_R4));
    EXPECT_EQ(8u, VARIANT_DataSize(VT_DATE));
    EXPECT_EQ(sizeof(void*), VARIANT_DataSize(VT_BSTR));
    // VT_VARIANT reports a data size of 0.
    EXPECT_EQ(0u, VARIANT_DataSize(VT_VARIANT));
}

TEST(VariantFunctions, ClearReleasesWhatItOwns)
{
    VARIANT text = Make(VT_BSTR);
    text.bstrVal = SysAllocString(u"abc");
    EXPECT_EQ(S_OK, VariantClear(&text));
    // Clearing frees the string and resets the type to VT_EMPTY.
    EXPECT_EQ(VT_EMPTY, text.vt);

    CCountedUnknown object(1);
    VARIANT unknown = Make(VT_UNKNOWN);
    unknown.punkVal = &object;
    object.AddRef();
    EXPECT_EQ(S_OK, VariantClear(&unknown));
    // The extra AddRef is balanced by the release in VariantClear, so the count returns to 1.
    EXPECT_EQ(1u, object.refs);

    VARIANT bad = Make(15);
    EXPECT_EQ(DISP_E_BADVARTYPE, VariantClear(&bad));
    // A bad type leaves the variant untouched, including its type field.
    EXPECT_EQ(15, bad.vt);
}

TEST(VariantFunctions, CopyDuplicatesStringsAndCountsReferences)
{
    VARIANT source = Make(VT_BSTR);
    source.bstrVal = SysAllocString(u"text");
    VARIANT copy;
    VariantInit(&copy);
    ASSERT_EQ(S_OK, VariantCopy(&copy, &source));
    EXPECT_EQ(VT_BSTR, copy.vt);
    // The copy holds its own string rather than the source pointer.
    EXPECT_NE(source.bstrVal, copy.bstrVal);
    EXPECT_EQ(u"text", std::u16string(copy.bstrVal));
    EXPECT_TRUE(SUCCEEDED(VariantClear(&copy)));
    EXPECT_TRUE(SUCCEEDED(VariantClear(&source)));

    CCountedUnknown object(1);
    VARIANT unknown = Make(VT_UNKNOWN);
    unknown.punkVal = &object;
    ASSERT_EQ(S_OK, VariantCopy(&copy, &unknown));
    // Copying an interface adds one reference, and clearing the copy removes it.
    EXPECT_EQ(2u, object.refs);
    EXPECT_TRUE(SUCCEEDED(VariantClear(&copy)));
    EXPECT_EQ(1u, object.refs);

    VARIANT clsid = Make(VT_CLSID);
    // VT_CLSID passes validation but cannot be copied.
    EXPECT_EQ(DISP_E_BADVARTYPE, VariantCopy(&copy, &clsid));
    // Copying a variant onto itself succeeds.
    EXPECT_EQ(S_OK, VariantCopy(&unknown, &unknown));
}

TEST(VariantFunctions, CopyIndFollowsReferences)
{
    LONG value = 42;
    VARIANT ref = Make(VT_I4 | VT_BYREF);
    ref.byref = &value;
    VARIANT copy;
    VariantInit(&copy);
    ASSERT_EQ(S_OK, VariantCopyInd(&copy, &ref));
    // CopyInd dereferences: the copy holds the value, without the by-reference flag.
    EXPECT_EQ(VT_I4, copy.vt);
    EXPECT_EQ(42, copy.lVal);

    BSTR text = SysAllocString(u"ref");
    VARIANT textRef = Make(VT_BSTR | VT_BYREF);
    textRef.pbstrVal = &text;
    ASSERT_EQ(S_OK, VariantCopyInd(&copy, &textRef));
    EXPECT_EQ(VT_BSTR, copy.vt);
    EXPECT_EQ(u"ref", std::u16string(copy.bstrVal));
    // A referenced string is duplicated, so the caller still owns the original and must free it.
    EXPECT_NE(text, copy.bstrVal);
    EXPECT_TRUE(SUCCEEDED(VariantClear(&copy)));
    SysFreeString(text);

    VARIANT inner = Make(VT_I2);
    inner.iVal = -3;
    VARIANT variantRef = Make(VT_VARIANT | VT_BYREF);
    variantRef.pvarVal = &inner;
    ASSERT_EQ(S_OK, VariantCopyInd(&copy, &variantRef));
    EXPECT_EQ(VT_I2, copy.vt);
    EXPECT_EQ(-3, copy.iVal);

    VARIANT refToRef = Make(VT_VARIANT | VT_BYREF);
    refToRef.pvarVal = &variantRef;
    // Only one level of variant reference is followed; a reference to a by-reference variant is
    // refused.
    EXPECT_EQ(E_INVALIDARG, VariantCopyInd(&copy, &refToRef));

    VARIANT badRef = Make(VT_RECORD | VT_BYREF);
    // By-reference records are refused.
    EXPECT_EQ(E_INVALIDARG, VariantCopyInd(&copy, &badRef));

    // Onto itself: the reference is replaced by the value.
    LONG own = 7;
    VARIANT self = Make(VT_I4 | VT_BYREF);
    self.byref = &own;
    ASSERT_EQ(S_OK, VariantCopyInd(&self, &self));
    EXPECT_EQ(VT_I4, self.vt);
    EXPECT_EQ(7, self.lVal);
}

TEST(VariantFunctions, ChangeTypeAlwaysFailsAndEmptiesTheDestination)
{
    VARIANT source = Make(VT_I4);
    source.lVal = 1;
    VARIANT destination = Make(VT_BSTR);
    destination.bstrVal = SysAllocString(u"old");
    EXPECT_EQ(E_FAIL, VariantChangeType(&destination, &source, 0, VT_R8));
    // With a valid target type the conversion still fails, but the destination is first cleared to
    // VT_EMPTY.
    EXPECT_EQ(VT_EMPTY, destination.vt);
    // Invalid target types give DISP_E_BADVARTYPE instead of E_FAIL.
    EXPECT_EQ(DISP_E_BADVARTYPE, VariantChangeType(&destination, &source, 0, VT_CLSID));
    EXPECT_EQ(DISP_E_BADVARTYPE, VariantChangeType(&destination, &source, 0, 15));
    EXPECT_EQ(E_FAIL, VARIANT_Coerce(&destination, 0, 0, &source, VT_I2));
}

TEST(VariantFunctions, CompareStrings)
{
    BSTR a = SysAllocString(u"apple");
    BSTR b = SysAllocString(u"banana");
    BSTR empty = SysAllocString(u"");
    EXPECT_EQ(VARCMP_LT, VarBstrCmp(a, b, 0, 0));
    EXPECT_EQ(VARCMP_GT, VarBstrCmp(b, a, 0, 0));
    EXPECT_EQ(VARCMP_EQ, VarBstrCmp(a, a, 0, 0));
    EXPECT_EQ(-1, VarBstrCmp(a, b, 0, 1)); // flags make the comparison fail
    EXPECT_EQ(VARCMP_EQ, VarBstrCmp(nullptr, nullptr, 0, 0));
    // A null string compares equal to another null string and to empty text, but against non-empty
    // text it gives VARCMP_NULL.
    EXPECT_EQ(VARCMP_EQ, VarBstrCmp(nullptr, empty, 0, 0));
    EXPECT_EQ(VARCMP_NULL, VarBstrCmp(a, nullptr, 0, 0));
    SysFreeString(a);
    SysFreeString(b);
    SysFreeString(empty);
}

TEST(VariantFunctions, CompareVariants)
{
    VARIANT small = Make(VT_I2);
    small.iVal = -5;
    VARIANT big = Make(VT_UI4);
    big.ulVal = 4000000000u;
    // Mixed integer types compare by value, so -5 is below 4000000000 even though one type is
    // signed and the other unsigned.
    EXPECT_EQ(VARCMP_LT, VarCmp(&small, &big, 0, 0));
    EXPECT_EQ(VARCMP_GT, VarCmp(&big, &small, 0, 0));
    VARIANT flag = Make(VT_BOOL | VT_RESERVED);
    flag.boolVal = -5;
    // The boolean holding -5 is compared by value with the short -5.
    EXPECT_EQ(VARCMP_EQ, VarCmp(&flag, &small, 0, 0));
    EXPECT_EQ(VT_BOOL, flag.vt); // the reserved bit is removed in place

    VARIANT null = Make(VT_NULL);
    // A NULL operand gives VARCMP_NULL.
    EXPECT_EQ(VARCMP_NULL, VarCmp(&null, &small, 0, 0));

    VARIANT morning = Make(VT_DATE);
    morning.date = 2.25;
    VARIANT evening = Make(VT_DATE);
    evening.date = 2.75;
    VARIANT nextDay = Make(VT_DATE);
    nextDay.date = 3.0;
    // Dates compare by their full value, so the fraction orders times within the same day.
    EXPECT_EQ(VARCMP_LT, VarCmp(&morning, &evening, 0, 0));
    EXPECT_EQ(VARCMP_GT, VarCmp(&nextDay, &evening, 0, 0));
    EXPECT_EQ(VARCMP_EQ, VarCmp(&morning, &morning, 0, 0));

    VARIANT real = Make(VT_R8);
    real.dblVal = 1.0;
    // Comparing a double or a string with a short fails with E_FAIL.
    EXPECT_EQ(E_FAIL, VarCmp(&real, &small, 0, 0));
    VARIANT text = Make(VT_BSTR);
    text.bstrVal = nullptr;
    EXPECT_EQ(E_FAIL, VarCmp(&text, &small, 0, 0));
}

} // namespace
