// CAppInstanceServer: the single-instance server the program answers other
// programs of the board software through, and the screen captures they ask
// it to paste: into the current document window, or, with no document
// open, into a new document whose window takes the waiting capture.
#pragma once

#include "app/AppObjects.h"
#include "instance/ServerObject.h"

#include <functional>

class CDocumentWindow;
class VantricaDocumentController;

class CAppInstanceServer : public IScreenCaptureHost
{
public:
    // documents: the open documents' controller, none once it is gone;
    // currentWindow: the window the application's commands go to.
    CAppInstanceServer(std::function<VantricaDocumentController*()> documents,
                       std::function<CDocumentWindow*()> currentWindow);
    ~CAppInstanceServer() override;
    CAppInstanceServer(const CAppInstanceServer&) = delete;
    CAppInstanceServer& operator=(const CAppInstanceServer&) = delete;

    // The server is none when another copy holds the name.
    void create(IAppObjectFactory& factory);
    void free();

    // What a capture waiting for a new document's window asks.
    CServerObject& answers() { return m_answers; }

    // IScreenCaptureHost
    bool HasOpenDocument() override;
    void getScreenCapture(bool newPage) override;
    void newDocument() override;

private:
    std::function<VantricaDocumentController*()> m_documents;
    std::function<CDocumentWindow*()> m_currentWindow;
    CServerObject m_answers{this};
    AppPtr<KDIPCServer> m_server;
};
