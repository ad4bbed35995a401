// The scripting services and the script object of their hidden page: the
// events the services fire, the page they load, and scripts run in it that
// turn pages and tell the page and its name.
#include "shell/ScriptingServices.h"
#include "activecontent/GenPtr.h"
#include "activecontent/ServiceBroker.h"
#include "activecontent/TestSupport/MovieDouble.h"
#include "activecontent/VevoraroRizuv.h"
#include "shell/QtText.h"
#include "shell/ScriptingObject.h"

#include <QCoreApplication>
#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Script texts come back as CAtlString. Going through QString to a UTF-8 std::string lets the
// expectations compare them with UTF-8 literals, including the non-ASCII ones.
std::string Utf8OfScriptText(const CAtlString& text)
{
    return QStringFromAtl(text).toStdString();
}

// Listeners that go when the fixture goes, as a page view's do.
class ScriptingServicesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // This is called again in every test. The first test below shows that a repeat call
        // registers nothing new.
        InitializeServices();
        // A trivial first script makes the shared service create its hidden page now (see
        // TheFirstScriptMakesThePageAndRunsInIt), so a page that cannot run scripts fails the
        // fixture here instead of inside a test.
        ASSERT_TRUE(TheScriptService().RunScript("undefined", nullptr, nullptr, nullptr));
    }

    // The listener is tied to m_lifetime through track_foreign. Once m_lifetime is released, the
    // listener is no longer called (see ListenersOfAnOwnerThatWentAreNotCalled).
    template <typename Listener, typename Function>
    Listener Tracked(Function function)
    {
        Listener listener(function);
        listener.track_foreign(m_lifetime);
        return listener;
    }

    // The lambda captures this. Tracking is what stops the global navigator, which lives longer
    // than each fixture, from calling it after the fixture is gone.
    CPageNavigatorListener Logging(const std::string& entry)
    {
        return Tracked<CPageNavigatorListener>([this, entry]() { log.push_back(entry); });
    }

    // Every navigator operation that reaches a listener.
    void ListenToNavigator(IPageNavigator& navigator)
    {
        navigator.addNextPageListener(Logging("next"));
        navigator.addPreviousPageListener(Logging("previous"));
        navigator.addFirstPageListener(Logging("first"));
        navigator.addLastPageListener(Logging("last"));
        navigator.addPageChangedListener(Logging("changed"));
        // The set-page listener logs "set " followed by the page, so an empty page shows up as
        // "set " with the trailing space.
        navigator.addSetPageListener(
            Tracked<CTextListener>([this](CAtlString page) { log.push_back("set " + Utf8OfScriptText(page)); }));
    }

    // Swapping hands over the events since the last call and leaves the log empty, so each check
    // sees only the events of the step it tests.
    std::vector<std::string> Take()
    {
        std::vector<std::string> taken;
        taken.swap(log);
        return taken;
    }

    std::vector<std::string> log;
    // The value is never read. The shared_ptr only serves as the lifetime token for Tracked, and
    // resetting it stands for the owning view going away.
    std::shared_ptr<int> m_lifetime = std::make_shared<int>(0);
};

TEST_F(ScriptingServicesTest, InitializeServicesRegistersTheThreeServicesOnce)
{
    // An unchanged change count after a second call shows that no service was registered twice.
    const std::uint64_t changes = ServiceBroker::GetChangeCount();
    InitializeServices();
    EXPECT_EQ(ServiceBroker::GetChangeCount(), changes);

    IServiceBroker* broker = ServiceBroker::GetInstance();
    // Each interface ID resolves to the very singleton that the matching accessor returns.
    EXPECT_EQ(dynamic_cast<CScriptService*>(broker->getComponent(IID_IScriptService)), &TheScriptService());
    EXPECT_EQ(dynamic_cast<CPageNavigator*>(broker->getComponent(IID_IPageNavigator)), &ThePageNavigator());
    EXPECT_EQ(dynamic_cast<CDocumentMutator*>(broker->getComponent(IID_IDocumentMutator)), &TheDocumentMutator());
    // The GUIDs are compared letter for letter.
    EXPECT_EQ(broker->getComponent(u"{706C572F-C69D-495D-B2A2-0CF23A639344}"), nullptr);
}

