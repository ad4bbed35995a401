/*
 * Checks the string array through its public calls: size and capacity, element access, growth
 * steps, shrinking, insertion, removal, copying, and the exception thrown for bad arguments. Two
 * helpers support the tests. Joined flattens an array into one bar-separated text, so a whole
 * array can be compared in a single expectation. ThrowsInvalidArg runs a call and reports whether
 * it threw the shared static invalid-argument exception. Each test builds its own arrays, so no
 * state passes between tests.
 */
#include "foundation/StringArray.h"
#include "StringText.h"

#include "foundation/Exception.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Puts '|' between elements, so empty elements show as adjacent bars: a, b and an empty string
// give "a|b|". An empty array gives an empty string.
std::u16string Joined(const CStringArray& array)
{
    std::u16string all;
    for (int i = 0; i < array.GetSize(); ++i) {
        if (i != 0)
            all += u'|';
        all += Text(array[i]);
    }
    return all;
}

// Returns true only when the call throws a CInvalidArgException pointer that is the static
// instance. Any other instance gives false, and so does a call that throws nothing. Exceptions of
// other types are not caught and escape into the test.
template <typename Call>
bool ThrowsInvalidArg(Call call)
{
    try {
        call();
    } catch (CInvalidArgException* e) {
        const bool isStatic = e == &_simpleInvalidArgException;
        e->Delete();
        return isStatic;
    }
    return false;
}

} // namespace

TEST(StringArray, StartsEmpty)
{
    CStringArray array;
    EXPECT_EQ(array.GetSize(), 0);
    EXPECT_EQ(array.GetCount(), 0);
    // With no elements the upper bound, size minus one, is -1.
    EXPECT_EQ(array.GetUpperBound(), -1);
    EXPECT_TRUE(array.IsEmpty());
    // A new array holds no buffer at all, so both the data pointer and the capacity are empty.
    EXPECT_EQ(array.GetData(), nullptr);
    EXPECT_EQ(array.GetAllocSize(), 0);
}

TEST(StringArray, AddAndAccess)
{
    CStringArray array;
    EXPECT_EQ(array.Add(u"one"), 0);
    EXPECT_EQ(array.Add(CAtlString(u"two")), 1);
    // Builds the third string from zero-terminated 16-bit units, which covers the CAtlString
    // constructor taking uint16_t.
    const uint16_t units[] = {'t', 'h', 'r', 'e', 'e', 0};
    EXPECT_EQ(array.Add(CAtlString(units)), 2);
    EXPECT_EQ(Joined(array), u"one|two|three");
    EXPECT_EQ(array.GetUpperBound(), 2);
    array.SetAt(1, u"TWO");
    // ElementAt returns a writable reference, so assigning through it replaces the stored element.
    array.ElementAt(2) = u"3";
    EXPECT_EQ(Joined(array), u"one|TWO|3");
    const CStringArray& constant = array;
    EXPECT_EQ(Text(constant.GetAt(0)), u"one");
    // The const overload of GetData points at the same buffer as the non-const one.
    EXPECT_EQ(constant.GetData(), array.GetData());
}

