// The places the product is installed to. On this system the installer
// puts the product under /opt and leaves a record folder where the package
// receipt was; the Flash Player trust file lies in Flash Player's
// system-wide trust folder; the desktop entry, the icons and the lesson
// document type lie in the data folder desktops read, /usr/local/share. All
// of them hang below one root, "/" in use, that tests point at a scratch
// folder.
#pragma once

#include "foundation/AtlString.h"

#include <string>

// UTF-8 folder; "" stands for "/".
void SetUninstallRoot(const std::string& root);

CAtlString GetInstallFolderPath();  // <root>/opt/Vantrica Quorvia
CAtlString GetReceiptFolderPath();  // <root>/var/lib/vantrica/receipts/Vantrica Quorvia.pkg
CAtlString GetFlashTrustFilePath(); // <root>/etc/adobe/FlashPlayerTrust/ORVELVantricaQuorvia.cfg
// <root>/usr/local/share: applications/, icons/hicolor/ and mime/ hold the
// files named kDesktopFilesName.
CAtlString GetDesktopDataFolderPath();

// The name, without its extension, of the desktop entry (".desktop"), the
// icons (".png", ".svg") and the document type's file (".xml").
constexpr const char16_t* kDesktopFilesName = u"orvel-vantrica";
