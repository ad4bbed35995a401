// The gallery folder the display benchmarks draw: item tiles with titles
// of one to four words whose thumbnails are cached stubs, and the display
// resources with fonts and no pictures but those stubs.
#pragma once

#include "gallery/TestSupport/GalleryCollectionBuilder.h"

#include "foundation/Check.h"
#include "foundation/AtlStringA.h"
#include "gallery/model/Gallery.h"
#include "gallery/model/GalleryActivity.h"
#include "gallery/display/GalleryDisplayResources.h"
#include "gallery/model/GalleryFile.h"
#include "gallery/manifest/GalleryManifest.h"
#include "gallery/manifest/GalleryMetadata.h"
#include "gallery/model/GalleryOrganization.h"
#include "gallery/display/GalleryThumbnailCacheItem.h"
#include "drawing/KXImage.h"

#include <cairo.h>

#include <string>
#include <vector>

// Distinct thumbnails, within what the resources cache.
constexpr int kThumbnails = 200;

inline const char* const kWords[] = {"Map",      "Frog",  "Volcano",  "Fractions",     "Solar system", "Water cycle",
                              "Alphabet", "Clock", "Triangle", "Ancient Egypt", "Weather",      "Number line"};

inline std::string TitleOf(int i)
{
    // One to four words: some titles take one line, others two.
    std::string title = kWords[i % 12];
    for (int w = 1; w <= i % 4; ++w)
        title += std::string(" ") + kWords[(i * 7 + w) % 12];
    return title;
}

// A gallery folder of item tiles whose thumbnails are cached stubs.
struct DisplayBenchTree
{
    explicit DisplayBenchTree(int tiles)
    {
        organization = builder.AddOrganization(u"Tiles");
        activity = builder.AddFolder(organization, nullptr, u"Tiles");
        manifest = builder.Manifest();
        for (int i = 0; i < tiles; ++i) {
            CGalleryFile* file = builder.AddFile(activity, nullptr, u"");
            const std::string identifier = "thumbnail-" + std::to_string(i % kThumbnails);
            const CAtlString title = MakeWideStringFromUTF8String(CAtlStringA(TitleOf(i).c_str()));
            if (FAILED(file->GetMetadata()->SetIdentifier(
                    MakeWideStringFromUTF8String(CAtlStringA(identifier.c_str())).GetString())) ||
                FAILED(file->GetMetadata()->SetFormat(u"image/png")) ||
                FAILED(file->GetMetadata()->GetTitle()->ReplaceString(u"en", title)))
                return;
            titles.push_back(TitleOf(i));
        }
        ready = true;
    }
    DisplayBenchTree(const DisplayBenchTree&) = delete;
    DisplayBenchTree& operator=(const DisplayBenchTree&) = delete;

    CGalleryCollectionBuilder builder;
    CGalleryManifest* manifest = nullptr;
    CGalleryOrganization* organization = nullptr;
    CGalleryActivity* activity = nullptr;
    std::vector<std::string> titles;
    bool ready = false;
};

// The display resources with fonts and no pictures but the stub thumbnails.
struct DisplayBenchResources
{
    DisplayBenchResources()
    {
        resources.LoadImages(COrvelDirectoryPath(CAtlString(u"/nonexistent-display-bench-pictures")));
        for (int i = 0; i < kThumbnails; ++i) {
            auto* bitmap = new KXBitmap(68, 68);
            cairo_t* cr = cairo_create(bitmap->GetRawImage());
            cairo_set_source_rgb(cr, (i % 7) / 7.0, (i % 11) / 11.0, (i % 13) / 13.0);
            cairo_paint(cr);
            cairo_destroy(cr);
            cairo_surface_mark_dirty(bitmap->GetRawImage());
            thumbnails.push_back(bitmap->GetRawImage());
            const CAtlString identifier =
                MakeWideStringFromUTF8String(CAtlStringA(("thumbnail-" + std::to_string(i)).c_str()));
            resources.m_thumbnails.Add(new CThumbnailCacheItem(
                identifier, CGallery::GetHashFromString(identifier.GetString()), bitmap, nullptr));
        }
        CGallery::DisplayResources = &resources;
    }
    ~DisplayBenchResources() { CGallery::DisplayResources = nullptr; }

    CGalleryDisplayResources resources;
    std::vector<cairo_surface_t*> thumbnails;
};
