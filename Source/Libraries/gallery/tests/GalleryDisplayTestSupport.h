// What the display tests share: a window that records what a display asks
// of it, a drawing context that records the texts drawn, the shipped
// display resources with stub thumbnails of chosen colours, and pixel
// probes of a 72-dpi picture.
#pragma once

#include "GalleryTestSupport.h"
#include "TestSupport/ProcessGuards.h"
#include "drawing/KXBrush.h"
#include "drawing/KXFont.h"
#include "drawing/KXGraphicsContext.h"
#include "drawing/KXImage.h"
#include "gallery/TestSupport/GalleryCollectionBuilder.h"
#include "gallery/display/GalleryBrowseDisplay.h"
#include "gallery/display/GalleryDisplay.h"
#include "gallery/display/GalleryDisplayResources.h"
#include "gallery/display/GalleryThumbnailCacheItem.h"
#include "gallery/display/GalleryTiles.h"
#include "gallery/model/Gallery.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

inline std::string DisplayRectText(const RectF& r)
{
    char text[96];
    std::snprintf(text, sizeof text, "(%g,%g,%g,%g)", double(r.X), double(r.Y), double(r.Width), double(r.Height));
    return text;
}

// Every call of the display, as one line of text each, in order.
class CRecordingDisplayWnd : public IGalleryDisplayWnd
{
public:
    void Invalidate(RectF rect) override
    {
        m_invalidated.push_back(rect);
        m_calls.push_back("Invalidate " + DisplayRectText(rect));
    }
    void NotifyChangeFolder(CGalleryObject* folder) override { m_calls.push_back("ChangeFolder " + Name(folder)); }
    void AddListItemToVantricaDocument(CGalleryFile* file) override
    {
        m_calls.push_back("AddToDocument " + Name(file));
    }
    void DisplayContextMenu(const PointF& point, CGalleryObject* object) override
    {
        char at[48];
        std::snprintf(at, sizeof at, "(%g,%g)", double(point.X), double(point.Y));
        m_calls.push_back("ContextMenu " + std::string(at) + " " + Name(object));
    }
    void NotifySelectionChange(CGalleryObject* object) override
    {
        m_notified.push_back(object);
        m_calls.push_back("SelectionChange " + Name(object));
    }
    void SetGalleryCursor(unsigned int) override { m_calls.push_back("SetGalleryCursor"); }
    void SearchFromSuggestion(const CAtlString&) override { m_calls.push_back("SearchFromSuggestion"); }
    void OpenFile(const CAtlString&, const CAtlString&) override { m_calls.push_back("OpenFile"); }
    void OpenControlPanel(const CAtlString&) override { m_calls.push_back("OpenControlPanel"); }
    bool HaveControlPanelInfo() override { return false; }
    void ShowRenameDialog(CGalleryObject* object, const RectF& rect) override
    {
        m_calls.push_back("Rename " + Name(object) + " " + DisplayRectText(rect));
    }
    void NotifyChangeLayout() override { m_calls.push_back("ChangeLayout"); }

    // Calls other than Invalidate.
    std::vector<std::string> Requests() const
    {
        std::vector<std::string> requests;
        for (const std::string& call : m_calls)
            if (call.rfind("Invalidate", 0) != 0)
                requests.push_back(call);
        return requests;
    }
    void Clear()
    {
        m_calls.clear();
        m_invalidated.clear();
        m_notified.clear();
    }

    static std::string Name(CGalleryObject* object)
    {
        if (object == nullptr)
            return "null";
        return U8Of(CAtlString(object->GetTitle()));
    }

    std::vector<std::string> m_calls;
    std::vector<RectF> m_invalidated;
    std::vector<CGalleryObject*> m_notified;
};

// The titles of the selected tiles, in the order they were selected.
inline std::string SelectedTitles(CGalleryDisplay& display)
{
    CAtlArray<CGalleryObject*> selected;
    display.GetSelectedObjects(selected);
    std::string names;
    for (UINT i = 0; i < selected.GetCount(); ++i)
        names += (i > 0 ? "," : "") + CRecordingDisplayWnd::Name(selected[i]);
    return names;
}

// A context over a picture that keeps every text it is asked to draw.
class CTextRecordingContext : public KXGraphicsContext
{
public:
    explicit CTextRecordingContext(KXImage* image) : KXGraphicsContext(image) {}
    HRESULT DrawString(LPCWSTR text, int length, const KXFont* font, const RectF& layoutRect,
                       const KXStringFormat* format, const KXBrush* brush) override
    {
        m_texts.emplace_back(text != nullptr ? text : u"");
        m_textRects.push_back(layoutRect);
        return KXGraphicsContext::DrawString(text, length, font, layoutRect, format, brush);
    }
    using KXGraphicsContext::DrawString;

