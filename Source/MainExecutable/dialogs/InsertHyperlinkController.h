// InsertHyperlinkController: the older hyperlink sheet, one address field
// with OK, Cancel, Remove and Help. It applies the address made valid as
// both the link and its display text, started from the corner icon, and
// opens no undo group of its own.
#pragma once

#include "foundation/AtlString.h"

#include <QDialog>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

class ILinkTargetPage;
class IViewPrompts;
class QLineEdit;
class QPushButton;

class InsertHyperlinkController : public QObject
{
public:
    InsertHyperlinkController(IViewPrompts* prompts, std::function<void(int)> showHelp);
    ~InsertHyperlinkController() override;
    InsertHyperlinkController(const InsertHyperlinkController&) = delete;
    InsertHyperlinkController& operator=(const InsertHyperlinkController&) = delete;

    void activateInsertOldHyperlink(QWidget* window, const CAtlString& link, ILinkTargetPage* page);

    void onOK();
    void onCancel();
    void onRemoveHyperlink();
    void onHelp();

    QDialog* dialog() const { return m_insertHyperlinkPanel; }
    QLineEdit* hyperlinkField() const { return m_hyperlinkField; }
    QPushButton* okButton() const { return m_OKButton; }
    QPushButton* removeButton() const { return m_RemoveHyperlinkButton; }
    QPushButton* cancelButton() const { return m_CancelButton; }

private:
    void sheetDidEndInsertLink(int returnCode);

    IViewPrompts* m_pPrompts;
    std::function<void(int)> m_showHelp;
    QPushButton* m_CancelButton = nullptr;
    QLineEdit* m_hyperlinkField = nullptr;
    QPointer<QDialog> m_insertHyperlinkPanel;
    QPushButton* m_OKButton = nullptr;
    QPushButton* m_RemoveHyperlinkButton = nullptr;
    CAtlString m_hyperlink;
    ILinkTargetPage* m_pCurrentPage = nullptr;
};
