// The gallery engine of a panel test, over a scratch folder (the gallery's
// CGalleryScratchEnvironment: caches, documents and collections inside the
// folder, no stock collection, English texts), with the main thread's waits
// for the gallery lock turning the Qt event loop, and the beep counted. Begin before the first panel opens; End after
// the last one went, which stops the engine when a panel started it.
#pragma once

#include "TestSupport/ProcessGuards.h"
#include "dialogs/GalleryQtServices.h"
#include "docwindow/gallery/GalleryEditMenu.h"
#include "docwindow/gallery/GalleryToolbar.h"
#include "docwindow/gallery/GalleryTreeRename.h"
#include "docwindow/gallery/GalleryWnd.h"
#include "docwindow/gallery/GalleryWndNotifications.h"
#include "docwindow/gallery/GalleryWndSearch.h"
#include "foundation/OrvelFilePath.h"
#include "gallery/model/Gallery.h"
#include "gallery/model/GalleryActivity.h"
#include "gallery/GalleryPlatform.h"
#include "gallery/TestSupport/GalleryScratchEnvironment.h"
#include "shell/QtText.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QString>

#include <atomic>
#include <string>
#include <vector>

class CGalleryScratchEngine
{
public:
    void Begin(EnvironmentGuard& environment, const std::string& root)
    {
        CGalleryScratchEnvironment::Begin(environment, root);
        SetGalleryRunLoop(&m_runLoop);
        beeps = 0;
        CGalleryWnd::Beep = [] { ++beeps; };
    }
    void End()
    {
        CGalleryScratchEnvironment::StopEngine();
        CGalleryScratchEnvironment::End();
        SetGalleryRunLoop(nullptr);
        CGalleryWnd::Beep = m_beep;
    }

    static CGalleryActivity* MyContent()
    {
        const CGalleryLockScope lock;
        return CGallery::GetMyContent();
    }
    // A new untitled folder in the parent (the engine tells the panels).
    static CGalleryActivity* NewFolder(CGalleryObject* parent)
    {
        CGalleryActivity* folder = nullptr;
        EXPECT_EQ(CGallery::AddNewActivityToGallery(parent, &folder), S_OK);
        return folder;
    }

    // A red picture file, root/name.png; empty (and a failure of the test)
    // when it cannot be written.
    static QString Picture(const std::string& root, const std::string& name)
    {
        const QString path = QString::fromStdString(root + "/" + name + ".png");
        QImage image(32, 24, QImage::Format_ARGB32);
        image.fill(Qt::red);
        const bool saved = image.save(path, "PNG");
        EXPECT_TRUE(saved) << "cannot write " << path.toStdString();
        return saved ? path : QString();
    }
    // An item file the gallery takes as it is: such a picture under the
    // item files' ending; empty (and a failure) when it cannot be made.
    static QString ItemFile(const std::string& root, const std::string& name)
    {
        const QString picture = Picture(root, name);
        const QString item = QString::fromStdString(root + "/" + name + ".galleryitem");
        const bool renamed = !picture.isEmpty() && QFile::rename(picture, item);
        EXPECT_TRUE(renamed) << "cannot make " << item.toStdString();
        return renamed ? item : QString();
    }

    // A new folder in My Content holding a file of each name, made by
    // make (name -> path), added as the gallery's add command adds files;
    // nothing is added for no names. The files the gallery turned away go
    // to failed.
    template <class TMake>
    static CGalleryActivity* FolderOf(const std::vector<std::string>& names, TMake make,
                                      CAtlArray<COrvelFilePath>& failed)
    {
        CGalleryActivity* folder = NewFolder(MyContent());
        CAtlArray<COrvelFilePath> paths;
        for (const std::string& name : names)
            paths.Add(COrvelFilePath(AtlStringFromQ(make(name))));
        if (!paths.IsEmpty()) {
            EXPECT_EQ(CGallery::AddFilePathsToGallery(folder, paths, failed, true), S_OK);
        }
        return folder;
    }

    static inline std::atomic<int> beeps{0};

private:
    void (*m_beep)() = CGalleryWnd::Beep;
    CGalleryQtRunLoop m_runLoop;
};
