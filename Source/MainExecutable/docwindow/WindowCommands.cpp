/*
 * Routes a document window's menu commands and key equivalents. perform tries, in order: a focused
 * gallery, a focused page sorter, the page view's table of named operations, the window's own
 * handlers, then the tagged zoom and export commands. validateMenuItem follows the same order to
 * enable items, and first disables editing items while a sheet is attached. An application-wide
 * event filter catches key presses in this window, or in the window now holding its page view, and
 * maps Ctrl combinations to tools and other commands. The insert commands run an open panel, make
 * annotations from pictures themselves and hand other files to the shared PasteboardUtil.
 */
#include "docwindow/WindowCommands.h"

#include "docwindow/DockedWnd.h"
#include "docwindow/DocumentWindow.h"
#include "docwindow/ExportDialog.h"
#include "docwindow/gallery/GalleryCommands.h"
#include "docwindow/gallery/GalleryEditMenu.h"
#include "docwindow/gallery/GalleryWnd.h"
#include "docwindow/document/DocumentPrompts.h"
#include "docwindow/document/MacOSXVantricaDocument.h"
#include "docwindow/sorter/PageSorter.h"
#include "docwindow/PasteboardUtil.h"
#include "docwindow/ScreenCaptureLauncher.h"
#include "foundation/Check.h"
#include "libVantricaDocument/DocumentUIState.h"
#include "libVantricaDocument/NotePageController.h"
#include "libVantricaDocument/PageListController.h"
#include "libVantricaDocument/PageListModel.h"
#include "libVantricaDocument/UndoRedoManager.h"
#include "libVantricaDocument/UndoRedoRecord.h"
#include "libVantricaDocument/VantricaDocument.h"
#include "pageengine/ToolManager.h"
#include "pageview/WhiteboardView.h"
#include "shell/Localization.h"
#include "shell/QtText.h"
#include "shell/Settings.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QMimeData>
#include <QUrl>
#include <QKeyEvent>

#include <cstring>
#include <memory>

