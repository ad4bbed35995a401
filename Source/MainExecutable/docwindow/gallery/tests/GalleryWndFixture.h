// A gallery panel over the real gallery engine, whose folders live in a
// scratch data folder ($XDG_DATA_HOME and the other folders point inside
// it): the engine is started by the first panel and stopped when the test
// ends. The main thread's waits for the gallery lock turn the Qt event loop,
// as in the program.
#pragma once

#include "GalleryScratchEngine.h"
#include "TestSupport/PreferenceFolders.h"
#include "dialogs/GalleryQtServices.h"
#include "docwindow/gallery/GalleryDisplayArea.h"
#include "docwindow/gallery/GalleryTreeModel.h"
#include "docwindow/gallery/GalleryEditMenu.h"
#include "docwindow/gallery/GalleryToolbar.h"
#include "docwindow/gallery/GalleryTreeRename.h"
#include "docwindow/gallery/GalleryWnd.h"
#include "docwindow/gallery/GalleryWndNotifications.h"
#include "docwindow/gallery/GalleryWndSearch.h"
#include "controls/SearchComboBox.h"
#include "foundation/FilePathText.h"
#include "gallery/model/Gallery.h"
#include "gallery/model/GalleryActivity.h"
#include "gallery/model/GalleryCollections.h"
#include "gallery/GalleryPlatform.h"

#include <QTest>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// The notifications a panel handled, with the thread each was handled on.
struct tagGALLERY_NOTIFY_LOG
{
    std::mutex mutex;
    std::vector<int> reasons;
    std::vector<std::thread::id> threads;

    size_t Count()
    {
        const std::lock_guard<std::mutex> lock(mutex);
        return reasons.size();
    }
};

class CRecordingGalleryWnd : public CGalleryWnd
{
public:
    explicit CRecordingGalleryWnd(std::shared_ptr<tagGALLERY_NOTIFY_LOG> log) : m_log(std::move(log)) {}
    void galleryNotify(int reason, CAtlArray<CGalleryObject*>* objects) override
    {
        {
            const std::lock_guard<std::mutex> lock(m_log->mutex);
            m_log->reasons.push_back(reason);
            m_log->threads.push_back(std::this_thread::get_id());
        }
        CGalleryWnd::galleryNotify(reason, objects);
    }

private:
    std::shared_ptr<tagGALLERY_NOTIFY_LOG> m_log;
};

class GalleryWndTest : public PreferenceFoldersTest
{
protected:
    void SetUp() override
    {
        PreferenceFoldersTest::SetUp();
        m_engine.Begin(m_environment, m_root);
    }
    void TearDown() override
    {
        m_windows.clear();
        m_engine.End();
    }

    CAtlString ScratchPath(const std::string& name) const
    {
        return CAtlString(FilePathText::FromUtf8(m_root + "/" + name).c_str());
    }

    // A panel whose start-up has run (the engine may still be starting).
    CRecordingGalleryWnd* OpenWindow()
    {
        auto window = std::make_unique<CRecordingGalleryWnd>(m_log);
        window->resize(300, 600);
        window->awakeFromNib();
        m_windows.push_back(std::move(window));
        return m_windows.back().get();
    }
    // A panel whose tree shows the started gallery, once the panel has
    // heard that the engine started: that notice rebuilds the tree and
    // selects My Content, so a test acting before it would see its rows and
    // selection replaced. The notice enables the search box first.
    CRecordingGalleryWnd* OpenReadyWindow()
    {
        CRecordingGalleryWnd* window = OpenWindow();
        EXPECT_TRUE(QTest::qWaitFor(
            [window] { return window->treeModel()->rowCount() > 0 && window->toolbar().searchBox()->isEnabled(); }, 20000));
        return window;
    }
    void CloseWindow(CGalleryWnd* window)
    {
        for (auto it = m_windows.begin(); it != m_windows.end(); ++it)
            if (it->get() == window) {
                m_windows.erase(it);
                return;
            }
    }

    static QStringList RootTitles(CGalleryWnd* window)
    {
        QStringList titles;
        CGalleryTreeModel* model = window->treeModel();
        for (int row = 0; row < model->rowCount(); ++row)
            titles << model->data(model->index(row, 0), Qt::DisplayRole).toString();
        return titles;
    }
    static CGalleryObject* MyContent() { return CGalleryScratchEngine::MyContent(); }
    static CGalleryActivity* NewFolder(CGalleryObject* parent) { return CGalleryScratchEngine::NewFolder(parent); }
    // The row of the object in the panel's tree (built on the way).
    static QModelIndex RowOf(CGalleryWnd* window, CGalleryObject* object)
    {
        TreeItem* item = window->treeModel()->root()->find(object);
        return item != nullptr ? window->treeModel()->indexFor(item) : QModelIndex();
    }

    // Whether a worker thread takes the gallery lock within the time; the
    // main thread serves its events meanwhile.
    static bool LockFreeWithin(int milliseconds)
    {
        auto taken = std::make_shared<std::atomic<bool>>(false);
        std::thread worker([taken] {
            CGallery::Lock();
            CGallery::Unlock();
            taken->store(true);
        });
        const bool result = QTest::qWaitFor([taken] { return taken->load(); }, milliseconds);
        if (!result) {
            // The worker would wait for ever: the test has failed already;
            // let it go when the lock is released at the end.
            worker.detach();
        } else {
            worker.join();
        }
        return result;
    }

    static inline std::atomic<int>& s_beeps = CGalleryScratchEngine::beeps;
    CGalleryScratchEngine m_engine;
    std::shared_ptr<tagGALLERY_NOTIFY_LOG> m_log = std::make_shared<tagGALLERY_NOTIFY_LOG>();
    std::vector<std::unique_ptr<CRecordingGalleryWnd>> m_windows;
};
