/*
 * Builds and shows the page view's pop-up menus and answers the page engine's callbacks for that
 * view: dialogs, links, spelling, repainting, scrolling, text editing and the side-by-side scroll
 * bars. Every menu item made by newMenuItem carries its action name as object name, forwards its
 * trigger to the view's actions() and may be enabled through commandStates(). Menus from the
 * Create functions are unparented. ShowAndDelete owns each one while m_menuRunner shows it, then
 * deletes it along with the submenus parented to it. State shared across calls: m_pRichEditWrapper
 * is set by StartEditingText and read by the spelling and GetEditingBox calls; m_scrollers grows
 * on demand and is emptied by RemoveDualViewScrollbars; m_pCloseButtonImage loads once and is
 * freed in the destructor.
 */
#include "pageview/PageParent.h"
#include "pageview/ScrollerValues.h"

#include "annotations/AnnProp.h"
#include "annotations/XMLAnnotationHelper.h"
#include "drawing/KXImage.h"
#include "foundation/Check.h"
#include "foundation/OrvelResourceManager.h"
#include "libVantricaDocument/VantricaDocument.h"
#include "pageengine/IPageSelectionCommands.h"
#include "pageengine/IRichEditWrapper.h"
#include "pageengine/ViewGeometry.h"
#include "pageview/ColorPanel.h"
#include "pageview/PropertiesDialog.h"
#include "pageview/RichEditSession.h"
#include "pageview/WhiteboardView.h"
#include "shell/Localization.h"
#include "shell/QtText.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QPointer>
#include <QScrollBar>
#include <QStyle>

#include <cmath>

namespace {

// Shortcut of a menu key: an upper-case letter carries Shift, as a key
// equivalent does; the arrows stand for the page keys and the erase sign
// for the forward delete key.
QKeySequence KeyFor(const QString& key, Qt::KeyboardModifiers modifiers)
{
    // An empty key gives an empty sequence, which leaves the item without a shortcut.
    if (key.isEmpty())
        return QKeySequence();
    int code = 0;
    const QChar ch = key.at(0);
    if (ch == QChar(0x2326)) {
        code = Qt::Key_Delete;
    } else if (ch == QChar(0x21DE)) {
        code = Qt::Key_PageUp;
    } else if (ch == QChar(0x21DF)) {
        code = Qt::Key_PageDown;
    } else {
        // Example: "G" gives Shift+G plus the passed modifiers, while "g" gives G with the passed
        // modifiers only.
        if (ch.isUpper())
            modifiers |= Qt::ShiftModifier;
        // A one-character sequence lets Qt turn the character into a key code. A character Qt
        // cannot parse gives an empty sequence, and so no shortcut.
        const QKeySequence plain(QString(ch.toUpper()));
        if (plain.isEmpty())
            return QKeySequence();
        code = plain[0].key();
    }
    return QKeySequence(QKeyCombination(modifiers, static_cast<Qt::Key>(code)));
}

QString Tr(const char* key)
{
    return GetTranslatedNSString(key);
}

} // namespace

// The default runner calls exec, which blocks until the menu closes. That is why ShowAndDelete can
// delete the menu as soon as the runner returns.
CPageParent::CPageParent(CWhiteboardView* view)
    : m_pView(view), m_menuRunner([](QMenu& menu, const QPoint& at) { menu.exec(at); })
{}

CPageParent::~CPageParent()
{
    // Bars are parented to the view, so they are deleted here explicitly so that they go with this
    // object rather than staying on the view.
    RemoveDualViewScrollbars();
    delete m_pCloseButtonImage;
}

// The menu has no parent. Callers either hand it to ShowAndDelete or reparent it under another
// menu so that it is freed with that menu.
QMenu* CPageParent::NewMenu(const QString& title)
{
    // Items stay as they are made: enabled unless set otherwise here.
    auto* menu = new QMenu(title);
    return menu;
}

