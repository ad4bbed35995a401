// Gallery panels over the real engine, with the means to look at a search
// while it runs: a gate that holds the engine's search-finished
// notification on the search thread (registered before the panels, so it is
// told first), and a hold inside the search itself, at its first folder.
#pragma once

#include "GalleryWndFixture.h"

#include "docwindow/gallery/GalleryMessageDisplays.h"
#include "gallery/text/GalleryLanguageStringCollection.h"
#include "gallery/manifest/GalleryManifest.h"
#include "gallery/manifest/GalleryMetadata.h"
#include "gallery/model/GallerySearchResults.h"
#include "gallery/threads/GalleryThreadBase.h"
#include "shell/QtText.h"

#include <QLineEdit>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

// Holds the search thread's finished notification until opened.
class CSearchFinishedGate : public IGalleryObserver
{
public:
    void GalleryNotify(eGalleryNotificationType type, CAtlArray<CGalleryObject*>&) override
    {
        if (type != eGalleryNotifySearchFinished || std::this_thread::get_id() == m_mainThread)
            return;
        reached.store(true);
        while (!open.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    std::atomic<bool> open{true};
    std::atomic<bool> reached{false};

private:
    std::thread::id m_mainThread = std::this_thread::get_id();
};

class GallerySearchWndTest : public GalleryWndTest
{
protected:
    void SetUp() override
    {
        GalleryWndTest::SetUp();
        CGallery::RegisterObserver(&m_gate);
        s_holdSearch.store(false);
        s_inSearch.store(false);
        CGallerySearchResults::FolderHookForTests = [](CGallerySearchResults* search) {
            s_inSearch.store(true);
            while (s_holdSearch.load() && !search->IsCancelled())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        };
    }
    void TearDown() override
    {
        m_gate.open.store(true);
        s_holdSearch.store(false);
        // Ends any search still running before the panels go.
        if (CGallerySearchResults* search = Search())
            search->Join();
        CGallery::UnregisterObserver(&m_gate);
        CGallerySearchResults::FolderHookForTests = nullptr;
        GalleryWndTest::TearDown();
    }

    // A panel whose tree shows the started gallery, once the engine's
    // start-up has ended: its notification, which takes any waiting display
    // away, has then reached every panel.
    CRecordingGalleryWnd* OpenReadyWindow()
    {
        CRecordingGalleryWnd* window = GalleryWndTest::OpenReadyWindow();
        EXPECT_TRUE(QTest::qWaitFor(
            [] { return CGallery::InitializeThread != nullptr && !CGallery::InitializeThread->IsRunning(); }, 20000));
        return window;
    }

    static CGallerySearchResults* Search() { return CGallery::GetSearchResults(); }
    static QString SearchText()
    {
        const CGalleryLockScope lock;
        return QStringFromAtl(Search()->GetSearchText());
    }
    // Types the text and presses Return.
    static void SearchFor(CGalleryWnd* window, const QString& text)
    {
        window->toolbar().searchBox()->setStringValue(text);
        QTest::keyClick(window->toolbar().searchBox()->lineEdit(), Qt::Key_Return);
    }
    // The search has ended and the panel has heard of it.
    static bool SearchDone(CGalleryWnd* window)
    {
        return QTest::qWaitFor(
            [window] {
                return Search()->IsFinished() && !Search()->IsRunning() &&
                       window->toolbar().searchButton()->toolTip() == QStringLiteral("Search") &&
                       window->toolbar().searchButton()->isEnabled();
            },
            20000);
    }
    // Whether the display area shows the waiting display with this title.
    static bool ShowsWaitingDisplay(CGalleryWnd* window, const QString& title)
    {
        auto* wait = dynamic_cast<CGalleryWaitDisplay*>(window->displayWnd()->displays().current());
        return wait != nullptr && QStringFromAtl(wait->m_title) == title;
    }
    // New untitled folders of My Content, as many as were made.
    static std::vector<CGalleryObject*> NewFolders(int count)
    {
        std::vector<CGalleryObject*> folders;
        for (int i = 0; i < count; ++i)
            if (CGalleryActivity* folder = NewFolder(MyContent()))
                folders.push_back(folder);
        return folders;
    }
    // A new folder of My Content with this title in every language.
    CGalleryActivity* TitledFolder(const QString& title)
    {
        CGalleryActivity* folder = NewFolder(MyContent());
        if (folder == nullptr)
            return nullptr;
        const CGalleryLockScope lock;
        CGalleryLanguageStringCollection* titles = folder->GetMetadata()->GetTitle();
        EXPECT_TRUE(SUCCEEDED(titles->ReplaceString(CGallery::GetCurrentLanguage(), AtlStringFromQ(title))));
        for (uint32_t i = 0; i < titles->GetCount(); ++i)
            EXPECT_TRUE(SUCCEEDED(titles->ReplaceStringAt(i, AtlStringFromQ(title).GetString())));
        EXPECT_TRUE(SUCCEEDED(folder->GetManifest()->SaveChanges()));
        return folder;
    }

    static inline std::atomic<bool> s_holdSearch{false};
    static inline std::atomic<bool> s_inSearch{false};
    CSearchFinishedGate m_gate;
};