TEST_F(ScriptingServicesTest, EachTurnFiresItsEventThenPageChangedAndSettingThePageDoesNot)
{
    CPageNavigator navigator;
    ListenToNavigator(navigator);
    // Each turn fires its own event and then "changed", in that order, for all four turns.
    navigator.nextPage();
    navigator.previousPage();
    navigator.firstPage();
    navigator.lastPage();
    EXPECT_EQ(Take(), (std::vector<std::string>{"next", "changed", "previous", "changed", "first", "changed", "last",
                                                "changed"}));
    // Setting the page fires only the set-page event, with no "changed" after it.
    navigator.setCurrentPage(u"page3.xml");
    EXPECT_EQ(Take(), std::vector<std::string>{"set page3.xml"});
    navigator.onPageChanged();
    EXPECT_EQ(Take(), std::vector<std::string>{"changed"});
}

TEST_F(ScriptingServicesTest, OperationsWithoutListenersDoNothingAndAnswerEmpty)
{
    CPageNavigator navigator;
    // With no listeners, a turn and a page insert do nothing, and the queries answer empty text.
    navigator.nextPage();
    EXPECT_TRUE(navigator.getCurrentPageId().IsEmpty());
    CDocumentMutator mutator;
    mutator.insertPage();
    EXPECT_TRUE(mutator.getPageName().IsEmpty());
}

TEST_F(ScriptingServicesTest, ListenerIndexesCountFromZeroPerOperation)
{
    CPageNavigator navigator;
    // Indexes count per operation: next-page listeners get 0 then 1, the first last-page listener
    // gets 0 again, and each service counts its evaluate listeners separately.
    EXPECT_EQ(navigator.addNextPageListener(Logging("a")), 0);
    EXPECT_EQ(navigator.addNextPageListener(Logging("b")), 1);
    EXPECT_EQ(navigator.addLastPageListener(Logging("c")), 0);
    CScriptService service;
    EXPECT_EQ(service.addEvaluateListener(Tracked<CTextListener>([](CAtlString) {})), 0);
    EXPECT_EQ(service.addEvaluateListener(Tracked<CTextListener>([](CAtlString) {})), 1);
    // Both next-page listeners run, in the order they were added.
    navigator.nextPage();
    EXPECT_EQ(Take(), (std::vector<std::string>{"a", "b"}));
}

TEST_F(ScriptingServicesTest, TheTargetsAnswerIsTheCurrentPageWhicheverViewCameLast)
{
    CPageNavigator navigator;
    // The first view is the target; the one made later is not and answers
    // no page.
    navigator.addGetPageListener(
        Tracked<CTextQuestionListener>([answer = CAtlString(u"page2.xml")]() { return answer; }));
    navigator.addGetPageListener(Tracked<CTextQuestionListener>([answer = CAtlString()]() { return answer; }));
    EXPECT_EQ(Utf8OfScriptText(navigator.getCurrentPageId()), "page2.xml");
}

TEST_F(ScriptingServicesTest, ListenersOfAnOwnerThatWentAreNotCalled)
{
    CPageNavigator navigator;
    ListenToNavigator(navigator);
    // Ending the token ends every tracked listener, so neither a turn nor a set-page reaches
    // anyone.
    m_lifetime.reset();
    navigator.nextPage();
    navigator.setCurrentPage(u"page1.xml");
    EXPECT_TRUE(Take().empty());
}

TEST_F(ScriptingServicesTest, EvaluateHandsEveryListenerTheScript)
{
    CScriptService service;
    // The listener receives the script text unchanged, including a CJK character and an emoji
    // outside the Basic Multilingual Plane.
    service.addEvaluateListener(Tracked<CTextListener>([this](CAtlString s) { log.push_back(Utf8OfScriptText(s)); }));
    service.evaluate(u"nextPage() // 漢 😀");
    EXPECT_EQ(Take(), std::vector<std::string>{"nextPage() // 漢 😀"});
}

// Scripts run through the program's script service: whether each succeeds,
// and the text it reports.
struct ScriptCase
{
    const char* script;
    // RunScript's return value. The cases show it is true only when the script ends with an
    // undefined value.
    bool succeeds;
    // What the text argument holds afterwards when the script fails: the thrown value or the
    // result, as a string.
    std::string text;
    // The navigator events the script causes, in order.
    std::vector<std::string> events;
};

