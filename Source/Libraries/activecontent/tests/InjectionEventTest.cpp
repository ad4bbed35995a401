// The injection kind: what a movie's requests fire on the application's
// listeners, and the listeners' own order and blocking.
#include "StateAndDragFixtures.h"

#include "activecontent/InjectionComponent.h"
#include "activecontent/InjectionEvent.h"

#include <string>
#include <vector>

namespace {

// A fixture for the injection component. Each injection it hears is recorded twice: as a line in
// m_calls for the table tests, and through Hear for the transcript replay.
class InjectionEventTest : public KindFixture<IInjectionHostComponent, IID_IInjectionHostComponent>
{
protected:
    void Listen(IInjectionHostComponent& host) override
    {
        // Recorded as "x y text", for example "InjectText 120 80 Hello".
        host.addInjectTextListener([this](int id, int x, int y, const CAtlString& text) {
            Record(id, "InjectText", Point(x, y) + " " + Utf8Of(text));
        });
        host.addInjectXMLListener([this](int id, int x, int y, const CAtlString& type, const CAtlString& xml) {
            // The type is written in brackets, so a message without a type attribute still shows
            // as "[]", as in "InjectXML 3 4 [] <g/>".
            Record(id, "InjectXML", Point(x, y) + " [" + Utf8Of(type) + "] " + Utf8Of(xml));
        });
        host.addInjectScreenCaptureListener([this](int id, int x, int y, tagRECT area) {
            // The capture area is written left, top, right, bottom after the point, for example
            // "InjectScreenCapture 10 20 0 0 640 480".
            Record(id, "InjectScreenCapture",
                   Point(x, y) + " " + std::to_string(area.left) + " " + std::to_string(area.top) + " " +
                       std::to_string(area.right) + " " + std::to_string(area.bottom));
        });
    }

    static std::string Point(int x, int y) { return std::to_string(x) + " " + std::to_string(y); }

    // Kept for the tables, and heard for the transcripts.
    void Record(int id, const char* operation, const std::string& words)
    {
        // Calls for this fixture's own movie carry no suffix. Calls for any other movie are marked
        // "@<id>", as in "InjectText@8 0 0 a".
        m_calls.push_back(std::string(operation) + (id == m_nMovieID ? "" : "@" + std::to_string(id)) + " " + words);
        // The transcript side gets the same words, passed through TextOf.
        Hear(operation, id, TextOf(words));
    }

    // Returns the calls recorded so far and empties the list, so each check sees only what
    // happened since the previous Take.
    std::vector<std::string> Take() { return std::exchange(m_calls, {}); }

