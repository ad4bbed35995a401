// A capture host that records what the server object asks of it.
#pragma once

#include "instance/ServerObject.h"

#include <string>
#include <vector>

class CRecordingCaptureHost : public IScreenCaptureHost
{
public:
    bool HasOpenDocument() override { return m_bDocumentOpen; }
    void getScreenCapture(bool newPage) override { m_calls.push_back(newPage ? "capture new page" : "capture"); }
    void newDocument() override { m_calls.push_back("new document"); }

    bool m_bDocumentOpen = false;
    std::vector<std::string> m_calls;
};