TEST_F(ScriptingServicesTest, RunScriptReportsSuccessOrTheScriptsValue)
{
    // The script functions drive the global navigator, so that is the one being listened to.
    ListenToNavigator(ThePageNavigator());
    // A thrown value, or any result other than undefined, makes RunScript return false and writes
    // that value as text. For example, "1 + 2" fails with "3", while "var x = 4;" ends with
    // undefined and succeeds. displayPage() with no argument sets an empty page.
    const std::vector<ScriptCase> cases = {
        {"nextPage()", true, "", {"next", "changed"}},
        {"previousPage(); lastPage()", true, "", {"previous", "changed", "last", "changed"}},
        {"displayPage('page7.xml')", true, "", {"set page7.xml"}},
        {"displayPage()", true, "", {"set "}},
        {"throw 'boom'", false, "boom", {}},
        {"throw new Error('bad page')", false, "Error: bad page", {}},
        {"1 + 2", false, "3", {}},
        {"'漢' + '😀'", false, "漢😀", {}},
        {"alert('hello')", true, "", {}},
        // The page's own names only: there is no browser here.
        {"typeof window", false, "undefined", {}},
        {"var x = 4;", true, "", {}},
    };
    for (const ScriptCase& c : cases) {
        // The text starts as "unchanged" so that a successful script can be shown to leave it
        // alone.
        CAtlString text(u"unchanged");
        // The line starts at 77, and the expectation shows that RunScript does not write it for
        // any of these scripts.
        unsigned int line = 77;
        EXPECT_EQ(TheScriptService().RunScript(c.script, nullptr, &line, &text), c.succeeds) << c.script;
        EXPECT_EQ(Utf8OfScriptText(text), c.succeeds ? "unchanged" : c.text) << c.script;
        EXPECT_EQ(line, 77u) << c.script;
        EXPECT_EQ(Take(), c.events) << c.script;
    }
}

TEST_F(ScriptingServicesTest, ASyntaxErrorFailsWithTheEnginesMessage)
{
    CAtlString text;
    EXPECT_FALSE(TheScriptService().RunScript("nextPage(", nullptr, nullptr, &text));
    // Only the "SyntaxError" prefix is checked, since the rest of the message comes from the
    // engine. rfind from position 0 returning 0 means the text starts with the prefix.
    EXPECT_EQ(Utf8OfScriptText(text).rfind("SyntaxError", 0), 0u) << Utf8OfScriptText(text);
    EXPECT_TRUE(Take().empty());
}

TEST_F(ScriptingServicesTest, WithoutAPlaceForTheErrorTextNothingIsWritten)
{
    // With no place for the text, the return values stay as before: false for a thrown value or a
    // defined result, true for a script that ends with undefined.
    EXPECT_FALSE(TheScriptService().RunScript("throw 'boom'", nullptr, nullptr, nullptr));
    EXPECT_FALSE(TheScriptService().RunScript("1 + 2", nullptr, nullptr, nullptr));
    EXPECT_TRUE(TheScriptService().RunScript("nextPage()", nullptr, nullptr, nullptr));
}

TEST_F(ScriptingServicesTest, TheFirstScriptMakesThePageAndRunsInIt)
{
    CScriptService service;
    // A new service has no scripting object until its first script runs.
    EXPECT_EQ(service.scriptingObject(), nullptr);
    EXPECT_TRUE(service.RunScript("undefined", nullptr, nullptr, nullptr));
    EXPECT_NE(service.scriptingObject(), nullptr);
    CAtlString text;
    EXPECT_FALSE(service.RunScript("'ran'", nullptr, nullptr, &text));
    EXPECT_EQ(Utf8OfScriptText(text), "ran");
    // A null script fails.
    EXPECT_FALSE(service.RunScript(nullptr, nullptr, nullptr, &text));
}

TEST_F(ScriptingServicesTest, APageMadeAheadRunsTheFirstScriptAtOnce)
{
    CScriptService service;
    // MakeWebView builds the page in advance. The first script then runs in that same object
    // instead of creating another one.
    service.MakeWebView();
    ScriptingObject* made = service.scriptingObject();
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(service.RunScript("nextPage()", nullptr, nullptr, nullptr));
    EXPECT_EQ(service.scriptingObject(), made);
}

TEST_F(ScriptingServicesTest, TheGeneratedPageIsTheFixtureByteForByte)
{
    QFile fixture(QStringLiteral(VANTRICA_SHELL_TEST_DATA "/scripting_page.html"));
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    // The generated page must equal the fixture file as UTF-8 bytes, so any change to the
    // generated definitions needs the fixture updated with it.
    EXPECT_EQ(ScriptingObject::prefixScriptDefinitions().toUtf8(), fixture.readAll());
}

