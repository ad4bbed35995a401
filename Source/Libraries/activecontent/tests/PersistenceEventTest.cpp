// The persistence kind both ways: the host's requests, the movie's answer
// with its state and resources, and a kept state handed back, which a real
// parser must read whole.
#include "StateAndDragFixtures.h"
#include "Xmllint.h"

#include "activecontent/PersistenceEvent.h"

#include <tinyxml.h>

namespace {

constexpr const char* kResource = "<resource xmlns:xlink=\"http://www.w3.org/1999/xlink\" id=\"r1\" type=\"image\" "
                                  "xlink:href=\"resources\\a.png\"/>";

class PersistenceEventTest : public PersistenceFixture
{
protected:
    void RegisterKeeper() { m_movie->Register("PersistenceListener", "keeper", "state"); }
    size_t Bridges() { return VevoraroRizuv::GetController()->GetPersistenceEventManager().GetBridgeCount(); }
};

TEST_F(PersistenceEventTest, TranscriptReplays)
{
    EXPECT_EQ(ReplayFile("persistence.txt"), "");
}

// A state sent back is read whole by xmllint: the text of the root is the
// state, split sections and all, and the resources are its children.
TEST_F(PersistenceEventTest, AStateSentBackReadsWholeInAnOutsideParser)
{
    if (!HaveXmllint())
        GTEST_SKIP() << kXmllintMissing;
    RegisterKeeper();
    const std::string states[] = {
        "a]]>b \"double\" 'single' é 漢", "]]>", "]]]]>>", "x]]>y]]>z", "<![CDATA[nested]]>", "", "&amp; <b>", "😀",
    };
    for (const std::string& state : states) {
        Host()->SetState(m_nMovieID, TextOf(state), TextOf(std::string(kResource) + kResource));
        const std::vector<CMovieDouble::tagASSIGNMENT> sent = m_movie->TakeAssignments();
        ASSERT_EQ(sent.size(), 1u) << state;
        EXPECT_EQ(sent[0].target, "keeper:state");
        EXPECT_EQ(XmllintXPath("string(/OnSetState)", sent[0].value), state) << sent[0].value;
        EXPECT_EQ(XmllintXPath("count(/OnSetState/resource)", sent[0].value), "2") << sent[0].value;
        EXPECT_EQ(XmllintXPath("string(/OnSetState/resource[2]/@*[local-name()=\"href\"])", sent[0].value),
                  "resources\\a.png")
            << sent[0].value;
    }
}

// What the bridge reads back from its own message is what was sent: the
// state, and the resource text unchanged.
TEST_F(PersistenceEventTest, AStateSentBackIsTheAnswerTheMovieWouldGive)
{
    RegisterKeeper();
    const CAtlString resources =
        TextOf(std::string(kResource) + "<resource xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
                                        "id=\"é &amp; 漢\" type=\"\" xlink:href=\"\"/>");
    Host()->SetState(m_nMovieID, u"a]]>b", resources);
    const std::vector<CMovieDouble::tagASSIGNMENT> sent = m_movie->TakeAssignments();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(Utf8Of(CPersistenceEvent::GetResourceXML(TextOf(sent[0].value))), Utf8Of(resources));
    m_movie->Send("keeper", sent[0].value);
    EXPECT_EQ(Replay("heard OnSetState a]]>b\nheard OnSetState.resources " + Utf8Of(resources) + "\n"), "");
}

TEST_F(PersistenceEventTest, GetResourceXMLOfTextsThatDoNotParseIsEmpty)
{
    for (const char16_t* text : {u"", u"not xml", u"<OnSetState><resource id=\"a\"/>", u"<a/><b/>x<"})
        EXPECT_TRUE(CPersistenceEvent::GetResourceXML(text).IsEmpty()) << Utf8Of(text);
    // The root's name is not looked at.
    EXPECT_EQ(Utf8Of(CPersistenceEvent::GetResourceXML(u"<any><resource id=\"a\" type=\"b\" xlink:href=\"c\"/></any>")),
              "<resource xmlns:xlink=\"http://www.w3.org/1999/xlink\" id=\"a\" type=\"b\" xlink:href=\"c\"/>");
}

// A request or a state for a movie without a persistence bridge, or for
// another movie, sends nothing; a movie registered for another kind has none.
TEST_F(PersistenceEventTest, HostCallsForAMovieWithoutABridgeSendNothing)
{
    m_movie->Register("MessageListener", "keeper", "state");
    Host()->OnWriteState(m_nMovieID);
    Host()->OnRestoreInitial(m_nMovieID);
    Host()->SetState(m_nMovieID, u"s", u"");
    EXPECT_TRUE(m_movie->GetAssignments().empty());
    RegisterKeeper();
    for (const int other : {m_nMovieID + 1, -1}) {
        Host()->OnWriteState(other);
        Host()->OnRestoreInitial(other);
        Host()->SetState(other, u"s", u"");
    }
    EXPECT_TRUE(m_movie->GetAssignments().empty());
}

// A movie shown again registers again: one bridge answers, so each request
// goes out once and each answer is heard once.
TEST_F(PersistenceEventTest, ARepeatedRegistrationKeepsOneBridge)
{
    RegisterKeeper();
    m_movie->Register("persistencelistener", "KEEPER", "other");
    EXPECT_EQ(Bridges(), 1u);
    EXPECT_EQ(Replay("host OnWriteState\nset KEEPER:other <OnWriteState/>\n"
                     "movie keeper <OnSetState>once</OnSetState>\n"
                     "heard OnSetState once\nheard OnSetState.resources\n"),
              "");
}

// Two movies with persistence: each answer is heard with its own content id
// and each request reaches only its movie.
TEST_F(PersistenceEventTest, EachMovieHearsItsOwnRequests)
{
    RegisterKeeper();
    const auto other = OtherMovie("PersistenceListener", "keeper", "state");
    other->Send("keeper", "<OnSetState>theirs</OnSetState>");
    EXPECT_EQ(Replay("heard OnSetState@8 theirs\nheard OnSetState.resources@8\n"
                     "host OnWriteState\nset keeper:state <OnWriteState/>\n"),
              "");
    EXPECT_TRUE(other->GetAssignments().empty());
}

// Every message of the transcript and of the states above passes xmllint.
TEST_F(PersistenceEventTest, HostMessagesAreWellFormedForXmllint)
{
    if (!HaveXmllint())
        GTEST_SKIP() << kXmllintMissing;
    std::vector<std::string> messages = MessagesOfTranscript("persistence.txt");
    ASSERT_FALSE(messages.empty());
    RegisterKeeper();
    Host()->SetState(m_nMovieID, u"", u"");
    Host()->SetState(m_nMovieID, TextOf("]]>]]> é 漢 😀 \"'<&"), TextOf(kResource));
    Host()->OnWriteState(m_nMovieID);
    Host()->OnRestoreInitial(m_nMovieID);
    for (const CMovieDouble::tagASSIGNMENT& assignment : m_movie->TakeAssignments())
        messages.push_back(assignment.value);
    ASSERT_GE(messages.size(), 4u);
    ExpectWellFormedForXmllint(messages);
}

} // namespace
