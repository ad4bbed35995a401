/*
 * Sends one tool change to each open document's window, emitting toolChangeSent just before each
 * window hears of it. A flag held for the whole pass drops any change that arrives during it.
 */
#include "app/ToolChangeFanOut.h"

#include "docwindow/DocumentWindow.h"
#include "docwindow/document/MacOSXVantricaDocument.h"
#include "docwindow/document/VantricaDocumentController.h"

CToolChangeFanOut::CToolChangeFanOut(std::function<VantricaDocumentController*()> documents)
    : m_documents(std::move(documents))
{
}

void CToolChangeFanOut::OnNotifyCurrentToolChanged(TOOL tool, int stream)
{
    // A window that changes the tool mid-pass lands here and returns, so that new tool is set but
    // never sent to any window.
    if (m_bInFanOut)
        return;
    m_bInFanOut = true;
    if (VantricaDocumentController* documents = m_documents()) {
        // Copied into a local vector, so the pass walks the documents that were open when it
        // started.
        const std::vector<CMacOSXVantricaDocument*> open = documents->documents();
        for (CMacOSXVantricaDocument* document : open) {
            if (auto* window = dynamic_cast<CDocumentWindow*>(document->GetDocumentWindow())) {
                emit toolChangeSent(window, tool, stream);
                window->OnNotifyCurrentToolChanged(tool, stream);
            }
        }
    }
    m_bInFanOut = false;
}
