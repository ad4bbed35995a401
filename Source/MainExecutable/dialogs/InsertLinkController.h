// InsertLinkController: the insert-link dialog, a sheet on the document
// window with which the user gives the selection a link to a web address, a
// page, a file or an attachment, changes how the link is started, or
// removes it. It shows one of four link panels at a time, chosen from a
// pop-up, and talks to them through the panel protocol; at the end of the
// sheet it applies the result to the page object as one undo step, copying
// a chosen file into the document's attachments first when asked to.
#pragma once

#include "foundation/AtlString.h"

#include <QDialog>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

class CAttachmentsCWnd;
class CBrowseToFileCWnd;
class CHyperlinkCWnd;
class CHyperlinkCWndAbstract;
class CPageLinkCWnd;
class ILinkTargetPage;
class IVantricaDocument;
class IViewPrompts;
class QButtonGroup;
class QComboBox;
class QPushButton;
class QRadioButton;
class QStackedWidget;

class InsertLinkController : public QObject
{
public:
    // The height of the sheet for each kind of panel.
    static constexpr int kTallSheetHeight = 420;
    static constexpr int kShortSheetHeight = 310;
    // The pop-up's items.
    enum eLinkKind { LinkWeb = 0, LinkPage = 1, LinkFile = 2, LinkAttachment = 3 };

    // prompts shows the alerts (not owned); showHelp opens a help topic by
    // its id (may be empty).
    InsertLinkController(IViewPrompts* prompts, std::function<void(int)> showHelp);
    ~InsertLinkController() override;
    InsertLinkController(const InsertLinkController&) = delete;
    InsertLinkController& operator=(const InsertLinkController&) = delete;

    // Opens the sheet on window for the selection's link and launch type.
    void activateInsertLink(QWidget* window, const CAtlString& link, int launchType, IVantricaDocument* document,
                            ILinkTargetPage* page);

    // The sheet's controls.
    void DoOK();
    void DoCancel();
    void DoRemoveLink();
    void DoHelp();
    void showPanel(CHyperlinkCWndAbstract* panel);
    void updateUI();

    // The result taken at OK or Remove.
    const CAtlString& finalURL() const { return m_strFinalURL; }
    const CAtlString& displayName() const { return m_strTextToDisplay; }
    int launchType() const { return m_iLaunchType; }
    bool needToAddFileToAttachments() const;
    CAtlString fullFilename() const;

    // The sheet and its parts, for the tests and the end-to-end run.
    QDialog* dialog() const { return m_pLinkDialog; }
    QComboBox* typeOfLink() const { return m_typeOfLink; }
    QRadioButton* launchByCornerIcon() const { return m_launchByCornerIcon; }
    QRadioButton* launchByObject() const { return m_launchByObject; }
    QPushButton* okButton() const { return m_OKbutton; }
    QPushButton* removeButton() const { return m_RemoveButton; }
    QPushButton* cancelButton() const { return m_CancelButton; }
    CHyperlinkCWnd* webPanel() const { return m_URLview; }
    CPageLinkCWnd* pagePanel() const { return m_pageView; }
    CBrowseToFileCWnd* filePanel() const { return m_fileView; }
    CAttachmentsCWnd* attachmentsPanel() const { return m_attachmentView; }
    CHyperlinkCWndAbstract* shownPanel() const { return m_shownView; }

private:
    void BuildSheet();
    void showCorrectPanelWithInitialLink(const CAtlString& link, int launchType);
    void resizePanel();
    void updateLaunchType();
    void sheetDidEndInsertLink(int returnCode);
    // Steps of the sheet's end inside its undo group.
    void ApplyLink();
    void CopyIntoAttachments(const CAtlString& text, int launch);

    IViewPrompts* m_pPrompts;
    std::function<void(int)> m_showHelp;

    CAttachmentsCWnd* m_attachmentView = nullptr;
    CBrowseToFileCWnd* m_fileView = nullptr;
    CPageLinkCWnd* m_pageView = nullptr;
    CHyperlinkCWnd* m_URLview = nullptr;
    QComboBox* m_typeOfLink = nullptr;
    QRadioButton* m_launchByCornerIcon = nullptr;
    QRadioButton* m_launchByObject = nullptr;
    QButtonGroup* m_launchMatrix = nullptr;
    QPushButton* m_OKbutton = nullptr;
    QPushButton* m_RemoveButton = nullptr;
    QPushButton* m_CancelButton = nullptr;
    // Owned; a child of the document window while the sheet is on it.
    QPointer<QDialog> m_pLinkDialog;
    QStackedWidget* m_currentView = nullptr;
    CHyperlinkCWndAbstract* m_shownView = nullptr;
    QPointer<QWidget> m_parentWindow;
    IVantricaDocument* m_pDocument = nullptr;
    ILinkTargetPage* m_pCurrentPage = nullptr;
    CAtlString m_strFinalURL;
    CAtlString m_strTextToDisplay;
    int m_iLaunchType = 0;
};
