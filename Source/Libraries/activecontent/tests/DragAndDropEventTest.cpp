// The drag-and-drop kind: the host's four drag messages, each sent only
// while the movie subscribes to it, and the drags and data types the movie
// tells the host of.
#include "StateAndDragFixtures.h"
#include "Xmllint.h"

#include "activecontent/DragAndDropEvent.h"

namespace {

class DragAndDropEventTest : public DragAndDropFixture
{
protected:
    void RegisterDropzone() { m_movie->Register("DragDropListener", "dropzone", "dnd"); }
    size_t Bridges() { return VevoraroRizuv::GetController()->GetDragAndDropEventManager().GetBridgeCount(); }
};

TEST_F(DragAndDropEventTest, TranscriptReplays)
{
    EXPECT_EQ(ReplayFile("drag_and_drop.txt"), "");
}

struct HostMessageCase
{
    const char* subscription;
    const char* host; // the transcript's host step
    const char* sent; // what the movie's variable gets
};

const HostMessageCase kHostMessages[] = {
    {"dragDropEnter", "DragDropEnter data|text",
     "<dragDropEnter><id>25</id><data>data</data><dataType>text</dataType></dragDropEnter>"},
    {"dragDropLeave", "DragDropLeave", "<dragDropLeave><id>26</id></dragDropLeave>"},
    {"dragDropDrop", "DragDropDrop <f/>|file",
     "<dragDropDrop><id>27</id><data><f/></data><dataType>file</dataType></dragDropDrop>"},
    {"dragDropOver", "DragDropOver -2147483648 2147483647",
     "<dragDropOver><id>28</id><x>-2147483648</x><y>2147483647</y></dragDropOver>"},
};

// Each message alone: nothing before its subscription or after its
// unsubscription, and the other three stay unsent throughout.
TEST_F(DragAndDropEventTest, EachMessageIsSentOnlyWhileSubscribed)
{
    RegisterDropzone();
    for (const HostMessageCase& subscribed : kHostMessages) {
        std::string allHost;
        for (const HostMessageCase& c : kHostMessages)
            allHost += std::string("host ") + c.host + "\n";
        const std::string name = subscribed.subscription;
        EXPECT_EQ(Replay(allHost), "") << name;
        EXPECT_EQ(Replay("movie dropzone <OnSubscribe>" + name + "</OnSubscribe>\nheard OnSubscribe " + name + "\n" +
                         allHost + "set dropzone:dnd " + subscribed.sent + "\n"),
                  "")
            << name;
        EXPECT_EQ(Replay("movie dropzone <OnUnsubscribe>" + name + "</OnUnsubscribe>\nheard OnUnsubscribe " + name +
                         "\n" + allHost),
                  "")
            << name;
    }
}

// The host's own OnSubscribe for the movie subscribes its bridge as the
// movie's does; one for another movie does not.
TEST_F(DragAndDropEventTest, TheHostsSubscriptionReachesTheBridge)
{
    RegisterDropzone();
    Host()->OnSubscribe(m_nMovieID + 1, u"dragDropLeave");
    EXPECT_EQ(Replay("heard OnSubscribe@8 dragDropLeave\nhost DragDropLeave\n"), "");
    Host()->OnSubscribe(m_nMovieID, u"dragDropLeave");
    EXPECT_EQ(Replay("heard OnSubscribe dragDropLeave\nhost DragDropLeave\n"
                     "set dropzone:dnd <dragDropLeave><id>26</id></dragDropLeave>\n"),
              "");
}

// Subscriptions belong to the movie's bridge: another movie's do not send
// this movie anything, and a movie registered again starts over with one
// bridge, so that nothing is sent twice.
TEST_F(DragAndDropEventTest, SubscriptionsBelongToOneBridge)
{
    RegisterDropzone();
    const auto other = OtherMovie("DragDropListener", "dropzone", "dnd");
    other->Send("dropzone", "<OnSubscribe>dragDropLeave</OnSubscribe>");
    EXPECT_EQ(Replay("heard OnSubscribe@8 dragDropLeave\nhost DragDropLeave\n"), "");
    Host()->DragDropLeave(m_nMovieID + 1);
    EXPECT_EQ(other->TakeAssignments().size(), 1u);

    EXPECT_EQ(Replay("movie dropzone <OnSubscribe>dragDropLeave</OnSubscribe>\nheard OnSubscribe dragDropLeave\n"), "");
    RegisterDropzone();
    EXPECT_EQ(Bridges(), 2u);
    EXPECT_EQ(Replay("host DragDropLeave\n"
                     "movie dropzone <OnSubscribe>dragDropLeave</OnSubscribe>\nheard OnSubscribe dragDropLeave\n"
                     "host DragDropLeave\nset dropzone:dnd <dragDropLeave><id>26</id></dragDropLeave>\n"),
              "");
}

// The movie's numbers as atoi reads them, held to an int's range; what is
// missing counts 0.
TEST_F(DragAndDropEventTest, CaptureAreaNumbers)
{
    RegisterDropzone();
    const struct
    {
        const char* attributes;
        const char* heard;
    } cases[] = {
        {"left=\"12abc\" top=\"-3\" right=\"40\" bottom=\"50\"", "12 -3 40 50"},
        {"top=\"7\"", "0 7 0 0"},
        {"left=\" \t+8\" top=\"+-1\" right=\"abc\" bottom=\"\"", "8 0 0 0"},
        {"left=\"99999999999\" top=\"-99999999999\" right=\"1.9\" bottom=\"0x10\"", "2147483647 -2147483648 1 0"},
        {"LEFT=\"5\" Top=\"6\"", "0 0 0 0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Replay(std::string("movie dropzone <doDragScreenCapture><capturearea ") + c.attributes +
                         "/></doDragScreenCapture>\nheard DoDragScreenCapture " + c.heard + "\n"),
                  "")
            << c.attributes;
    // The first area counts.
    EXPECT_EQ(Replay("movie dropzone <doDragScreenCapture><other left=\"1\"/><capturearea left=\"2\"/>"
                     "<capturearea left=\"3\"/></doDragScreenCapture>\nheard DoDragScreenCapture 2 0 0 0\n"),
              "");
}

TEST_F(DragAndDropEventTest, TheMoviesMessagesCarryItsContentID)
{
    RegisterDropzone();
    const auto other = OtherMovie("DragDropListener", "zone", "dnd");
    other->Send("zone", "<SupportedType>video</SupportedType>");
    other->Send("zone", "<doDragDrop><data>é 漢</data><dataType>text</dataType></doDragDrop>");
    other->Send("dropzone", "<SupportedType>not its object</SupportedType>");
    EXPECT_EQ(Replay("heard SupportedType@8 video\nheard DoDragDrop@8 é 漢\nheard DoDragDrop.dataType@8 text\n"
                     "movie dropzone <SupportedType>swf</SupportedType>\nheard SupportedType swf\n"),
              "");
}

// Text outside Latin-1 reaches the movie whole, as an outside parser reads
// it; markup in entering data is text.
TEST_F(DragAndDropEventTest, EnteringDataReadsWholeInAnOutsideParser)
{
    if (!HaveXmllint())
        GTEST_SKIP() << kXmllintMissing;
    RegisterDropzone();
    Host()->OnSubscribe(m_nMovieID, u"dragDropEnter");
    for (const std::string data : {"é 漢 😀", "a & b < c > \"d\" 'e'", "<file>x</file>", ""}) {
        Host()->DragDropEnter(m_nMovieID, TextOf(data), u"täxt");
        const std::vector<CMovieDouble::tagASSIGNMENT> sent = m_movie->TakeAssignments();
        ASSERT_EQ(sent.size(), 1u) << data;
        EXPECT_EQ(XmllintXPath("string(/dragDropEnter/data)", sent[0].value), data) << sent[0].value;
        EXPECT_EQ(XmllintXPath("string(/dragDropEnter/dataType)", sent[0].value), "täxt") << sent[0].value;
    }
}

// Every message the host sends passes xmllint, but a drop whose data is not
// XML: its data is written as it stands.
TEST_F(DragAndDropEventTest, HostMessagesAreWellFormedForXmllint)
{
    if (!HaveXmllint())
        GTEST_SKIP() << kXmllintMissing;
    std::vector<std::string> messages = MessagesOfTranscript("drag_and_drop.txt");
    ASSERT_FALSE(messages.empty());
    RegisterDropzone();
    for (const char16_t* name : {u"dragDropEnter", u"dragDropLeave", u"dragDropDrop", u"dragDropOver"})
        Host()->OnSubscribe(m_nMovieID, name);
    const CAtlString data = TextOf("a & b <c> é 漢");
    Host()->DragDropEnter(m_nMovieID, data, u"<\"text\">");
    Host()->DragDropDrop(m_nMovieID, u"<file name=\"&quot;\">a &amp; b</file><file/>", u"&");
    Host()->DragDropOver(m_nMovieID, -1, 0);
    Host()->DragDropLeave(m_nMovieID);
    for (const CMovieDouble::tagASSIGNMENT& assignment : m_movie->TakeAssignments())
        messages.push_back(assignment.value);
    ExpectWellFormedForXmllint(messages);

    Host()->DragDropDrop(m_nMovieID, data, u"text");
    const std::vector<CMovieDouble::tagASSIGNMENT> raw = m_movie->TakeAssignments();
    ASSERT_EQ(raw.size(), 1u);
    EXPECT_EQ(raw[0].value,
              "<dragDropDrop><id>27</id><data>a & b <c> é 漢</data><dataType>text</dataType></dragDropDrop>");
    EXPECT_FALSE(XmllintTakes(raw[0].value));
}

} // namespace
