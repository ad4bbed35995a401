#include "app/ProgramStart.h"

#include "libVantricaDocument/GalleryItemFileHelper.h"
#include "libVantricaDocument/PackageManifestFile.h"

CAtlStringA csBuildNumber = CPackageManifestFile::BuildIdentification(VANTRICA_BUILD_VERSION);

void VantricaRunOnceInit()
{
    // The toolbars' hooks need nothing installed here: every toolbar's
    // controller runs them itself before the palette and mode changes.
    CGalleryItemFileHelper::SetClientSoftwareVersionInfo(csBuildNumber);
}

QStringList DocumentArguments(const QStringList& arguments)
{
    QStringList documents;
    for (int i = 1; i < arguments.size(); i++) {
        const QString& argument = arguments[i];
        // "-minimize", "-admin" and the switches the toolkit reads.
        if (argument.startsWith(QLatin1Char('-')))
            continue;
        documents.append(argument);
    }
    return documents;
}