QAction* CPageParent::newMenuItem(QMenu* menu, const QString& title, const char* action, const char* validation,
                                  const QString& key, Qt::KeyboardModifiers modifiers)
{
    QAction* item = menu->addAction(title);
    if (action != nullptr) {
        item->setObjectName(QString::fromLatin1(action));
        CWhiteboardView* view = m_pView;
        // The lambda keeps the raw action pointer, so it must outlive the item; every caller
        // passes a string literal. The view is the connection's context, so the connection ends
        // with the view.
        QObject::connect(item, &QAction::triggered, view, [view, action, item]() { view->actions().performMenuAction(action, item); });
    }
    // An empty key sets an empty sequence, clearing any shortcut.
    item->setShortcut(KeyFor(key, modifiers));
    if (validation != nullptr)
        IgnoreResult(m_pView->commandStates().validateMenuItem(validation, item), "no validation: the item stays as made");
    return item;
}

void CPageParent::AddSubmenuItem(QMenu* submenu, const char* title, const char* action, bool enabled,
                                 const QString& key, Qt::KeyboardModifiers modifiers)
{
    // No validation name is passed: the enabled state comes only from the enabled argument, as set
    // on the next line.
    QAction* item = newMenuItem(submenu, Tr(title), action, nullptr, key, modifiers);
    item->setEnabled(enabled);
}

QMenu* CPageParent::CreateLockingMenu()
{
    QMenu* menu = NewMenu(Tr("Locking"));
    newMenuItem(menu, Tr("Unlock"), "DoUnlock:", "UpdateUnlock:", "l", Qt::ControlModifier | Qt::AltModifier);
    menu->addSeparator();
    newMenuItem(menu, Tr("Lock In Place"), "DoLockPosition:", "UpdateLockPosition:", "l");
    newMenuItem(menu, Tr("Allow Move"), "DoLockAllowMove:", "UpdateLockAllowMove:", QString());
    newMenuItem(menu, Tr("Allow Move and Rotate"), "DoLockAllowMoveRotate:", "UpdateLockAllowMoveRotate:", QString());
    return menu;
}

QMenu* CPageParent::CreateClonerMenu()
{
    QMenu* menu = NewMenu();
    // The one untranslated title of the page's menus.
    newMenuItem(menu, QStringLiteral("Infinite Cloner"), "DoInfiniteClone:", "UpdateInfiniteClone:", QString());
    return menu;
}

QMenu* CPageParent::CreateBackgroundMenu()
{
    QMenu* menu = NewMenu();
    newMenuItem(menu, Tr("Paste"), "DoPaste:", "UpdatePaste:", "v");
    newMenuItem(menu, Tr("Select All"), "DoSelectAll:", "UpdateSelectAll:", "a");
    newMenuItem(menu, Tr("Clear Page"), "DoClearPage:", "UpdateClearPage:", "k");
    menu->addSeparator();
    newMenuItem(menu, Tr("Set Background Color"), "DoSetBackgroundColor:", nullptr, QString());
    newMenuItem(menu, Tr("Show All Links"), "DoShowLinksOnPage:", "UpdateShowLinksOnPage:", "L");
    return menu;
}

QAction* CPageParent::AddCandidateItem(QMenu* menu, const CAtlString& candidate)
{
    const QString text = QStringFromAtl(candidate);
    // The two sentinel candidates get fixed items. "Not recognizable" has no action, so triggering
    // it does nothing.
    if (text == QString::fromUtf16(kUnrecognizedInk))
        return newMenuItem(menu, Tr("Not recognizable"), nullptr, nullptr, QString());
    if (text == QString::fromUtf16(kCandidateRecognizeAll))
        return newMenuItem(menu, Tr("Recognize All"), "OnRecognizeAll:", nullptr, QString());
    // The candidate is put in by hand, not through a format, so a
    // translation cannot make it read anything else.
    QString title = Tr("Recognize \"%s\"");
    // Only the first "%s" is replaced. Example: candidate cat yields Recognize "cat". A
    // translation without "%s" shows without the candidate.
    const int at = title.indexOf(QStringLiteral("%s"));
    if (at >= 0)
        title.replace(at, 2, text);
    return newMenuItem(menu, title, "OnRecognize:", nullptr, QString());
}

