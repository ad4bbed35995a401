/*
 * Runs the properties window for its callers and collects what it returns. Hooks shared by the
 * whole process decide how modal windows are run, who shows help, and whether window creation is
 * refused. Each createDialog form goes through openDialog, which makes the window, lets the
 * matching setDialogInfo describe it, and then builds it. showPropertyDialog or
 * showPropertyDialogAsSheet shows it. The window calls back into setAnnotationArray, which keeps
 * clones; when a sheet ends after OK, changedProperties carries those clones in a
 * NotificationObject.
 */
#include "dialogs/PropertyDialogController.h"

#include "annotations/AnnProp.h"
#include "annotations/AnnotationManipulator.h"
#include "dialogs/PropertyDialog.h"
#include "drawing/TextProperties.h"

#include <QApplication>

namespace {

// How windows are run, who shows the help, and whether windows can be made;
// the same for every controller of the process.
struct tagPROPERTYDIALOG_HOOKS
{
    // Empty unless SetRunner gave one; showPropertyDialog then falls back to exec.
    PropertyDialogController::Runner runner;
    IPropertyDialogHelp* help = nullptr;
    // While true, setupDialog answers null, and callers treat that as a window that could not be
    // made.
    bool creationFails = false;
};

tagPROPERTYDIALOG_HOOKS& PropertyDialogHooks()
{
    // A function-local static, built on first use and shared by every controller.
    static tagPROPERTYDIALOG_HOOKS hooks;
    return hooks;
}

// The sheet's return codes.
constexpr int kPropertySheetOK = 0;
constexpr int kPropertySheetCancel = 1;

} // namespace

// -------------------------------------------------------- NotificationObject

NotificationObject::~NotificationObject()
{
    // From the last element to the first, as they were taken.
    if (m_pToolAnnotationsArray != nullptr) {
        // Counting down with i - 1 keeps the index in range and stops at 0 without the unsigned
        // counter wrapping around.
        for (UINT i = m_pToolAnnotationsArray->GetCount(); i > 0; --i)
            m_pToolAnnotationsArray->RemoveAt(i - 1);
    }
}

void NotificationObject::setToolAnnotaionsArray(const CAnnotationArray* objects)
{
    // A null or empty array leaves the notification without any array.
    if (objects == nullptr || objects->GetCount() == 0)
        return;
    m_pToolAnnotationsArray = std::make_unique<CAnnotationArray>();
    for (UINT i = 0; i < objects->GetCount(); ++i)
        m_pToolAnnotationsArray->Add(objects->GetAt(i));
}

// ------------------------------------------------- PropertyDialogController

void PropertyDialogController::SetRunner(Runner runner)
{
    PropertyDialogHooks().runner = std::move(runner);
}

void PropertyDialogController::SetHelpDelegate(IPropertyDialogHelp* help)
{
    PropertyDialogHooks().help = help;
}

void PropertyDialogController::SetWindowCreationFails(bool fails)
{
    PropertyDialogHooks().creationFails = fails;
}

PropertyDialogController::PropertyDialogController() = default;

PropertyDialogController::~PropertyDialogController()
{
    // The window goes with its controller (unless a parent took it first).
    delete m_window.data();
}

PropertyDialog* PropertyDialogController::setupDialog(const CRect& location, QApplication* application,
                                                      ITempFileManager* manager)
{
    m_app = application;
    m_pTempFileManager = manager;
    // Every set-up clears the tool index, so no index from an earlier run survives a refused or
    // cancelled window.
    m_iCurrentTool = -1;
    // The application and temp file manager are recorded even when creation is refused.
    if (PropertyDialogHooks().creationFails)
        return nullptr;
    // Only the left and top are used; the window's size is its own.
    auto* window = new PropertyDialog(
        QRect(location.left, location.top, PropertyDialog::kCreatedWidth, PropertyDialog::kMinDialogHeight));
    m_window = window;
    return window;
}

void PropertyDialogController::openDialog(const CRect& location, int type, QApplication* application,
                                          const CAtlArray<KXImage*>* images, ITempFileManager* manager,
                                          const std::function<void(PropertyDialog&)>& describe)
{
    PropertyDialog* window = setupDialog(location, application, manager);
    // The kind is recorded before the null check; showHelpFromPropertyDialog uses it to choose the
    // topic.
    m_type = type;
    if (window == nullptr)
        return;
    // describe must run before createPropertyDialog, because building reads the preview and kind
    // that set-up fills.
    describe(*window);
    window->createPropertyDialog(images);
}

