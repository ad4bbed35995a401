// PropertyDialogController: makes and owns one properties window, runs it
// and turns what the user confirmed into the result the entry points hand
// back: new property records for page objects, or the edited copies of a
// tool kind's variants with the variant current at OK. Only the window's OK
// sets a flag here, and nothing compares a value with the object's old one,
// so a property set back to its first value is still reported.
//
// NotificationObject carries the edited objects of a window shown as a
// sheet in its "ChangedProperties" notice.
#pragma once

#include "annotations/AnnotationArray.h"
#include "dialogs/PropertyDialogStrings.h"
#include "dialogs/PropertyEdits.h"
#include "foundation/AtlArray.h"
#include "foundation/ComPtr.h"
#include "foundation/WinTypes.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

class CAnnProp;
class CFontInfo;
class ITempFileManager;
class KXImage;
class PropertyDialog;
class QApplication;
class QDialog;
class QWidget;

// The application's two help pages of the window.
class IPropertyDialogHelp
{
public:
    virtual void actionHelpCustomizeTools(QObject* sender) = 0;
    virtual void actionHelpSelectionProperties(QObject* sender) = 0;

protected:
    ~IPropertyDialogHelp() = default;
};

class NotificationObject
{
public:
    NotificationObject() = default;
    NotificationObject(const NotificationObject&) = delete;
    NotificationObject& operator=(const NotificationObject&) = delete;
    ~NotificationObject();

    // References to the same objects, in order; an empty or null array
    // leaves none.
    void setToolAnnotaionsArray(const CAnnotationArray* objects);
    // Null when none were given.
    CAnnotationArray* getToolAnnotationsArray() const { return m_pToolAnnotationsArray.get(); }

private:
    std::unique_ptr<CAnnotationArray> m_pToolAnnotationsArray;
};

class PropertyDialogController : public QObject
{
    Q_OBJECT

public:
    static constexpr int kPageObjects = 0;
    static constexpr int kToolVariants = 1;

    // How a window is run: the modal run (exec) unless a test sets another.
    using Runner = std::function<void(QDialog&)>;
    static void SetRunner(Runner runner);
    // The help pages' receiver; null: the help is not shown.
    static void SetHelpDelegate(IPropertyDialogHelp* help);
    // While set, no window can be made (as when the system has no room).
    static void SetWindowCreationFails(bool fails);

    PropertyDialogController();
    ~PropertyDialogController() override;

    // The three creation forms; a window that cannot be made leaves the
    // controller without one.
    void createDialog(const CRect& location, const CAtlString& title, const CAnnotationArray& objects,
                      const tagPROPERTYDIALOG_STRINGS& strings, QApplication* application,
                      const CAtlArray<KXImage*>* images, ITempFileManager* manager);
    void createDialog(const CRect& location, const CAtlString& title, const CAnnotationArray& variants,
                      KXImage* penIcon, KXImage* hilighterIcon, const tagPROPERTYDIALOG_STRINGS& strings,
                      QApplication* application, const CAtlArray<KXImage*>* images, ITempFileManager* manager);
    void createDialog(const CRect& location, const CAtlString& title, const CAnnotationArray& variants,
                      const CAnnotationArray& display, const tagPROPERTYDIALOG_STRINGS& strings,
                      QApplication* application, const CAtlArray<KXImage*>* images, ITempFileManager* manager);
    // The new window (its left and top from location), or null.
    PropertyDialog* setupDialog(const CRect& location, QApplication* application, ITempFileManager* manager);

    // Runs the window modally; returns when it has closed. Nothing to run
    // without a window.
    void showPropertyDialog();
    // Shows the window modal to parent's window and returns at once; its
    // end posts changedProperties.
    void showPropertyDialogAsSheet(QWidget* parent);
    // The sheet's end: 0 OK, 1 Cancel.
    void propertySheetDidEnd(int returnCode);
    void showHelpFromPropertyDialog();

    // Sent by the window's OK: takes the changed slots (a changed font as a
    // copy).
    void setNewProperties(const CPropertyEdits& edits) { m_edits.TakeChanges(edits); }
    void setCurrentToolIndex(int index) { m_iCurrentTool = index; }
    // Keeps copies.
    void setAnnotationArray(const CAnnotationArray* objects);

    int getCurrentToolIndex() const { return m_iCurrentTool; }
    ITempFileManager* getTempFileManager() const { return m_pTempFileManager; }
    QApplication* getApplication() const { return m_app; }
    // A reference to the copy of variant index; null for an index outside
    // the variants.
    CComPtr<IAnnotation4Base> getAnnotationByIndex(int index) const;
    // Appends one new record per confirmed change, in the fixed order:
    // outline, fill, line width, line start, dash style, line end,
    // transparency, font.
    void getChangedProperties(std::vector<std::unique_ptr<CAnnProp>>& records) const;

    PropertyDialog* window() const;
    int type() const { return m_type; }

signals:
    // Posted when a sheet ends; nothing in the program listens.
    void changedProperties(NotificationObject* notification);

private:
    // A new window of the type, described and built; nothing when it
    // cannot be made.
    void openDialog(const CRect& location, int type, QApplication* application, const CAtlArray<KXImage*>* images,
                    ITempFileManager* manager, const std::function<void(PropertyDialog&)>& describe);

    QApplication* m_app = nullptr;
    CPropertyEdits m_edits;
    int m_iCurrentTool = -1;
    std::unique_ptr<CAnnotationArray> m_pToolAnnotations;
    int m_type = kPageObjects;
    ITempFileManager* m_pTempFileManager = nullptr;
    QPointer<PropertyDialog> m_window;
};