namespace {

// A command the page view carries out, with the Update handler that
// validates its menu items (none: the item is simply enabled).
struct tagPAGEVIEWCOMMAND
{
    // The name a menu item carries as its objectName, compared exactly, trailing colon included.
    const char* action;
    // The name handed to the page view's performMenuAction when the command runs.
    const char* operation;
    // May be null; FindValidation then returns null, and validateMenuItem simply enables the item.
    const char* validation;
};

// Searched in order by FindPageViewCommand; the first row whose action matches wins.
constexpr tagPAGEVIEWCOMMAND kPageViewCommands[] = {
    {"undo:", "DoUndo:", "UpdateUndo:"},
    {"redo:", "DoRedo:", "UpdateRedo:"},
    {"cut:", "cut:", "UpdateCut:"},
    {"copy:", "copy:", "UpdateCopy:"},
    {"paste:", "paste:", "UpdatePaste:"},
    // The page view answers these by their own names.
    {"delete:", "delete:", "UpdateDelete:"},
    {"actionClone:", "actionClone:", "UpdateClone:"},
    {"selectAll:", "selectAll:", "UpdateSelectAll:"},
    {"deselectAll:", "deselectAll:", "UpdateUnselectAll:"},
    {"selectAllLocked:", "selectAllLocked:", "UpdateSelectAllLocked:"},
    {"actionText:", "actionText:", "UpdateEditText:"},
    {"actionSavePageTemplate:", "DoSavePageAsTemplate:", nullptr},
    {"actionClearPage:", "DoClearPage:", "UpdateClearPage:"},
    {"actionDeletePage:", "DoDeletePage:", "UpdateDeletePage:"},
    {"actionSpelling:", "DoSpelling:", "UpdateSpelling:"},
    {"actionCheckSpelling:", "DoCheckSpelling:", "UpdateCheckSpelling:"},
    {"actionCheckSpellingAsYouType:", "DoCheckSpellingAsYouType:", "UpdateCheckSpellingAsYouType:"},
    {"actionScreenShade:", "DoScreenShade:", nullptr},
    {"actionTogglePinnedPage:", "DoPinPage:", "UpdatePinPage:"},
    {"actionSinglePageMode:", "disableDualPageMode:", "UpdateSinglePageMode:"},
    {"actionDualPageMode:", "enableDualPageMode:", "UpdateDualPageMode:"},
    {"actionZoomButton:", "DoZoomButton:", nullptr},
    {"actionShowLinksOnPage:", "DoShowLinksOnPage:", "UpdateShowLinksOnPage:"},
    {"actionAutoShowLinksOnPage:", "DoAutoShowLinksOnPage:", "UpdateAutoShowLinksOnPage:"},
    {"actionAddHyperlink:", "DoInsertHyperlink:", nullptr},
    {"actionAddSoundFile:", "DoInvokeSoundDialog:", nullptr},
    {"actionFormatBold:", "DoFormatBold:", "UpdateFormatBold:"},
    {"actionFormatItalic:", "DoFormatItalic:", "UpdateFormatItalic:"},
    {"actionFormatUnderline:", "DoFormatUnderline:", "UpdateFormatUnderline:"},
    {"actionItemProperties:", "DoProperties:", "UpdateItemProperties:"},
    {"actionPictureTransparency:", "DoImageTransparency:", "UpdatePictureTransparency:"},
    {"actionUnlock:", "DoUnlock:", "UpdateUnlock:"},
    {"actionLockPosition:", "DoLockPosition:", "UpdateLockPosition:"},
    {"actionLockAllowMove:", "DoLockAllowMove:", "UpdateLockAllowMove:"},
    {"actionLockAllowMoveRotate:", "DoLockAllowMoveRotate:", "UpdateLockAllowMoveRotate:"},
    {"actionBackgroundColor:", "DoSetBackgroundColor:", nullptr},
    {"actionInfiniteClone:", "DoInfiniteClone:", "UpdateInfiniteClone:"},
    {"actionGroup:", "DoGroup:", "UpdateGroup:"},
    {"actionUngroup:", "DoUnGroup:", "UpdateUngroup:"},
    {"actionRecognizeAll:", "OnRecognizeAll:", "UpdateRecognize:"},
    {"actionInkPreferences:", "OnInkPreferencesDialog:", nullptr},
    {"actionMirrorHorizontal:", "DoHorizontalMirror:", "UpdateMirrorHorizontal:"},
    {"actionMirrorVertical:", "DoVerticalMirror:", "UpdateMirrorVertical:"},
    {"actionOrderBringToFront:", "DoMoveToFront:", "UpdateOrderMoveToFront:"},
    {"actionOrderSendToBack:", "DoMoveToBack:", "UpdateOrderMoveToBack:"},
    {"actionOrderBringForward:", "DoMoveForwards:", "UpdateOrderMoveForward:"},
    {"actionOrderSendBackward:", "DoMoveBackwards:", "UpdateOrderMoveBackward:"},
    {"actionColorPickerButton:", "DoToolbarFormatCurrentColor:", nullptr},
    {"actionTransparencyButton:", "DoTransparencyMenu:", nullptr},
    {"actionLinePropertiesButton:", "DoLinePropertiesMenu:", nullptr},
};

// The window's own commands that the page view validates, and two rows for
// actions that nothing carries out.
constexpr std::pair<const char*, const char*> kWindowValidations[] = {
    {"actionPreviousPage:", "UpdatePreviousPage:"},
    {"actionNextPage:", "UpdateNextPage:"},
    {"actionZoom:", "UpdateZoom:"},
    {"actionZoomEntirePage:", "UpdateZoomEntirePage:"},
    {"actionZoomPageWidth:", "UpdateZoomPageWidth:"},
    {"actionInsertHyperlink:", "UpdateInsertHyperlink:"},
    {"actionInsertSoundFile:", "UpdateInsertSound:"},
};

// The picture types the insert-picture panel offers.
constexpr const char* kPictureTypes[] = {"bmp", "jpeg", "jpg", "tiff", "tif", "png", "gif", "psd", "pict", "tga", "pdf"};

// Edit items the page sorter answers itself while it has the focus.
constexpr const char* kSorterActions[] = {"paste:", "delete:", "selectAll:", "deselectAll:"};

// The zoom percentages actionZoom accepts from an item's tag; any other tag is ignored.
constexpr int kZoomTags[] = {50, 75, 100, 125, 150, 200, 300};

const tagPAGEVIEWCOMMAND* FindPageViewCommand(const QString& action)
{
    for (const tagPAGEVIEWCOMMAND& command : kPageViewCommands)
        if (action == QLatin1String(command.action))
            return &command;
    return nullptr;
}

const char* FindValidation(const QString& action)
{
    // A page-view command's validation is returned even when it is null; kWindowValidations is
    // consulted only for names not in kPageViewCommands.
    if (const tagPAGEVIEWCOMMAND* command = FindPageViewCommand(action))
        return command->validation;
    for (const auto& [name, validation] : kWindowValidations)
        if (action == QLatin1String(name))
            return validation;
    return nullptr;
}

} // namespace

