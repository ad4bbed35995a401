// CDocumentWindowWatcher: what a document does when its window changes. It
// filters the window's events: activation makes the document the current
// one and tells the window, a user's resize of the shown window is kept in
// the document's settings record (not while the window is being set up),
// and minimising hides the shared text-formatting toolbar, which comes back
// with the window when it was showing.
#pragma once

#include <QObject>
#include <QPointer>

class CMacOSXVantricaDocument;
class IDocumentApplication;
class QSize;
class QWidget;
class VantricaDocumentController;

class CDocumentWindowWatcher : public QObject
{
    Q_OBJECT

public:
    CDocumentWindowWatcher(CMacOSXVantricaDocument& document, VantricaDocumentController* controller,
                           IDocumentApplication* application);
    ~CDocumentWindowWatcher() override;

    // Starts following the window; none stops.
    void Watch(QWidget* window);
    // While set, resizes are not remembered.
    void SetSettingUp(bool settingUp) { m_bSettingUp = settingUp; }

    void windowDidBecomeMain();
    void windowDidResignMain();
    void windowDidResize(const QSize& size);
    void windowWillMiniaturize();
    void windowDidDeminiaturize();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CMacOSXVantricaDocument& m_document;
    VantricaDocumentController* m_pController;
    IDocumentApplication* m_pApplication;
    QPointer<QWidget> m_window;
    bool m_bSettingUp = false;
    bool m_bWasRichEditToolBarVisible = false;
};