TEST(StringArray, BadIndexesThrowTheStaticInvalidArgument)
{
    CStringArray array;
    array.Add(u"a");
    array.Add(u"b");
    // Each accessor refuses indexes below zero and indexes at or past the size; with two elements,
    // 2 is already out of range.
    EXPECT_TRUE(ThrowsInvalidArg([&] { array.GetAt(-1); }));
    EXPECT_TRUE(ThrowsInvalidArg([&] { array.GetAt(2); }));
    EXPECT_TRUE(ThrowsInvalidArg([&] { (void)array[5]; }));
    EXPECT_TRUE(ThrowsInvalidArg([&] { array.ElementAt(-3); }));
    EXPECT_TRUE(ThrowsInvalidArg([&] { array.SetAt(2, u"x"); }));
    // SetAtGrow grows the array for large indexes but still refuses negative ones.
    EXPECT_TRUE(ThrowsInvalidArg([&] { array.SetAtGrow(-1, u"x"); }));
    EXPECT_TRUE(ThrowsInvalidArg([&] { array.SetSize(-1); }));
    EXPECT_TRUE(ThrowsInvalidArg([&] { array.InsertEmpty(-1, 1); }));
    // A count of zero is refused as an invalid argument rather than treated as doing nothing.
    EXPECT_TRUE(ThrowsInvalidArg([&] { array.InsertEmpty(0, 0); }));
    EXPECT_TRUE(ThrowsInvalidArg([&] { array.InsertAt(0, static_cast<const CStringArray*>(nullptr)); }));
    // Removing two elements from index 1 would reach index 2, past the end of a two-element array.
    EXPECT_TRUE(ThrowsInvalidArg([&] { array.RemoveAt(1, 2); }));
    EXPECT_TRUE(ThrowsInvalidArg([&] { array.RemoveAt(-1, 1); }));
    EXPECT_TRUE(ThrowsInvalidArg([&] { array.RemoveAt(0, -1); }));
    // Appending an array to itself is refused, unlike Copy onto itself in CopyAndAppend.
    EXPECT_TRUE(ThrowsInvalidArg([&] { array.Append(array); }));
    // Nothing changed.
    EXPECT_EQ(Joined(array), u"a|b");

    // The caught exception maps to a result code like every other.
    try {
        array.GetAt(9);
    } catch (CException* e) {
        // Process maps the caught invalid-argument exception to E_UNEXPECTED.
        EXPECT_EQ(COleException::Process(e), E_UNEXPECTED);
        e->Delete();
    }
}

TEST(StringArray, GrowthFollowsTheEighthRule)
{
    CStringArray array;
    array.SetSize(100);
    EXPECT_EQ(array.GetSize(), 100);
    // SetSize allocates exactly the requested 100 elements.
    EXPECT_EQ(array.GetAllocSize(), 100);
    array.Add(u"more");
    EXPECT_EQ(array.GetSize(), 101);
    // The next Add grows by one eighth of the current size: 100 / 8 = 12, so the capacity becomes
    // 112.
    EXPECT_EQ(array.GetAllocSize(), 112);
    EXPECT_EQ(Text(array[100]), u"more");
    // Slots created by SetSize hold empty strings.
    EXPECT_TRUE(array[99].IsEmpty());

    CStringArray small;
    small.Add(u"x"); // first buffer is exact
    EXPECT_EQ(small.GetAllocSize(), 1);
    small.Add(u"y"); // below 32 elements the step is 4
    // Capacity 1 plus the step of 4 gives 5.
    EXPECT_EQ(small.GetAllocSize(), 5);

    CStringArray big;
    big.SetSize(9000);
    big.Add(u"z"); // the step is capped at 1024
    // 9000 / 8 = 1125 is above the cap, so the capacity grows by 1024 to 10024.
    EXPECT_EQ(big.GetAllocSize(), 10024);

    CStringArray fixedStep;
    // The second argument fixes the grow-by step at 50 in place of the computed one.
    fixedStep.SetSize(10, 50);
    EXPECT_EQ(fixedStep.GetGrowBy(), 50);
    fixedStep.Add(u"q");
    // The capacity grows by the fixed step: 10 + 50 = 60.
    EXPECT_EQ(fixedStep.GetAllocSize(), 60);
    fixedStep.SetSize(200);
    // A SetSize beyond capacity allocates exactly the requested size, not a multiple of the step.
    EXPECT_EQ(fixedStep.GetAllocSize(), 200);
}

TEST(StringArray, ShrinkingAndFreeing)
{
    CStringArray array;
    for (const char16_t* s : {u"a", u"b", u"c", u"d"})
        array.Add(s);
    const int capacity = array.GetAllocSize();
    array.SetSize(2);
    EXPECT_EQ(Joined(array), u"a|b");
    // Shrinking keeps the buffer; only the count drops.
    EXPECT_EQ(array.GetAllocSize(), capacity);
    array.SetSize(3);
    // Growing again within capacity gives an empty third element, not the earlier "c".
    EXPECT_EQ(Joined(array), u"a|b|");
    array.FreeExtra();
    EXPECT_EQ(array.GetAllocSize(), 3);
    EXPECT_EQ(Joined(array), u"a|b|");
    array.RemoveAll();
    EXPECT_EQ(array.GetSize(), 0);
    // RemoveAll releases the buffer, so GetData is null again.
    EXPECT_EQ(array.GetData(), nullptr);
    array.FreeExtra();
    EXPECT_EQ(array.GetAllocSize(), 0);

    array.Add(u"x");
    array.RemoveAt(0);
    array.FreeExtra();
    // FreeExtra on an array emptied by RemoveAt drops the buffer entirely rather than keeping a
    // zero-length one.
    EXPECT_EQ(array.GetData(), nullptr);
    EXPECT_EQ(array.GetAllocSize(), 0);
}

