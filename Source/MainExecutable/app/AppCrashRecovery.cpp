#include "app/AppCrashRecovery.h"

#include "docwindow/document/DocumentPrompts.h"
#include "docwindow/document/MacOSXVantricaDocument.h"
#include "docwindow/document/VantricaDocumentController.h"
#include "libVantricaDocument/CrashRecovery.h"
#include "libVantricaDocument/VantricaDocument.h"
#include "shell/Localization.h"
#include "shell/QtText.h"

CAppCrashRecovery::CAppCrashRecovery(IDocumentPrompts* prompts) : m_prompts(prompts) {}

void CAppCrashRecovery::run(VantricaDocumentController& documents) const
{
    const QStringList folders = findFolders();
    // The question is asked once for all of them.
    if (!folders.isEmpty() && ask() == 1) {
        for (const QString& folder : folders)
            reopen(documents, folder);
    }
}

QStringList CAppCrashRecovery::findFolders() const
{
    QStringList folders;
    if (!m_bSoleInstance)
        return folders;
    // Only folders that nobody holds: a document open in another copy of
    // the program (one of another desktop session, which the hand-over at
    // start never meets) holds its folder.
    for (const COrvelDirectoryPath& folder : FindLeftWorkingFolders(GetCrashRecoveryBasePath())) {
        QString path = QStringFromAtl(folder.GetDirectoryPathString());
        while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
            path.chop(1);
        folders.append(path);
    }
    return folders;
}

void CAppCrashRecovery::reopen(VantricaDocumentController& documents, const QString& folder) const
{
    CMacOSXVantricaDocument* document = documents.openUntitledDocument(false);
    if (document == nullptr)
        return;
    if (!document->loadCrashRecoveryFolder(folder)) {
        document->close();
        return;
    }
    // Untitled, so that saving asks where; edited, so that closing asks
    // whether to keep it. The folder is the document's working folder and
    // goes only once the document is saved elsewhere and closed, or closed
    // without saving.
    document->setFileName(QString());
    if (IVantricaDocument* engine = document->GetDocument()) {
        engine->SetDirty(true);
        engine->SetShouldSaveFormat(XSAVE_CURRENT);
    }
    document->showWindows();
}

int CAppCrashRecovery::ask() const
{
    if (m_prompts == nullptr)
        return 0;
    const int answer = m_prompts->RunAlert(
        nullptr, QStringLiteral("ORVEL Vantrica"),
        GetTranslatedNSString("ORVEL Vantrica found crash recovery data that might allow you to retrieve some of your "
                              "lost work.  Would you like to try to recover the lost file(s)?"),
        {GetTranslatedNSString("Yes, recover the files"), GetTranslatedNSString("No")});
    return answer == 0 ? 1 : 0;
}
