/*
 * Checks the broker's GUID table using real components. Each component kind is filed under the
 * GUIDs it lists after the first one, and lookups match GUID text exactly, letter case included.
 * The last registration of a GUID wins, and refused objects change nothing. A change counter moves
 * on registration and on reset but not on lookup. Every fixture test works on a broker of its own;
 * only the singleton test touches the process-wide accessors.
 */
#include "activecontent/ServiceBroker.h"

#include "ComponentTable.h"

#include <gtest/gtest.h>

namespace {

class ServiceBrokerTest : public testing::Test
{
protected:
    // A broker created fresh for each test, so no filing carries over from one test to the next.
    CServiceBroker m_broker;
};

TEST_F(ServiceBrokerTest, FilesAComponentUnderEachOfItsGUIDsButTheGenericOne)
{
    // The lookups start at the second pair and skip the first. The generic GUID is then checked on
    // its own and must stay unfiled even after every kind has registered.
    for (const ComponentKind& kind : AllComponentKinds()) {
        std::unique_ptr<IGenericBase> component = kind.make();
        ASSERT_EQ(m_broker.registerComponent(component.get()), S_OK);
        for (size_t i = 1; i < kind.pairs.size(); i++)
            EXPECT_EQ(m_broker.getComponent(kind.pairs[i].first.c_str()), component.get()) << kind.kind;
        EXPECT_EQ(m_broker.getComponent(IID_IGeneric), nullptr) << kind.kind;
    }
}

TEST_F(ServiceBrokerTest, LooksGUIDsUpWithLetterCase)
{
    CPenComponent pen;
    ASSERT_EQ(m_broker.registerComponent(&pen), S_OK);
    const std::u16string guid = IID_IPenLibComponent;
    EXPECT_EQ(m_broker.getComponent(guid.c_str()), &pen);
    // Both the upper-case and lower-case forms miss, so the broker compares GUID text exactly
    // rather than folding case. The component's own queryInterface still finds the upper-case
    // form.
    EXPECT_EQ(m_broker.getComponent(Upper(guid).c_str()), nullptr);
    EXPECT_EQ(m_broker.getComponent(Lower(guid).c_str()), nullptr);
    // The component itself ignores case where the broker does not.
    EXPECT_NE(pen.queryInterface(Upper(guid).c_str()), nullptr);
}

TEST_F(ServiceBrokerTest, TheComponentRegisteredLastTakesAGUIDOver)
{
    CPenComponent first;
    CPenComponent second;
    ASSERT_EQ(m_broker.registerComponent(&first), S_OK);
    ASSERT_EQ(m_broker.registerComponent(&second), S_OK);
    // With two pens filed, the host GUID and the library GUID both point at the second one.
    // Registering replaces an earlier entry rather than keeping it.
    EXPECT_EQ(m_broker.getComponent(IID_IPenHostComponent), &second);
    EXPECT_EQ(m_broker.getComponent(IID_IPenLibComponent), &second);
}

TEST_F(ServiceBrokerTest, AnUnknownGUIDAnswersNullUntilSomethingIsFiledThere)
{
    EXPECT_EQ(m_broker.getComponent(IID_IMessageHostComponent), nullptr);
    CMessageComponent message;
    ASSERT_EQ(m_broker.registerComponent(&message), S_OK);
    EXPECT_EQ(m_broker.getComponent(IID_IMessageHostComponent), &message);
}

TEST_F(ServiceBrokerTest, ObjectsThatAreNoComponentsAreRefused)
{
    // This class derives from IGeneric only, not IGenericBase, and the broker answers E_POINTER
    // for it just as it does for null.
    class CPlain : public IGeneric
    {
    } plain;
    EXPECT_EQ(m_broker.registerComponent(nullptr), E_POINTER);
    EXPECT_EQ(m_broker.registerComponent(&plain), E_POINTER);
}

TEST_F(ServiceBrokerTest, AComponentOfOnlyTheGenericGUIDIsFiledNowhere)
{
    class COnlyGeneric : public virtual IGenericBase
    {
    public:
        // A component built with only registerGUID() registers with S_OK, yet nothing becomes
        // findable under the generic GUID.
        COnlyGeneric() { registerGUID(); }
    } component;
    ASSERT_EQ(m_broker.registerComponent(&component), S_OK);
    EXPECT_EQ(m_broker.getComponent(IID_IGeneric), nullptr);
    EXPECT_EQ(m_broker.getComponent(u"{00000000-0000-0000-0000-000000000000}"), nullptr);
}

TEST_F(ServiceBrokerTest, CountsRegistrationsAndResetsButNotLookUps)
{
    // Only inequality is checked, so the step size and direction of the counter are left open.
    const std::uint64_t start = m_broker.GetChangeCount();
    EXPECT_EQ(m_broker.getComponent(IID_IPenHostComponent), nullptr);
    EXPECT_EQ(m_broker.GetChangeCount(), start);
    CPenComponent pen;
    ASSERT_EQ(m_broker.registerComponent(&pen), S_OK);
    const std::uint64_t registered = m_broker.GetChangeCount();
    EXPECT_NE(registered, start);
    EXPECT_EQ(m_broker.getComponent(IID_IPenHostComponent), &pen);
    // A refused null registration must leave the counter where the successful registration set it.
    EXPECT_EQ(m_broker.registerComponent(nullptr), E_POINTER);
    EXPECT_EQ(m_broker.GetChangeCount(), registered);
    m_broker.Reset();
    EXPECT_NE(m_broker.GetChangeCount(), registered);
}

TEST(ServiceBrokerSingleton, IsOneObjectForTheProcess)
{
    // GetInstance must be the very object CServiceManager::getInstance returns, so components
    // registered through either name share one table.
    EXPECT_EQ(ServiceBroker::GetInstance(), &CServiceManager::getInstance());
    EXPECT_EQ(ServiceBroker::GetInstance(), ServiceBroker::GetInstance());
}

} // namespace