TEST(StringArray, InsertAndRemove)
{
    CStringArray array;
    array.Add(u"a");
    array.Add(u"b");
    // Inserting past the end pads with empty strings: index 5 on two elements adds three empty
    // strings and then z, for a size of 6.
    array.InsertAt(5, u"z");
    EXPECT_EQ(array.GetSize(), 6);
    EXPECT_EQ(Joined(array), u"a|b||||z");

    // The third argument is a repeat count: two copies of n go in at index 1.
    array.InsertAt(1, CAtlString(u"n"), 2);
    EXPECT_EQ(Joined(array), u"a|n|n|b||||z");
    // RemoveAt returns the number of elements it removed.
    EXPECT_EQ(array.RemoveAt(1, 2), 2);
    EXPECT_EQ(Joined(array), u"a|b||||z");
    EXPECT_EQ(array.RemoveAt(2, 3), 3);
    EXPECT_EQ(Joined(array), u"a|b|z");
    array.InsertEmpty(0, 1);
    EXPECT_EQ(Joined(array), u"|a|b|z");
    EXPECT_EQ(array.RemoveAt(0), 1);

    CStringArray other;
    other.Add(u"x");
    other.Add(u"y");
    // Every element of the other array is placed at the index, in order.
    array.InsertAt(1, &other);
    EXPECT_EQ(Joined(array), u"a|x|y|b|z");
    CStringArray none;
    // Inserting an empty array changes nothing and does not throw.
    array.InsertAt(0, &none);
    EXPECT_EQ(array.GetSize(), 5);

    CStringArray empty;
    // Removing zero elements is allowed and returns 0, unlike InsertEmpty with a count of 0.
    EXPECT_EQ(empty.RemoveAt(0, 0), 0);
}

TEST(StringArray, ElementsOfTheArrayItselfCanBeInserted)
{
    CStringArray array;
    array.Add(u"first");
    // Each insertion regrows the buffer while holding a reference into it.
    for (int i = 0; i < 20; ++i)
        array.InsertAt(0, array[array.GetUpperBound()]);
    EXPECT_EQ(array.GetSize(), 21);
    EXPECT_EQ(Text(array[0]), u"first");
    for (int i = 0; i < 20; ++i)
        array.Add(array[0]);
    EXPECT_EQ(Text(array[40]), u"first");
    // The value is read from array[1] while SetAtGrow enlarges the buffer to reach index 100, and
    // the copied text must survive.
    array.SetAtGrow(100, array[1]);
    EXPECT_EQ(Text(array[100]), u"first");

    CStringArray pair;
    pair.Add(u"p");
    pair.Add(u"q");
    // The insertion uses the array's contents from before the insertion: p and q become p, then p
    // and q, then q.
    pair.InsertAt(1, &pair);
    EXPECT_EQ(Joined(pair), u"p|p|q|q");
}

TEST(StringArray, CopyAndAppend)
{
    CStringArray source;
    source.Add(u"1");
    source.Add(u"2");
    CStringArray target;
    target.Add(u"old");
    target.Copy(source);
    EXPECT_EQ(Joined(target), u"1|2");
    // Copying an array onto itself leaves its contents unchanged.
    target.Copy(target);
    EXPECT_EQ(Joined(target), u"1|2");
    // Append returns the index at which the appended elements start, here 2.
    EXPECT_EQ(target.Append(source), 2);
    EXPECT_EQ(Joined(target), u"1|2|1|2");
    // Copies share their text buffers with the source strings.
    EXPECT_EQ(target[2].GetString(), source[0].GetString());
    CStringArray empty;
    // Appending to an empty array returns start index 0 and leaves the array with two elements.
    EXPECT_EQ(empty.Append(empty.IsEmpty() ? source : source), 0);
    EXPECT_EQ(empty.GetSize(), 2);
}
