// CGalleryToolbar: the row above the gallery tree: the Back button, the
// search box, the Search button (Stop while a search runs), the Options
// button and the Pen input button. Everything is disabled until the
// gallery engine has started; the gallery window connects the buttons to
// its parts. Main thread only.
#pragma once

#include "controls/SearchComboBox.h"

#include <QToolButton>
#include <QWidget>

class CGalleryToolbar : public QWidget
{
    Q_OBJECT

public:
    // The search box reports to the owner (not owned).
    CGalleryToolbar(ISearchComboBoxOwner* owner, QWidget* parent);

    // The engine has started: the search box (with its prompt and the
    // engine's history), the Options button and, when an on-screen
    // keyboard program is there, the Pen input button take input; Back and
    // Search wait for something to go back to or to search for.
    void enableAfterStart(bool keyboardProgram);
    // The Search button as Stop while a search runs, else as Search; both
    // take input.
    void showSearching(bool searching);

    CSearchComboBox* searchBox() const { return m_pSearchComboBox; }
    QToolButton* backButton() const { return m_BackButton; }
    QToolButton* searchButton() const { return m_pSearchButton; }
    QToolButton* optionsButton() const { return m_pOptionsButton; }
    QToolButton* penInputButton() const { return m_pPenInputButton; }

private:
    QToolButton* m_BackButton;
    CSearchComboBox* m_pSearchComboBox;
    QToolButton* m_pSearchButton;
    QToolButton* m_pOptionsButton;
    QToolButton* m_pPenInputButton;
};
