/*
 * Answers the single-instance server from the two getters it is given: whether any document is
 * open, the paste of a screen capture into the current window, and a new untitled document. create
 * makes the server through the factory with m_answers as its root, and free drops it.
 */
#include "app/AppInstanceServer.h"

#include "docwindow/DocumentWindow.h"
#include "docwindow/document/VantricaDocumentController.h"

CAppInstanceServer::CAppInstanceServer(std::function<VantricaDocumentController*()> documents,
                                       std::function<CDocumentWindow*()> currentWindow)
    : m_documents(std::move(documents)), m_currentWindow(std::move(currentWindow))
{
    // No capture waits at start; the flag is set later through the answers.
    m_answers.setHasCaptureFlag(false);
}

CAppInstanceServer::~CAppInstanceServer() = default;

void CAppInstanceServer::create(IAppObjectFactory& factory)
{
    m_server = factory.CreateSingleInstanceServer(&m_answers);
}

void CAppInstanceServer::free()
{
    m_server.reset();
}

bool CAppInstanceServer::HasOpenDocument()
{
    VantricaDocumentController* documents = m_documents();
    // With no controller, there is no open document.
    return documents != nullptr && !documents->documents().empty();
}

void CAppInstanceServer::getScreenCapture(bool newPage)
{
    // With no current window, the capture is dropped.
    if (CDocumentWindow* window = m_currentWindow())
        window->GetScreenCapture(newPage);
}

void CAppInstanceServer::newDocument()
{
    m_documents()->openUntitledDocument(true);
}
