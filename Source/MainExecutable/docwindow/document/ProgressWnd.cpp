/*
 * Passes one engine load or save to the shared progress window through its delegate. Initialize
 * sets the title, the bar mode and the first text; the page and attachment reports then move the
 * bar and rewrite the text. DestroyWindow hides the window and takes back the cancel flag. With no
 * delegate, every method does nothing.
 */
#include "docwindow/document/ProgressWnd.h"

#include "docwindow/document/ProgressDelegate.h"
#include "shell/Localization.h"

#include <QWidget>

namespace {

QString Number(UINT value)
{
    return QString::number(value);
}

} // namespace

CProgressWnd::CProgressWnd(QWidget* parentWindow, ProgressDelegate* delegate) : m_bLoading(true)
{
    Initialize(parentWindow, delegate, GetTranslatedNSString("Loading Vantrica File"));
}

CProgressWnd::CProgressWnd(QWidget* parentWindow, ProgressDelegate* delegate, const QString& title, UINT pages,
                           UINT attachments)
    : m_nPageCount(pages), m_nAttachmentCount(attachments), m_bLoading(false)
{
    Initialize(parentWindow, delegate, title);
}

CProgressWnd::~CProgressWnd()
{
    DestroyWindow();
}

void CProgressWnd::Initialize(QWidget* parentWindow, ProgressDelegate* delegate, const QString& title)
{
    m_pParentWindow = parentWindow;
    m_pDelegate = delegate;
    if (delegate == nullptr)
        return;
    m_pWindow = delegate->window();
    delegate->setTitle(title);
    if (m_bLoading) {
        delegate->setProgressVisible(false);
        delegate->setWindowText(GetTranslatedFormat("Loading Page %i...", {Number(1)}));
    } else {
        // The bar spans every page, then every attachment: 3 pages and 2 attachments give the
        // range 0 to 4.
        const int last = static_cast<int>(m_nPageCount + m_nAttachmentCount) - 1;
        delegate->setRangeLower(0, last);
        delegate->setProgressVisible(true);
        delegate->setPos(0);
        delegate->setWindowText(GetTranslatedFormat("Saving Page %i...", {Number(1)}));
    }
    delegate->setCancelVisible(false);
    // The delegate writes 1 into this object's flag when cancel is pressed; DestroyWindow takes
    // the address back.
    delegate->setCancelVariable(&m_bCancelled);
}

void CProgressWnd::Show()
{
    if (m_pDelegate != nullptr)
        m_pDelegate->showWindow();
}

void CProgressWnd::SetPos(UINT position)
{
    if (m_pDelegate != nullptr)
        m_pDelegate->setPos(static_cast<int>(position));
}

void CProgressWnd::OnPageFinished(UINT index)
{
    if (m_pDelegate == nullptr)
        return;
    // Index 2 shows the window in loading and saving alike, and this test comes before the parity
    // test, so reports before it change a hidden window.
    if (index == 2)
        Show();
    if (index % 2 != 0)
        return;
    if (m_bLoading) {
        m_pDelegate->setWindowText(GetTranslatedFormat("Loaded page %i", {Number(index)}));
        return;
    }
    // With 5 pages, index 2 sets position 3 and the text "Saving page 4 of 5"; index 4 is the last
    // page and turns the text to the first attachment, or clears it when there is none.
    m_pDelegate->setPos(static_cast<int>(index + 1));
    if (index + 1 != m_nPageCount)
        m_pDelegate->setWindowText(GetTranslatedFormat("Saving page %i of %i", {Number(index + 2), Number(m_nPageCount)}));
    else if (m_nAttachmentCount > 0)
        m_pDelegate->setWindowText(
            GetTranslatedFormat("Saving attachment %i of %i", {Number(1), Number(m_nAttachmentCount)}));
    else
        m_pDelegate->setWindowText(QString());
}

void CProgressWnd::OnAttachmentFinished(UINT index)
{
    if (m_pDelegate == nullptr)
        return;
    if (m_bLoading) {
        m_pDelegate->setWindowText(GetTranslatedFormat("Loading attachment %i", {Number(index + 1)}));
        return;
    }
    // With 3 pages and 2 attachments, index 1 sets position 4 and the text "Saving attachment 2 of
    // 2"; an index equal to the count clears the text.
    m_pDelegate->setPos(static_cast<int>(m_nPageCount + index));
    if (index != m_nAttachmentCount)
        m_pDelegate->setWindowText(
            GetTranslatedFormat("Saving attachment %i of %i", {Number(index + 1), Number(m_nAttachmentCount)}));
    else
        m_pDelegate->setWindowText(QString());
}

void CProgressWnd::DestroyWindow()
{
    if (m_pDelegate != nullptr) {
        m_pDelegate->hideWindow();
        // Detached so that the delegate stops writing into this object's flag once it is
        // destroyed; a second call finds the delegate null and only clears the pointers.
        m_pDelegate->setCancelVariable(nullptr);
    }
    m_pDelegate = nullptr;
    m_pWindow = nullptr;
    m_pParentWindow = nullptr;
}
