// CPageSorterWindowLink: the page sorter's view of its document window:
// the window that questions open on, the document's prompts, and the page
// view that validates and carries out the Edit commands the sorter hands on.
#pragma once

#include "docwindow/sorter/PageSorter.h"

class CDocumentWindow;

class CPageSorterWindowLink : public IPageSorterWindow
{
public:
    // Neither is owned; the window owns the sorter that owns this link.
    CPageSorterWindowLink(CDocumentWindow* window, IDocumentPrompts* prompts) : m_window(window), m_prompts(prompts) {}

    QWidget* GetWindow() override;
    bool hasAttachedSheet() override;
    IDocumentPrompts* prompts() override { return m_prompts; }
    bool validatePageViewMenuItem(const char* validation, QAction* item) override;
    void sendAction(const char* action) override;

private:
    CDocumentWindow* m_window;
    IDocumentPrompts* m_prompts;
};