CWindowCommands::CWindowCommands(CDocumentWindow* window, CToolManager* tools, IWindowApplication* application)
    : QObject(window), m_window(window), m_pTools(tools), m_pApplication(application)
{
    // Installed on the whole application, so key presses in any widget pass through eventFilter,
    // which then picks out this window's.
    qApp->installEventFilter(this);
}

CWindowCommands::~CWindowCommands()
{
    // Guarded because QCoreApplication::instance() is null once the application object is gone.
    if (QCoreApplication* application = QCoreApplication::instance())
        application->removeEventFilter(this);
}

QString CWindowCommands::ActionName(const QAction* item)
{
    return item != nullptr ? item->objectName() : QString();
}

void CWindowCommands::SetAction(QAction* item, const char* action, int tag)
{
    // The object name is the command's name; perform and validateMenuItem read it back through
    // ActionName.
    item->setObjectName(QLatin1String(action));
    // The tag, such as a zoom percentage or an export format, is read back in perform with
    // data().toInt().
    item->setData(tag);
}

CVantricaSidePageSorter* CWindowCommands::FocusedSorterFor(const QString& action) const
{
    CVantricaSidePageSorter* sorter = m_window != nullptr ? m_window->sidePanelTabs().pageSorter() : nullptr;
    // Only a sorter that holds the keyboard focus takes commands, and only the four edit names in
    // kSorterActions.
    if (sorter == nullptr || !sorter->hasFocus())
        return nullptr;
    for (const char* name : kSorterActions)
        if (action == QLatin1String(name))
            return sorter;
    return nullptr;
}

CGalleryWnd* CWindowCommands::FocusedGalleryFor(const QString& action) const
{
    CGalleryWnd* gallery = m_window != nullptr ? m_window->galleryPanel() : nullptr;
    // EditActionNamed gives Other for names the gallery's edit menu does not handle, so those
    // names skip the gallery.
    if (gallery == nullptr || !gallery->hasFocus() ||
        CGalleryEditMenu::EditActionNamed(action) == eGalleryEditAction::Other)
        return nullptr;
    return gallery;
}

