/*
 * Joins a fixed absolute path for each installed item onto one settable root, so every lookup, and
 * with it every removal, can be aimed at a scratch folder.
 */
#include "UninstallPaths.h"

#include "foundation/FilePathText.h"

namespace {

std::string g_root_G;

CAtlString UnderRoot(const char* path)
{
    return CAtlString(FilePathText::FromUtf8(g_root_G + path).c_str());
}

} // namespace

void SetUninstallRoot(const std::string& root)
{
    g_root_G = root;
    // Stripping trailing slashes keeps the join with each path's leading '/' single: "/" and ""
    // both become "", and "/tmp/x/" becomes "/tmp/x".
    while (!g_root_G.empty() && g_root_G.back() == '/')
        g_root_G.pop_back();
}

CAtlString GetInstallFolderPath()
{
    return UnderRoot("/opt/Vantrica Quorvia");
}

CAtlString GetReceiptFolderPath()
{
    return UnderRoot("/var/lib/vantrica/receipts/Vantrica Quorvia.pkg");
}

CAtlString GetFlashTrustFilePath()
{
    return UnderRoot("/etc/adobe/FlashPlayerTrust/ORVELVantricaQuorvia.cfg");
}

CAtlString GetDesktopDataFolderPath()
{
    return UnderRoot("/usr/local/share");
}
