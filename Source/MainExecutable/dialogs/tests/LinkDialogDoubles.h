// Doubles for the link dialogs' tests: a quiet document host whose
// attachment questions answer as told, a real document of so many pages, a
// page object that records the links it is given (each as two undo records
// of the document, as the page engine's property changes are), and alerts
// that are recorded instead of shown.
#pragma once

#include "dialogs/LinkTargetPage.h"
#include "foundation/FilePathText.h"
#include "libVantricaDocument/DocumentServices.h"
#include "libVantricaDocument/DocumentTypes.h"
#include "libVantricaDocument/DocumentUIState.h"
#include "libVantricaDocument/NotePageModel.h"
#include "libVantricaDocument/PageListController.h"
#include "libVantricaDocument/PageListModel.h"
#include "libVantricaDocument/TestSupport/DocumentPtr.h"
#include "libVantricaDocument/TestSupport/QuietDocumentParent.h"
#include "libVantricaDocument/UndoRedoManager.h"
#include "pageview/ViewPrompts.h"
#include "shell/QtText.h"

#include "TestSupport/PreferenceFolders.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <string>
#include <vector>

class CLinkTestDocumentParent : public CQuietDocumentParent
{
public:
    int MessageBoxAttachEXE(const CAtlString&) override { return attachProgramAnswer; }
    int MessageBoxDuplicateAttachment(const CAtlString&, bool) override { return duplicateAnswer; }

    // What the attachments are told to the questions they ask.
    int attachProgramAnswer = kAnswerNo;
    int duplicateAnswer = kAnswerNo;
};

// A new document of so many pages named "P1", "P2"...; null when it cannot
// be made.
inline DocumentPtr MakeLinkTestDocument(IDocumentParent* parent, UINT pages)
{
    DocumentPtr document(CreateVantricaDocument(u"Untitled", parent, COrvelFilePath(), COrvelFilePath()));
    if (document == nullptr || FAILED(document->CreateNewEmptyVantrica()))
        return nullptr;
    for (UINT i = 1; i < pages; i++)
        document->GetPageListController()->AddPage(i);
    for (UINT i = 0; i < pages; i++) {
        CAtlString name;
        name.Format(u"P%u", i + 1);
        document->GetPageListModel()->GetPageModel(document->GetPageListModel()->GetIDFromIndex(i))->SetPageName(name);
    }
    return document;
}

// A fixture over a new document of one page ("P1"), with that page's
// model and controller, in private preference folders.
class OnePageDocumentTest : public PreferenceFoldersTest
{
protected:
    void SetUp() override
    {
        PreferenceFoldersTest::SetUp();
        m_document = MakeLinkTestDocument(&m_parent, 1);
        ASSERT_NE(m_document, nullptr);
        const tagPAGEID page = m_document->GetPageListModel()->GetIDFromIndex(0);
        m_model = m_document->GetPageListModel()->GetPageModel(page);
        m_pageController = m_document->GetPageListController()->GetPageController(page);
    }

    CLinkTestDocumentParent m_parent;
    DocumentPtr m_document;
    CNotePageModel* m_model = nullptr;
    CNotePageController* m_pageController = nullptr;
};

class CRecordedUndo : public CUndoRedoRecord
{
public:
    CRecordedUndo() : CUndoRedoRecord(UNDOTYPE_INSERT_HYPERLINK) {}
    void Undo() override {}
    void Redo() override {}
};

struct tagLINK_PUT
{
    std::string link;
    std::string text;
    int launch;
};

class CRecordingLinkPage : public ILinkTargetPage
{
public:
    HRESULT PutSelectedItemsLinkProperties(const CAtlString& link, const CAtlString& text, int launchType) override
    {
        puts.push_back({FilePathText::ToUtf8(link), FilePathText::ToUtf8(text), launchType});
        // Two property changes, link and launch type, each its own record.
        if (undo != nullptr) {
            undo->PushUndoRecord(new CRecordedUndo());
            undo->PushUndoRecord(new CRecordedUndo());
        }
        return S_OK;
    }
    bool HasVideoAnnotations() override { return video; }
    UINT GetSelectedAnnotationCount() override { return selected; }
    bool HasSoundAndObjectLaunchAnns() override { return clickedSound; }

    std::vector<tagLINK_PUT> puts;
    CUndoRedoManager* undo = nullptr;
    bool video = false;
    UINT selected = 1;
    bool clickedSound = false;
};

struct tagALERT
{
    bool onWindow;
    QString title;
    QString message;
};

class CRecordingPrompts : public IViewPrompts
{
public:
    int RunAlert(QWidget* window, const QString& title, const QString& message, const QStringList&) override
    {
        alerts.push_back({window != nullptr, title, message});
        return 0;
    }
    void BeginSavePanel(QWidget*, const QString&, const QString&, const QString&, SavePanelEnd didEnd) override
    {
        didEnd(0, QString());
    }

    std::vector<tagALERT> alerts;
};