bool CWindowCommands::perform(const QString& action, QAction* sender)
{
    if (m_window == nullptr)
        return false;
    // A focused gallery takes the command and always reports it handled, whatever the edit action
    // does.
    if (CGalleryWnd* gallery = FocusedGalleryFor(action)) {
        gallery->editMenu().performEditAction(CGalleryEditMenu::EditActionNamed(action));
        return true;
    }
    // The sorter's menu may decline; the command then falls through to the page view and the
    // window's handlers.
    if (CVantricaSidePageSorter* sorter = FocusedSorterFor(action); sorter != nullptr && sorter->menu().performAction(action))
        return true;
    // A page-view command counts as handled even when there is no page view, so it never reaches
    // the window's own handlers.
    if (const tagPAGEVIEWCOMMAND* command = FindPageViewCommand(action)) {
        if (CWhiteboardView* view = m_window->getWhiteboardView())
            view->actions().performMenuAction(command->operation, sender);
        return true;
    }
    using Handler = void (CWindowCommands::*)();
    // Commands the window carries out itself, each a member taking no arguments; the table is
    // built once, on first use.
    static const std::pair<const char*, Handler> kOwn[] = {
        {"actionPageSorter:", &CWindowCommands::actionPageSorter},
        {"actionGallery:", &CWindowCommands::actionGallery},
        {"actionAttachments:", &CWindowCommands::actionAttachments},
        {"actionPreviousPage:", &CWindowCommands::actionPreviousPage},
        {"actionNextPage:", &CWindowCommands::actionNextPage},
        {"actionAddBlankPage:", &CWindowCommands::actionAddBlankPage},
        {"actionZoomEntirePage:", &CWindowCommands::actionZoomEntirePage},
        {"actionZoomPageWidth:", &CWindowCommands::actionZoomPageWidth},
        {"actionFullScreen:", &CWindowCommands::actionFullScreen},
        {"actionScreenCapture:", &CWindowCommands::actionScreenCapture},
        {"actionToolSelect:", &CWindowCommands::actionToolSelect},
        {"actionToolPen:", &CWindowCommands::actionToolPen},
        {"actionToolFancyPen:", &CWindowCommands::actionToolFancyPen},
        {"actionToolEraser:", &CWindowCommands::actionToolEraser},
        {"actionToolConnector:", &CWindowCommands::actionToolConnector},
        {"actionToolShapes:", &CWindowCommands::actionToolShapes},
        {"actionToolText:", &CWindowCommands::actionToolText},
        {"OnUndo:", &CWindowCommands::OnUndo},
        {"OnRedo:", &CWindowCommands::OnRedo},
        {"actionAddFromFile:", &CWindowCommands::actionAddFromFile},
        {"actionAddGalleryItemFile:", &CWindowCommands::actionAddGalleryItemFile},
        {"actionAddFlashFile:", &CWindowCommands::actionAddFlashFile},
        {"actionAddVideoFile:", &CWindowCommands::actionAddVideoFile},
    };
    // The first exact match runs, and it is reported as handled.
    for (const auto& [name, handler] : kOwn) {
        if (action == QLatin1String(name)) {
            (this->*handler)();
            return true;
        }
    }
    // Zoom and export read the tag from the sender's data. Without a sender the tag is 0, which
    // actionZoom ignores.
    if (action == QLatin1String("actionZoom:")) {
        actionZoom(sender != nullptr ? sender->data().toInt() : 0);
        return true;
    }
    if (action == QLatin1String("actionExport:")) {
        actionExport(sender != nullptr ? sender->data().toInt() : 0);
        return true;
    }
    // Known, and deliberately without effect here.
    return action == QLatin1String("actionTest:") || action == QLatin1String("newDocument:");
}

