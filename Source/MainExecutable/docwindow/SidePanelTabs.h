// CSidePanelTabs: the four tabs of a document window's docked side panel:
// the page sorter, the gallery (an empty page when the program runs
// without the gallery), the attachments list above the bar of its insert
// button, and the tab that swaps the panel's side. The tabs belong to the
// panel; this keeps track of them and ties them to the window's document.
#pragma once

#include "shell/NonCopyable.h"

#include <QPointer>

#include <memory>

class CDockedWnd;
class CDocumentWindow;
class CFilePageView;
class CGalleryWnd;
class CMacOSXVantricaDocument;
class CVantricaSidePageSorter;
class ILinkOpener;
class QWidget;

class CSidePanelTabs : private CNonCopyable
{
public:
    CSidePanelTabs();
    ~CSidePanelTabs();

    // Makes the four tabs in the panel.
    void Build(CDockedWnd& panel, bool gallery);
    // Tells the panel its tab views, gives the attachments list its opener
    // and the document's prompts and the page sorter its window link.
    void Wire(CDockedWnd& panel, CDocumentWindow& window, CMacOSXVantricaDocument* document);

    // Each none before Build (the gallery panel also without the gallery).
    CVantricaSidePageSorter* pageSorter() const;
    CGalleryWnd* galleryPanel() const;
    CFilePageView* filePageView() const { return m_filePageView; }
    // What opens attachments: the desktop, through the link policy.
    ILinkOpener* linkOpener() const { return m_linkOpener.get(); }

private:
    QPointer<QWidget> m_pagesorterView;
    QPointer<QWidget> m_galleryView;
    QPointer<QWidget> m_attachmentView;
    QPointer<CFilePageView> m_filePageView;
    std::unique_ptr<ILinkOpener> m_linkOpener;
};
