// A document window that the application reports as its current one, with
// the shared pasteboard bridge bound through that application and ended
// after each test, the application's settings in place (every media
// converter usable) and helpers that make pictures, objects and page texts.
#pragma once

#include "DocumentWindowFixture.h"

#include "annotations/AnnProp.h"
#include "annotations/AnnotationFactory.h"
#include "annotations/IAnnotation4Base.h"
#include "docwindow/PasteboardUtil.h"
#include "libVantricaDocument/DocumentUIState.h"
#include "libVantricaDocument/NotePageController.h"
#include "libVantricaDocument/NotePageModel.h"
#include "libVantricaDocument/PageListController.h"
#include "libVantricaDocument/PageListModel.h"
#include "libVantricaDocument/UndoRedoManager.h"
#include "libVantricaDocument/VantricaDocument.h"
#include "shell/QtText.h"
#include "shell/Settings.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

#include <string>

// Test base for the pasteboard tests: SetUp installs this fixture's settings and capability masks,
// opens a window and makes it the application's current one, then binds the bridge. TearDown
// undoes these steps in the reverse order, so each test starts and ends with an empty clipboard
// and the earlier globals.
class PasteboardFixture : public DocumentWindowFixture
{
protected:
    void SetUp() override
    {
        DocumentWindowFixture::SetUp();
        // Keeps the global settings pointer so TearDown can put it back, because the global
        // outlives this fixture.
        m_previousSettings = pSettings_G;
        pSettings_G = &appSettings;
        m_previousSound = CSettings::m_dwSoundCapabilities;
        m_previousVideo = CSettings::m_dwVideoCapabilities;
        // The static sound and video masks belong to every CSettings, so the earlier values are
        // saved above and restored in TearDown.
        CSettings::m_dwSoundCapabilities = kSoundCapabilities;
        CSettings::m_dwVideoCapabilities = kVideoCapabilities;
        window = OpenWindow(&opened);
        ASSERT_NE(window, nullptr);
        // The bridge reaches the document through the application's current window; the
        // last-window test shows that clearing this pointer leaves bridge->document() null.
        application.currentWindow = window;
        document = window->GetDocument();
        ASSERT_NE(document, nullptr);
        // The lambda captures this and reads boardAttached on each call, so a test may change the
        // member after SetUp; the bridge is unbound in TearDown before the fixture goes away.
        PasteboardUtil::setApplication(&application, [this]() { return boardAttached; });
        // Clears anything an earlier test left, so a paste never picks up foreign content.
        QGuiApplication::clipboard()->clear();
    }
    void TearDown() override
    {
        // Deletes the bridge while the window and document still exist; a release empties the
        // clipboard when it still holds the bridge's own write.
        PasteboardUtil::deleteInstance();
        // Drops the lambda that captured this before the fixture is destroyed.
        PasteboardUtil::setApplication(nullptr, nullptr);
        QGuiApplication::clipboard()->clear();
        CSettings::m_dwSoundCapabilities = m_previousSound;
        CSettings::m_dwVideoCapabilities = m_previousVideo;
        pSettings_G = m_previousSettings;
        controller.reset();
        DocumentWindowFixture::TearDown();
    }

    // Looked up again on each call, so it follows the current page after SetCurrentPage or a page
    // paste.
    CNotePageController* CurrentController()
    {
        return document->GetPageListController()->GetPageController(document->GetDocUIState()->GetCurrentPage());
    }
    // Counts foreground objects only.
    UINT ObjectCount() { return CurrentController()->GetPageModel()->GetForegroundAnnotationCount(); }
    CComPtr<IAnnotation4Base> Object(UINT index)
    {
        return CurrentController()->GetPageModel()->GetForegroundAnnotationByIndex(index);
    }
    // Turns raw corners into origin and size, e.g. 100,120,300,200 gives width 200 and height 80;
    // a failed call records a failure and yields zeros.
    static RectF RawRect(IAnnotation4Base* object)
    {
        float left = 0, top = 0, right = 0, bottom = 0;
        EXPECT_EQ(object->get_RawPosition(&left, &top, &right, &bottom), S_OK);
        return RectF(left, top, right - left, bottom - top);
    }
    // Returns false, after recording a failure, when the object has no such property.
    static bool BoolProperty(IAnnotation4Base* object, PROPERTYID id)
    {
        CBoolProp property(id, false);
        EXPECT_EQ(object->GetProperty(&property), S_OK);
        return property.m_value;
    }
    static LONG LongProperty(IAnnotation4Base* object, PROPERTYID id)
    {
        CLongProp property(id, 0);
        EXPECT_EQ(object->GetProperty(&property), S_OK);
        return property.m_value;
    }

    // A picture file of the size in the scratch folder; its path.
    std::string WritePicture(const std::string& name, QSize size = QSize(120, 80), const char* format = "PNG")
    {
        // An opaque solid picture. A failed save records the path but still returns it.
        QImage image(size, QImage::Format_RGB32);
        image.fill(QColor(200, 40, 40));
        const std::string path = temp.File(name);
        EXPECT_TRUE(image.save(QString::fromStdString(path), format)) << path;
        return path;
    }
    // A shape object at the raw rectangle.
    CComPtr<IAnnotation4Base> MakeShape(RectF rect)
    {
        CComPtr<IAnnotation4Base> shape = CreateAnnotationObject(ANNOTATION_SHAPE, document->GetTempFileManager());
        EXPECT_NE(shape, nullptr);
        if (shape != nullptr) {
            // Takes corners, not a size: RectF(10,20,120,60) becomes 10,20,130,80.
            EXPECT_EQ(shape->put_RawPosition(rect.X, rect.Y, rect.X + rect.Width, rect.Y + rect.Height), S_OK);
        }
        return shape;
    }
    // Binds the bridge to a pasteboard of its own holding the data.
    PasteboardUtil* BindOther(QMimeData& data) { return PasteboardUtil::withPasteboard(&data, ePasteboardKind::Other); }

    CMacOSXVantricaDocument* opened = nullptr;
    CDocumentWindow* window = nullptr;
    IVantricaDocument* document = nullptr;
    // Read only through the setApplication lambda, and false unless a test sets it.
    bool boardAttached = false;

private:
    CSettings* m_previousSettings = nullptr;
    DWORD m_previousSound = 0;
    DWORD m_previousVideo = 0;
};