void CPageParent::AddRecognitionItems(QMenu* menu, const tagCONTEXT_MENU_SETTINGS& settings)
{
    const CAtlArray<CAtlString>& results = settings.aCandidates;
    // The cases are tried in order: candidates already known, then candidates still being read,
    // then an offer of the preferences dialog, but only when recognition could run and is turned
    // off.
    if (!results.IsEmpty()) {
        // Example: with five results and a limit of three, only the first three become items.
        const UINT shown = results.GetCount() < kMaxMenuCandidates ? results.GetCount() : kMaxMenuCandidates;
        for (UINT i = 0; i < shown; i++)
            AddCandidateItem(menu, results[i]);
        menu->addSeparator();
    } else if (settings.bCandidatesLater) {
        AddCandidatesLater(menu);
        menu->addSeparator();
    } else if (settings.bCanRecognize && settings.bRecognizerPresent && !settings.bRecognitionEnabled) {
        newMenuItem(menu, Tr("Handwriting Recognition..."), "OnInkPreferencesDialog:", nullptr, QString());
        menu->addSeparator();
    }
}

namespace {

// Keeps a reading wanted while the menu it reads for is there.
class CReadingHolder : public QObject
{
public:
    // Parenting to the menu makes Qt delete the holder, and with it the ticket, when the menu is
    // deleted.
    CReadingHolder(QObject* menu, IInkReadingQueue::Ticket ticket) : QObject(menu), m_ticket(std::move(ticket)) {}

private:
    IInkReadingQueue::Ticket m_ticket;
};

} // namespace

void CPageParent::AddCandidatesLater(QMenu* menu)
{
    // The disabled placeholder marks where the candidates will be inserted once they arrive.
    QAction* placeholder = newMenuItem(menu, Tr("Reading Handwriting..."), nullptr, nullptr, QString());
    placeholder->setEnabled(false);
    IWhiteboardPage3* page = m_pView->currentPage();
    // Without a current page, no reading is requested and the disabled placeholder stays.
    if (page == nullptr)
        return;
    // The guarded pointers turn null if the menu or placeholder is deleted first, so a late
    // callback then changes nothing.
    const QPointer<QMenu> open(menu);
    const QPointer<QAction> reading(placeholder);
    new CReadingHolder(menu, page->SelectionCommands().ReadCandidatesLater(
                                 [this, open, reading](const CAtlArray<CAtlString>& candidates) {
                                     if (open != nullptr && reading != nullptr)
                                         ShowCandidates(open, reading, candidates);
                                 }));
}

void CPageParent::ShowCandidates(QMenu* menu, QAction* placeholder, const CAtlArray<CAtlString>& candidates)
{
    const UINT shown = candidates.GetCount() < kMaxMenuCandidates ? candidates.GetCount() : kMaxMenuCandidates;
    // Each candidate is first appended by AddCandidateItem; inserting it before the placeholder
    // moves it, so the candidates take the placeholder's place in their own order.
    for (UINT i = 0; i < shown; i++)
        menu->insertAction(placeholder, AddCandidateItem(menu, candidates[i]));
    menu->removeAction(placeholder);
    delete placeholder;
}

void CPageParent::AddFlashMenu(QMenu* menu, const tagCONTEXT_MENU_SETTINGS& settings)
{
    QMenu* flash = NewMenu(Tr("Flash"));
    // setParent keeps the submenu's own window flags, so it still pops up as a menu while the
    // parent menu now owns it. The same pattern is used for every submenu below.
    flash->setParent(menu, flash->windowFlags());
    AddSubmenuItem(flash, "Play", "DoFlashPlay:", true);
    AddSubmenuItem(flash, "Rewind", "DoFlashRewind:", true);
    flash->addSeparator();
    AddSubmenuItem(flash, "Step Forward", "DoFlashStepForward:", true);
    AddSubmenuItem(flash, "Step Back", "DoFlashStepBack:", true);
    flash->addSeparator();
    QAction* loop = newMenuItem(flash, Tr("Loop"), "DoFlashLoop:", nullptr, QString());
    loop->setCheckable(true);
    loop->setChecked(settings.bFlashLooping != 0);
    flash->addSeparator();
    AddSubmenuItem(flash, "Help...", "DoFlashHelp:", settings.bFlashHasHelp != 0);
    AddSubmenuItem(flash, "About...", "DoFlashAbout:", settings.bFlashHasAbout != 0);
    menu->addSeparator();
    menu->addMenu(flash);
}

