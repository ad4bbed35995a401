/*
 * Tests for CGenPtr, a handle that is given a GUID string through QueryInterface and yields an
 * interface pointer from operator->. Each test works against the process-wide CServiceManager,
 * which the fixture empties before and after. A test registers components it owns through
 * ServiceBroker, then checks which pointer a handle yields and how UseCount on the component
 * changes. The tests expect QueryInterface to succeed only while something is filed under the
 * GUID. They also expect each operator-> to look the GUID up again, so a handle follows
 * replacements, resets and later registrations without being set again.
 */
#include "activecontent/GenPtr.h"

#include "ComponentTable.h"

#include <gtest/gtest.h>

namespace {

// Starts and ends every test with an empty process broker.
class GenPtrTest : public testing::Test
{
protected:
    // Resetting after each test as well matters because the tests register stack components; once
    // a test ends they are destroyed and must no longer be filed in the broker.
    void SetUp() override { CServiceManager::getInstance().Reset(); }
    void TearDown() override { CServiceManager::getInstance().Reset(); }

    // ASSERT_EQ in a void helper returns only from this helper, so a registration that does not
    // return S_OK is reported but the calling test carries on.
    void Register(IGenericBase& component)
    {
        ASSERT_EQ(ServiceBroker::GetInstance()->registerComponent(&component), S_OK);
    }
};

template <class I>
bool Reaches(const char16_t* guid)
{
    CGenPtr<I> handle;
    return handle.QueryInterface(guid) && handle.operator->() != nullptr;
}

// A row per interface: a printable name for failure messages, the GUID, the component it belongs
// to, and Reaches instantiated for that interface, so the table can be walked at run time despite
// the differing template types.
struct HandleKind
{
    const char* interfaceName;
    const char16_t* guid;
    const char* component;
    bool (*reaches)(const char16_t* guid);
};

// The Host and Lib interfaces of one component share the same component string, and the
// cross-check test relies on that equality. A new interface must therefore repeat its sibling's
// string exactly. Scripting and FlashCommunication have one row each.
const HandleKind kHandles[] = {
    {"IPenHostComponent", IID_IPenHostComponent, "Pen", Reaches<IPenHostComponent>},
    {"IPenLibComponent", IID_IPenLibComponent, "Pen", Reaches<IPenLibComponent>},
    {"IPenTrayHostComponent", IID_IPenTrayHostComponent, "PenTray", Reaches<IPenTrayHostComponent>},
    {"IPenTrayLibComponent", IID_IPenTrayLibComponent, "PenTray", Reaches<IPenTrayLibComponent>},
    {"IWindowControlHostComponent", IID_IWindowControlHostComponent, "WindowControl",
     Reaches<IWindowControlHostComponent>},
    {"IWindowControlLibComponent", IID_IWindowControlLibComponent, "WindowControl",
     Reaches<IWindowControlLibComponent>},
    {"IDragAndDropHostComponent", IID_IDragAndDropHostComponent, "DragAndDrop", Reaches<IDragAndDropHostComponent>},
    {"IDragAndDropLibComponent", IID_IDragAndDropLibComponent, "DragAndDrop", Reaches<IDragAndDropLibComponent>},
    {"IPersistenceHostComponent", IID_IPersistenceHostComponent, "Persistence", Reaches<IPersistenceHostComponent>},
    {"IPersistenceLibComponent", IID_IPersistenceLibComponent, "Persistence", Reaches<IPersistenceLibComponent>},
    {"ITextRecognitionHostComponent", IID_ITextRecognitionHostComponent, "TextRecognition",
     Reaches<ITextRecognitionHostComponent>},
    {"ITextRecognitionLibComponent", IID_ITextRecognitionLibComponent, "TextRecognition",
     Reaches<ITextRecognitionLibComponent>},
    {"IMessageHostComponent", IID_IMessageHostComponent, "Message", Reaches<IMessageHostComponent>},
    {"IMessageLibComponent", IID_IMessageLibComponent, "Message", Reaches<IMessageLibComponent>},
    {"IInjectionHostComponent", IID_IInjectionHostComponent, "Injection", Reaches<IInjectionHostComponent>},
    {"IInjectionLibComponent", IID_IInjectionLibComponent, "Injection", Reaches<IInjectionLibComponent>},
    {"IDebugMessageHostComponent", IID_IDebugMessageHostComponent, "DebugMessage", Reaches<IDebugMessageHostComponent>},
    {"IDebugMessageLibComponent", IID_IDebugMessageLibComponent, "DebugMessage", Reaches<IDebugMessageLibComponent>},
    {"IScriptingComponent", IID_IScriptingComponent, "Scripting", Reaches<IScriptingComponent>},
    {"IFlashCommunicationComponent", IID_IFlashCommunicationComponent, "FlashCommunication",
     Reaches<IFlashCommunicationComponent>},
};

// Every handle type against every GUID: a GUID leads to its component, and
// the cast then reaches every interface of that component and no other.
TEST_F(GenPtrTest, AGUIDReachesTheInterfacesOfItsOwnComponentOnly)
{
    // The vector owns the components until the test ends, while the broker only gets raw pointers,
    // so every component outlives all of the handle checks.
    std::vector<std::unique_ptr<IGenericBase>> components;
    for (const ComponentKind& kind : AllComponentKinds()) {
        components.push_back(kind.make());
        Register(*components.back());
    }
    for (const HandleKind& handle : kHandles) {
        for (const HandleKind& set : kHandles) {
            // The names are compared as std::string because component is a const char*; comparing
            // the pointers would depend on how string literals are pooled. Example:
            // CGenPtr<IPenHostComponent> set with IID_IPenLibComponent must reach (both are
            // "Pen"), but set with IID_IPenTrayHostComponent it must not.
            const bool sameComponent = std::string(handle.component) == set.component;
            EXPECT_EQ(handle.reaches(set.guid), sameComponent)
                << "CGenPtr<" << handle.interfaceName << "> set with the GUID of " << set.interfaceName;
        }
    }
}

TEST_F(GenPtrTest, NothingIsReachedBeforeTheComponentIsRegistered)
{
    // SetUp has just emptied the broker, so even a handle given its own interface's GUID must
    // fail.
    for (const HandleKind& handle : kHandles)
        EXPECT_FALSE(handle.reaches(handle.guid)) << handle.interfaceName;
}

TEST_F(GenPtrTest, ANewHandleAnswersNull)
{
    CPenComponent pen;
    Register(pen);
    // A default-constructed handle has never been given a GUID. It answers null even though pen is
    // registered, and counts no use on pen.
    const CGenPtr<IPenHostComponent> handle;
    EXPECT_EQ(handle.operator->(), nullptr);
    EXPECT_EQ(UseCount(pen), 0);
}

TEST_F(GenPtrTest, AFailedQueryKeepsTheGUIDTheHandleHad)
{
    CPenComponent pen;
    Register(pen);
    CGenPtr<IPenHostComponent> handle;
    ASSERT_TRUE(handle.QueryInterface(IID_IPenHostComponent));
    // No component is filed under this GUID, so the query returns false. The handle keeps reaching
    // pen through the GUID it already had, so a failed probe does not spoil a working handle.
    EXPECT_FALSE(handle.QueryInterface(u"{12345678-1234-1234-1234-123456789ABC}"));
    EXPECT_EQ(handle.operator->(), static_cast<IPenHostComponent*>(&pen));

    CGenPtr<IPenHostComponent> fresh;
    // A handle that never succeeded has nothing to fall back on and stays null.
    EXPECT_FALSE(fresh.QueryInterface(u"{12345678-1234-1234-1234-123456789ABC}"));
    EXPECT_EQ(fresh.operator->(), nullptr);
}

TEST_F(GenPtrTest, TheBrokerComparesTheGUIDWithLetterCase)
{
    CPenComponent pen;
    Register(pen);
    CGenPtr<IPenLibComponent> handle;
    // Both case variants miss in the broker, although GenericBaseTest shows that a component's own
    // queryInterface ignores case. After both misses the handle is still null, and the exact
    // string then succeeds.
    EXPECT_FALSE(handle.QueryInterface(Upper(IID_IPenLibComponent).c_str()));
    EXPECT_FALSE(handle.QueryInterface(Lower(IID_IPenLibComponent).c_str()));
    EXPECT_EQ(handle.operator->(), nullptr);
    EXPECT_TRUE(handle.QueryInterface(IID_IPenLibComponent));
}

TEST_F(GenPtrTest, EveryUseCountsOnTheComponent)
{
    CPenComponent pen;
    Register(pen);
    CGenPtr<IPenHostComponent> handle;
    ASSERT_TRUE(handle.QueryInterface(IID_IPenHostComponent));
    // A successful QueryInterface counts nothing by itself. Only operator-> does, so three calls
    // take the count from 0 to 3.
    EXPECT_EQ(UseCount(pen), 0);
    for (int i = 0; i < 3; i++)
        ASSERT_NE(handle.operator->(), nullptr);
    EXPECT_EQ(UseCount(pen), 3);
}

TEST_F(GenPtrTest, FollowsTheComponentFiledUnderItsGUID)
{
    CWindowControlComponent first;
    CWindowControlComponent second;
    Register(first);
    CGenPtr<IWindowControlHostComponent> handle;
    ASSERT_TRUE(handle.QueryInterface(IID_IWindowControlHostComponent));
    EXPECT_EQ(handle.operator->(), static_cast<IWindowControlHostComponent*>(&first));
    // A second component of the same kind takes over the GUID. The existing handle yields it on
    // its next use, with no new QueryInterface.
    Register(second);
    EXPECT_EQ(handle.operator->(), static_cast<IWindowControlHostComponent*>(&second));
}

// A handle keeps what it found only while the broker is unchanged: used
// many times, it still follows a replacement, a reset and a registration
// after the reset, and counts every use on the component it reaches.
TEST_F(GenPtrTest, AHandleInUseFollowsEveryChangeOfTheBroker)
{
    CWindowControlComponent first;
    CWindowControlComponent second;
    Register(first);
    CGenPtr<IWindowControlHostComponent> handle;
    ASSERT_TRUE(handle.QueryInterface(IID_IWindowControlHostComponent));
    for (int i = 0; i < 3; i++)
        EXPECT_EQ(handle.operator->(), static_cast<IWindowControlHostComponent*>(&first));
    EXPECT_EQ(UseCount(first), 3);

    Register(second);
    for (int i = 0; i < 2; i++)
        EXPECT_EQ(handle.operator->(), static_cast<IWindowControlHostComponent*>(&second));
    // first keeps its 3, because a use counts only on the component reached at that moment.
    EXPECT_EQ(UseCount(first), 3);
    EXPECT_EQ(UseCount(second), 2);

    // After the reset nothing is filed under the GUID. Uses reach nothing and count on no
    // component, so second stays at 2.
    CServiceManager::getInstance().Reset();
    for (int i = 0; i < 2; i++)
        EXPECT_EQ(handle.operator->(), nullptr);
    EXPECT_EQ(UseCount(second), 2);

    Register(first);
    // Registered again, first is reached by the same handle, and its count goes from 3 to 4.
    EXPECT_EQ(handle.operator->(), static_cast<IWindowControlHostComponent*>(&first));
    EXPECT_EQ(UseCount(first), 4);

    // Another kind registering moves nothing under this GUID.
    CPenComponent pen;
    Register(pen);
    EXPECT_EQ(handle.operator->(), static_cast<IWindowControlHostComponent*>(&first));
    // 5 is the earlier 4 plus this one use.
    EXPECT_EQ(UseCount(first), 5);
}

TEST_F(GenPtrTest, AHandleThatReachedNothingFindsALaterRegistration)
{
    // The handle is declared outside the block so that it outlives early.
    CGenPtr<IPenHostComponent> handle;
    {
        CPenComponent early;
        Register(early);
        ASSERT_TRUE(handle.QueryInterface(IID_IPenHostComponent));
        // The broker is emptied before early goes out of scope, so nothing filed still refers to
        // it when the block ends.
        CServiceManager::getInstance().Reset();
    }
    // Null twice in a row: a miss is not remembered, and the use after the next registration still
    // looks up and finds pen.
    EXPECT_EQ(handle.operator->(), nullptr);
    EXPECT_EQ(handle.operator->(), nullptr);
    CPenComponent pen;
    Register(pen);
    EXPECT_EQ(handle.operator->(), static_cast<IPenHostComponent*>(&pen));
    // A handle of an interface the component lacks reaches nothing, kept or
    // looked up, yet each use counts as the component's query succeeds.
    CGenPtr<IWindowControlHostComponent> other;
    // The query succeeds because a component is filed under the Pen GUID; success does not depend
    // on the handle's own interface type.
    ASSERT_TRUE(other.QueryInterface(IID_IPenHostComponent));
    EXPECT_EQ(other.operator->(), nullptr);
    EXPECT_EQ(other.operator->(), nullptr);
    // 3 uses on pen: one from handle above and two from other, even though other yielded null both
    // times.
    EXPECT_EQ(UseCount(pen), 3);
}

TEST_F(GenPtrTest, DragAndDropHostIsReachedWithTheLibraryGUID)
{
    CDragAndDropComponent component;
    Register(component);
    CGenPtr<IDragAndDropHostComponent> host;
    // The Lib GUID finds the DragAndDrop component. The host handle still yields it, because one
    // object implements both interfaces.
    ASSERT_TRUE(host.QueryInterface(IID_IDragAndDropLibComponent));
    EXPECT_EQ(host.operator->(), static_cast<IDragAndDropHostComponent*>(&component));
    CGenPtr<IPenHostComponent> pen;
    // The same GUID on a Pen handle is accepted, but the component is not a pen, so its use yields
    // null.
    ASSERT_TRUE(pen.QueryInterface(IID_IDragAndDropLibComponent));
    EXPECT_EQ(pen.operator->(), nullptr);
}

} // namespace
