// CLinkDialogs: the link dialogs as the page view's insert-link command
// reaches them (ILinkDialogs): the insert-link dialog and the hyperlink
// sheet, each handed the view's page object through the dialogs' own
// narrow page interface.
#pragma once

#include "pageview/ILinkDialogs.h"

#include <functional>

class IViewPrompts;

class CLinkDialogs : public ILinkDialogs
{
public:
    // prompts shows the dialogs' alerts and must outlive every dialog made;
    // showHelp opens a help topic by id (may be empty).
    CLinkDialogs(IViewPrompts* prompts, std::function<void(int)> showHelp)
        : m_pPrompts(prompts), m_showHelp(std::move(showHelp))
    {}

    std::unique_ptr<IInsertLinkSheet> CreateInsertLinkSheet() override;
    std::unique_ptr<IHyperlinkSheet> CreateHyperlinkSheet() override;

private:
    IViewPrompts* m_pPrompts;
    std::function<void(int)> m_showHelp;
};
