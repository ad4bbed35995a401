// A handwriting recogniser whose answers a test scripts, for the tests of
// everything that reads ink through one: what serves a movie's recognition
// requests, and the page engine's recognition of a selection. It logs every
// call and keeps the strokes of its session. Beside it, a reading queue that
// holds each reading until the test answers it, a maker of such recognisers
// for the host adapter, and a guard that installs one as the application's
// for a test's length.
#pragma once

#include "activecontent/HostAdapter.h"
#include "activecontent/InkRecognizer.h"

#include <string>
#include <vector>

// A reading queue whose readings wait until the test answers them, as the
// program's answers come back later on the main thread.
class CHeldReadingQueue : public IInkReadingQueue
{
public:
    struct tagREADING
    {
        std::vector<InkPhrase> phrases;
        Done done;
        std::weak_ptr<void> ticket;
    };

    Ticket ReadLater(std::vector<InkPhrase> phrases, Done done) override;
    // Answers the reading (every phrase with these answers); false when its
    // ticket was let go, and nothing is called.
    bool Answer(size_t reading, const std::vector<InkPhraseAnswers>& answers);
    // Whether someone still waits for the reading.
    bool IsWaitedFor(size_t reading) const { return !readings.at(reading).ticket.expired(); }

    std::vector<tagREADING> readings;
};

class CScriptedInkRecognizer : public IORVELInkRecognizer
{
public:
    // Logs into calls.
    CScriptedInkRecognizer() : m_log(calls) {}
    // Logs into a log it shares with the recognisers of the same maker.
    explicit CScriptedInkRecognizer(std::vector<std::string>& log) : m_log(log) {}
    CScriptedInkRecognizer(const CScriptedInkRecognizer&) = delete;
    CScriptedInkRecognizer& operator=(const CScriptedInkRecognizer&) = delete;

    // Logged as "open <first> <second>"; a session that opens forgets the
    // strokes of the last one.
    bool OpenSession(bool firstFlag, bool secondFlag) override;
    // Logged as "stroke x,y x,y ...".
    bool AddStroke(const CAtlArray<PointF>& stroke) override;
    [[nodiscard]] HRESULT GetAnswers(CAtlArray<CAtlString>& answers) override;
    bool CloseSession() override;
    bool IsInkRecognitionSupported() override { return available; }
    bool IsInkRecognitionEnabled() override { return available; }
    IInkReadingQueue* GetReadingQueue() override { return queue; }

    // The alternatives GetAnswers hands out, best first.
    std::vector<std::u16string> answers{u"hello", u"hallo"};
    // False as on a machine without recognition: no session opens.
    bool available = true;
    // The queue it offers (not owned); none: it reads only in sessions.
    IInkReadingQueue* queue = nullptr;
    // The strokes fed since the session opened.
    std::vector<std::vector<PointF>> strokes;
    // The log of a recogniser made without a shared one.
    std::vector<std::string> calls;

private:
    std::vector<std::string>& m_log;
};

// A maker of scripted recognisers that share the log and the answers given;
// each attempt to make one is logged ("make <flag>").
struct tagSCRIPTED_RECOGNIZERS
{
    std::vector<std::string> log;
    std::vector<std::u16string> answers;
    // Makes none, as on a machine without recognition.
    bool none = false;
    CVevoraroRizuv::RecognizerMaker Maker();
};

// Installs a recogniser as the application's for the guard's life and puts
// the earlier one back after.
class CInstalledRecognizer
{
public:
    explicit CInstalledRecognizer(IORVELInkRecognizer* recognizer) : m_pPrevious(pInkRecognizer_G)
    {
        pInkRecognizer_G = recognizer;
    }
    ~CInstalledRecognizer() { pInkRecognizer_G = m_pPrevious; }
    CInstalledRecognizer(const CInstalledRecognizer&) = delete;
    CInstalledRecognizer& operator=(const CInstalledRecognizer&) = delete;

private:
    IORVELInkRecognizer* m_pPrevious;
};
