/*
 * Builds the gallery panel's top row: the back button, the search box, and the search, options and
 * pen-input buttons, all disabled at first. enableAfterStart turns on the search box and the
 * options button, plus the pen button when a keyboard program exists, and sets their prompt and
 * tooltips. showSearching switches the search button between its search and stop looks.
 */
#include "docwindow/gallery/GalleryToolbar.h"

#include "docwindow/gallery/GalleryTreeModel.h"
#include "controls/SearchComboBox.h"
#include "shell/Localization.h"

#include <QHBoxLayout>
#include <QToolButton>

namespace {

// Every button gets its bundle icon, a flat auto-raised style and a disabled state, so nothing is
// usable before the gallery has started.
QToolButton* MakeGalleryButton(QWidget* parent, const char16_t* picture)
{
    auto* button = new QToolButton(parent);
    button->setIcon(GalleryBundleIcon(picture));
    button->setAutoRaise(true);
    button->setEnabled(false);
    return button;
}

} // namespace

CGalleryToolbar::CGalleryToolbar(ISearchComboBoxOwner* owner, QWidget* parent) : QWidget(parent)
{
    // The row keeps its height; the tree and the display area share the
    // rest of the panel.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* bar = new QHBoxLayout(this);
    // The row has no bottom margin, so it sits directly on the content below.
    bar->setContentsMargins(2, 2, 2, 0);
    m_BackButton = MakeGalleryButton(this, u"gallery_backbutton");
    m_pSearchComboBox = new CSearchComboBox(this);
    m_pSearchComboBox->setOwner(owner);
    m_pSearchComboBox->setEnabled(false);
    m_pSearchComboBox->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_pSearchButton = MakeGalleryButton(this, u"gallery_searchbuttonicon");
    m_pOptionsButton = MakeGalleryButton(this, u"gallery_optionsbuttonicon");
    m_pPenInputButton = MakeGalleryButton(this, u"gallery_peninputbuttonicon");
    bar->addWidget(m_BackButton);
    // The search box takes all of the row's spare width through stretch 1.
    bar->addWidget(m_pSearchComboBox, 1);
    bar->addWidget(m_pSearchButton);
    bar->addWidget(m_pOptionsButton);
    bar->addWidget(m_pPenInputButton);
}

void CGalleryToolbar::enableAfterStart(bool keyboardProgram)
{
    // After start, the search box gets its prompt and search history. The search button stays
    // disabled until showSearching enables it.
    m_pSearchComboBox->setEnabled(true);
    m_pSearchComboBox->setPrompt(GetTranslatedNSString("Type search terms here"));
    m_pSearchComboBox->updateSearchHistory();
    m_pOptionsButton->setEnabled(true);
    m_pPenInputButton->setEnabled(keyboardProgram);
    m_pOptionsButton->setToolTip(GetTranslatedNSString("Click here for more Gallery options"));
    m_pPenInputButton->setToolTip(GetTranslatedNSString("Show the On-Screen Keyboard"));
    m_pSearchButton->setEnabled(false);
    m_pSearchButton->setToolTip(GetTranslatedNSString("Search"));
    m_BackButton->setToolTip(GetTranslatedNSString("Back"));
}

void CGalleryToolbar::showSearching(bool searching)
{
    // While searching, the button shows the stop icon and its tooltip reads Stop. It is enabled in
    // both states.
    m_pSearchButton->setIcon(
        GalleryBundleIcon(searching ? u"gallery_searchstopbuttonicon" : u"gallery_searchbuttonicon"));
    m_pSearchButton->setToolTip(GetTranslatedNSString(searching ? "Stop" : "Search"));
    m_pSearchButton->setEnabled(true);
}
