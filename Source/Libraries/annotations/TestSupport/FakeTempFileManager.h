// A working folder for the tests of page objects: tokens map to files of a
// scratch folder, "file://attachments/..." tokens to its "attachments"
// folder, and every question asked is recorded. Files copied in land in its
// "images" folder and are kept as managed entries, as the document's
// working folder keeps them.
#pragma once

#include "TestSupport/ScratchFolder.h"
#include "annotations/ITempFileManager.h"
#include "annotations/ManagedTempFile.h"
#include "annotations/WorkingFolderTokens.h"
#include "drawing/KXImage.h"
#include "foundation/FileManipulator.h"
#include "foundation/FilePathText.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CFakeTempFileManager : public ITempFileManager
{
public:
    // Only a reference to the folder is kept, so the folder must outlive this object.
    explicit CFakeTempFileManager(const ScratchFolder& folder) : m_folder(folder) {}

    // Records a token for a file of the folder.
    void AddToken(const CAtlString& token, const std::string& name)
    {
        // Adding a token again replaces its recorded path.
        m_tokens[std::u16string(token.GetString())] = COrvelFilePath(CAtlString(m_folder.U16(name).c_str()));
    }
    // Records a token for a file of the folder and keeps an entry for it.
    CManagedTempFile& AddManagedFile(const CAtlString& token, const std::string& name)
    {
        AddToken(token, name);
        auto& entry = m_entries[std::u16string(token.GetString())];
        // Any entry the token already had is replaced and destroyed, which leaves pointers taken
        // from it dangling.
        entry = std::make_unique<CManagedTempFile>(m_tokens[std::u16string(token.GetString())], token);
        return *entry;
    }
    CManagedTempFile* Entry(const CAtlString& token)
    {
        // Only tokens added through AddManagedFile or CopyFileToWorkingSet have entries. A token
        // added with AddToken alone gives null images and no frames.
        const auto found = m_entries.find(std::u16string(token.GetString()));
        return found == m_entries.end() ? nullptr : found->second.get();
    }

    COrvelFilePath GetPathNameForToken(const CAtlString& token) override
    {
        // Every token is recorded before it is checked, so rejected tokens also appear in Asked.
        m_asked.emplace_back(token.GetString());
        // A token that would climb out of its folder gives the same empty path as an unknown one.
        if (!IsContainedToken(token))
            return COrvelFilePath();
        if (IsAttachmentsToken(token)) {
            const std::u16string rest(token.Mid(kAttachmentsPrefixLength + 1).GetString());
            return COrvelFilePath(CAtlString((m_folder.U16("attachments") + u"/" + rest).c_str()));
        }
        const auto found = m_tokens.find(std::u16string(token.GetString()));
        return found == m_tokens.end() ? COrvelFilePath() : found->second;
    }
    HRESULT CopyFileToWorkingSet(const COrvelFilePath& source, const CAtlString& nameHint, CAtlString& token) override
    {
        if (source.IsEmptyPath() || !source.FileExists())
            return E_INVALIDARG;
        // Names are numbered from 1 by copy count and end in the source's extension. The hint is
        // not part of the name, and no earlier copy is reused, so copying the same file twice
        // gives two tokens.
        const std::string name =
            "images/file" + std::to_string(++m_copies) + FilePathText::ToUtf8(source.GetFileExtension().GetString());
        std::error_code ec;
        // A failure here is not checked; it shows up as a failed copy below.
        std::filesystem::create_directories(m_folder.U8("images"), ec);
        if (!CFileManipulator::CopyFileTo(source, COrvelFilePath(CAtlString(m_folder.U16(name).c_str())), false))
            return E_UNEXPECTED;
        // The token is the relative name itself, and it is recorded with an entry so that later
        // path and image questions find it.
        token = CAtlString(FilePathText::FromUtf8(name).c_str());
        // Hints are recorded only for copies that succeed.
        m_hints.emplace_back(nameHint.GetString());
        AddManagedFile(token, name);
        return S_OK;
    }
    KXImage* GetImage(const CAtlString& token) override
    {
        CManagedTempFile* entry = Entry(token);
        return entry == nullptr ? nullptr : entry->GetImage();
    }
    KXImage* GetThumbnail(const CAtlString& token) override
    {
        CManagedTempFile* entry = Entry(token);
        return entry == nullptr ? nullptr : entry->GetThumbnail();
    }
    KXImage* GetImageForDrawing(const CAtlString& token, UINT width, UINT height) override
    {
        CManagedTempFile* entry = Entry(token);
        return entry == nullptr ? nullptr : entry->GetImageForDrawing(width, height);
    }
    LONG GetNumberOfFrames(const CAtlString& token, _GUID* dimension) override
    {
        CManagedTempFile* entry = Entry(token);
        // On an unknown token the frame dimension is left unwritten.
        if (entry == nullptr)
            return 0;
        *dimension = entry->GetFrameDimension();
        return entry->GetNumberOfFrames();
    }
    LONG GetFrameDelay(const CAtlString& token, LONG frame) override
    {
        CManagedTempFile* entry = Entry(token);
        // A frame out of range gives 0 without asking the entry.
        return entry == nullptr || frame < 0 || frame >= entry->GetNumberOfFrames() ? 0 : entry->GetFrameDelay(frame);
    }
    // The operations below are not asked by the page objects' tests.
    HRESULT CreateSWFToWrapFLVVideo(const CAtlString&, COrvelFilePath&, CAtlStringA&, CAtlStringA) override
    {
        return E_NOTIMPL;
    }
    COrvelDirectoryPath GetStagingAreaPath() const override
    {
        return COrvelDirectoryPath(CAtlString(m_folder.U16("scratch").c_str()));
    }
    // These two leave the output arrays untouched.
    void CreateAnnotationsOnFilesInStagingArea(const CAtlArray<COrvelFilePath>&, CAnnotationArray&) override {}
    void CreatePagesOnFilesInStagingArea(const CAtlArray<COrvelFilePath>&, CAtlArray<CTemplateInfo*>&) override {}
    // Reports success without adding any objects.
    HRESULT CreateAnnotationsOnFiles(const CAtlArray<COrvelFilePath>&, CAnnotationArray&) override { return S_OK; }
    HRESULT MoveStagingAreaFileToWorkingSet(const COrvelFilePath&, const CAtlString&, CAtlString&) override
    {
        return E_NOTIMPL;
    }
    HRESULT LoadAnnotationsFromPrivateClipboardFormat(TiXmlElement*, CAnnotationArray&) override { return E_NOTIMPL; }
    HRESULT LoadPageFromPrivateClipboardFormat(TiXmlElement*, CTemplateInfo**) override { return E_NOTIMPL; }

    // Only GetPathNameForToken records tokens here.
    const std::vector<std::u16string>& Asked() const { return m_asked; }
    // The name hints of the files copied in.
    const std::vector<std::u16string>& Hints() const { return m_hints; }

private:
    const ScratchFolder& m_folder;
    std::map<std::u16string, COrvelFilePath> m_tokens;
    std::vector<std::u16string> m_asked;
    std::vector<std::u16string> m_hints;
    // The entries are owned here, so pointers handed out by Entry, GetImage or GetThumbnail live
    // until this object is destroyed or the entry is replaced.
    std::map<std::u16string, std::unique_ptr<CManagedTempFile>> m_entries;
    int m_copies = 0;
};
