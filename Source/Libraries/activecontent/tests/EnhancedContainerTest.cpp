// The enhanced player container, end to end through the real bus: a movie
// double on its web-view side, a recording page object behind it. What the
// container does for its movie, and only for its movie.
#include "BusFixture.h"

#include "activecontent/TestSupport/ContainerOperations.h"
#include "activecontent/TestSupport/MovieFlashContainer.h"
#include "activecontent/TestSupport/ScriptedInkRecognizer.h"
#include "activecontent/WindowControlComponent.h"
#include "drawing/KXImage.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

// Resource markup placed on the page object for the transcript test; the backslash in the path is
// escaped once for C++, so the page sees a single one.
constexpr char kResource[] = "<resource xmlns:xlink=\"http://www.w3.org/1999/xlink\" id=\"r1\" type=\"image\" "
                             "xlink:href=\"resources\\a.png\"/>";

// Adds to the bus fixture a way to build a page object with its container, and to replay
// transcripts against that container's movie double.
class EnhancedContainerTest : public BusFixture
{
protected:
    // A page object of the content id and its container.
    struct tagMOVIE
    {
        // Members are built in declaration order: the log before the page that writes to it, and
        // the page before the container that is given its address.
        tagMOVIE(int id, tagSCRIPTED_RECOGNIZERS& recognizers) : page(id, log), container(&page, recognizers.Maker()) {}
        // Removes the container's flash listeners in the body, that is before the container, page
        // and log are destroyed in reverse declaration order.
        ~tagMOVIE() { container.removeFlashListeners(); }

        std::vector<std::string> log;
        CRecordingFlashPage page;
        CMovieFlashContainer container;
    };

    // Every movie shares the fixture's scripted recognizers, so m_recognizers.log collects calls
    // from all containers; building two movies yields two make entries.
    std::unique_ptr<tagMOVIE> MakeMovie(int id) { return std::make_unique<tagMOVIE>(id, m_recognizers); }

    // A transcript that fails to parse returns the parser's error text, which makes the caller's
    // comparison with an empty string fail and show it. Otherwise the steps run against this
    // container's movie rather than the fixture's default one.
    std::string ReplayThrough(CMovieFlashContainer& container, const std::string& transcript)
    {
        std::vector<tagTRANSCRIPT_STEP> steps;
        std::string error;
        if (!ParseTranscript(transcript, steps, error))
            return "not a transcript line: " + error;
        return m_player.Replay(steps, container.Movie());
    }

    // A variable for the movie and a transparency colour from it, as the
    // bus carries them.
    static void AssignAndPickColour(int id)
    {
        CGenPtr<IFlashCommunicationComponent> communication;
        ASSERT_TRUE(communication.QueryInterface(IID_IFlashCommunicationComponent));
        communication->SetVariable(id, u"x", u"y");
        CGenPtr<IWindowControlLibComponent> window;
        ASSERT_TRUE(window.QueryInterface(IID_IWindowControlLibComponent));
        window->onTransparentColor(id, 1, 2, 3, true);
    }

    // Answers to script and a log of calls, both read by the tests after the run.
    tagSCRIPTED_RECOGNIZERS m_recognizers;
};

TEST_F(EnhancedContainerTest, AMovieTalksWithTheApplicationThroughItsContainer)
{
    m_recognizers.answers = {u"hello", u"hallo"};
    const auto movie = MakeMovie(m_nMovieID);
    movie->page.hasSavedState = true;
    movie->page.savedState = u"level=3";
    movie->page.resources = TextOf(kResource);
    // Registers the container operations with the player for the transcript to use, passing the
    // container twice.
    AddContainerOperations(m_player, movie->container, movie->container);
    EXPECT_EQ(ReplayThrough(movie->container, ReadTranscriptFile("enhanced_container.txt")), "");

    // The page log is expected in this order: the registration, the stored state, the resource
    // cleaned up, then the transparency call.
    EXPECT_EQ(movie->log,
              (std::vector<std::string>{
                  "persistence registered",
                  "store level=4",
                  "clean up <resource xmlns:xlink=\"http://www.w3.org/1999/xlink\" id=\"r2\" type=\"sound\" "
                  "xlink:href=\"resources\\b.mp3\"/>",
                  "transparency 7 true true",
              }));
    EXPECT_TRUE(movie->container.IsFlashPersistant());
    // The restored state is the page's saved level=3, not the level=4 the transcript stored.
    EXPECT_EQ(Utf8Of(movie->container.SavedState().GetRestoredState()), "level=3");
    EXPECT_EQ(movie->container.GetTransparencyColour(), 0x8000FFu);
    EXPECT_EQ(m_recognizers.log,
              (std::vector<std::string>{"make false", "open false false", "stroke 13,20 52,60", "stroke 130,5 130,50",
                                        "close", "answers", "close", "answers"}));
}

