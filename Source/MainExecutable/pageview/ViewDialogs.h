// CViewDialogs: the dialogs a page view's commands open: the insert-link
// dialog (or the older hyperlink sheet when it cannot be made), the sound
// and picture-transparency dialogs, and the save panel that saves the page
// as a gallery item, with the alert of a save that failed. The dialogs are
// made at their first command and kept for the view's life.
#pragma once

#include "pageview/ViewPart.h"

#include <QString>

#include <memory>

class IHyperlinkSheet;
class IInsertLinkSheet;
class IInsertSoundSheet;
class IViewPrompts;

class CViewDialogs : private CViewPart
{
public:
    explicit CViewDialogs(CWhiteboardView& view);
    ~CViewDialogs();

    // The insert-link command: opens the insert-link dialog on the
    // selection's link, or the hyperlink sheet when the dialog cannot be
    // made.
    void InvokeHyperlinkDialog();
    void DoInvokeSoundDialog();
    void DoImageTransparency();
    void DoSavePageAsTemplate();
    void savePageAsTemplatePanelDidEnd(int returnCode, const QString& path);
    // The alerts and panels of the commands (not owned; null: the
    // program's own).
    void setPrompts(IViewPrompts* prompts) { m_pPrompts = prompts; }

private:
    IViewPrompts* Prompts();

    IViewPrompts* m_pPrompts = nullptr;
    std::unique_ptr<IViewPrompts> m_pOwnPrompts;
    std::unique_ptr<IInsertLinkSheet> m_pInsertLink;
    std::unique_ptr<IHyperlinkSheet> m_pInsertHyperlink;
    bool m_bInsertLinkTried = false;
    std::unique_ptr<IInsertSoundSheet> m_insertSoundDialog;
};
