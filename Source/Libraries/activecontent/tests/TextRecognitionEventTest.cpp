// The text-recognition kind both ways: a movie's session, strokes and
// requests as the host hears them, and the host's answers as the movie
// receives them, which an outside parser must read.
#include "StateAndDragFixtures.h"

#include "activecontent/TextRecognitionComponent.h"
#include "activecontent/TextRecognitionEvent.h"
#include "foundation/ORVELXMLWriter.h"

#include <sstream>
#include <string>
#include <vector>

namespace {

// "code timestamp|answer|answer...": the answers after the first bar, none
// without one.
struct tagANSWER
{
    int eventCode = 0;
    int timestamp = 0;
    std::vector<CAtlString> answers;
};

// Reads the two numbers before the first bar, then each piece after a bar as one answer. For "19
// 1|mine|x" this gives code 19, timestamp 1 and the answers "mine" and "x". Without a bar, find
// returns npos, substr takes the whole text and the loop never runs, so no answers are read. "19
// 1|" yields one empty answer.
tagANSWER ReadAnswer(const CAtlString& text)
{
    tagANSWER answer;
    const std::string words = Utf8Of(text);
    const size_t bar = words.find('|');
    std::istringstream numbers(words.substr(0, bar));
    numbers >> answer.eventCode >> answer.timestamp;
    for (size_t at = bar; at != std::string::npos;) {
        const size_t next = words.find('|', at + 1);
        // at + 1 skips the bar itself. When no later bar exists, npos as the length takes the rest
        // of the text; otherwise the length is the gap between the two bars.
        answer.answers.push_back(TextOf(words.substr(at + 1, next == std::string::npos ? next : next - at - 1)));
        at = next;
    }
    return answer;
}

class TextRecognitionEventTest : public KindFixture<ITextRecognitionHostComponent, IID_ITextRecognitionHostComponent>
{
protected:
    // Most requests are heard as one step carrying the timestamp. AddStroke is heard as two steps:
    // first "timestamp count", then the points as AddStroke.points. StatelessRecognize is heard
    // with empty text. The two host operations let transcripts send answers back through
    // ReadAnswer.
    void Listen(ITextRecognitionHostComponent& host) override
    {
        host.addOpenSessionListener(
            [this](int id, int timestamp) { Hear("OpenSession", id, TextOf(std::to_string(timestamp))); });
        host.addAddStrokeListener([this](int id, int timestamp, int count, const CAtlString& points) {
            Hear("AddStroke", id, TextOf(std::to_string(timestamp) + " " + std::to_string(count)));
            Hear("AddStroke.points", id, points);
        });
        host.addGetTextListener(
            [this](int id, int timestamp) { Hear("GetText", id, TextOf(std::to_string(timestamp))); });
        host.addGetTextOptionsListener(
            [this](int id, int timestamp) { Hear("GetTextOptions", id, TextOf(std::to_string(timestamp))); });
        host.addStatelessRecognizeListener([this](int id) { Hear("StatelessRecognize", id, CAtlString()); });
        m_player.AddHostOperation("onRecognizedText", [](int id, const CAtlString& text) {
            tagANSWER answer = ReadAnswer(text);
            // The count passed is always the number of answers parsed, so the count and the array
            // agree.
            Host()->onRecognizedText(id, answer.eventCode, answer.timestamp, static_cast<int>(answer.answers.size()),
                                     answer.answers.data());
        });
        m_player.AddHostOperation("onRecognizedTextOptions", [](int id, const CAtlString& text) {
            tagANSWER answer = ReadAnswer(text);
            Host()->onRecognizedTextOptions(id, answer.eventCode, answer.timestamp,
                                            static_cast<int>(answer.answers.size()), answer.answers.data());
        });
    }