TEST_F(EnhancedContainerTest, WhatTheMovieIsSentThroughItsContainerIsWellFormed)
{
    std::vector<std::string> messages;
    for (const std::string& text : SentTexts({"enhanced_container.txt"}))
        // The two host variables are plain values.
        if (text != "true" && text != "1.0.1")
            messages.push_back(text);
    // Guards against an empty list, which would let the well-formedness check pass with nothing
    // checked.
    EXPECT_FALSE(messages.empty());
    ExpectWellFormedForXmllint(messages);
}

TEST_F(EnhancedContainerTest, OnlyAPersistenceRegistrationNamedExactlyRestoresState)
{
    const struct
    {
        const char* command;
        const char* object;
        bool restores;
        bool sent;
    } cases[] = {
        {"register", "PersistenceDispatch", true, true},
        {"register", "persistencedispatch", false, false},
        {"Register", "PersistenceDispatch", false, false},
        {"REGISTER", "PersistenceDispatch", false, false},
        // The command need only contain "register"; no bridge takes this
        // one, so the state sent reaches nobody.
        {"xregisterx", "PersistenceDispatch", true, false},
        {"register", "keeper", false, false},
    };
    for (const auto& c : cases) {
        // Each case registers on the same content id, so the fixture restarts before a new movie
        // is built.
        Restart();
        const auto movie = MakeMovie(m_nMovieID);
        movie->page.hasSavedState = true;
        movie->page.savedState = u"saved";
        // The registration carries the case's object name and the PersistenceListener type with
        // variable state.
        movie->container.Movie().Send(c.command, std::string("<registration version=\"1\"><object>") + c.object +
                                                     "</object><type>PersistenceListener</type><variable>state</"
                                                     "variable></registration>");
        const std::vector<CMovieDouble::tagASSIGNMENT> got = movie->container.Movie().TakeAssignments();
        const std::string name = std::string(c.command) + " " + c.object;
        // Sent means exactly one assignment, carrying the saved state in CDATA; otherwise the
        // movie gets nothing.
        if (c.sent) {
            ASSERT_EQ(got.size(), 1u) << name;
            EXPECT_EQ(got[0].value, "<OnSetState><![CDATA[saved]]></OnSetState>") << name;
        } else {
            EXPECT_TRUE(got.empty()) << name;
        }
        // The page logs the registration exactly when the case restores, and IsFlashPersistant
        // follows the same flag.
        EXPECT_EQ(movie->log,
                  c.restores ? std::vector<std::string>{"persistence registered"} : std::vector<std::string>{})
            << name;
        EXPECT_EQ(movie->container.IsFlashPersistant(), c.restores) << name;
    }
}

TEST_F(EnhancedContainerTest, APageObjectWithoutSavedStateSendsNothingButTheMovieStillRegisters)
{
    const auto movie = MakeMovie(m_nMovieID);
    // Registering while the page has no saved state sends no assignment, yet still logs the
    // registration and leaves one persistence bridge.
    movie->container.Movie().Register("PersistenceListener", "PersistenceDispatch", "state");
    EXPECT_TRUE(movie->container.Movie().TakeAssignments().empty());
    EXPECT_EQ(movie->log, std::vector<std::string>{"persistence registered"});
    EXPECT_FALSE(movie->container.IsFlashPersistant());
    EXPECT_EQ(VevoraroRizuv::GetController()->GetPersistenceEventManager().GetBridgeCount(), 1u);
    // Asked again later, with state now kept, it sends it.
    movie->page.hasSavedState = true;
    movie->page.savedState = u"later";
    // SetPersistanceData reports success and sends the later state to the movie that is already
    // registered.
    EXPECT_TRUE(movie->container.SavedState().SetPersistanceData());
    EXPECT_EQ(movie->container.Movie().TakeAssignments().size(), 1u);
}

