// The link panels of the insert-link dialog and the protocol through which
// the dialog talks to them: each panel turns its content into a link and a
// display text, shows an existing link, says whether it is empty and
// whether its link can be applied, gives the alert text for a link it
// refuses, and rebuilds itself when it is given a document. The web and
// file panels are here; the attachments and page panels have their own
// files.
#pragma once

#include "foundation/AtlString.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class IVantricaDocument;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The base of the four panels; its answers are those of a panel without
// content.
class CHyperlinkCWndAbstract : public QWidget
{
public:
    explicit CHyperlinkCWndAbstract(QWidget* parent = nullptr) : QWidget(parent) {}

    virtual CAtlString GetLink() { return CAtlString(); }
    virtual CAtlString GetTextToDisplay() { return GetLink(); }
    virtual void SetInitialURL(const CAtlString&) {}
    virtual bool IsHyperlinkValid() { return false; }
    // Translated, shown as plain text.
    virtual CAtlString GetErrorMessage();
    virtual bool IsPanelEmpty() { return true; }
    virtual void DocumentDidChange() {}

    void SetVantricaDocument(IVantricaDocument* document);
    IVantricaDocument* VantricaDocument() const { return m_document; }

    // The observer is told of every change of the content, and of a
    // double-click on a usable choice; either may be empty.
    using PanelAction = std::function<void(CHyperlinkCWndAbstract*)>;
    void SetObserver(PanelAction update, PanelAction doubleClick);
    void NotifyObserver();
    void NotifyDoubleClick();

private:
    PanelAction m_update;
    PanelAction m_doubleClick;
    IVantricaDocument* m_document = nullptr;
};

// A web address.
class CHyperlinkCWnd : public CHyperlinkCWndAbstract
{
public:
    explicit CHyperlinkCWnd(QWidget* parent = nullptr);

    // The address made valid, whether or not it could be.
    CAtlString GetLink() override;
    void SetInitialURL(const CAtlString& link) override;
    bool IsHyperlinkValid() override;
    CAtlString GetErrorMessage() override;
    bool IsPanelEmpty() override;
    void DocumentDidChange() override;

    QLineEdit* addressField() const { return m_AddressEdit; }

private:
    QLineEdit* m_AddressEdit;
};

// A file on disk, linked where it lies or copied into the attachments.
class CBrowseToFileCWnd : public CHyperlinkCWndAbstract
{
public:
    explicit CBrowseToFileCWnd(QWidget* parent = nullptr);

    // Records the path typed in the field (trimmed, slashes for
    // backslashes, one leading "file://" dropped) as the full file name;
    // the link is "file://" and that path.
    CAtlString GetLink() override;
    // The link's last component.
    CAtlString GetTextToDisplay() override;
    void SetInitialURL(const CAtlString& link) override;
    // The recorded path names an existing file.
    bool IsHyperlinkValid() override;
    CAtlString GetErrorMessage() override;
    bool IsPanelEmpty() override;
    void DocumentDidChange() override;

    bool IsAttachment() const;
    // The path GetLink recorded last; empty before it ran.
    CAtlString GetFullFilename() const { return m_FullFilename.value_or(CAtlString()); }

    // The open panel: answers the chosen file's path, or an empty text when
    // cancelled. A non-native file dialog unless replaced (tests do).
    using FileChooser = std::function<QString(QWidget* parent)>;
    void setFileChooser(FileChooser chooser) { m_chooseFile = std::move(chooser); }
    void OnBrowseButtonClicked();

    QLineEdit* fileField() const { return m_FileNameTextField; }
    QRadioButton* copyCell() const { return m_CopyOfFileRadioBtn; }
    QRadioButton* shortcutCell() const { return m_ShortcutToFileRadioBtn; }
    QPushButton* browseButton() const { return m_browseButton; }

private:
    QRadioButton* m_CopyOfFileRadioBtn;
    QLineEdit* m_FileNameTextField;
    QRadioButton* m_ShortcutToFileRadioBtn;
    QPushButton* m_browseButton;
    std::optional<CAtlString> m_FullFilename;
    FileChooser m_chooseFile;
};
