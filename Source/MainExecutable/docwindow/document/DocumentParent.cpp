/*
 * Connects one engine document to the main program's window, prompts, link opener and application.
 * Page and layout notices go to the document window and are dropped while none is set. Messages
 * are translated and shown through the prompts, and the index of the chosen button is mapped to
 * the answer codes the engine expects. Links are sorted into web addresses, attachments and local
 * files, and each is checked before the opener gets it.
 */
#include "docwindow/document/DocumentParent.h"

#include "docwindow/document/DocumentPrompts.h"
#include "docwindow/DocumentWindowInterfaces.h"
#include "docwindow/LinkOpener.h"
#include "shell/Localization.h"
#include "shell/QtText.h"

#include "annotations/XMLAnnotationHelper.h"
#include "libVantricaDocument/AttachmentsModel.h"
#include "libVantricaDocument/DocumentUIState.h"
#include "libVantricaDocument/VantricaDocument.h"

#include <QStringList>

namespace {

// Fills the one "%s" of a translated text with a value shown as it
// stands.
QString FillText(const char* key, const QString& value)
{
    return GetTranslatedFormat(key, {value});
}

} // namespace

CDocumentParent::CDocumentParent(IDocumentApplication* application, IDocumentPrompts* prompts, ILinkOpener* opener,
                                 IDocumentWindow* window)
    : m_pApplication(application), m_pPrompts(prompts), m_pOpener(opener), m_pDocumentWindow(window)
{
}

CDocumentParent::~CDocumentParent()
{
    m_pDocumentWindow = nullptr;
}

tagPAGEID CDocumentParent::GetCurrentPage()
{
    // If the window, the document or its UI state is missing, the answer is the empty page ID
    // rather than a failure.
    IVantricaDocument* document = m_pDocumentWindow != nullptr ? m_pDocumentWindow->GetDocument() : nullptr;
    if (document == nullptr || document->GetDocUIState() == nullptr)
        return GetEmptyPageID();
    return document->GetDocUIState()->GetCurrentPage();
}

void CDocumentParent::SetCurrentPage(const tagPAGEID& page)
{
    // With no document or UI state, the request is silently dropped.
    IVantricaDocument* document = m_pDocumentWindow != nullptr ? m_pDocumentWindow->GetDocument() : nullptr;
    if (document != nullptr && document->GetDocUIState() != nullptr)
        document->GetDocUIState()->SetCurrentPage(page, true);
}

void CDocumentParent::OnThumbnailChanged(const tagPAGEID& page)
{
    if (m_pDocumentWindow != nullptr)
        m_pDocumentWindow->OnThumbnailChanged(page);
}

void CDocumentParent::RedrawPage(const tagRECT& rect)
{
    if (m_pDocumentWindow != nullptr)
        m_pDocumentWindow->RedrawPage(CRect(rect));
}

void CDocumentParent::OnPageSizeChanged()
{
    if (m_pDocumentWindow != nullptr)
        m_pDocumentWindow->OnPageSizeChanged();
}

void CDocumentParent::OnNumberOfAttachmentsChanged()
{
    if (m_pDocumentWindow != nullptr)
        m_pDocumentWindow->OnNumberOfAttachmentsChanged();
}

void CDocumentParent::OnPageListChanged()
{
    if (m_pDocumentWindow != nullptr)
        m_pDocumentWindow->OnPageListChanged();
}

bool CDocumentParent::ConvertFile(const COrvelFilePath& source, const COrvelFilePath& destination)
{
    // Without an application, no conversion is tried and the engine is told it failed.
    if (m_pApplication == nullptr)
        return false;
    return m_pApplication->ConvertPWLToPWL(QStringFromAtl(source.GetFilePathString()),
                                           QStringFromAtl(destination.GetFilePathString()));
}

HRESULT CDocumentParent::HandlePWLFileDrop(const COrvelFilePath&)
{
    // File drops are not handled here: each drop is refused with E_FAIL.
    return E_FAIL;
}

