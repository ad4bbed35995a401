// A handwriting recogniser whose answers a test scripts, and a guard that
// installs a recogniser as the application's for a test's length.
#pragma once

#include "activecontent/InkRecognizer.h"

#include <string>
#include <vector>

// A recogniser whose answers the test writes; it keeps the strokes it was
// fed and the order of the session's calls.
class CScriptedInkRecognizer : public IORVELInkRecognizer
{
public:
    bool OpenSession(bool, bool) override
    {
        calls.push_back("Open");
        if (!available)
            return false;
        strokes.clear();
        return true;
    }
    bool AddStroke(const CAtlArray<PointF>& stroke) override
    {
        calls.push_back("AddStroke");
        strokes.emplace_back(stroke.GetData(), stroke.GetData() + stroke.GetCount());
        return true;
    }
    HRESULT GetAnswers(CAtlArray<CAtlString>& out) override
    {
        calls.push_back("GetAnswers");
        out.RemoveAll();
        for (const std::u16string& answer : answers)
            out.Add(CAtlString(answer.c_str()));
        return S_OK;
    }
    bool CloseSession() override
    {
        calls.push_back("Close");
        return true;
    }
    bool IsInkRecognitionSupported() override { return available; }
    bool IsInkRecognitionEnabled() override { return available; }

    bool available = true;
    std::vector<std::u16string> answers{u"hello", u"hallo"};
    std::vector<std::string> calls;
    std::vector<std::vector<PointF>> strokes;
};

// Installs a recogniser as the application's for the test's length.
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
