#include "docwindow/sorter/PageNameTextView.h"

#include "docwindow/PageCommands.h"
#include "shell/QtText.h"

#include <QKeyEvent>

PageNameTextView::PageNameTextView(const QRect& frame, QWidget* parent) : QLineEdit(parent)
{
    setGeometry(frame);
    setReadOnly(true);
    setFrame(true);
}

PageNameTextView::~PageNameTextView()
{
    m_pThisPageController = nullptr;
}

void PageNameTextView::initPageNameTextView()
{
    setReadOnly(false);
    setAlignment(Qt::AlignHCenter);
    selectAll();
}

CAtlString PageNameTextView::atlText() const
{
    return AtlStringFromQ(text());
}

void PageNameTextView::CommitEdits(const CAtlString& currentName)
{
    CPageCommands::CommitRename(m_pThisPageController, atlText(), currentName);
}

bool PageNameTextView::event(QEvent* event)
{
    // Tab would move the focus before the key handler sees it.
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
            event->accept();
            EndEditing();
            return true;
        }
    }
    return QLineEdit::event(event);
}

void PageNameTextView::keyPressEvent(QKeyEvent* event)
{
    // A field editor: Return ends the edit (Tab is taken in event()).
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event->accept();
        EndEditing();
        return;
    default:
        QLineEdit::keyPressEvent(event);
    }
}

void PageNameTextView::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // A pop-up (the line edit's own menu) takes the focus only for a while.
    if (event->reason() != Qt::PopupFocusReason)
        EndEditing();
}

void PageNameTextView::EndEditing()
{
    if (m_bEnded)
        return;
    m_bEnded = true;
    emit textDidEndEditing();
}
