// A fresh hosted-content bus for each test: the library initialised in a
// process state of its own, with the host's listeners of the message and
// debug kinds feeding a transcript player.
#pragma once

#include "activecontent/DebugMessageComponent.h"
#include "activecontent/GenPtr.h"
#include "activecontent/MessageComponent.h"
#include "activecontent/TestSupport/MovieTranscript.h"
#include "HostKinds.h"
#include "Xmllint.h"
#include "activecontent/VevoraroRizuv.h"
#include "activecontent/VevoraroRizuvController.h"

#include "TestSupport/ProcessGuards.h"
#include "TestSupport/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <span>
#include <string>
#include <vector>

// One message a movie sends and the calls the host hears from it, in order.
struct MessageCase
{
    const char* message;
    std::vector<std::string> calls;
};

class BusFixture : public testing::Test
{
protected:
    BusFixture()
    {
        VevoraroRizuv::Initialize();
        m_movie = std::make_unique<CMovieDouble>(m_nMovieID);
        ListenAsHost();
    }

    // Names the content id with each operation heard from another movie, so
    // that a transcript shows it.
    void Hear(const std::string& operation, int contentID, const CAtlString& text)
    {
        m_player.Hear(contentID == m_nMovieID ? operation : operation + "@" + std::to_string(contentID), text);
    }

    void ListenAsHost()
    {
        CGenPtr<IMessageHostComponent> message;
        ASSERT_TRUE(message.QueryInterface(IID_IMessageHostComponent));
        message->addonSendFlashMessageListener(
            [this](int id, const CAtlString& text) { Hear("onSendFlashMessage", id, text); });
        m_player.AddHostOperation("onSendHostMessage", [](int id, const CAtlString& text) {
            CGenPtr<IMessageHostComponent> host;
            if (host.QueryInterface(IID_IMessageHostComponent))
                host->onSendHostMessage(id, text);
        });
        CGenPtr<IDebugMessageHostComponent> debug;
        ASSERT_TRUE(debug.QueryInterface(IID_IDebugMessageHostComponent));
        debug->addOnAlertMessageListener([this](int id, const CAtlString& text) { Hear("OnAlertMessage", id, text); });
        debug->addOnTraceMessageListener([this](int id, const CAtlString& text) { Hear("OnTraceMessage", id, text); });
        debug->addOnWarnMessageListener([this](int id, const CAtlString& text) { Hear("OnWarnMessage", id, text); });
        const HostKinds::Hearing hear = [this](const std::string& operation, int id, const std::string& words) {
            Hear(operation, id, TextOf(words));
        };
        HostKinds::ListenToPen(m_player, hear);
        HostKinds::ListenToPenTray(m_player, hear);
        HostKinds::ListenToWindowControl(m_player, hear);
    }

    // Starts the bus afresh, with a new movie and new host listeners.
    void Restart()
    {
        VevoraroRizuv::ResetForTesting();
        VevoraroRizuv::Initialize();
        m_player = CTranscriptPlayer();
        m_movie = std::make_unique<CMovieDouble>(m_nMovieID);
        ListenAsHost();
    }

    std::string Replay(const std::string& transcript)
    {
        std::vector<tagTRANSCRIPT_STEP> steps;
        std::string error;
        if (!ParseTranscript(transcript, steps, error))
            return "not a transcript line: " + error;
        return m_player.Replay(steps, *m_movie);
    }

    std::string ReplayFile(const std::string& name)
    {
        const std::string text = ReadTranscriptFile(name);
        if (text.empty())
            return "no transcript " + name;
        return Replay(text);
    }

    // The texts the transcripts' movies are to receive, in order.
    static std::vector<std::string> SentTexts(std::initializer_list<const char*> transcripts)
    {
        std::vector<std::string> texts;
        for (const char* name : transcripts) {
            const std::vector<std::string> sent = MessagesOfTranscript(name);
            EXPECT_FALSE(sent.empty()) << name;
            texts.insert(texts.end(), sent.begin(), sent.end());
        }
        return texts;
    }

    // A second movie, of the content id the transcripts mark "@8",
    // registered for a kind as the test's movie may be.
    std::unique_ptr<CMovieDouble> OtherMovie(const char* listener, const char* object, const char* variable)
    {
        auto other = std::make_unique<CMovieDouble>(m_nMovieID + 1);
        other->Register(listener, object, variable);
        return other;
    }

    // Sends each case's message from the test's movie to the object and
    // expects the calls take then answers (and forgets).
    void ExpectCalls(const char* object, std::span<const MessageCase> cases,
                     const std::function<std::vector<std::string>()>& take)
    {
        for (const MessageCase& c : cases) {
            m_movie->Send(object, c.message);
            EXPECT_EQ(take(), c.calls) << c.message;
        }
    }

    size_t MessageBridges() { return VevoraroRizuv::GetController()->GetMessageEventManager().GetBridgeCount(); }
    // The bridges of the pen, pen-tray and window-control kinds, together.
    size_t WindowKindBridges()
    {
        ClibVevoraroRizuvController* controller = VevoraroRizuv::GetController();
        return controller->GetPenEventManager().GetBridgeCount() +
               controller->GetPenTrayEventManager().GetBridgeCount() +
               controller->GetWindowControlEventManager().GetBridgeCount();
    }

    ProcessStateGuard m_state{&VevoraroRizuv::ResetForTesting};
    const int m_nMovieID = 7;
    CTranscriptPlayer m_player;
    std::unique_ptr<CMovieDouble> m_movie;
};