TEST_F(EnhancedContainerTest, TwoContainersOnOnePageEachApplyOnlyTheirOwn)
{
    m_recognizers.answers = {u"three"};
    const auto three = MakeMovie(3);
    const auto four = MakeMovie(4);
    CGenPtr<IFlashCommunicationComponent> communication;
    ASSERT_TRUE(communication.QueryInterface(IID_IFlashCommunicationComponent));
    // Movie 3's variable reaches only container three; four's movie double records nothing.
    communication->SetVariable(3, u"x", u"for three");
    EXPECT_EQ(three->container.Movie().TakeAssignments().size(), 1u);
    EXPECT_TRUE(four->container.Movie().TakeAssignments().empty());

    // A recognition request of movie 3 is served by its container alone.
    three->container.Movie().Register("RecognitionListener", "reader", "answer");
    four->container.Movie().Register("RecognitionListener", "reader", "answer");
    three->container.Movie().Send("reader", "<OpenSession><timestamp>1</timestamp></OpenSession>");
    three->container.Movie().Send("reader", "<AddStroke><stroke><numberofpoints>2</numberofpoints><points>1,1,50,"
                                            "50</points></stroke></AddStroke>");
    three->container.Movie().Send("reader", "<GetText><timestamp>5</timestamp></GetText>");
    // One make entry per container built, then the session calls of movie 3 only; four's
    // registration on the same object and variable draws nothing.
    EXPECT_EQ(m_recognizers.log, (std::vector<std::string>{"make false", "make false", "open false false",
                                                           "stroke 1,1 65,50", "close", "answers"}));
    const std::vector<CMovieDouble::tagASSIGNMENT> got = three->container.Movie().TakeAssignments();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].target, "reader:answer");
    EXPECT_TRUE(four->container.Movie().TakeAssignments().empty());

    // The state a movie saves and its transparency colour go to its own page
    // object.
    CGenPtr<IPersistenceLibComponent> persistence;
    ASSERT_TRUE(persistence.QueryInterface(IID_IPersistenceLibComponent));
    // Only four's page logs the store and its clean up; three's log stays free of them.
    persistence->OnSetState(4, u"four's", u"");
    CGenPtr<IWindowControlLibComponent> window;
    ASSERT_TRUE(window.QueryInterface(IID_IWindowControlLibComponent));
    window->onTransparentColor(3, 0x1FF, -1, 2, false);
    EXPECT_EQ(three->log, std::vector<std::string>{"transparency 3 true false"});
    EXPECT_EQ(four->log, (std::vector<std::string>{"store four's", "clean up "}));
    // Each part taken as its low 8 bits.
    EXPECT_EQ(three->container.GetTransparencyColour(), 0x02FFFFu);
    EXPECT_EQ(four->container.GetTransparencyColour(), 0xFFFFFFu);
}

TEST_F(EnhancedContainerTest, ReadySetsTheTwoHostVariables)
{
    // InitializeVevoraroRizuv assigns the two host variables in this order.
    const auto movie = MakeMovie(5);
    movie->container.InitializeVevoraroRizuv();
    const std::vector<CMovieDouble::tagASSIGNMENT> got = movie->container.Movie().TakeAssignments();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].target, "VevoraroRizuvAwareHost");
    EXPECT_EQ(got[0].value, "true");
    EXPECT_EQ(got[1].target, "VevoraroRizuvAwareHostLibraryVersion");
    EXPECT_EQ(got[1].value, "1.0.1");
}

TEST_F(EnhancedContainerTest, AfterSetParentInvalidNoMovieIsThere)
{
    const auto movie = MakeMovie(m_nMovieID);
    movie->page.transparent = true;
    movie->container.Movie().Register("XYListener", "ink", "pen");
    movie->container.Movie().Send("ink", "<OnSubscribe>OnPenDown</OnSubscribe>");
    movie->container.Movie().Register("RecognitionListener", "reader", "answer");
    EXPECT_TRUE(movie->container.isTransparent());
    // Before invalidation the container is transparent and the pen subscription reaches the host.
    EXPECT_EQ(Replay("heard pen.OnSubscribe OnPenDown\n"), "");

    // After SetParentInvalid the content id reads -1, and every call below is expected to reach
    // neither the movie, the page nor the recognizers.
    movie->container.SetParentInvalid();
    EXPECT_EQ(movie->container.GetVevoraroRizuvID(), -1);
    EXPECT_FALSE(movie->container.isTransparent());
    movie->container.OnPenDown(PointF(1, 2), u"1", u"2", u"3", u"4", 1);
    movie->container.OnSendZoomRatio(m_nMovieID, 2);
    movie->container.OnWriteState();
    movie->container.InitializeVevoraroRizuv();
    // SetVariable answers S_FALSE, and both persistence calls report failure.
    EXPECT_EQ(movie->container.SetVariable(m_nMovieID, u"a", u"b"), S_FALSE);
    EXPECT_FALSE(movie->container.SavedState().StorePersistanceData(u"x"));
    EXPECT_FALSE(movie->container.SavedState().HandleInitialPersistenceState(u""));
    // The recognition listeners and the movie's own commands do nothing.
    CGenPtr<ITextRecognitionLibComponent> recognition;
    ASSERT_TRUE(recognition.QueryInterface(IID_ITextRecognitionLibComponent));
    recognition->OpenSession(m_nMovieID, 1);
    recognition->AddStroke(m_nMovieID, 2, 2, u"1,1,50,50");
    recognition->GetText(m_nMovieID, 3);
    movie->container.Movie().Send("reader", "<GetText><timestamp>4</timestamp></GetText>");
    CGenPtr<IWindowControlLibComponent> window;
    ASSERT_TRUE(window.QueryInterface(IID_IWindowControlLibComponent));
    window->onTransparentColor(m_nMovieID, 1, 2, 3, true);
    // The one make entry comes from building the container; no session, stroke or text call
    // reached a recognizer.
    EXPECT_EQ(m_recognizers.log, std::vector<std::string>{"make false"});
    EXPECT_TRUE(movie->container.Movie().TakeAssignments().empty());
    EXPECT_TRUE(movie->log.empty());
    EXPECT_EQ(movie->container.GetTransparencyColour(), 0xFFFFFFu);
    // The host hears the movie's request all the same.
    EXPECT_EQ(Replay("heard onTransparentColor 1 2 3 true\n"), "");
}

