/*
 * Tests IFlashEvent's property list and addressing through two small subclasses, then
 * CSubscription. CPropertyReader reads the inherited m_properties directly to show that
 * setProperty replaces a repeated name in place rather than adding an entry. CBridge builds the
 * base with a content ID, object, variable and version, which GetSVCmd, IsAddressedTo and toXML
 * then read. The last test shows that Subscribe calls its callback only while unsubscribed and
 * Unsubscribe only while subscribed.
 */
#include "activecontent/FlashEvent.h"

#include "foundation/ORVELXMLWriter.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Reads the protected property list without going through toXML, so a test can see exactly what
// was stored and how many entries there are.
class CPropertyReader : public IFlashEvent
{
public:
    std::u16string Get(const char16_t* name) const
    {
        // Linear search with an exact CAtlString comparison, so "Variable" does not find
        // "variable"; "(none)" marks a missing name so it cannot be confused with an empty value.
        for (const tagPROPERTY& property : m_properties)
            if (property.name == CAtlString(name))
                return std::u16string(property.value.GetString());
        return u"(none)";
    }
    size_t Count() const { return m_properties.size(); }
};

TEST(FlashEvent, SetPropertyKeepsTheLastValueOfAName)
{
    CPropertyReader event;
    event.setProperty(u"variable", u"first");
    event.setProperty(u"object", u"pen");
    // The repeated name replaces its value in place, so the count below stays 2 for three calls.
    event.setProperty(u"variable", u"second");
    EXPECT_EQ(event.Get(u"variable"), u"second");
    EXPECT_EQ(event.Get(u"object"), u"pen");
    EXPECT_EQ(event.Get(u"Variable"), u"(none)");
    EXPECT_EQ(event.Count(), 2u);
}

TEST(FlashEvent, OnEventDoesNothingByDefault)
{
    CPropertyReader event;
    // The base onEvent stores nothing from the event text: the list stays empty.
    event.onEvent(u"<OnPenDown/>");
    EXPECT_EQ(event.Count(), 0u);
}

} // namespace

namespace {

class CBridge : public IFlashEvent
{
public:
    // Content ID 4, object "pen", variable "inbox", version "2"; GetSVCmd joins object and
    // variable with a colon, giving "pen:inbox".
    CBridge() : IFlashEvent(4, u"pen", u"inbox", u"2") {}
    using IFlashEvent::m_properties;
};

TEST(FlashEvent, TheTargetIsObjectColonVariable)
{
    CBridge bridge;
    EXPECT_EQ(std::u16string(bridge.GetSVCmd().GetString()), u"pen:inbox");
    EXPECT_EQ(bridge.GetContentID(), 4);
    EXPECT_EQ(std::u16string(bridge.GetVersion().GetString()), u"2");
}

TEST(FlashEvent, MatchesItsObjectInAnyCaseFromItsOwnMovieOnly)
{
    // The object name compares without regard to case but must match whole, so "pens" and "" fail;
    // the content ID must match exactly, so 5 fails.
    CBridge bridge;
    EXPECT_TRUE(bridge.IsAddressedTo(4, u"pen"));
    EXPECT_TRUE(bridge.IsAddressedTo(4, u"PEN"));
    EXPECT_FALSE(bridge.IsAddressedTo(5, u"pen"));
    EXPECT_FALSE(bridge.IsAddressedTo(4, u"pens"));
    EXPECT_FALSE(bridge.IsAddressedTo(4, u""));
}

TEST(FlashEvent, ToXMLWritesEachPropertyAsItStands)
{
    CBridge bridge;
    // The board IDs are written first as id, pid and bid; -2 shows a negative value is written
    // signed.
    bridge.SetBoardIDs(1, -2, 30);
    // The value is written raw, not escaped, so its nested <x> element appears as markup.
    bridge.setProperty(u"pos", u"<x>1.5</x>");
    bridge.setProperty(u"name", u"é漢");
    IORVELXMLWriter* writer = nullptr;
    ASSERT_EQ(IORVELXMLWriter::CreateORVELXMLWriterOnString(&writer), S_OK);
    ASSERT_EQ(writer->startElement("e"), S_OK);
    bridge.toXML(writer);
    ASSERT_EQ(writer->endElement("e"), S_OK);
    const std::string xml = writer->get_output().GetString();
    writer->Release();
    // In the order the properties were first set, a later value in place.
    EXPECT_EQ(xml, "<e><id>1</id><pid>-2</pid><bid>30</bid><pos><x>1.5</x></pos>"
                   "<name>\xc3\xa9\xe6\xbc\xa2</name></e>");
    // The second output holds one <pid> with 5 in its original place, so the board IDs share the
    // property list and a property of the same name replaces one.
    bridge.setProperty(u"pid", u"5");
    ASSERT_EQ(IORVELXMLWriter::CreateORVELXMLWriterOnString(&writer), S_OK);
    ASSERT_EQ(writer->startElement("e"), S_OK);
    bridge.toXML(writer);
    ASSERT_EQ(writer->endElement("e"), S_OK);
    EXPECT_EQ(std::string(writer->get_output().GetString()),
              "<e><id>1</id><pid>5</pid><bid>30</bid><pos><x>1.5</x></pos><name>\xc3\xa9\xe6\xbc\xa2</name></e>");
    writer->Release();
}

TEST(Subscription, SubscribingTwiceKeepsOneListenerAndUnsubscribingForgetsIt)
{
    CSubscription subscription;
    int added = 0;
    std::vector<int> removed;
    EXPECT_FALSE(subscription.IsSubscribed());
    // Unsubscribing before any subscription calls nothing.
    subscription.Unsubscribe([&](int index) { removed.push_back(index); });
    EXPECT_TRUE(removed.empty());
    subscription.Subscribe([&] { return added++ + 10; });
    subscription.Subscribe([&] { return added++ + 10; });
    // The second Subscribe did not call its callback, so the index stays the first result, 0 + 10.
    EXPECT_EQ(added, 1);
    EXPECT_EQ(subscription.GetIndex(), 10);
    subscription.Unsubscribe([&](int index) { removed.push_back(index); });
    // The second Unsubscribe finds nothing subscribed and calls nothing, so index 10 is passed
    // once.
    subscription.Unsubscribe([&](int index) { removed.push_back(index); });
    EXPECT_EQ(removed, std::vector<int>{10});
    EXPECT_EQ(subscription.GetIndex(), LISTENER_NOT_CONNECTED);
    // A refused listener leaves it unsubscribed.
    subscription.Subscribe([] { return LISTENER_NOT_CONNECTED; });
    EXPECT_FALSE(subscription.IsSubscribed());
}

} // namespace
