#include "Uninstall.h"

#include "UninstallLog.h"
#include "UninstallPaths.h"

#include "foundation/ExecutablePath.h"
#include "foundation/FilePathText.h"
#include "foundation/OrvelResourceManager.h"

#include <strings.h>
#include <unistd.h>

namespace {

constexpr const char* kBeginLine = "Vantrica Quorvia Software Uninstall begin\n";
constexpr const char* kElevatedOption = "-reallyuninstall";

// pkexec runs only absolute paths, and argv[0] may be a bare name found
// through the search path.
CAtlStringA OwnAbsolutePath(const char* argv0)
{
    const std::string path = GetExecutablePath();
    return CAtlStringA(!path.empty() ? path.c_str() : argv0);
}

int RunFrontEnd(char** argv)
{
    UninstallLog(LOG_NOTICE, "%s", kBeginLine);
    if (!UninstallWarning())
        return 1;
    if (!RunSelfAsRoot(OwnAbsolutePath(argv[0]))) {
        GiveAlert(UninstallText("Pre-authorization failed. You must be a valid administrator to continue."));
        return 1;
    }
    return 0;
}

bool Contains(const CAtlString& line, const CAtlString& text)
{
    return line.Find(text) >= 0;
}

int RunRemover(char** argv)
{
    UninstallLog(LOG_NOTICE, "Running as elevated admin account\n");
    if (::setuid(0) == 0)
        UninstallLog(LOG_NOTICE, "setuid(0) successful");
    UninstallLog(LOG_NOTICE, "%s", kBeginLine);

    // The catalogues are installed files too: looking a text up now loads
    // them, so the alerts after the removal are still translated.
    const CAtlString done = UninstallText("Uninstall completed successfully.");

    const CAtlString installFolder = GetInstallFolderPath();
    const CAtlString self(FilePathText::FromUtf8(argv[0] ? argv[0] : "").c_str());
    ProcessList processes;
    GetProcessList(processes);
    for (const ProcessEntry& process : processes)
        if (Contains(process.first, installFolder) && !Contains(process.first, self))
            StopProcess(process);

    RemoveInstalledFiles(installFolder);
    UninstallLog(LOG_NOTICE, "Uninstall completed successfully.\n");
    GiveAlert(done);
    RemoveEntireDirectory(installFolder);
    return 0;
}

} // namespace

CAtlString UninstallText(const char* text)
{
    return CResourceManagerFactory::GetResourceManager()->GetTranslatedString(text, nullptr);
}

bool IsElevatedRemoverRequested(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (argv[i] && ::strcasecmp(argv[i], kElevatedOption) == 0)
            return true;
    return false;
}

int UninstallMain(int argc, char** argv)
{
    if (argc < 1 || !argv || !argv[0])
        return 1;
    return IsElevatedRemoverRequested(argc, argv) ? RunRemover(argv) : RunFrontEnd(argv);
}
