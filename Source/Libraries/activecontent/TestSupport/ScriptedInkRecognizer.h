// A handwriting recogniser for the tests of what serves a movie's
// recognition requests: it logs every call and answers as scripted.
#pragma once

#include "activecontent/HostAdapter.h"
#include "activecontent/InkRecognizer.h"

#include <string>
#include <vector>

// A recogniser that logs every call and answers the scripted alternatives.
class CScriptedInkRecognizer : public IORVELInkRecognizer
{
public:
    explicit CScriptedInkRecognizer(std::vector<std::string>& log) : m_log(log) {}

    bool OpenSession(bool firstFlag, bool secondFlag) override;
    // Logged as "stroke x,y x,y ...".
    bool AddStroke(const CAtlArray<PointF>& stroke) override;
    [[nodiscard]] HRESULT GetAnswers(CAtlArray<CAtlString>& answers) override;
    bool CloseSession() override;
    bool IsInkRecognitionSupported() override { return true; }
    bool IsInkRecognitionEnabled() override { return true; }

    std::vector<std::string> answers;
    bool opens = true;

private:
    std::vector<std::string>& m_log;
};

// A maker of scripted recognisers that share the log and the answers given;
// each attempt to make one is logged.
struct tagSCRIPTED_RECOGNIZERS
{
    std::vector<std::string> log;
    std::vector<std::string> answers;
    // Makes none, as on a machine without recognition.
    bool none = false;
    CVevoraroRizuv::RecognizerMaker Maker();
};
