// A gallery panel beside a document window, over the real gallery engine
// whose collections live in a scratch data folder: the panel's document is
// the window's, the pasteboard bridge is bound through the application,
// and every question the gallery asks is answered by a script. The engine
// is started by the panel and stopped when the test ends.
#pragma once

#include "GalleryScratchEngine.h"
#include "docwindow/tests/PasteboardFixture.h"

#include "controls/ImageAndTextCell.h"
#include "dialogs/GalleryQtServices.h"
#include "docwindow/gallery/GalleryCommands.h"
#include "docwindow/gallery/GalleryDisplayWnd.h"
#include "docwindow/gallery/GalleryEditMenu.h"
#include "docwindow/gallery/GalleryHelper.h"
#include "docwindow/gallery/GalleryToolbar.h"
#include "docwindow/gallery/GalleryTools.h"
#include "docwindow/gallery/GalleryTreeModel.h"
#include "docwindow/gallery/GalleryTreeRename.h"
#include "docwindow/gallery/GalleryWnd.h"
#include "docwindow/gallery/GalleryWndNotifications.h"
#include "docwindow/gallery/GalleryWndSearch.h"
#include "foundation/FilePathText.h"
#include "gallery/GalleryPlatform.h"
#include "gallery/display/GalleryDisplay.h"
#include "gallery/manifest/GalleryManifest.h"
#include "gallery/model/Gallery.h"
#include "gallery/model/GalleryActivity.h"
#include "gallery/model/GalleryCollections.h"
#include "gallery/model/GalleryFile.h"
#include "shell/QtText.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTest>

#include <atomic>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// A list of gallery objects made from a vector.
struct CGalleryObjectList : CAtlArray<CGalleryObject*>
{
    explicit CGalleryObjectList(const std::vector<CGalleryObject*>& objects)
    {
        for (CGalleryObject* object : objects)
            Add(object);
    }
};

// Answers every gallery question from the script and keeps what was asked.
class CScriptedGalleryPrompts : public IGalleryPrompts
{
public:
    int RunAlert(QWidget*, const tagGALLERY_ALERT& alert) override
    {
        alerts.push_back(alert);
        return alertAnswer;
    }
    void ShowSheet(QWidget*, const QString& title, const QString& message) override
    {
        sheets.emplace_back(title, message);
    }
    QString ChooseFolder(const QString& title) override
    {
        folderTitles << title;
        return folder;
    }
    QStringList ChooseOpenFiles(const QStringList& extensions) override
    {
        openTypes = extensions;
        return openFiles;
    }
    QString ChooseSaveFile(const QStringList& extensions) override
    {
        saveTypes = extensions;
        return saveFile;
    }

    int alertAnswer = 0;
    QString folder;
    QStringList openFiles;
    QString saveFile;
    std::vector<tagGALLERY_ALERT> alerts;
    std::vector<std::pair<QString, QString>> sheets;
    QStringList folderTitles;
    QStringList openTypes;
    QStringList saveTypes;
};

class GalleryCommandsTest : public PasteboardFixture
{
protected:
    void SetUp() override
    {
        PasteboardFixture::SetUp();
        if (HasFatalFailure())
            return;
        m_engine.Begin(m_environment, m_root);
        CGalleryTools::SetPrompts(&galleryPrompts);
        panel = std::make_unique<CGalleryWnd>();
        panel->resize(300, 600);
        panel->awakeFromNib();
        panel->OnDocumentChanged(document);
        ASSERT_TRUE(QTest::qWaitFor([this] { return panel->treeModel()->rowCount() > 0; }, 20000));
        // The start-up notice, which enables the panel's buttons, may come
        // after the tree's first rows.
        ASSERT_TRUE(QTest::qWaitFor([this] { return panel->toolbar().optionsButton()->isEnabled(); }, 20000));
        SetUpWithPanel();
    }
    // A test's own set-up, run once the panel is up (not after a failure).
    virtual void SetUpWithPanel() {}
    void TearDown() override
    {
        panel.reset();
        m_engine.End();
        CGallery::EnableContentCreatorTools = false;
        CGalleryTools::SetPrompts(nullptr);
        PasteboardFixture::TearDown();
    }