QMenu* CPageParent::CreateContextMenu(const tagCONTEXT_MENU_SETTINGS& settings)
{
    QMenu* menu = NewMenu();
    AddRecognitionItems(menu, settings);

    newMenuItem(menu, Tr("Clone"), "DoClone:", "UpdateClone:", "d");
    newMenuItem(menu, Tr("Cut"), "DoCut:", "UpdateCut:", "x");
    newMenuItem(menu, Tr("Copy"), "DoCopy:", "UpdateCopy:", "c");
    newMenuItem(menu, Tr("Paste"), "DoPaste:", "UpdatePaste:", "v");
    newMenuItem(menu, Tr("Delete"), "DoDelete:", "UpdateDelete:", QString(QChar(0x2326)), Qt::NoModifier);

    // The Flash submenu appears only for selections reported as Flash-only and not also video.
    if (settings.bOnlyFlash && !settings.bOnlyVideo)
        AddFlashMenu(menu, settings);

    const bool canFlip = settings.bCanFlip != 0;
    QMenu* flip = NewMenu(Tr("Flip"));
    flip->setParent(menu, flip->windowFlags());
    AddSubmenuItem(flip, "Left/Right", "DoHorizontalMirror:", canFlip);
    AddSubmenuItem(flip, "Up/Down", "DoVerticalMirror:", canFlip);
    menu->addSeparator();
    // addMenu answers the submenu's action, so disabling it greys out the whole Flip entry when
    // flipping is not possible.
    menu->addMenu(flip)->setEnabled(canFlip);

    menu->addSeparator();
    QMenu* locking = CreateLockingMenu();
    locking->setParent(menu, locking->windowFlags());
    menu->addMenu(locking);

    const bool canGroup = settings.bCanGroup != 0;
    const bool canUngroup = settings.bCanUngroup != 0;
    QMenu* grouping = NewMenu(Tr("Grouping"));
    grouping->setParent(menu, grouping->windowFlags());
    AddSubmenuItem(grouping, "Group", "DoGroup:", canGroup, "g");
    AddSubmenuItem(grouping, "Ungroup", "DoUnGroup:", canUngroup, "G");
    // The Grouping entry stays usable if either grouping or ungrouping is possible; its items
    // carry their own states.
    menu->addMenu(grouping)->setEnabled(canGroup || canUngroup);

    const bool front = settings.bCanMoveToFront != 0;
    const bool back = settings.bCanMoveToBack != 0;
    QMenu* order = NewMenu(Tr("Order"));
    order->setParent(menu, order->windowFlags());
    AddSubmenuItem(order, "Bring to Front", "DoMoveToFront:", front, QString(QChar(0x21DE)));
    AddSubmenuItem(order, "Send to Back", "DoMoveToBack:", back, QString(QChar(0x21DF)));
    // Bring to Front and Bring Forward share the key; the step-wise variants add Ctrl+Shift to
    // tell them apart.
    AddSubmenuItem(order, "Bring Forward", "DoMoveForwards:", front, QString(QChar(0x21DE)),
                   Qt::ControlModifier | Qt::ShiftModifier);
    AddSubmenuItem(order, "Send Backward", "DoMoveBackwards:", back, QString(QChar(0x21DF)),
                   Qt::ControlModifier | Qt::ShiftModifier);
    menu->addMenu(order)->setEnabled(front || back);

    menu->addSeparator();
    newMenuItem(menu, Tr("Infinite Cloner"), "DoInfiniteClone:", "UpdateInfiniteClone:", QString());
    menu->addSeparator();
    newMenuItem(menu, Tr("Link..."), "DoInsertHyperlink:", "UpdateInsertHyperlink:", "/");
    newMenuItem(menu, Tr("Sound..."), "DoInvokeSoundDialog:", "UpdateInsertSound:", "@");
    if (settings.bCanSetPictureTransparency) {
        menu->addSeparator();
        newMenuItem(menu, Tr("Picture Transparency..."),
                    "DoImageTransparency:", "UpdatePictureTransparency:", QString());
    }
    newMenuItem(menu, Tr("Properties..."), "DoProperties:", "UpdateItemProperties:", "I");
    return menu;
}

