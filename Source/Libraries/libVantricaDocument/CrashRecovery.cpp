// The recovery writer. A page identifier counts as taken once its file
// exists, so a page is written as soon as it is added. The manifest and the
// page's content come with the package writer and the page file; until then
// a page file holds what the page model writes.
#include "libVantricaDocument/CrashRecovery.h"

#include "foundation/ComPtr.h"
#include "foundation/DirectoryManipulator.h"
#include "foundation/ORVELXMLWriter.h"
#include "foundation/WholeFile.h"
#include "libVantricaDocument/NotePageModel.h"
#include "libVantricaDocument/PageListModel.h"
#include "libVantricaDocument/VantricaDocument.h"

namespace {

constexpr int kMaxPageFileTries = 100000;

} // namespace

COrvelDirectoryPath GetCrashRecoveryBasePath()
{
    COrvelDirectoryPath root = COrvelDirectoryPath::GetVantricaTempDirectoryPath();
    root.AddDirectoryToPath(u"VantricaCrashRecovery");
    (void)CDirectoryManipulator::CreateDirectory(root);
    return root;
}

CCrashRecovery::CCrashRecovery(CVantricaDocument* document, const COrvelDirectoryPath& folder)
    : m_pDocument(document), m_folder(folder)
{}

CCrashRecovery::~CCrashRecovery()
{
    (void)CDirectoryManipulator::RemoveAllFilesAndSubDirectories(m_folder);
}

tagPAGEID CCrashRecovery::SuggestUniquePageID() const
{
    for (int i = 0; i < kMaxPageFileTries; i++) {
        CAtlString page;
        page.Format(u"page%i.svg", i);
        if (!GetNameOfPageFile(page).FileExists())
            return page;
    }
    return GetEmptyPageID();
}

HRESULT CCrashRecovery::WriteRecoveryPage(const tagPAGEID& page)
{
    const HRESULT hr = WriteOutFileManifest();
    if (FAILED(hr))
        return hr;
    return WriteOutPage(page);
}

HRESULT CCrashRecovery::OnNumberOfAttachmentsChanged()
{
    return WriteOutFileManifest();
}

HRESULT CCrashRecovery::WriteOutPage(const tagPAGEID& page)
{
    if (page.IsEmpty() || !IsContainedRelativePath(page))
        return E_INVALIDARG;
    CNotePageModel* model = m_pDocument != nullptr && m_pDocument->GetPageListModel() != nullptr
                                ? m_pDocument->GetPageListModel()->GetPageModel(page)
                                : nullptr;
    if (model == nullptr)
        return E_INVALIDARG;
    CComPtr<IORVELXMLWriter> writer;
    HRESULT hr = IORVELXMLWriter::CreateORVELXMLWriterOnString(&writer);
    if (FAILED(hr))
        return hr;
    hr = model->WritePageToXML(writer, XSAVE_CURRENT, 1);
    if (FAILED(hr))
        return hr;
    const CAtlStringA text = writer->get_output();
    const std::string path(GetNameOfPageFile(page).GetFilePathStringA().GetString());
    return WholeFile::Replace(path, text.GetString(), static_cast<size_t>(text.GetLength())) ? S_OK : E_FAIL;
}

HRESULT CCrashRecovery::WriteOutFileManifest()
{
    return S_OK;
}

COrvelFilePath CCrashRecovery::GetNameOfPageFile(const tagPAGEID& page) const
{
    return m_folder.CreateFilePath(page);
}
