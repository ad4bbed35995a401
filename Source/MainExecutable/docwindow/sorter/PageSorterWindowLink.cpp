#include "docwindow/sorter/PageSorterWindowLink.h"

#include "docwindow/DocumentWindow.h"
#include "docwindow/gallery/GalleryOptionsMenu.h"
#include "docwindow/gallery/GalleryWnd.h"
#include "foundation/Check.h"

#include <string_view>

QWidget* CPageSorterWindowLink::GetWindow()
{
    return m_window;
}

bool CPageSorterWindowLink::hasAttachedSheet()
{
    return m_window != nullptr && m_window->hasAttachedSheet();
}

bool CPageSorterWindowLink::validatePageViewMenuItem(const char* validation, QAction* item)
{
    CWhiteboardView* view = m_window != nullptr ? m_window->getWhiteboardView() : nullptr;
    return view != nullptr && view->commandStates().validateMenuItem(validation, item);
}

void CPageSorterWindowLink::sendAction(const char* action)
{
    // The gallery panel adds the current page to My Content.
    if (std::string_view(action) == "doAddCurrentPageToGallery:") {
        if (CGalleryWnd* gallery = m_window != nullptr ? m_window->galleryPanel() : nullptr)
            IgnoreResult(gallery->optionsMenu().onAddCurrentPage(), "a failure was shown");
        return;
    }
    // The page view hands menu actions to the command code, which carries
    // out the window's commands as well as its own.
    if (CWhiteboardView* view = m_window != nullptr ? m_window->getWhiteboardView() : nullptr)
        view->actions().performMenuAction(action);
}