    std::vector<std::u16string> m_texts;
    std::vector<RectF> m_textRects;
};

// The straight ARGB colour of a pixel (the picture keeps premultiplied
// colours; opaque pixels read the same either way).
inline uint32_t DisplayPixel(KXImage* image, float x, float y)
{
    cairo_surface_t* surface = image->GetRawImage();
    cairo_surface_flush(surface);
    const unsigned char* row =
        cairo_image_surface_get_data(surface) + size_t(int(y)) * size_t(cairo_image_surface_get_stride(surface));
    uint32_t pixel = 0;
    std::memcpy(&pixel, row + size_t(int(x)) * 4, 4);
    return pixel;
}

// The shipped pictures and fonts as the process's display resources, a
// tree of items to show, and a window to record the display's requests.
class GalleryDisplayFixture : public ::testing::Test
{
protected:
    GalleryDisplayFixture()
        : m_resourcesGuard([] { CGallery::DisplayResources = nullptr; }),
          m_creatorGuard([] { CGallery::EnableContentCreatorTools = false; })
    {
        m_resources.LoadImages(COrvelDirectoryPath(U16Of(std::string(VANTRICA_TEST_SHARE_DIR) + "/vantrica")));
        CGallery::DisplayResources = &m_resources;
        m_organization = m_tree.AddOrganization(u"Organization");
        m_folder = m_tree.AddFolder(m_organization, nullptr, u"Folder");
        m_bitmap = std::make_unique<KXBitmap>(kWidth, kHeight);
        m_context = std::make_unique<CTextRecordingContext>(m_bitmap.get());
    }

    // An item of the folder with a title (none for null) and a format.
    CGalleryFile* AddFile(const char16_t* title, const char16_t* format = u"image/png")
    {
        CGalleryFile* file = m_tree.AddFile(m_folder, title, u"item.galleryitem");
        EXPECT_EQ(file->GetMetadata()->SetFormat(format), S_OK);
        return file;
    }
    CGalleryActivity* AddSubfolder(CGalleryActivity* parent, const char16_t* title)
    {
        return m_tree.AddFolder(m_organization, parent, title);
    }

    // A stub thumbnail of one colour, cached for the file.
    void GiveThumbnail(CGalleryFile* file, uint32_t colour)
    {
        auto bitmap = std::make_unique<KXBitmap>(68, 68);
        {
            KXGraphicsContext context(bitmap.get());
            const KXSolidBrush fill((Color(colour)));
            EXPECT_EQ(context.FillRectangle(&fill, RectF(0, 0, 68, 68)), S_OK);
        }
        const CAtlString identifier(file->GetIdentifier());
        m_resources.m_thumbnails.Add(new CThumbnailCacheItem(
            identifier, CGallery::GetHashFromString(identifier.GetString()), bitmap.release(), nullptr));
    }

    // The measured height of one line of the displays' regular text.
    float LineHeight()
    {
        RectF bounds;
        static const char16_t kLine[] = {u'p', u'\u00C0', 0};
        EXPECT_EQ(m_context->MeasureString(kLine, -1, m_resources.m_pRegularFont, PointF(), &bounds), S_OK);
        return bounds.Height;
    }

    SizeF Layout(CGalleryDisplay& display, float width)
    {
        SizeF size;
        display.LayoutItems(m_context.get(), RectF(0, 0, width, float(kHeight)), size);
        return size;
    }

    // The tile of an object.
    static CGalleryDisplay::CItemData* Tile(CGalleryDisplay& display, CGalleryObject* object)
    {
        for (UINT i = 0; i < display.m_items.GetCount(); ++i)
            if (display.m_items[i]->m_pObject == object)
                return display.m_items[i];
        return nullptr;
    }

    static constexpr int kWidth = 480;
    static constexpr int kHeight = 600;

    ProcessStateGuard m_resourcesGuard;
    ProcessStateGuard m_creatorGuard;
    CGalleryDisplayResources m_resources;
    CGalleryCollectionBuilder m_tree;
    CGalleryOrganization* m_organization = nullptr;
    CGalleryActivity* m_folder = nullptr;
    std::unique_ptr<KXBitmap> m_bitmap;
    std::unique_ptr<CTextRecordingContext> m_context;
    CRecordingDisplayWnd m_window;
};
