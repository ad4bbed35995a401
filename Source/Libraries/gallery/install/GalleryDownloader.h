// The transfer under the gallery's download entry points: one file fetched
// over HTTP(S) with libcurl's multi interface, stepped on the calling
// thread (which keeps turning its run loop when it has one), answering
// servers that ask for credentials. The rules it keeps are told in
// GalleryInstallation.h.
#pragma once

#include "foundation/WinTypes.h"

#include <cstdint>
#include <string>

class CGalleryInstallationMetaObserver;

// Fetches url (UTF-8) into path (UTF-8): S_OK when the whole body is
// stored, E_ABORT when relay's installation was cancelled, else E_FAIL
// (and the remembered credentials are forgotten).
[[nodiscard]] HRESULT GalleryDownloadFile(const std::string& url, const std::string& path,
                                          CGalleryInstallationMetaObserver* relay, uint64_t limit);

// The idle limit of transfers, in seconds.
double GalleryDownloadIdleLimit();