    // Counts the bridges held by the controller's recognition manager, which is shared with the
    // other tests through the fixture.
    size_t Bridges() { return VevoraroRizuv::GetController()->GetTextRecognitionEventManager().GetBridgeCount(); }
};

TEST_F(TextRecognitionEventTest, TranscriptReplays)
{
    EXPECT_EQ(ReplayFile("text_recognition.txt"), "");
    // After the whole transcript has replayed, exactly one recognition bridge remains.
    EXPECT_EQ(Bridges(), 1u);
}

TEST_F(TextRecognitionEventTest, AnswersAreWellFormedForAnOutsideParser)
{
    if (!HaveXmllint())
        GTEST_SKIP() << kXmllintMissing;
    // First the texts the transcript sent are checked. Then comes an answer holding markup
    // characters, a CDATA end sequence and non-ASCII text.
    ExpectWellFormedForXmllint(SentTexts({"text_recognition.txt"}));
    m_movie->Register("RecognitionListener", "reader", "answer");
    CAtlString answers[] = {u"a]]>b <c> & 'd' \"e\"", u"é漢"};
    // Event code 19, timestamp 4 and two answers. The first answer must read back unchanged
    // through XPath, including the "]]>" that would otherwise end a CDATA section.
    Host()->onRecognizedTextOptions(m_nMovieID, 19, 4, 2, answers);
    const std::vector<CMovieDouble::tagASSIGNMENT> sent = m_movie->TakeAssignments();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(XmllintXPath("string(/OnRecognizedTextOptions/results/result[1])", sent[0].value),
              "a]]>b <c> & 'd' \"e\"");
    EXPECT_EQ(XmllintXPath("string(/OnRecognizedTextOptions/results/result[2])", sent[0].value), "é?");
}

// Two movies registered for recognition: each answer reaches only the
// movie it names, and each request is heard with its own content id.
TEST_F(TextRecognitionEventTest, EachMovieGetsOnlyItsOwnAnswers)
{
    m_movie->Register("RecognitionListener", "reader", "answer");
    const auto other = OtherMovie("RecognitionListener", "reader", "answer");
    other->Send("reader", "<GetText><timestamp>5</timestamp></GetText>");
    // The other movie's request is heard tagged with its own movie. The answer for m_nMovieID goes
    // only to the first movie's reader:answer.
    EXPECT_EQ(Replay("heard GetText@8 5\n"
                     "host onRecognizedText 19 1|mine\n"
                     "set reader:answer <OnRecognizedText><id>19</id><timestamp>1</timestamp><results><length>1"
                     "</length><result>mine</result></results></OnRecognizedText>\n"),
              "");
    EXPECT_TRUE(other->GetAssignments().empty());
    CAtlString theirs[] = {u"theirs"};
    // Answers name a movie by id, so an answer for m_nMovieID + 1 reaches only the other movie's
    // bridge and leaves the first movie's assignments empty.
    Host()->onRecognizedTextOptions(m_nMovieID + 1, 19, 2, 1, theirs);
    EXPECT_TRUE(m_movie->TakeAssignments().empty());
    const std::vector<CMovieDouble::tagASSIGNMENT> got = other->TakeAssignments();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_NE(got[0].value.find("<result>theirs</result>"), std::string::npos) << got[0].value;
    // An answer for a movie without a recognition bridge goes nowhere.
    Host()->onRecognizedText(m_nMovieID + 2, 19, 2, 1, theirs);
    EXPECT_TRUE(m_movie->GetAssignments().empty());
    EXPECT_TRUE(other->GetAssignments().empty());
}

// The results element alone: the count given, the answers in order; a
// missing array writes none.
TEST(TextRecognitionResults, TheResultsElementHoldsTheCountAndTheAnswers)
{
    const CAtlString answers[] = {u"one", u"two"};
    const struct
    {
        int count;
        const CAtlString* answers;
        const char* expected;
    } cases[] = {
        {2, answers, "<results><length>2</length><result>one</result><result>two</result></results>"},
        {1, answers, "<results><length>1</length><result>one</result></results>"},
        {0, answers, "<results><length>0</length></results>"},
        {-4, answers, "<results><length>0</length></results>"},
        {3, nullptr, "<results><length>0</length></results>"},
    };
    // Each case gets a fresh string writer, released once its output has been read, so output
    // never runs on from one case to the next.
    for (const auto& c : cases) {
        IORVELXMLWriter* writer = nullptr;
        ASSERT_EQ(IORVELXMLWriter::CreateORVELXMLWriterOnString(&writer), S_OK);
        // The count bounds the array: count 1 with two answers writes only "one". A negative count
        // or a null array writes a length of 0 and no result, and the call still returns S_OK.
        EXPECT_EQ(CTextRecognitionEvent::writeRecogResultsXML(writer, c.count, c.answers), S_OK);
        EXPECT_EQ(std::string(writer->get_output().GetString()), c.expected) << c.count;
        writer->Release();
    }
}

} // namespace