void CPageParent::popUpContextMenu(QMenu* menu, tagPOINT pt)
{
    IWhiteboardViewWindow* window = m_pView->documentWindow();
    // While a sheet is attached to the document window, no menu is shown; ShowAndDelete still
    // frees the menu afterwards.
    if (window != nullptr && window->hasAttachedSheet())
        return;
    // The point arrives in document coordinates, is converted to view device points, and is then
    // mapped to the screen for the menu.
    const CPoint local =
        m_pView->viewGeometry().pageGeometry().ConvertDocumentCoordinatesToDevicePt(static_cast<float>(pt.x), static_cast<float>(pt.y));
    const QPoint at = m_pView->mapToGlobal(QPoint(local.x, local.y));
    m_pView->formatting().removePopupWindow();
    m_menuRunner(*menu, at);
}

void CPageParent::ShowAndDelete(QMenu* menu, tagPOINT pt)
{
    // The menu and its parented submenus are deleted when this returns, whether or not the menu
    // was actually shown.
    std::unique_ptr<QMenu> owned(menu);
    popUpContextMenu(owned.get(), pt);
}

HRESULT CPageParent::ShowUnlockMenu(tagPOINT pt)
{
    ShowAndDelete(CreateLockingMenu(), pt);
    return S_OK;
}

HRESULT CPageParent::ShowClonerMenu(tagPOINT pt)
{
    ShowAndDelete(CreateClonerMenu(), pt);
    return S_OK;
}

int CPageParent::ShowBackgroundContextMenu(tagPOINT pt)
{
    ShowAndDelete(CreateBackgroundMenu(), pt);
    return 0;
}

HRESULT CPageParent::ShowContextMenu(tagCONTEXT_MENU_SETTINGS* settings, tagPOINT pt)
{
    // Null settings show nothing, yet S_OK is still answered.
    if (settings != nullptr)
        ShowAndDelete(CreateContextMenu(*settings), pt);
    return S_OK;
}

HRESULT CPageParent::InvokePropertiesDialog(CAnnotationArray& objects)
{
    IPropertiesDialog* dialog = m_pView->services().propertiesDialog;
    // Without a properties dialog service, 1 is answered and nothing is shown, the same value as
    // after the dialog.
    if (dialog == nullptr)
        return 1;
    IVantricaDocument* document = m_pView->document();
    // The dialog fills changed with owned records. The page receives raw pointers, and the records
    // are freed when changed goes out of scope at the end.
    std::vector<std::unique_ptr<CAnnProp>> changed;
    const bool accepted = dialog->DoAnnotationPropertyDialog(
        CRect(100, 100, 700, 500), GetTranslatedString("Selection Properties"), objects, changed,
        document != nullptr ? document->GetTempFileManager() : nullptr);
    // The records stay owned here: the page only reads them.
    IWhiteboardPage3* page = m_pView->currentPage();
    // Records are applied only when the dialog was accepted, something changed and a page is
    // current.
    if (accepted && !changed.empty() && page != nullptr) {
        CAtlArray<CAnnProp*> records;
        for (const std::unique_ptr<CAnnProp>& record : changed)
            records.Add(record.get());
        IgnoreResult(page->SelectionCommands().PutSelectedItemsProperties(records),
                     "a property no selected object takes changes nothing");
    }
    return 1;
}

HRESULT CPageParent::InvokeHyperlinkDialog()
{
    m_pView->actions().dialogs().InvokeHyperlinkDialog();
    return S_OK;
}

HRESULT CPageParent::InvokeSoundDialog()
{
    m_pView->actions().dialogs().DoInvokeSoundDialog();
    return S_OK;
}