HRESULT CDocumentParent::HandlePWGFileDrop(const CAtlArray<COrvelFilePath>&)
{
    return E_FAIL;
}

int CDocumentParent::Alert(const char* message, std::initializer_list<const char*> buttons)
{
    return AlertText(GetTranslatedNSString(message), buttons);
}

int CDocumentParent::AlertText(const QString& message, std::initializer_list<const char*> buttons)
{
    // Without prompts nothing is shown and -1 comes back; each caller maps that to its refusing
    // answer, such as cancel for a program file or stop for a duplicate.
    if (m_pPrompts == nullptr)
        return -1;
    QStringList titles;
    for (const char* button : buttons)
        titles.append(GetTranslatedNSString(button));
    return m_pPrompts->RunAlert(nullptr, GetTranslatedNSString("ORVEL Vantrica"), message, titles);
}

int CDocumentParent::MessageBoxAttachEXE(const CAtlString&)
{
    const int chosen = Alert("The file you are attaching is a program file. Programs often need to be installed. If "
                             "you open this Vantrica file on a different computer the attachment may not work.",
                             {"Copy Anyway", "Cancel"});
    // Index 0 is Copy Anyway and gives 6; Cancel (1), a closed alert or -1 all give 2.
    return chosen == 0 ? kAnswerCopyAnyway : kAnswerCancel;
}

void CDocumentParent::MessageBoxAttachBadShortcut()
{
    Alert("The file or shortcut you are trying to attach no longer exists.", {"OK"});
}

int CDocumentParent::MessageBoxDuplicateAttachment(const CAtlString& name, bool several)
{
    const QString message =
        FillText("Your Vantrica file already contains an attachment named '%s'.\n\nDo you want to overwrite it?\n",
                 QStringFromAtl(name));
    // Yes to All is offered, as a third button at index 2, only when several files are being
    // attached.
    const int chosen =
        several ? AlertText(message, {"Yes", "No", "Yes to All"}) : AlertText(message, {"Yes", "No"});
    // Button indices map to the controller's codes: 0 to 6, 1 to 2 and 2 to 7; -1 or any other
    // index stops with 3.
    switch (chosen)
    {
    case 0:
        return kAnswerYes;
    case 1:
        return kAnswerNo;
    case 2:
        return kAnswerYesToAll;
    default:
        return kAnswerStop;
    }
}

void CDocumentParent::MessageBoxAttachmentNameTooLong()
{
    Alert("The attachment name is too long. Please use a shorter name.", {"OK"});
}

void CDocumentParent::MessageBoxLostData()
{
    Alert("Vantrica software encountered an error while reading the file. Some information may be lost.", {"OK"});
}

void CDocumentParent::MessageBoxFileInUse()
{
    Alert("This file is in use. Vantrica software is opening a read-only copy.", {"OK"});
}

void CDocumentParent::MessageBoxCantOpenDroppedFile(const CAtlString& file, LONG)
{
    // The file name goes in by a direct replace of the first %@, so a per cent sign in the name is
    // not read as a format. A translation without %@ shows no name, and the reason code is
    // ignored.
    QString message = GetTranslatedNSString("Unable to open file %@.");
    const qsizetype at = message.indexOf(QLatin1String("%@"));
    if (at >= 0)
        message.replace(at, 2, QStringFromAtl(file));
    AlertText(message, {"OK"});
}

void CDocumentParent::MessageBoxAttachmentFailed()
{
    Alert("Could not add the attachment into your Vantrica file. We recommend that you save your changes and restart "
          "Vantrica software. We apologize for any inconvenience.",
          {"OK"});
}