TEST_F(EnhancedContainerTest, RemovedListenersHearNothingMore)
{
    const auto movie = MakeMovie(m_nMovieID);
    // With the listeners removed first, the variable and colour that follow reach neither the
    // movie nor the page.
    movie->container.removeFlashListeners();
    AssignAndPickColour(m_nMovieID);
    EXPECT_TRUE(movie->container.Movie().TakeAssignments().empty());
    EXPECT_TRUE(movie->log.empty());
}

// The container's listeners go with it: its page object, which outlives
// it, hears nothing of what the bus carries for its content id, while a
// live container of the same content id passes it on.
TEST_F(EnhancedContainerTest, AContainerGoneWithoutRemovingItsListenersIsNotCalled)
{
    std::vector<std::string> goneLog;
    CRecordingFlashPage gonePage(m_nMovieID, goneLog);
    {
        // Built and destroyed at once, without calling removeFlashListeners.
        CMovieFlashContainer container(&gonePage, m_recognizers.Maker());
    }
    const auto live = MakeMovie(m_nMovieID);
    AssignAndPickColour(m_nMovieID);
    EXPECT_TRUE(goneLog.empty());
    // The live container of the same content id logs the colour and receives y, the value set for
    // x.
    EXPECT_EQ(live->log, std::vector<std::string>{"transparency " + std::to_string(m_nMovieID) + " true true"});
    const std::vector<CMovieDouble::tagASSIGNMENT> assigned = live->container.Movie().TakeAssignments();
    ASSERT_EQ(assigned.size(), 1u);
    EXPECT_EQ(assigned[0].value, "y");
}

TEST_F(EnhancedContainerTest, OpeningASessionWithoutARecogniserIsAnInvalidArgument)
{
    // With none set, the scripted maker offers no recognizer, and opening a session answers
    // E_INVALIDARG.
    m_recognizers.none = true;
    const auto movie = MakeMovie(m_nMovieID);
    EXPECT_EQ(movie->container.GetAdapter().OnTextOpenSession(), E_INVALIDARG);
    // The movie's request is still answered, with no text.
    movie->container.Movie().Register("RecognitionListener", "reader", "answer");
    movie->container.Movie().Send("reader", "<OpenSession><timestamp>1</timestamp></OpenSession>");
    movie->container.Movie().Send("reader", "<GetTextOptions><timestamp>2</timestamp></GetTextOptions>");
    const std::vector<CMovieDouble::tagASSIGNMENT> got = movie->container.Movie().TakeAssignments();
    ASSERT_EQ(got.size(), 1u);
    // The options request is answered with zero results; the open request itself gets no
    // assignment.
    EXPECT_EQ(got[0].value, "<OnRecognizedTextOptions><id>19</id><timestamp>2</timestamp><results><length>0</length>"
                            "</results></OnRecognizedTextOptions>");
}