TEST_F(ScriptingServicesTest, ScriptsSeeTheTwelveFunctionsOfTheObjectAndNothingElse)
{
    CAtlString text;
    // The script ends with an expression, so RunScript returns false and hands back its value: the
    // count of own properties, then the sorted enumerable names with their types.
    EXPECT_FALSE(TheScriptService().RunScript(
        "var seen = []; for (var k in vantricaScriptingObject) seen.push(k + ':' + typeof vantricaScriptingObject[k]);"
        " Object.getOwnPropertyNames(vantricaScriptingObject).length + ' ' + seen.sort().join(',')",
        nullptr, nullptr, &text));
    EXPECT_EQ(Utf8OfScriptText(text), "12 alert:function,clearPage:function,deletePage:function,displayPage:function,"
                                      "firstPage:function,getCurrentPageId:function,getPageName:function,"
                                      "insertPage:function,lastPage:function,nextPage:function,"
                                      "previousPage:function,setPageName:function");
    // The object behind the functions stays out of reach.
    EXPECT_FALSE(TheScriptService().RunScript("typeof vantricaScriptingObject.deleteLater + ' ' + "
                                              "typeof vantricaScriptingObject.objectName",
                                              nullptr, nullptr, &text));
    // QObject members such as deleteLater and objectName are not visible to scripts.
    EXPECT_EQ(Utf8OfScriptText(text), "undefined undefined");
}

TEST_F(ScriptingServicesTest, PageEditsFromAScriptChangeNothingAndThePageNameIsEmpty)
{
    CAtlString text;
    // These edit calls all run without error; the next script shows that the page name stayed
    // empty even after setPageName('x').
    EXPECT_TRUE(TheScriptService().RunScript("insertPage(); deletePage(); clearPage(); setPageName('x')", nullptr,
                                             nullptr, &text));
    EXPECT_FALSE(TheScriptService().RunScript("'[' + getPageName() + ']'", nullptr, nullptr, &text));
    EXPECT_EQ(Utf8OfScriptText(text), "[]");
}

TEST_F(ScriptingServicesTest, TheCurrentPageIdComesFromTheNavigatorsListeners)
{
    CAtlString text;
    // The global navigator has no get-page listener yet, so the answer is empty and the script
    // yields "[]".
    EXPECT_FALSE(TheScriptService().RunScript("'[' + getCurrentPageId() + ']'", nullptr, nullptr, &text));
    EXPECT_EQ(Utf8OfScriptText(text), "[]");
    ThePageNavigator().addGetPageListener(Tracked<CTextQuestionListener>([]() { return CAtlString(u"page9.xml"); }));
    // The extra argument is ignored; the answer comes from the listener.
    EXPECT_FALSE(TheScriptService().RunScript("getCurrentPageId('ignored')", nullptr, nullptr, &text));
    EXPECT_EQ(Utf8OfScriptText(text), "page9.xml");
}

TEST_F(ScriptingServicesTest, AnEndlessScriptIsStopped)
{
    CHiddenScriptPage page(nullptr, nullptr);
    // With a time limit set, an endless loop comes back as an error value instead of hanging the
    // test.
    page.setTimeLimit(200);
    EXPECT_TRUE(page.evaluate(QStringLiteral("while (true) {}")).isError());
    // The next script runs as usual.
    EXPECT_EQ(page.evaluate(QStringLiteral("1 + 2")).toInt(), 3);
}

// A hosted movie's scripting requests reach the program's script service:
// an evaluate request reaches its listeners, a load-script request runs in
// the hidden page.
TEST_F(ScriptingServicesTest, AMoviesScriptingRequestsReachTheScriptService)
{
    // The movie side is initialized before the double registers with it.
    VevoraroRizuv::Initialize();
    ListenToNavigator(ThePageNavigator());
    TheScriptService().addEvaluateListener(
        Tracked<CTextListener>([this](CAtlString script) { log.push_back("evaluate " + Utf8OfScriptText(script)); }));
    CMovieDouble movie(17);
    // The double registers a scripting listener, and the messages below are sent under the same
    // "scripts" name.
    movie.Register("ScriptingListener", "scripts", "unused");
    // An execute request reaches the evaluate listeners only. No navigator event appears, so the
    // script is not run.
    movie.Send("scripts", "<execute>lastPage()</execute>");
    EXPECT_EQ(Take(), std::vector<std::string>{"evaluate lastPage()"});
    // A load-script request runs in the hidden page: the navigator events appear, and the
    // accented, CJK and emoji text survives from the message through the script to the listener.
    movie.Send("scripts", "<loadscript>nextPage(); displayPage('é漢😀')</loadscript>");
    EXPECT_EQ(Take(), (std::vector<std::string>{"next", "changed", "set é漢😀"}));
    // A failing script changes nothing and is not reported back.
    movie.Send("scripts", "<loadscript>throw 'boom'</loadscript>");
    EXPECT_TRUE(Take().empty());
    // An empty assignment list shows that nothing was sent back to the movie.
    EXPECT_TRUE(movie.GetAssignments().empty());
}

} // namespace
