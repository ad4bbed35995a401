/*
 * Builds the four tabs of a document window's side panel and later ties them to that window and
 * its document. Build creates the page sorter, the gallery (or an empty widget), an attachments
 * container and a bare toggle widget, adds them in that order, then sets icons by tab position.
 * Wire must run after Build: it registers the views with the panel, gives the attachments list an
 * opener and the document's prompts, and gives the sorter a window link. The QPointer members turn
 * null once the panel deletes a widget, so the accessors then return null.
 */
#include "docwindow/SidePanelTabs.h"

#include "controls/TabViewIconItem.h"
#include "docwindow/DockedWnd.h"
#include "docwindow/DocumentWindow.h"
#include "docwindow/FilePageView.h"
#include "docwindow/gallery/GalleryWnd.h"
#include "docwindow/LinkOpener.h"
#include "docwindow/document/MacOSXVantricaDocument.h"
#include "docwindow/sorter/PageSorter.h"
#include "docwindow/sorter/PageSorterWindowLink.h"
#include "pageview/PlatformServicesForLibraries.h"
#include "shell/Localization.h"

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QVBoxLayout>

namespace {

// The pictures of the tabs, the side-swap tab's an arrow; a picture the
// installation lacks leaves its tab without one.
void SetTabIcons(CDockedWnd& panel)
{
    static const char* const pictures[] = {"Page_Sorter_16X16.png", "Gallery_16X16.png", "Attachments_16X16.png",
                                           "Toolbar_ArrowDown_16X16.png"};
    // The tab index picks the picture, so this array's order must match the addTab order in Build;
    // the bound of 4 keeps the index inside the array when the panel has more tabs.
    for (int tab = 0; tab < panel.count() && tab < 4; tab++)
    {
        // Each icon as high as the tab's label.
        const QImage picture = CPlatformServicesForLibraries::LoadResourcePicture(pictures[tab]);
        if (!picture.isNull())
            TabViewIconItem::setIconImage(*panel.tabBar(), tab, QIcon(QPixmap::fromImage(picture)));
    }
}

} // namespace

CSidePanelTabs::CSidePanelTabs() = default;

CSidePanelTabs::~CSidePanelTabs() = default;

void CSidePanelTabs::Build(CDockedWnd& panel, bool gallery)
{
    m_pagesorterView = new CVantricaSidePageSorter;
    // Without the gallery the tab still exists as an empty widget, keeping the attachments and
    // toggle tabs at the same positions; galleryPanel's cast then yields null.
    m_galleryView = gallery ? static_cast<QWidget*>(new CGalleryWnd) : new QWidget;
    m_attachmentView = new QWidget;
    {
        // The list above the bar of its insert button.
        auto* attachments = new QVBoxLayout(m_attachmentView);
        attachments->setContentsMargins(0, 0, 0, 0);
        attachments->setSpacing(0);
        m_filePageView = new CFilePageView(m_attachmentView);
        attachments->addWidget(m_filePageView, 1);
        attachments->addWidget(m_filePageView->getInsertButton());
    }
    auto* toggle = new QWidget;
    // The toggle tab carries no view or title; it is marked only by this object name.
    toggle->setObjectName(QLatin1String(CDockedWnd::kToggleSideIdentifier));
    panel.addTab(m_pagesorterView, GetTranslatedNSString("Page Sorter"));
    panel.addTab(m_galleryView, GetTranslatedNSString("Gallery"));
    panel.addTab(m_attachmentView, GetTranslatedNSString("Attachments"));
    panel.addTab(toggle, QString());
    SetTabIcons(panel);
}

void CSidePanelTabs::Wire(CDockedWnd& panel, CDocumentWindow& window, CMacOSXVantricaDocument* document)
{
    panel.setTabView(m_pagesorterView, CDockedWnd::kPageSorterTab);
    panel.setTabView(m_galleryView, CDockedWnd::kGalleryTab);
    // The panel gets the list itself, not the container that also holds the insert button.
    panel.setTabView(m_filePageView, CDockedWnd::kAttachmentsTab);
    if (m_filePageView != nullptr)
    {
        // The opener is made on the first Wire only, so a pointer from linkOpener stays valid
        // across later calls.
        if (m_linkOpener == nullptr)
            m_linkOpener = std::make_unique<CDesktopLinkOpener>();
        m_filePageView->setLinkOpener(m_linkOpener.get());
        // A null document gives the list null prompts.
        m_filePageView->setPrompts(document != nullptr ? document->GetPrompts() : nullptr);
        m_filePageView->OnDocumentChanged(window.GetDocument());
    }
    // Skipped when Build has not run or the panel has deleted the sorter.
    if (CVantricaSidePageSorter* sorter = pageSorter())
        sorter->setWindowLink(
            std::make_unique<CPageSorterWindowLink>(&window, document != nullptr ? document->GetPrompts() : nullptr));
}

CVantricaSidePageSorter* CSidePanelTabs::pageSorter() const
{
    return qobject_cast<CVantricaSidePageSorter*>(m_pagesorterView.data());
}

CGalleryWnd* CSidePanelTabs::galleryPanel() const
{
    return qobject_cast<CGalleryWnd*>(m_galleryView.data());
}
