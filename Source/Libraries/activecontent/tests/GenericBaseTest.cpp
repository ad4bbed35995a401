/*
 * Tests IGenericBase, the base through which a component lists the GUID and name pairs it answers
 * to and returns itself from queryInterface while counting uses. Parameterized tests run every
 * ComponentKind from AllComponentKinds against its expected pairs, its use count and the GUIDs of
 * the other kinds. Plain tests cover destroyInterface, registerGUID, repeated initializeInterface
 * calls and CGUIDHolder.
 */
#include "activecontent/GenericBase.h"

#include "ComponentTable.h"

#include <gtest/gtest.h>

namespace {

// The parameter is a ComponentKind, and each instantiation builds its own component through
// kind.make().
class GenericBaseTest : public testing::TestWithParam<ComponentKind>
{};

TEST_P(GenericBaseTest, ReportsItsInterfacesInRegistrationOrder)
{
    const ComponentKind& kind = GetParam();
    std::unique_ptr<IGenericBase> component = kind.make();
    ASSERT_EQ(component->countSupportedInterfaces(), static_cast<int>(kind.pairs.size()));

    std::vector<CGUIDHolder> guids(kind.pairs.size());
    // count starts at -1 so that the check proves getGUIDs writes it, rather than passing on a
    // value that happens to match.
    int count = -1;
    component->getGUIDs(count, guids.data());
    ASSERT_EQ(count, static_cast<int>(kind.pairs.size()));
    for (size_t i = 0; i < kind.pairs.size(); i++) {
        // Index i must match pairs[i], so the pairs come back in the same order they were set up.
        EXPECT_EQ(FilePathText::ToU16(guids[i].m_GUID), kind.pairs[i].first) << i;
        EXPECT_EQ(FilePathText::ToU16(guids[i].m_name), kind.pairs[i].second) << i;
    }
}

TEST_P(GenericBaseTest, QueryInterfaceIgnoresLetterCaseAndCountsUses)
{
    const ComponentKind& kind = GetParam();
    std::unique_ptr<IGenericBase> component = kind.make();
    const IGeneric* self = component.get();
    int expectedUses = 0;
    for (const auto& pair : kind.pairs) {
        // Each GUID is tried as given, upper-cased and lower-cased. All three return the component
        // itself and add one use each, so a kind with 3 pairs ends at 9.
        for (const std::u16string& guid : {pair.first, Upper(pair.first), Lower(pair.first)}) {
            EXPECT_EQ(component->queryInterface(CAtlString(guid.c_str())), self);
            EXPECT_EQ(UseCount(*component), ++expectedUses);
        }
    }
}

TEST_P(GenericBaseTest, QueryInterfaceOfAnotherKindAnswersNullAndCountsNothing)
{
    std::unique_ptr<IGenericBase> component = GetParam().make();
    for (const ComponentKind& other : AllComponentKinds()) {
        if (std::string(other.kind) == GetParam().kind)
            continue;
        // other.pairs.back() is the last GUID of another kind. A miss answers null and must leave
        // the use count alone.
        EXPECT_EQ(component->queryInterface(CAtlString(other.pairs.back().first.c_str())), nullptr) << other.kind;
    }
    EXPECT_EQ(component->queryInterface(u""), nullptr);
    EXPECT_EQ(UseCount(*component), 0);
}

// The name generator turns each kind string into the test's name suffix, so kind strings must be
// unique and valid gtest identifiers.
INSTANTIATE_TEST_SUITE_P(AllKinds, GenericBaseTest, testing::ValuesIn(AllComponentKinds()),
                         [](const testing::TestParamInfo<ComponentKind>& info) {
                             return std::string(info.param.kind);
                         });

TEST(GenericBase, DestroyInterfaceOnlyLowersTheCount)
{
    CPenComponent pen;
    // The argument is not used to choose anything here. Each call lowers the count by one, so two
    // calls give -2, and the interface list stays at 3.
    pen.destroyInterface(u"anything");
    pen.destroyInterface(u"");
    EXPECT_EQ(UseCount(pen), -2);
    EXPECT_EQ(pen.countSupportedInterfaces(), 3);
    // The count is not clamped at zero; a later query adds to it from there, -2 + 1 = -1.
    EXPECT_NE(pen.queryInterface(IID_IPenLibComponent), nullptr);
    EXPECT_EQ(UseCount(pen), -1);
}

TEST(GenericBase, BothInterfacesOfAComponentAreOneObject)
{
    CDragAndDropComponent component;
    IGeneric* viaHost = component.queryInterface(IID_IDragAndDropHostComponent);
    IGeneric* viaLib = component.queryInterface(IID_IDragAndDropLibComponent);
    ASSERT_NE(viaHost, nullptr);
    EXPECT_EQ(viaHost, viaLib);
    EXPECT_EQ(dynamic_cast<IDragAndDropHostComponent*>(viaLib), static_cast<IDragAndDropHostComponent*>(&component));
    EXPECT_EQ(dynamic_cast<IDragAndDropLibComponent*>(viaHost), static_cast<IDragAndDropLibComponent*>(&component));
}

TEST(GenericBase, RegisterGUIDAppendsTheLowerCasePairAndClearsTheCount)
{
    CMessageComponent component;
    // The query first raises the count to 1, so the test can see registerGUID clear it.
    ASSERT_NE(component.queryInterface(IID_IMessageHostComponent), nullptr);
    // The appended pair takes the list from 3 to 4 entries and lands last, at index 3, with a
    // lower-case name.
    component.registerGUID();
    EXPECT_EQ(UseCount(component), 0);
    ASSERT_EQ(component.countSupportedInterfaces(), 4);
    CGUIDHolder guids[4];
    int count = 0;
    component.getGUIDs(count, guids);
    EXPECT_EQ(FilePathText::ToU16(guids[3].m_GUID), kZeroGUID);
    EXPECT_EQ(FilePathText::ToU16(guids[3].m_name), u"igeneric");
}

TEST(GenericBase, InitializeInterfaceKeepsRepeatedPairs)
{
    class CTwice : public virtual IGenericBase
    {
    public:
        // initializeInterface does not look for duplicates, so two identical calls give a count of
        // 2.
        CTwice()
        {
            initializeInterface(u"a", u"{11111111-1111-1111-1111-111111111111}");
            initializeInterface(u"a", u"{11111111-1111-1111-1111-111111111111}");
        }
    } twice;
    EXPECT_EQ(twice.countSupportedInterfaces(), 2);
}

TEST(GUIDHolder, TakesTheNameFirstAndKeepsTheGUIDFirst)
{
    // The argument order is name, then GUID. The checks confirm each string lands in its own
    // member and is not swapped.
    const CGUIDHolder holder(u"ipenhostcomponents", IID_IPenHostComponent);
    EXPECT_EQ(FilePathText::ToU16(holder.m_GUID), u"{9FC376F6-5354-4c02-BC1F-174E55CB6843}");
    EXPECT_EQ(FilePathText::ToU16(holder.m_name), u"ipenhostcomponents");
    // A default holder has an empty m_GUID, and assignment carries the name across.
    CGUIDHolder copy;
    EXPECT_TRUE(copy.m_GUID.IsEmpty());
    copy = holder;
    EXPECT_EQ(FilePathText::ToU16(copy.m_name), u"ipenhostcomponents");
}

} // namespace