    std::vector<std::string> m_calls;
};

TEST_F(InjectionEventTest, TranscriptReplays)
{
    // The test passes only when ReplayFile returns an empty string.
    EXPECT_EQ(ReplayFile("injection.txt"), "");
}

TEST_F(InjectionEventTest, EachMessageFiresItsOperation)
{
    // Registers the injection bridge under the object name "injector". The cases below are all
    // sent to that name.
    m_movie->Register("InjectorEventListener", "injector", "unused");
    // Each case pairs a message with the calls it should fire. The cases show the rules: element
    // names match in any letter case; a missing x or y is 0, and numbers are truncated (12.7 → 12,
    // "abc" → 0); entities and CDATA are decoded; text injection needs a text element; XML
    // injection needs text content in xmltext, so an empty xmltext or one holding only an element
    // fires nothing. A screen capture without an area fires with zeros, and an unknown element or
    // malformed XML fires nothing.
    const MessageCase cases[] = {
        {"<OnInjectText><x>120</x><y>80</y><text>Hello</text></OnInjectText>", {"InjectText 120 80 Hello"}},
        {"<oninjecttext><x>1</x><y>2</y><text>small letters</text></oninjecttext>", {"InjectText 1 2 small letters"}},
        // Without "x" and "y" at (0, 0); numbers read as atoi reads them.
        {"<OnInjectText><text>origin</text></OnInjectText>", {"InjectText 0 0 origin"}},
        {"<OnInjectText><x>12.7</x><y> -3px</y><text>é 漢 &amp;</text></OnInjectText>", {"InjectText 12 -3 é 漢 &"}},
        {"<OnInjectText><x>abc</x><y>9</y><text/></OnInjectText>", {"InjectText 0 9 "}},
        {"<OnInjectText><x>5</x><y>5</y></OnInjectText>", {}},
        {"<OnInjectXML><x>3</x><y>4</y><xmltext type=\"svg\"><![CDATA[<rect width=\"5\"/>]]></xmltext></OnInjectXML>",
         {"InjectXML 3 4 [svg] <rect width=\"5\"/>"}},
        {"<OnInjectXML><x>3</x><y>4</y><xmltext>&lt;g/&gt;</xmltext></OnInjectXML>", {"InjectXML 3 4 [] <g/>"}},
        {"<OnInjectXML><x>3</x><y>4</y><xmltext type=\"svg\"/></OnInjectXML>", {}},
        {"<OnInjectXML><x>3</x><y>4</y><xmltext type=\"svg\"><g/></xmltext></OnInjectXML>", {}},
        {"<OnInjectXML><x>3</x><y>4</y></OnInjectXML>", {}},
        {"<OnInjectScreenCapture><x>10</x><y>20</y><capturearea left=\"0\" top=\"0\" right=\"640\" bottom=\"480\"/>"
         "</OnInjectScreenCapture>",
         {"InjectScreenCapture 10 20 0 0 640 480"}},
        {"<OnInjectScreenCapture><capturearea left=\"-5\" right=\"7.9\" bottom=\"x\"/></OnInjectScreenCapture>",
         {"InjectScreenCapture 0 0 -5 0 7 0"}},
        {"<OnInjectScreenCapture><x>1</x><y>1</y></OnInjectScreenCapture>", {"InjectScreenCapture 1 1 0 0 0 0"}},
        {"<OnInject><x>1</x><y>1</y><text>other name</text></OnInject>", {}},
        {"<OnInjectText><text>unclosed</text>", {}},
        {"not xml", {}},
    };
    ExpectCalls("injector", cases, [this] { return Take(); });
    // The object name in any letter case; another object, or another movie
    // without a bridge, fires nothing.
    m_movie->Send("INJECTOR", "<OnInjectText><text>case</text></OnInjectText>");
    EXPECT_EQ(Take(), std::vector<std::string>{"InjectText 0 0 case"});
    m_movie->Send("injector2", "<OnInjectText><text>other</text></OnInjectText>");
    // A second movie with the next id shares the object name but has no bridge registered, so
    // sending to it must not reach this fixture's listeners.
    CMovieDouble(m_nMovieID + 1).Send("injector", "<OnInjectText><text>other</text></OnInjectText>");
    EXPECT_TRUE(Take().empty());
    // Nothing is ever sent to the movie.
    EXPECT_TRUE(m_movie->GetAssignments().empty());
}

// Two listeners both hear each injection in the order they were added;
// blocking the first leaves the second, unblocking restores both.
TEST_F(InjectionEventTest, ListenersHearInOrderAndABlockedOneIsSkipped)
{
    // A second movie with the bridge registered. The 8 expected below is the id that this movie's
    // requests carry.
    const auto other = OtherMovie("InjectorEventListener", "injector", "unused");
    std::vector<std::string> heard;
    const int first = Host()->addInjectTextListener([&](int id, int, int, const CAtlString& text) {
        heard.push_back("first " + std::to_string(id) + " " + Utf8Of(text));
    });
    const int second = Host()->addInjectTextListener(
        [&](int, int, int, const CAtlString& text) { heard.push_back("second " + Utf8Of(text)); });
    // The two listener ids differ, so each listener can be blocked on its own.
    EXPECT_NE(first, second);
    other->Send("injector", "<OnInjectText><text>a</text></OnInjectText>");
    EXPECT_EQ(heard, (std::vector<std::string>{"first 8 a", "second a"}));
    heard.clear();
    // Blocking takes the id returned when the listener was added.
    Host()->blockInjectText(first);
    other->Send("injector", "<OnInjectText><text>b</text></OnInjectText>");
    EXPECT_EQ(heard, std::vector<std::string>{"second b"});
    heard.clear();
    Host()->unblockInjectText(first);
    other->Send("injector", "<OnInjectText><text>c</text></OnInjectText>");
    EXPECT_EQ(heard, (std::vector<std::string>{"first 8 c", "second c"}));
    // The fixture's own listener, added in Listen, heard all three injections, including the one
    // sent while `first` was blocked: blocking one listener leaves the others alone.
    EXPECT_EQ(Take(), (std::vector<std::string>{"InjectText@8 0 0 a", "InjectText@8 0 0 b", "InjectText@8 0 0 c"}));
}

} // namespace