bool CWindowCommands::validateMenuItem(QAction* item)
{
    if (item == nullptr)
        return false;
    const QString action = ActionName(item);
    // Editing items are undo, redo and any name that begins with action.
    const bool editing = action == QLatin1String("undo:") || action == QLatin1String("redo:") ||
                         action.startsWith(QLatin1String("action"));
    // While a sheet is attached, editing items are disabled before any focused panel or the page
    // view is asked.
    if (editing && m_window != nullptr && m_window->hasAttachedSheet()) {
        item->setEnabled(false);
        return false;
    }
    // A focused sorter validates its own edit items, and its answer is returned as it is.
    if (CVantricaSidePageSorter* sorter = FocusedSorterFor(action))
        return sorter->menu().validateMenuItem(action, item);
    if (CGalleryWnd* gallery = FocusedGalleryFor(action)) {
        // The gallery's answer becomes the item's enabled state, which is then returned.
        item->setEnabled(gallery->editMenu().validateEditAction(CGalleryEditMenu::EditActionNamed(action)));
        return item->isEnabled();
    }
    // Items with a known Update handler go to the page view; any other item is simply enabled.
    if (const char* validation = FindValidation(action))
        RunPageViewUpdate(validation, item);
    else
        item->setEnabled(true);
    return item->isEnabled();
}

void CWindowCommands::RunPageViewUpdate(const char* validation, QAction* item)
{
    CWhiteboardView* view = m_window != nullptr ? m_window->getWhiteboardView() : nullptr;
    // With no page view, or when the page view does not validate the named handler, the item is
    // enabled rather than kept as it was.
    if (view == nullptr || !view->commandStates().validateMenuItem(validation, item))
        item->setEnabled(true);
}

bool CWindowCommands::performKeyEquivalent(const QKeyEvent& event)
{
    // Only combinations with Ctrl are handled; any other key returns false and goes on to its
    // target.
    if (!(event.modifiers() & Qt::ControlModifier))
        return false;
    using Handler = void (CWindowCommands::*)();
    // Ctrl+2 to Ctrl+7 switch to pen, fancy pen, eraser, connector, shapes and text, in that
    // order.
    static const std::pair<int, Handler> kKeys[] = {
        {Qt::Key_2, &CWindowCommands::actionToolPen},        {Qt::Key_3, &CWindowCommands::actionToolFancyPen},
        {Qt::Key_4, &CWindowCommands::actionToolEraser},     {Qt::Key_5, &CWindowCommands::actionToolConnector},
        {Qt::Key_6, &CWindowCommands::actionToolShapes},     {Qt::Key_7, &CWindowCommands::actionToolText},
    };
    for (const auto& [key, handler] : kKeys) {
        if (event.key() == key) {
            (this->*handler)();
            return true;
        }
    }
    // The object menu's Properties... key acts while that menu is closed
    // too, on the selection, as the item would; the key is the item's even
    // when there is nothing to show.
    if (event.key() == Qt::Key_I && (event.modifiers() & Qt::ShiftModifier)) {
        // A temporary item, named like the menu item, goes through validateMenuItem, so the sheet,
        // focus and page-view checks are the same as for the real item.
        QAction item;
        SetAction(&item, "actionItemProperties:");
        if (validateMenuItem(&item))
            perform(ActionName(&item), &item);
        return true;
    }
    // Ctrl+F only leaves full screen; going into full screen is actionFullScreen's job.
    if (event.key() == Qt::Key_F && m_pApplication != nullptr && m_pApplication->isApplicationInFullScreen()) {
        m_pApplication->actionExitFullScreen();
        return true;
    }
    return false;
}

bool CWindowCommands::eventFilter(QObject* watched, QEvent* event)
{
    // Only key presses are looked at; returning false lets every other event through unchanged.
    if (event->type() != QEvent::KeyPress || m_window == nullptr)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget == nullptr)
        return false;
    // The page view may be lent to the full-screen window.
    const CWhiteboardView* view = m_window->getWhiteboardView();
    // The key must come from a widget in this window or in the window now holding the page view;
    // presses in other windows are left alone.
    if (widget->window() != m_window && (view == nullptr || widget->window() != view->window()))
        return false;
    // A true result keeps the key press from reaching the widget.
    return performKeyEquivalent(*static_cast<QKeyEvent*>(event));
}

void CWindowCommands::SelectTab(int index)
{
    // Without a docked window the tab request is dropped.
    if (m_window != nullptr && m_window->dockedWnd() != nullptr)
        m_window->dockedWnd()->selectTabViewItem(index);
}

