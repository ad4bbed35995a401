// CToolChangeFanOut: tells every open document's window of a change of the
// shared tool. A window that changes the tool while it hears of a change
// does not start a second pass: that change reaches no window.
#pragma once

#include "pageengine/PageEngineTypes.h"

#include <QObject>

#include <functional>

class CDocumentWindow;
class VantricaDocumentController;

class CToolChangeFanOut : public QObject
{
    Q_OBJECT

public:
    // documents: the open documents' controller, none once it is gone.
    explicit CToolChangeFanOut(std::function<VantricaDocumentController*()> documents);

    void OnNotifyCurrentToolChanged(TOOL tool, int stream);

signals:
    // A document window is about to hear of a tool change.
    void toolChangeSent(CDocumentWindow* window, TOOL tool, int stream);

private:
    std::function<VantricaDocumentController*()> m_documents;
    bool m_bInFanOut = false;
};