TEST_F(EnhancedContainerTest, FieldsStartAsTheContainerWasMade)
{
    const auto movie = MakeMovie(m_nMovieID);
    CMovieFlashContainer& c = movie->container;
    // A new container is active, uses white for both colours, has no snapshot, is not persistent
    // and keeps the content id it was made with.
    EXPECT_TRUE(c.IsActive());
    c.SetActive(false);
    EXPECT_FALSE(c.IsActive());
    EXPECT_EQ(c.GetBackgroundColour(), 0xFFFFFFu);
    EXPECT_EQ(c.GetTransparencyColour(), 0xFFFFFFu);
    EXPECT_EQ(c.GetFlashSnapshotAsKXImagePtr(), nullptr);
    EXPECT_FALSE(c.IsPixelTransparent(PointF(1, 1)));
    EXPECT_FALSE(c.IsFlashPersistant());
    EXPECT_EQ(c.GetVevoraroRizuvID(), m_nMovieID);
    // FSCommandHandler answers 1 for an unknown command and for FlashInitialized alike.
    EXPECT_EQ(c.FSCommandHandler("anything", "at all"), 1);
    EXPECT_EQ(c.FSCommandHandler("FlashInitialized", "<a vendor=\"v\"/>"), 1);
}

TEST_F(EnhancedContainerTest, TextOfTheWebViewReachesTheBusWhole)
{
    const auto movie = MakeMovie(m_nMovieID);
    movie->container.Movie().Register("MessageListener", "chat", "inbox");
    // UTF-8 reaches the host as its characters; bytes that are not UTF-8 one
    // for one.
    movie->container.FSCommandHandler("chat", CAtlStringA("<onSendFlashMessage>caf\xC3\xA9</onSendFlashMessage>"));
    movie->container.FSCommandHandler("chat", CAtlStringA("<onSendFlashMessage>caf\xE9</onSendFlashMessage>"));
    // Both messages are expected to be heard as the same text.
    EXPECT_EQ(Replay("heard onSendFlashMessage café\nheard onSendFlashMessage café\n"), "");
}

} // namespace

namespace {

// A container whose movie shows a 2 x 1 picture: its left pixel in the
// given colour (0x00BBGGRR), its right one black and half transparent.
class CSnapshotContainer : public CMovieFlashContainer
{
public:
    // Keeps the colour for the left pixel; everything else is the plain container.
    CSnapshotContainer(IFlashAnnotation* object, const CVevoraroRizuv::RecognizerMaker& make, COLORREF left)
        : CMovieFlashContainer(object, make), m_left(left)
    {}

    // Builds a new 2 x 1 bitmap on every call and hands the pointer to the caller.
    KXImage* GetFlashSnapshotAsKXImagePtr() override
    {
        auto* picture = new KXBitmap(2, 1);
        auto* pixels = static_cast<uint32_t*>(picture->GetRawMem());
        // Swaps red and blue from COLORREF's 0x00BBGGRR into the pixel's 0xAARRGGBB and sets alpha
        // to 0xFF, so 0x00332211 becomes 0xFF112233.
        pixels[0] = 0xFF000000u | ((m_left & 0xFFu) << 16) | (m_left & 0xFF00u) | ((m_left >> 16) & 0xFFu);
        // Black with alpha 0x80.
        pixels[1] = 0x80000000u;
        // The pixels were written straight into memory, so cairo must be told the surface changed
        // before anything reads it.
        cairo_surface_mark_dirty(picture->GetRawImage());
        return picture;
    }

private:
    COLORREF m_left;
};

} // namespace

TEST_F(EnhancedContainerTest, APixelOfTheTransparencyColourIsTransparent)
{
    std::vector<std::string> log;
    CRecordingFlashPage page(m_nMovieID, log);
    CSnapshotContainer container(&page, m_recognizers.Maker(), 0x00332211u);
    // The transparency colour matches the left pixel.
    container.SetTransparencyColour(0x00332211u);
    struct Case
    {
        PointF point;
        bool transparent;
    };
    // The cases expect a point to select the pixel its coordinates truncate to: 0.9 and -0.5 fall
    // in pixel 0 and pass, 1 is the half-transparent black pixel, and x 2, y 1 and x -1.5 lie
    // outside.
    const Case cases[] = {
        {PointF(0, 0), true},  {PointF(0.9f, 0.9f), true}, {PointF(1, 0), false},     {PointF(2, 0), false},
        {PointF(0, 1), false}, {PointF(-0.5f, 0), true},   {PointF(-1.5f, 0), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(container.IsPixelTransparent(c.point), c.transparent) << c.point.X << "," << c.point.Y;
    // Another colour is not transparent.
    container.SetTransparencyColour(0x00112233u);
    EXPECT_FALSE(container.IsPixelTransparent(PointF(0, 0)));
    // Listeners are removed before the stack container goes, as tagMOVIE does.
    container.removeFlashListeners();
}
