/*
 * Provides the two link sheets that CLinkDialogs hands out. Each sheet wraps a controller built
 * from the prompts and the help callback. On every activation the sheet points its
 * CWhiteboardLinkTarget at the given page and gives the controller that target in place of the
 * page. The insert-link factory returns null when its controller made no dialog.
 */
#include "dialogs/LinkDialogs.h"

#include "dialogs/InsertHyperlinkController.h"
#include "dialogs/InsertLinkController.h"
#include "dialogs/LinkTargetPage.h"

#include <QDialog>

namespace {

class CInsertLinkSheet : public IInsertLinkSheet
{
public:
    CInsertLinkSheet(IViewPrompts* prompts, std::function<void(int)> showHelp) : m_controller(prompts, std::move(showHelp))
    {}
    bool IsMade() const { return m_controller.dialog() != nullptr; }

    void activateInsertLink(QWidget* window, const CAtlString& link, int launchType, IVantricaDocument* document,
                            IPageCommands* page) override
    {
        m_page.setPage(page);
        m_controller.activateInsertLink(window, link, launchType, document, &m_page);
    }

private:
    // m_page is declared before m_controller, so it is built before the controller and destroyed
    // after it, which keeps the pointer the controller receives valid.
    CWhiteboardLinkTarget m_page;
    InsertLinkController m_controller;
};

class CHyperlinkSheet : public IHyperlinkSheet
{
public:
    CHyperlinkSheet(IViewPrompts* prompts, std::function<void(int)> showHelp) : m_controller(prompts, std::move(showHelp))
    {}

    void activateInsertOldHyperlink(QWidget* window, const CAtlString& link, IPageCommands* page) override
    {
        m_page.setPage(page);
        m_controller.activateInsertOldHyperlink(window, link, &m_page);
    }

private:
    CWhiteboardLinkTarget m_page;
    InsertHyperlinkController m_controller;
};

} // namespace

std::unique_ptr<IInsertLinkSheet> CLinkDialogs::CreateInsertLinkSheet()
{
    auto sheet = std::make_unique<CInsertLinkSheet>(m_pPrompts, m_showHelp);
    // The sheet is discarded when its controller has no dialog, so a caller gets either a usable
    // sheet or null.
    if (!sheet->IsMade())
        return nullptr;
    return sheet;
}

std::unique_ptr<IHyperlinkSheet> CLinkDialogs::CreateHyperlinkSheet()
{
    // No dialog check here: a sheet is always returned.
    return std::make_unique<CHyperlinkSheet>(m_pPrompts, m_showHelp);
}
