// The message kind both ways, from recorded transcripts and from cases that
// need a second movie; every text sent to a movie must be well-formed XML.
#include "BusFixture.h"
#include "Xmllint.h"

#include <tinyxml.h>

namespace {

const std::string kHostTexts[] = {"", "]]>", "]]]]>>", "a]]>b]]>c", "<![CDATA[x]]>", "é ü ß", "漢字かな", "😀 and 𝄞",
                                  "line\none", "&amp; <b>"};

class MessageEventTest : public BusFixture
{};

TEST_F(MessageEventTest, TranscriptsReplay)
{
    for (const char* name : {"messages.txt", "repeated_registration.txt", "debug_messages.txt"}) {
        Restart();
        EXPECT_EQ(ReplayFile(name), "") << name;
    }
}

TEST_F(MessageEventTest, ARepeatedRegistrationKeepsOneBridge)
{
    for (int i = 0; i < 3; i++)
        m_movie->Register("MessageListener", "chat", "inbox");
    EXPECT_EQ(MessageBridges(), 1u);
    // Another object of the same movie, and the same object of another movie,
    // are registrations of their own.
    m_movie->Register("MessageListener", "chat2", "inbox");
    const auto other = OtherMovie("MessageListener", "chat", "inbox");
    EXPECT_EQ(MessageBridges(), 3u);
}

TEST_F(MessageEventTest, AnotherMoviesContentIDIsIgnored)
{
    m_movie->Register("MessageListener", "chat", "inbox");
    CMovieDouble other(m_nMovieID + 1);
    other.Send("chat", "<onSendFlashMessage>from elsewhere</onSendFlashMessage>");
    EXPECT_EQ(Replay(""), "");
    // The other movie registers the same object: each hears its own only.
    other.Register("MessageListener", "chat", "box");
    other.Send("chat", "<onSendFlashMessage>from the other</onSendFlashMessage>");
    EXPECT_EQ(Replay("heard onSendFlashMessage@8 from the other\n"
                     "host onSendHostMessage for the first\n"
                     "set chat:inbox <onSendHostMessage><id>31</id><![CDATA[for the first]]></onSendHostMessage>\n"),
              "");
    EXPECT_TRUE(other.GetAssignments().empty());
}

TEST_F(MessageEventTest, AHostMessageForAMovieWithoutABridgeSendsNothing)
{
    m_movie->Register("MessageListener", "chat", "inbox");
    CGenPtr<IMessageHostComponent> host;
    ASSERT_TRUE(host.QueryInterface(IID_IMessageHostComponent));
    host->onSendHostMessage(m_nMovieID + 1, u"nobody");
    EXPECT_TRUE(m_movie->GetAssignments().empty());
}

// What the host sends reads back, through the same parser the movie side
// uses here, as the text it sent.
TEST_F(MessageEventTest, HostTextsReadBackWhole)
{
    m_movie->Register("MessageListener", "chat", "inbox");
    CGenPtr<IMessageHostComponent> host;
    ASSERT_TRUE(host.QueryInterface(IID_IMessageHostComponent));
    for (const std::string& text : kHostTexts) {
        host->onSendHostMessage(m_nMovieID, TextOf(text));
        const std::vector<CMovieDouble::tagASSIGNMENT> got = m_movie->TakeAssignments();
        ASSERT_EQ(got.size(), 1u) << text;
        TiXmlDocument document;
        TiXmlElement* root = IFlashEvent::ParseMessage(TextOf(got[0].value), document);
        ASSERT_NE(root, nullptr) << got[0].value;
        EXPECT_STREQ(root->Value(), "onSendHostMessage");
        ASSERT_NE(root->FirstChildElement("id"), nullptr);
        EXPECT_STREQ(root->FirstChildElement("id")->GetText(), "31");
        std::string read;
        for (TiXmlNode* node = root->FirstChildElement("id")->NextSibling(); node != nullptr; node = node->NextSibling())
            if (node->ToText() != nullptr)
                read += node->Value();
        EXPECT_EQ(read, text);
    }
}

// Every message the host sends in these tests, checked by xmllint: those the
// transcripts record (which the replays compare with what is sent) and
// those of the texts above.
TEST_F(MessageEventTest, HostMessagesAreWellFormedForXmllint)
{
    if (!HaveXmllint())
        GTEST_SKIP() << kXmllintMissing;
    std::vector<std::string> messages = SentTexts({"messages.txt", "repeated_registration.txt"});
    m_movie->Register("MessageListener", "chat", "inbox");
    CGenPtr<IMessageHostComponent> host;
    ASSERT_TRUE(host.QueryInterface(IID_IMessageHostComponent));
    for (const std::string& text : kHostTexts)
        host->onSendHostMessage(m_nMovieID, TextOf(text));
    for (const CMovieDouble::tagASSIGNMENT& assignment : m_movie->TakeAssignments())
        messages.push_back(assignment.value);
    ExpectWellFormedForXmllint(messages);
}

} // namespace
