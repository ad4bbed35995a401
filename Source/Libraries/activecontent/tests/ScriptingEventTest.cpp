// The scripting kind: a movie's scripts reach the application's script
// service, whole, and nothing else.
#include "BusFixture.h"

#include "activecontent/ScriptService.h"
#include "activecontent/ScriptingComponent.h"
#include "activecontent/ScriptingEvent.h"

#include <functional>
#include <string>
#include <vector>

namespace {

// A script service that records the calls it gets.
class CRecordingScriptService : public IScriptService
{
public:
    CRecordingScriptService() { initializeInterface(u"iscriptservice", IID_IScriptService); }

    void evaluate(CAtlString script) override { Record("evaluate", Utf8Of(script)); }
    int addEvaluateListener(const CDelegate<CAtlString>::listener_type&) override
    {
        calls.push_back("addEvaluateListener");
        return 0;
    }
    bool RunScript(const char* script, CScriptListener* listener, unsigned int* result,
                   CAtlString* resultText) override
    {
        Record("RunScript", script);
        if (listener != nullptr || result != nullptr || resultText != nullptr)
            calls.push_back("with a listener or out values");
        return true;
    }

    std::vector<std::string> calls;
    // Told of every script, for the transcripts.
    std::function<void(const std::string&, const std::string&)> hear;

private:
    void Record(const std::string& operation, const std::string& script)
    {
        calls.push_back(operation + " " + script);
        if (hear)
            hear(operation, script);
    }
};

class ScriptingEventTest : public BusFixture
{
protected:
    ScriptingEventTest()
    {
        m_service.hear = [this](const std::string& operation, const std::string& script) {
            Hear(operation, m_nMovieID, TextOf(script));
        };
    }

    void RegisterService()
    {
        ASSERT_EQ(ServiceBroker::GetInstance()->registerComponent(static_cast<IGenericBase*>(&m_service)), S_OK);
    }

    std::vector<std::string> Take() { return std::exchange(m_service.calls, {}); }

    CRecordingScriptService m_service;
};

TEST_F(ScriptingEventTest, TranscriptReplays)
{
    RegisterService();
    EXPECT_EQ(ReplayFile("scripting.txt"), "");
}

TEST_F(ScriptingEventTest, ScriptsReachTheServiceWhole)
{
    RegisterService();
    m_movie->Register("ScriptingListener", "scripts", "unused");
    const MessageCase cases[] = {
        {"<execute>go(1)</execute>", {"evaluate go(1)"}},
        {"<Execute>capital(2)</Execute>", {"evaluate capital(2)"}},
        {"<EXECUTE><![CDATA[if (a < b && c) say(\"é 漢\")]]></EXECUTE>",
         {"evaluate if (a < b && c) say(\"é 漢\")"}},
        // Handed over as UTF-8: no character is lost.
        {"<loadscript>say(\"é 漢 😀\")</loadscript>", {"RunScript say(\"é 漢 😀\")"}},
        {"<LoadScript>a &lt; b</LoadScript>", {"RunScript a < b"}},
        // No text, another name, text that does not parse: nothing.
        {"<execute/>", {}},
        {"<loadscript><script>x</script></loadscript>", {}},
        {"<evaluate>x</evaluate>", {}},
        {"<execute>unclosed", {}},
    };
    ExpectCalls("scripts", cases, [this] { return Take(); });
    // Another object or another movie: nothing; nothing is sent back.
    m_movie->Send("scripts2", "<execute>x</execute>");
    CMovieDouble(m_nMovieID + 1).Send("scripts", "<execute>x</execute>");
    EXPECT_TRUE(Take().empty());
    EXPECT_TRUE(m_movie->GetAssignments().empty());
}

TEST_F(ScriptingEventTest, WithoutAScriptServiceNothingHappens)
{
    m_movie->Register("ScriptingListener", "scripts", "unused");
    m_movie->Send("scripts", "<execute>x</execute>");
    m_movie->Send("scripts", "<loadscript>x</loadscript>");
    EXPECT_TRUE(m_movie->GetAssignments().empty());
    // A service registered later is found.
    RegisterService();
    m_movie->Send("scripts", "<execute>later</execute>");
    EXPECT_EQ(Take(), std::vector<std::string>{"evaluate later"});
}

// The bridge talks to the script service, never to its component: the
// component's own listeners hear nothing.
TEST_F(ScriptingEventTest, TheComponentsListenersAreNeverCalled)
{
    RegisterService();
    CGenPtr<IScriptingComponent> component;
    ASSERT_TRUE(component.QueryInterface(IID_IScriptingComponent));
    std::vector<std::string> heard;
    component->addEvaluateListener([&](const CAtlString& script) { heard.push_back("Evaluate " + Utf8Of(script)); });
    component->addLoadScriptListener(
        [&](const CAtlString& script) { heard.push_back("LoadScript " + Utf8Of(script)); });
    m_movie->Register("ScriptingListener", "scripts", "unused");
    m_movie->Send("scripts", "<execute>x</execute>");
    m_movie->Send("scripts", "<loadscript>y</loadscript>");
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(Take(), (std::vector<std::string>{"evaluate x", "RunScript y"}));
    // The component itself still fires its own listeners.
    component->Evaluate(u"direct");
    EXPECT_EQ(heard, std::vector<std::string>{"Evaluate direct"});
}

} // namespace