    CAtlString RootPath(const std::string& name) const
    {
        return CAtlString(FilePathText::FromUtf8(m_root + "/" + name).c_str());
    }
    static CGalleryActivity* MyContent() { return CGalleryScratchEngine::MyContent(); }
    static CGalleryActivity* NewFolder(CGalleryObject* parent) { return CGalleryScratchEngine::NewFolder(parent); }
    // A red picture file in the scratch folder.
    QString Picture(const std::string& name) const { return CGalleryScratchEngine::Picture(m_root, name); }
    // An item file the gallery takes as it is.
    QString ItemFile(const std::string& name) const { return CGalleryScratchEngine::ItemFile(m_root, name); }
    // A new folder in My Content holding an item of each name.
    CGalleryActivity* FolderWithItems(const std::vector<std::string>& names)
    {
        CAtlArray<COrvelFilePath> failed;
        return CGalleryScratchEngine::FolderOf(
            names, [this](const std::string& name) { return ItemFile(name); }, failed);
    }
    // The items of the folder, in the engine's order.
    static std::vector<CGalleryObject*> ItemsOf(CGalleryObject* folder)
    {
        CAtlArray<CGalleryObject*> contents;
        EXPECT_EQ(CGallery::Browse(folder, &contents), S_OK);
        std::vector<CGalleryObject*> items;
        const CGalleryLockScope lock;
        for (UINT i = 0; i < contents.GetCount(); ++i)
            if (contents[i] != nullptr && contents[i]->GetType() == eGalleryObjectFile)
                items.push_back(contents[i]);
        return items;
    }
    static QStringList TitlesOf(const std::vector<CGalleryObject*>& objects)
    {
        QStringList titles;
        const CGalleryLockScope lock;
        for (CGalleryObject* object : objects)
            titles << QStringFromAtl(object->GetDisplayTitle());
        titles.sort();
        return titles;
    }
    static std::vector<CGalleryObject*> SubFoldersOf(CGalleryActivity* folder)
    {
        std::vector<CGalleryObject*> folders;
        const CGalleryLockScope lock;
        if (folder->GetActivities() == nullptr)
            return folders;
        CGalleryActivityEnumerator children = folder->GetActivities()->GetEnumerator();
        while (children.MoveNext())
            folders.push_back(children.GetCurrent());
        return folders;
    }
    static CGalleryObjectList Array(const std::vector<CGalleryObject*>& objects)
    {
        return CGalleryObjectList(objects);
    }
    // The content folder of My Content's collection.
    static QString MyContentFolderPath()
    {
        const CGalleryLockScope lock;
        return QStringFromAtl(CGallery::GetMyContentManifest()->GetContentDirectoryPath().GetDirectoryPathString());
    }
    // Whether a temporary folder of the transfer is left in the collection.
    static bool TemporaryFolderLeft()
    {
        const QStringList names = QDir(MyContentFolderPath()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        for (const QString& name : names)
            if (name.startsWith(QString::fromUtf16(GalleryHelper::kTemporaryFolderName)))
                return true;
        return false;
    }
    // Shows the folder in the panel and selects the items of the display.
    void ShowAndSelect(CGalleryObject* folder, const std::vector<CGalleryObject*>& items)
    {
        panel->galleryNotifyChangeFolder(folder);
        ASSERT_EQ(panel->displayArea()->currentObject(), folder);
        panel->displayArea()->select(Array(items));
    }
    // The selected objects of the shown display.
    CGalleryObjectList DisplaySelection()
    {
        CAtlArray<CGalleryObject*> selection;
        if (panel->displayWnd()->displays().current() != nullptr)
            panel->displayWnd()->displays().current()->GetSelectedObjects(selection);
        std::vector<CGalleryObject*> objects;
        for (UINT i = 0; i < selection.GetCount(); ++i)
            objects.push_back(selection[i]);
        return CGalleryObjectList(objects);
    }

    static inline std::atomic<int>& s_galleryBeeps = CGalleryScratchEngine::beeps;
    CGalleryScratchEngine m_engine;
    CScriptedGalleryPrompts galleryPrompts;
    std::unique_ptr<CGalleryWnd> panel;
};