void PropertyDialogController::createDialog(const CRect& location, const CAtlString& title,
                                            const CAnnotationArray& objects, const tagPROPERTYDIALOG_STRINGS& strings,
                                            QApplication* application, const CAtlArray<KXImage*>* images,
                                            ITempFileManager* manager)
{
    openDialog(location, kPageObjects, application, images, manager,
               [&](PropertyDialog& window) { window.setDialogInfo(this, title, objects, strings); });
}

void PropertyDialogController::createDialog(const CRect& location, const CAtlString& title,
                                            const CAnnotationArray& variants, KXImage* penIcon, KXImage* hilighterIcon,
                                            const tagPROPERTYDIALOG_STRINGS& strings, QApplication* application,
                                            const CAtlArray<KXImage*>* images, ITempFileManager* manager)
{
    openDialog(location, kToolVariants, application, images, manager, [&](PropertyDialog& window) {
        window.setDialogInfo(this, title, variants, penIcon, hilighterIcon, strings);
    });
}

void PropertyDialogController::createDialog(const CRect& location, const CAtlString& title,
                                            const CAnnotationArray& variants, const CAnnotationArray& display,
                                            const tagPROPERTYDIALOG_STRINGS& strings, QApplication* application,
                                            const CAtlArray<KXImage*>* images, ITempFileManager* manager)
{
    openDialog(location, kToolVariants, application, images, manager,
               [&](PropertyDialog& window) { window.setDialogInfo(this, title, variants, display, strings); });
}

void PropertyDialogController::showPropertyDialog()
{
    if (m_window == nullptr)
        return;
    // The caller type is set before running, so the window behaves as a modal window rather than a
    // sheet.
    m_window->setCallerAppType(PropertyDialog::kModalWindow);
    m_window->setModal(true);
    const Runner& runner = PropertyDialogHooks().runner;
    // A runner set through SetRunner replaces the blocking exec.
    if (runner)
        runner(*m_window);
    else
        m_window->exec();
}

void PropertyDialogController::showPropertyDialogAsSheet(QWidget* parent)
{
    if (m_window == nullptr)
        return;
    m_window->setCallerAppType(PropertyDialog::kSheet);
    // With a parent, the window becomes a sheet attached to that parent's top-level window.
    if (parent != nullptr)
        m_window->setParent(parent->window(), m_window->windowFlags() | Qt::Sheet);
    // Accepted maps to the OK code and any other result to Cancel; propertySheetDidEnd then
    // reports the outcome.
    connect(m_window.data(), &QDialog::finished, this, [this](int result) {
        propertySheetDidEnd(result == QDialog::Accepted ? kPropertySheetOK : kPropertySheetCancel);
    });
    m_window->open();
}

void PropertyDialogController::propertySheetDidEnd(int returnCode)
{
    if (m_window != nullptr)
        m_window->hide();
    // The notification lives only for the emit, so receivers must use it during the call.
    NotificationObject notification;
    // After Cancel, the notification carries no array.
    if (returnCode == kPropertySheetOK)
        notification.setToolAnnotaionsArray(m_pToolAnnotations.get());
    emit changedProperties(&notification);
}

void PropertyDialogController::showHelpFromPropertyDialog()
{
    IPropertyDialogHelp* help = PropertyDialogHooks().help;
    if (help == nullptr)
        return;
    if (m_type == kToolVariants)
        help->actionHelpCustomizeTools(this);
    else
        help->actionHelpSelectionProperties(this);
}

void PropertyDialogController::setAnnotationArray(const CAnnotationArray* objects)
{
    // The first call creates the array and later calls empty it, so each call replaces the
    // previous contents.
    if (m_pToolAnnotations == nullptr)
        m_pToolAnnotations = std::make_unique<CAnnotationArray>();
    else
        m_pToolAnnotations->RemoveAll();
    if (objects == nullptr)
        return;
    for (UINT i = 0; i < objects->GetCount(); ++i) {
        // Each object is cloned with the recorded temp file manager. A failed clone is skipped, so
        // the array can be shorter than objects.
        CComPtr<IAnnotation4Base> copy = CAnnotationManipulator::CloneAnnotation(objects->GetAt(i), m_pTempFileManager);
        if (copy)
            m_pToolAnnotations->Add(copy);
    }
}

CComPtr<IAnnotation4Base> PropertyDialogController::getAnnotationByIndex(int index) const
{
    // A negative or past-the-end index, or no array at all, answers null.
    if (m_pToolAnnotations == nullptr || index < 0 || static_cast<UINT>(index) >= m_pToolAnnotations->GetCount())
        return nullptr;
    return m_pToolAnnotations->GetAt(static_cast<UINT>(index));
}

void PropertyDialogController::getChangedProperties(std::vector<std::unique_ptr<CAnnProp>>& records) const
{
    m_edits.AppendRecords(records);
}

PropertyDialog* PropertyDialogController::window() const
{
    return m_window.data();
}