void CWindowCommands::actionPageSorter()
{
    SelectTab(CDockedWnd::kPageSorterTab);
}

void CWindowCommands::actionGallery()
{
    SelectTab(CDockedWnd::kGalleryTab);
}

void CWindowCommands::actionAttachments()
{
    // The attachments command shows the attachments, not the gallery.
    SelectTab(CDockedWnd::kAttachmentsTab);
}

void CWindowCommands::actionPreviousPage()
{
    // The document's UI state moves the current page; nothing happens without a document.
    if (IVantricaDocument* document = m_window != nullptr ? m_window->GetDocument() : nullptr)
        document->GetDocUIState()->ViewPreviousPage();
}

void CWindowCommands::actionNextPage()
{
    if (IVantricaDocument* document = m_window != nullptr ? m_window->GetDocument() : nullptr)
        document->GetDocUIState()->ViewNextPage();
}

void CWindowCommands::actionAddBlankPage()
{
    IVantricaDocument* document = m_window != nullptr ? m_window->GetDocument() : nullptr;
    if (document == nullptr)
        return;
    CPageListController* pages = document->GetPageListController();
    IDocumentUIState* state = document->GetDocUIState();
    // The page list is recorded for undo before the page is added, so an undo takes the new page
    // away.
    IgnoreResult(pages->PushPageListforUndo(UNDOTYPE_ADD_PAGE),
                 "without a record the step cannot be undone, nothing else");
    // The new page goes right after the current page's display position: a current page shown at
    // index 2 gives a new page at index 3.
    const int index = document->GetPageListModel()->GetPageDisplayIndex(state->GetCurrentPage());
    const tagPAGEID added = pages->AddPage(static_cast<UINT>(index + 1));
    // The new page becomes the current one.
    state->SetCurrentPage(added, true);
}

void CWindowCommands::actionZoom(int tag)
{
    CWhiteboardView* view = m_window != nullptr ? m_window->getWhiteboardView() : nullptr;
    if (view == nullptr)
        return;
    // Only listed percentages are applied: tag 125 sets 125, while tag 110 or 0 does nothing.
    for (const int zoom : kZoomTags) {
        if (zoom == tag) {
            view->viewGeometry().DoSetZoomRatio(tag);
            return;
        }
    }
}

void CWindowCommands::actionExport(int format)
{
    // The item's tag is the export format; the controller keeps the
    // window as the parent of its panel.
    if (m_window != nullptr && m_window->macDocument() != nullptr)
        m_window->exportController()->showSaveLocation(format);
}

void CWindowCommands::actionZoomEntirePage()
{
    if (CWhiteboardView* view = m_window != nullptr ? m_window->getWhiteboardView() : nullptr)
        view->viewGeometry().DoSetZoomRatio(-2);
}

void CWindowCommands::actionZoomPageWidth()
{
    if (CWhiteboardView* view = m_window != nullptr ? m_window->getWhiteboardView() : nullptr)
        view->viewGeometry().DoSetZoomRatio(-1);
}

void CWindowCommands::actionFullScreen()
{
    if (m_pApplication != nullptr && m_window != nullptr)
        m_pApplication->doFullscreenForWindow(m_window);
}

void CWindowCommands::actionScreenCapture()
{
    // The launch result is dropped, so a failed start shows nothing.
    IgnoreResult(LaunchScreenCapture(), "a capture program that is missing or cannot start is not reported");
}

void CWindowCommands::SwitchMainTool(TOOL tool)
{
    if (m_pTools != nullptr)
        m_pTools->SwitchMainTool(tool);
}

void CWindowCommands::actionToolSelect()
{
    // The selection tool is set for whichever input stream is active at this moment.
    if (m_pTools != nullptr)
        m_pTools->SetSelectionTool(m_pTools->GetActiveInputStream());
}