void CDocumentParent::LinkSheet(const QString& message)
{
    if (m_pPrompts == nullptr)
        return;
    // The sheet is attached to the window's widget when there is one; with none, it gets a null
    // parent.
    QWidget* window = m_pDocumentWindow != nullptr ? m_pDocumentWindow->GetWindow() : nullptr;
    m_pPrompts->ShowSheet(window, GetTranslatedNSString("Cannot open the link, because the original item cannot be found."),
                          message);
}

void CDocumentParent::MessageBoxCantOpenWebLink(const CAtlString& link)
{
    LinkSheet(FillText("Unable to open %s.", QStringFromAtl(link)));
}

int CDocumentParent::MessageBoxCantOpenFileLink()
{
    LinkSheet(GetTranslatedNSString("Cannot find the linked file."));
    return 0;
}

int CDocumentParent::MessageBoxCantOpenPageLink()
{
    LinkSheet(GetTranslatedNSString("Cannot find the linked page."));
    return 0;
}

int CDocumentParent::OpenAttachmentLink(const CAtlString& link)
{
    // An empty link answers 1, meaning not opened; every other path here returns 0 once the window
    // has been asked.
    if (link.IsEmpty())
        return 1;
    IVantricaDocument* document = m_pDocumentWindow != nullptr ? m_pDocumentWindow->GetDocument() : nullptr;
    IPublicAttachmentInfo* info = nullptr;
    // A failed lookup resets info to null, and a document without an attachments model leaves it
    // null, so the window gets null for an unknown attachment.
    if (document != nullptr && document->GetAttachmentsModel() != nullptr &&
        FAILED(document->GetAttachmentsModel()->GetAttachmentInfo(link, &info)))
        info = nullptr; // unknown: the window reports it
    if (m_pDocumentWindow != nullptr)
        m_pDocumentWindow->RunSelectedFile(info);
    return 0;
}

int CDocumentParent::OpenVQFileLink(const CAtlString& target)
{
    // Full screen is left before the link is classified, so it ends even when the link then fails
    // to open.
    if (m_pApplication != nullptr && m_pApplication->IsApplicationInFullScreen())
        m_pApplication->ActionExitFullScreen();
    const QString link = QStringFromAtl(target);

    tagLINK_TYPE kind = LINK_TYPE_FILE;
    // Only a lookup that succeeds and reports a web link takes this path; a failed lookup falls
    // through to the attachment and file checks.
    if (FindVQLinkType(target, kind) == S_OK && kind == LINK_TYPE_WEB)
    {
        // Only addresses that a browser or mail program shows; the other
        // internet schemes would let a document choose what the desktop runs.
        if (!IsOpenableWebLink(link) || m_pOpener == nullptr)
            return 1;
        return m_pOpener->OpenUrl(QUrl(link)) ? 0 : 1;
    }
    // This is a case-insensitive prefix test, so "Attachments/plan.pdf" and "attachments" itself
    // both take the attachment path.
    if (link.left(11).compare(QLatin1String("attachments"), Qt::CaseInsensitive) == 0)
        return OpenAttachmentLink(target);
    if (!IsOpenableLinkedFile(link) || m_pOpener == nullptr)
        return 1;
    // Anything else is taken as a local path, checked, then opened as a file URL; 0 means opened
    // and 1 means not.
    return m_pOpener->OpenUrl(QUrl::fromLocalFile(link)) ? 0 : 1;
}

void CDocumentParent::StopSoundForAnnotationID(tagANNOTATION_ID object)
{
    if (m_pDocumentWindow != nullptr)
        m_pDocumentWindow->StopSoundForAnnotationID(object);
}

int CDocumentParent::MessageBoxCrashRecovery()
{
    // Without an application, the answer is kAnswerNo.
    return m_pApplication != nullptr ? m_pApplication->MessageBoxCrashRecovery() : kAnswerNo;
}

void CDocumentParent::OpenNewInstanceForCrashRecovery(const CAtlString& folder)
{
    if (m_pApplication != nullptr)
        m_pApplication->OpenNewInstanceForCrashRecovery(QStringFromAtl(folder));
}
