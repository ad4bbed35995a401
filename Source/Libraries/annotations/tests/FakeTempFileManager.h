// A working folder for the tests of page objects: tokens map to files of a
// scratch folder, "file://attachments/..." tokens to its "attachments"
// folder, and every question asked is recorded.
#pragma once

#include "annotations/TempFileManager.h"
#include "TestSupport/ScratchFolder.h"

#include <map>
#include <string>
#include <vector>

class CFakeTempFileManager : public ITempFileManager {
public:
    explicit CFakeTempFileManager(const ScratchFolder& folder) : m_folder(folder) {}

    // Records a token for a file of the folder.
    void AddToken(const CAtlString& token, const std::string& name)
    {
        m_tokens[std::u16string(token.GetString())] = COrvelFilePath(CAtlString(m_folder.U16(name).c_str()));
    }

    COrvelFilePath GetPathNameForToken(const CAtlString& token) override
    {
        m_asked.emplace_back(token.GetString());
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
        token = CAtlString(u"images/") + nameHint + source.GetFileExtension();
        m_tokens[std::u16string(token.GetString())] = source;
        return S_OK;
    }
    KXImage* GetImage(const CAtlString&) override { return nullptr; }
    KXImage* GetThumbnail(const CAtlString&) override { return nullptr; }

    const std::vector<std::u16string>& Asked() const { return m_asked; }

private:
    const ScratchFolder& m_folder;
    std::map<std::u16string, COrvelFilePath> m_tokens;
    std::vector<std::u16string> m_asked;
};
