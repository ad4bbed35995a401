// CProgressWnd: the engine's load and save progress shown in the
// application's progress window (ProgressDelegate). One exists for one load
// or save: made before the engine call, handed to it, destroyed after it,
// and its destruction always hides the window. Loading shows the window at
// once and counts the pages read with a bar that moves by itself; saving
// shows it only when the third page is written (so a small save never
// shows it) and fills the bar over the pages, then the attachments. Only
// every second page report changes the window. Main thread only.
#pragma once

#include "foundation/WinTypes.h"
#include "libVantricaDocument/PageListInterfaces.h"

#include <QPointer>
#include <QString>

#include <cstdint>

class ProgressDelegate;
class QWidget;

class CProgressWnd : public ILoadSaveProgressNotify
{
public:
    // Loading.
    CProgressWnd(QWidget* parentWindow, ProgressDelegate* delegate);
    // Saving a document of so many pages and attachments.
    CProgressWnd(QWidget* parentWindow, ProgressDelegate* delegate, const QString& title, UINT pages,
                 UINT attachments);
    ~CProgressWnd() override;
    CProgressWnd(const CProgressWnd&) = delete;
    CProgressWnd& operator=(const CProgressWnd&) = delete;

    // Makes the window key and puts it in front.
    void Show();
    // Whether the window's cancel button was pressed.
    bool IsCancelled() const { return m_bCancelled != 0; }

    // Saving: the zero-based position of the page written; loading: the
    // one-based number of the page read.
    void OnPageFinished(UINT index) override;
    void SetPos(UINT position) override;
    void OnAttachmentFinished(UINT index) override;

private:
    void Initialize(QWidget* parentWindow, ProgressDelegate* delegate, const QString& title);
    void DestroyWindow();

    UINT m_nPageCount = 0;
    UINT m_nAttachmentCount = 0;
    bool m_bLoading;
    uint8_t m_bCancelled = 0;
    QPointer<QWidget> m_pParentWindow;
    QPointer<QWidget> m_pWindow;
    QPointer<ProgressDelegate> m_pDelegate;
};
