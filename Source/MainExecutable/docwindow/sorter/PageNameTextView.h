// PageNameTextView: the one-line editor laid over a page sorter cell while
// a page is renamed. It knows the controller of the page whose name it
// edits; Return, Tab or leaving it ends the edit, and its owner then commits
// the text.
#pragma once

#include "foundation/AtlString.h"

#include <QLineEdit>

class INotePageController;

class PageNameTextView : public QLineEdit
{
    Q_OBJECT

public:
    explicit PageNameTextView(const QRect& frame, QWidget* parent = nullptr);
    ~PageNameTextView() override;

    // Makes it editable with its text selected.
    void initPageNameTextView();
    void setPageController(INotePageController* controller) { m_pThisPageController = controller; }
    INotePageController* pageController() const { return m_pThisPageController; }
    // Records the page name for undo, and sets the name when the text
    // differs from the current one.
    void CommitEdits(const CAtlString& currentName);

    CAtlString atlText() const;

signals:
    // The edit ended (Return, Tab or the focus left); sent once.
    void textDidEndEditing();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void EndEditing();

    INotePageController* m_pThisPageController = nullptr;
    bool m_bEnded = false;
};