void CWindowCommands::actionToolPen()
{
    // With a selected pen index of 6 the highlighter is picked; with 5 the pen is.
    if (m_pTools == nullptr)
        return;
    // The pen kind's variants past the sixth are its highlighters.
    SwitchMainTool(m_pTools->GetCurrentSelectedToolIndex(TOOL_PEN) > 5 ? TOOL_HIGHLIGHTER : TOOL_PEN);
}

void CWindowCommands::actionToolFancyPen()
{
    SwitchMainTool(TOOL_CREATIVE_PEN);
}

void CWindowCommands::actionToolEraser()
{
    SwitchMainTool(TOOL_ERASER);
}

void CWindowCommands::actionToolConnector()
{
    SwitchMainTool(TOOL_CONNECTOR);
}

void CWindowCommands::actionToolShapes()
{
    SwitchMainTool(TOOL_SHAPE);
}

void CWindowCommands::actionToolText()
{
    SwitchMainTool(TOOL_TEXT);
}

void CWindowCommands::OnUndo()
{
    // The page view's own undo (of a text being edited) comes first once
    // the page view offers it; until then the document undoes.
    if (IVantricaDocument* document = m_window != nullptr ? m_window->GetDocument() : nullptr)
        document->GetUndoRedoManager()->Undo();
}

void CWindowCommands::OnRedo()
{
    if (IVantricaDocument* document = m_window != nullptr ? m_window->GetDocument() : nullptr)
        document->GetUndoRedoManager()->Redo();
}

void CWindowCommands::OnNotifyCurrentToolChanged(TOOL tool, int stream)
{
    // The page view's cursor follows the new tool and stream, and the toolbar is refreshed even
    // when there is no page view.
    if (CWhiteboardView* view = m_window != nullptr ? m_window->getWhiteboardView() : nullptr)
        view->toolCursor().OnCurrentToolChange(tool, stream);
    if (m_window != nullptr)
        m_window->UpdateToolbar();
}

// ------------------------------------------------------------------ inserts

QStringList CWindowCommands::RunOpenPanel(const QStringList& extensions)
{
    // A set m_openPanel replaces the file dialog and is given the extension list unchanged.
    if (m_openPanel)
        return m_openPanel(extensions);
    QStringList patterns;
    for (const QString& extension : extensions)
        patterns.append(QStringLiteral("*.") + extension);
    // Makes one filter such as (*.swf) or (*.bmp *.jpeg *.jpg ...); an empty list gives ().
    const QString filter = QStringLiteral("(%1)").arg(patterns.join(QLatin1Char(' ')));
    // Returns an empty list when the user cancels, and every caller treats that as nothing to
    // insert.
    return QFileDialog::getOpenFileNames(m_window, QString(), QString(), filter);
}

void CWindowCommands::actionAddFromFile()
{
    QStringList types;
    for (const char* type : kPictureTypes)
        types.append(QLatin1String(type));
    const QStringList chosen = RunOpenPanel(types);
    if (!chosen.isEmpty())
        InsertFiles(chosen);
}

void CWindowCommands::actionAddGalleryItemFile()
{
    const QStringList chosen = RunOpenPanel({QStringLiteral("galleryitem"), QStringLiteral("pwg"), QStringLiteral("pwt")});
    if (!chosen.isEmpty())
        insertFilesFromFilenameArray(chosen);
}

void CWindowCommands::actionAddFlashFile()
{
    const QStringList chosen = RunOpenPanel({QStringLiteral("swf")});
    if (!chosen.isEmpty())
        insertFilesFromFilenameArray(chosen);
}

void CWindowCommands::actionAddVideoFile()
{
    // Without settings the list is empty, so the panel's filter is ().
    const QStringList chosen = RunOpenPanel(pSettings_G != nullptr ? pSettings_G->GetVideoFileTypes() : QStringList());
    if (!chosen.isEmpty())
        insertFilesFromFilenameArray(chosen);
}

