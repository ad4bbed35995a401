// CPackageManifestFile: "imsmanifest.xml", the IMS content-packaging
// manifest at the root of every package this program writes (a lesson, a
// gallery item, a converted package), which lists the package's files by
// kind, and the reader that takes the page list and the attachments back
// out of one. The program's build identification, set once at start-up
// before any package is written, is recorded in every manifest written
// after.
#pragma once

#include "foundation/AtlArray.h"
#include "foundation/AtlString.h"
#include "foundation/AtlStringA.h"
#include "foundation/AtlStringElementTraits.h"
#include "foundation/OrvelFilePath.h"

#include <string>

class CPackageManifestFile
{
public:
    // The build identification in the form the manifests record it, for
    // the build with that number.
    static CAtlStringA BuildIdentification(const char* buildNumber);
    static void SetClientSoftwareVersionInfo(const CAtlStringA& text);
    static const CAtlStringA& GetClientSoftwareVersionInfo();

    // Every file lies in the folder of the first page or below it, which is
    // the base of every relative reference; E_FAIL, and nothing written,
    // when there is no page, or the write's code when the file cannot be
    // written (it is replaced whole, so a failure leaves the old manifest as
    // it was).
    [[nodiscard]] static HRESULT Write(const COrvelFilePath& target, CAtlArray<COrvelFilePath>& pages,
                                       CAtlArray<COrvelFilePath>& images, CAtlArray<COrvelFilePath>& sounds,
                                       CAtlArray<CAtlString>& attachmentReferences,
                                       CAtlArray<CAtlString>& attachmentDescriptions, CAtlArray<COrvelFilePath>& flash,
                                       CAtlArray<COrvelFilePath>& videos, CAtlArray<COrvelFilePath>& objectMetadata);
    // The manifest's bytes; empty when there is no page.
    static std::string Text(CAtlArray<COrvelFilePath>& pages, CAtlArray<COrvelFilePath>& images,
                            CAtlArray<COrvelFilePath>& sounds, CAtlArray<CAtlString>& attachmentReferences,
                            CAtlArray<CAtlString>& attachmentDescriptions, CAtlArray<COrvelFilePath>& flash,
                            CAtlArray<COrvelFilePath>& videos, CAtlArray<COrvelFilePath>& objectMetadata);

    // True when the file was parsed and has a root element; the lists are
    // appended to (left as they were on false).
    [[nodiscard]] static bool Parse(const COrvelFilePath& manifest, CAtlArray<CAtlString>& pages,
                                    CAtlArray<CAtlString>& attachmentReferences,
                                    CAtlArray<CAtlString>& attachmentDescriptions);
    [[nodiscard]] static bool ParseText(std::string text, CAtlArray<CAtlString>& pages,
                                        CAtlArray<CAtlString>& attachmentReferences,
                                        CAtlArray<CAtlString>& attachmentDescriptions);

    // A manifest larger than this is refused unread.
    static constexpr size_t kMaxSize = size_t(16) << 20;
};
