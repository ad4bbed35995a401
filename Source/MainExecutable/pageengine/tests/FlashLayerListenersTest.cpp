// The Flash layer's subscriptions to the content bus: a registered
// component's requests reach the layer only while it is subscribed.
#include "pageengine/FlashLayerListeners.h"
#include "pageengine/FlashLayer.h"

#include "RecordingPageUtilities.h"
#include "activecontent/GenPtr.h"
#include "activecontent/InjectionComponent.h"
#include "activecontent/VevoraroRizuv.h"
#include "activecontent/WindowControlComponent.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Counts the layer's look-ups of the page: every window-control request
// starts with one.
class CCountingUtilities : public CRecordingPageUtilities
{
public:
    // Each call counts one look-up and returns no model, so a request does no more than show that
    // it arrived.
    explicit CCountingUtilities(CallLog& log) : CRecordingPageUtilities(log) {}
    INotePageModel* GetNotePageModel() override
    {
        ++lookUps;
        return nullptr;
    }
    int lookUps = 0;
};

class FlashLayerListenersTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Clears the service registry first, so no component from another test is on the bus.
        CServiceManager::getInstance().Reset();
        component.setDelegates(&delegates);
        // Registers the component through its host interface; the layer finds it there when it
        // subscribes.
        ASSERT_EQ(
            ServiceBroker::GetInstance()->registerComponent(static_cast<IWindowControlHostComponent*>(&component)),
            S_OK);
        // Only the utilities are given; the other collaborators are absent.
        layer = std::make_unique<CVevoraroRizuvLayer>(nullptr, nullptr, &utilities, nullptr);
    }
    void TearDown() override
    {
        // The layer goes before the registry is cleared, so it unsubscribes while the component is
        // still registered.
        layer.reset();
        CServiceManager::getInstance().Reset();
    }

    CallLog log;
    CCountingUtilities utilities{log};
    CWindowControlDelegates delegates;
    CWindowControlComponent component;
    // Declared last, so it is destroyed before the component and the utilities it uses.
    std::unique_ptr<CVevoraroRizuvLayer> layer;
};

} // namespace

TEST_F(FlashLayerListenersTest, RequestsArriveOnlyBetweenAddingAndRemoving)
{
    CFlashLayerListeners& listeners = layer->Listeners();
    // Any id serves; only whether a look-up happens is counted.
    component.getDesktopBounds(5);
    EXPECT_EQ(utilities.lookUps, 0) << "not yet subscribed";

    listeners.AddWindowControlListeners();
    EXPECT_TRUE(listeners.ListensToWindowControl());
    component.getDesktopBounds(5);
    EXPECT_GT(utilities.lookUps, 0);

    listeners.RemoveWindowControlListeners();
    EXPECT_FALSE(listeners.ListensToWindowControl());
    // Any look-up counted after removal would mean the request still reached the layer.
    const int before = utilities.lookUps;
    component.getDesktopBounds(5);
    EXPECT_EQ(utilities.lookUps, before);
}

TEST_F(FlashLayerListenersTest, AComponentThatIsNotRegisteredIsNotListenedTo)
{
    CFlashLayerListeners& listeners = layer->Listeners();
    // Only the window-control component is registered.
    listeners.AddInjectionListeners();
    listeners.AddDndListeners();
    EXPECT_FALSE(listeners.ListensToInjection());
    EXPECT_FALSE(listeners.ListensToDnd());
    listeners.AddWindowControlListeners();
    EXPECT_TRUE(listeners.ListensToWindowControl());
    // Removing what was never added, or twice, is harmless.
    listeners.RemoveAll();
    listeners.RemoveAll();
    EXPECT_FALSE(listeners.ListensToWindowControl());
}

TEST_F(FlashLayerListenersTest, DestroyingTheLayerUnsubscribesIt)
{
    layer->Listeners().AddWindowControlListeners();
    // The listeners are never removed by hand, yet once the layer is destroyed the component must
    // find no subscriber.
    layer.reset();
    component.getDesktopBounds(5);
    EXPECT_EQ(utilities.lookUps, 0);
}