void CWindowCommands::InsertFiles(const QStringList& paths)
{
    IVantricaDocument* document = m_window != nullptr ? m_window->GetDocument() : nullptr;
    if (paths.isEmpty() || document == nullptr)
        return;
    // The bridge works for the application's current window; the command
    // is this window's.
    PasteboardUtil* bridge = PasteboardUtil::currentPasteboard();
    // The shared bridge serves the current window's document; when this window's document is not
    // that one, the insert is dropped without notice.
    if (bridge->document() != document)
        return;
    CAnnotationArray objects;
    COrvelFilePathArray files;
    for (const QString& path : paths) {
        // The suffix with a leading dot: photo.JPG gives .JPG, which IsAMacOSXPictureExtension
        // then tests.
        const CAtlString extension = AtlStringFromQ(QStringLiteral(".") + QFileInfo(path).suffix());
        if (!IsAMacOSXPictureExtension(extension)) {
            // Files that are not pictures are collected for createAnnotationsFromCompatibleFiles
            // after the loop.
            files.Add(COrvelFilePath(AtlStringFromQ(path)));
            continue;
        }
        // What the image readers take; a picture they cannot read gives
        // no object.
        const QImage image(path);
        if (CComPtr<IAnnotation4Base> object = bridge->createAnnotationFromImage(image))
            objects.Add(object);
    }
    CPageListController* pages = document->GetPageListController();
    CNotePageController* page =
        pages != nullptr ? pages->GetPageController(document->GetDocUIState()->GetCurrentPage()) : nullptr;
    // Without a current page controller nothing is inserted, and the objects made from pictures
    // are released with the array.
    if (page == nullptr)
        return;
    // The page state is recorded for undo before anything is pasted, and it stays recorded even
    // when no object turns out to be insertable.
    IgnoreResult(page->PushPageStateForUndo(UNDOTYPE_INSERT, false), "the record's index is not needed");
    // The converted array is owned here and freed on return; a null result counts as no converted
    // files.
    std::unique_ptr<CAnnotationArray> converted(bridge->createAnnotationsFromCompatibleFiles(files));
    for (size_t i = 0; converted != nullptr && i < converted->GetCount(); i++)
        objects.Add((*converted)[i]);
    // The alert shows only when neither the pictures nor the other files gave any object.
    if (objects.GetCount() == 0) {
        IDocumentPrompts* prompts = m_window->macDocument() != nullptr ? m_window->macDocument()->GetPrompts() : nullptr;
        if (prompts != nullptr)
            prompts->RunAlert(nullptr, GetTranslatedNSString("A picture file could not be converted"),
                              GetTranslatedNSString("This picture is either corrupt, or in a format we cannot convert.  "
                                                    "You may also attempt to attach the picture as an attachment in "
                                                    "the Attachments tab."),
                              {GetTranslatedNSString("Cancel Insert")});
        return;
    }
    // All objects, pictures first, then the converted files, are pasted onto the current page in
    // one call.
    IgnoreResult(bridge->pasteAnnotationsOnPage(objects), "the page reports its own failures");
}

void CWindowCommands::insertFilesFromFilenameArray(const QStringList& paths)
{
    // Nothing is done without paths, a window or a document.
    if (paths.isEmpty() || m_window == nullptr || m_window->GetDocument() == nullptr)
        return;
    // A pasteboard of its own that holds the file names alone.
    QMimeData names;
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls.append(QUrl::fromLocalFile(path));
    // Each path is set on the local QMimeData as a local-file URL.
    names.setUrls(urls);
    // The shared bridge is bound to this local QMimeData, which goes away when the function
    // returns.
    PasteboardUtil* bridge = PasteboardUtil::withPasteboard(&names, ePasteboardKind::Other);
    // The objects are added only when the bridge's document is this window's document.
    if (bridge->document() == m_window->GetDocument())
        bridge->addPasteboardObjectToDocument();
}