bool CPageParent::InvokeDragAndDrop(CAnnotationArray& objects)
{
    return m_pView->dragDrop().InvokeDragAndDrop(objects);
}

// The spelling operations reach the open text-editing session, if any.
void CPageParent::DoSpellingSuggestions()
{
    if (m_pRichEditWrapper != nullptr)
        m_pRichEditWrapper->ShowSpellingSuggestions();
}

// The object list is not used; the check runs on the open session only.
void CPageParent::DoSpellingCheck(CAtlArray<tagANNOTATION_ID>*)
{
    if (m_pRichEditWrapper != nullptr)
        m_pRichEditWrapper->CheckSpelling();
}

void CPageParent::DoToggleContinuousSpellChecking()
{
    if (m_pRichEditWrapper != nullptr)
        m_pRichEditWrapper->spelling().ToggleContinuousSpellChecking();
}

void CPageParent::OnPageCallbackRefreshScreen(tagRECT rect)
{
    // Both corners are converted separately and the repaint rectangle spans them. Example: corners
    // mapped to (15, 30) and (165, 105) give QRect(15, 30, 150, 75).
    const CPoint topLeft =
        m_pView->viewGeometry().pageGeometry().ConvertDocumentCoordinatesToDevicePt(static_cast<float>(rect.left), static_cast<float>(rect.top));
    const CPoint bottomRight =
        m_pView->viewGeometry().pageGeometry().ConvertDocumentCoordinatesToDevicePt(static_cast<float>(rect.right), static_cast<float>(rect.bottom));
    m_pView->setNeedsDisplayInRect(QRect(topLeft.x, topLeft.y, bottomRight.x - topLeft.x, bottomRight.y - topLeft.y));
}

void CPageParent::OnPageCallbackSetScrollbarsEtc(tagRECT documentRect, tagRECT visibleRect, bool horizontal)
{
    // Without an enclosing scroll view, the new rectangles are ignored.
    if (IWhiteboardScrollView* scroll = m_pView->enclosingScrollView())
        scroll->setDocumentRect(documentRect, visibleRect, horizontal, true);
}

void CPageParent::OnSelectedAnnotationsChanged()
{
    if (IWhiteboardViewWindow* window = m_pView->documentWindow())
        window->UpdateToolbar();
}

bool CPageParent::HasFocus()
{
    return m_pView->hasFocus();
}

bool CPageParent::PromptForAColor(bool, DWORD initial, DWORD& chosen)
{
    IColorPanel* panel = m_pView->services().colorPanel;
    // Without a colour panel, chosen keeps the initial colour. True is answered in every case.
    chosen = panel != nullptr
                 ? panel->DoShowNSColorPanel(initial, GetTranslatedString("OK"), GetTranslatedString("Cancel"))
                 : initial;
    return true;
}

HRESULT CPageParent::ActivateHyperlink(CAtlString& link)
{
    tagLINK_TYPE kind{};
    // A link whose type is not found is ignored, and S_OK is answered on every path.
    if (FindVQLinkType(link, kind) != S_OK)
        return S_OK;
    IVantricaDocument* document = m_pView->document();
    if (document == nullptr)
        return S_OK;
    bool handled = false;
    IgnoreResult(document->ActivateLink(link, handled), "the document has told the user of any failure");
    return S_OK;
}

HRESULT CPageParent::ActivateHyperlinkOnTimer(const CAtlString& link)
{
    m_pView->links().activateHyperlinkOnTimer(link);
    return S_OK;
}

ISoundPlayer* CPageParent::CreateSoundPlayer(const COrvelFilePath& file)
{
    // When no backend provider is set, the player gets null backends. The caller receives the new
    // player.
    return new CSoundPlayer(QStringFromAtl(file), m_soundBackends ? m_soundBackends() : nullptr);
}

