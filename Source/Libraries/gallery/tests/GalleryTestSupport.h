// What the gallery's collection tests share: a scratch folder that makes
// sub-folders, a collection released with its scope, and an observer that
// keeps what it was told.
#pragma once

#include "GalleryScopedRecord.h"
#include "TestSupport/ScratchFolder.h"
#include "foundation/AtlString.h"
#include "foundation/AtlStringA.h"
#include "foundation/FilePathText.h"
#include "foundation/OrvelFilePath.h"
#include "foundation/TestSupport/ScratchPaths.h"
#include "gallery/manifest/GalleryManifest.h"
#include "gallery/model/Gallery.h"
#include "gallery/model/GalleryObserver.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

// Gallery texts as UTF-8 for comparisons, and UTF-8 paths as gallery texts.
inline std::string U8(const char16_t* text)
{
    return FilePathText::ToUtf8(text);
}
inline std::string U8Of(const CAtlString& text)
{
    return FilePathText::ToUtf8(text);
}
inline CAtlString U16Of(const std::string& utf8)
{
    return CAtlString(FilePathText::FromUtf8(utf8).c_str());
}
// A gallery text narrowed for messages, "(null)" for none.
inline std::string Narrow(const char16_t* text)
{
    return text != nullptr ? std::string(CAtlStringA(text).GetString()) : "(null)";
}

// The scratch folder, writing files in sub-folders it makes as needed.
class CScratch : public ScratchFolder
{
public:
    bool Write(const std::string& name, const std::string& bytes) const
    {
        std::error_code error;
        std::filesystem::create_directories(std::filesystem::path(U8(name)).parent_path(), error);
        return ScratchFolder::Write(name, bytes);
    }
};

// A collection that goes with the scope (unless an operation consumed it).
using CManifest = CScopedRecord<CGalleryManifest, &ReleaseByDispose<CGalleryManifest>>;

// The real converter program, when the test is run with it (a command of
// the converter's build names it in VANTRICA_ZRK_FILE_CONVERTER): the
// gallery's converter for the test's life, with a scratch folder; the test
// is skipped without it.
class GalleryConvertFileWithTheConverter : public testing::Test
{
protected:
    void SetUp() override
    {
        const char* converter = std::getenv("VANTRICA_ZRK_FILE_CONVERTER");
        if (converter == nullptr)
            GTEST_SKIP() << "run with the converter program (VANTRICA_ZRK_FILE_CONVERTER)";
        ASSERT_TRUE(m_folder.IsReady());
        CGallery::ConverterPath = COrvelFilePath(U16Of(converter));
    }
    void TearDown() override { CGallery::ConverterPath = COrvelFilePath(); }

    ScratchFolder m_folder;
};

// The notifications the gallery sent, and the first object of the last.
class CNotifications : public IGalleryObserver
{
public:
    void GalleryNotify(eGalleryNotificationType type, CAtlArray<CGalleryObject*>& objects) override
    {
        m_types.push_back(type);
        m_first = objects.GetCount() > 0 ? objects[0] : nullptr;
    }
    std::vector<eGalleryNotificationType> m_types;
    CGalleryObject* m_first = nullptr;
};