CComPtr<IRichEditWrapper> CPageParent::StartEditingText(CComPtr<IAnnotation4Base>& object)
{
    if (object == nullptr)
        return CComPtr<IRichEditWrapper>();
    auto* session = new CRichEditWrapper();
    // A plain pointer is kept so that the spelling calls and GetEditingBox can reach the latest
    // session. It holds no reference.
    m_pRichEditWrapper = session;
    IWhiteboardPage3* page = m_pView->currentPage();
    // Without a current page, the session opens at zoom 1.
    const float zoom = page != nullptr ? page->GetRawZoom() : 1.0f;
    IgnoreResult(session->Initialize(m_pView, 0, object, zoom), "a session that could not open edits nothing");
    // The caller gets the creation reference itself: the session goes when
    // the text-editing layer lets it go, instead of staying alive forever.
    CComPtr<IRichEditWrapper> result;
    result.Attach(session);
    return result;
}

CComPtr<IRichEditWrapper> CPageParent::GetEditingBox()
{
    // Constructing a CComPtr from the plain pointer adds a reference for the caller; with no
    // session, the result is null.
    return CComPtr<IRichEditWrapper>(m_pRichEditWrapper);
}

void CPageParent::GetTranslatedStringCallback(tagTSCALLBACK id, CAtlString& text)
{
    static const char* const texts[] = {"Next Page", "Previous Page", "First Page", "Last Page"};
    const int index = static_cast<int>(id);
    // The id indexes the four texts in order; any other value leaves text unchanged.
    if (index >= 0 && index < 4)
        text = GetTranslatedString(texts[index]);
}

KXImage* CPageParent::GetScreenShadeCloseButtonImage()
{
    // The image loads on first request. While loading yields null, each later call tries again;
    // the image is freed in the destructor.
    if (m_pCloseButtonImage == nullptr) {
        const CAtlString path =
            CResourceManagerFactory::GetResourceManager()->GetTranslatedResourcePath("screenshade_close.png", "png");
        m_pCloseButtonImage = KXImage::FromFile(path);
    }
    return m_pCloseButtonImage;
}

void CPageParent::SetDualViewScrollbarValues(float knobProportion, float value, RectF frame, int index)
{
    if (index < 0)
        return;
    // Bars are created until the index exists. Example: with no bars and index 2, bars 0, 1 and 2
    // are made, and each one reports its own slot.
    while (m_scrollers.size() <= index) {
        auto* bar = new QScrollBar(Qt::Vertical, m_pView);
        bar->setRange(0, ScrollerValues::kRange);
        const int slot = static_cast<int>(m_scrollers.size());
        CWhiteboardView* view = m_pView;
        // The parts of the bar act through the view, which moves the knob
        // itself.
        QObject::connect(bar, &QScrollBar::actionTriggered, view,
                         [view, slot](int action) { view->viewGeometry().scrollbarsUpdated(slot, action); });
        bar->show();
        m_scrollers.append(bar);
    }
    QScrollBar* bar = m_scrollers[index];
    // The width comes from the style's scroll bar extent. Only the frame's position and height are
    // used.
    const int width = bar->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, bar);
    bar->setGeometry(static_cast<int>(frame.X), static_cast<int>(frame.Y), width, static_cast<int>(frame.Height));
    ScrollerValues::SetFloatValue(*bar, value, knobProportion);
    // A knob that covers the whole bar (a proportion of 1 or more) leaves nothing to scroll, so
    // the bar is disabled.
    bar->setEnabled(knobProportion < 1.0f);
}

float CPageParent::GetDualViewScrollbarValue(int index)
{
    // An index with no bar reads as 0.
    if (index < 0 || index >= m_scrollers.size())
        return 0.0f;
    return ScrollerValues::FloatValueOfPosition(m_scrollers[index]->value());
}

void CPageParent::RemoveDualViewScrollbars()
{
    // Deleting each bar also removes it from the view it was parented to.
    for (QScrollBar* bar : m_scrollers)
        delete bar;
    m_scrollers.clear();
}

void CPageParent::DualViewChangedActivePage(const tagPAGEID& page)
{
    // The view is handed a local copy of the page id, not the caller's reference.
    const tagPAGEID copy = page;
    m_pView->dualViewChangedPage(copy);
}
