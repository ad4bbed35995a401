// Recognition and completion of links typed by users (links on page objects,
// internet shortcuts).
#pragma once

#include "foundation/AtlString.h"

enum tagURLPROTOCOLS {
    URL_PROTOCOL_HTTP = 0,
    URL_PROTOCOL_FILE = 1,
    URL_PROTOCOL_MAILTO = 2,
    URL_PROTOCOL_FTP = 3,
    URL_PROTOCOL_GOPHER = 4,
    URL_PROTOCOL_NNTP = 5,
    URL_PROTOCOL_TELNET = 6,
    URL_PROTOCOL_NEWS = 7,
    URL_PROTOCOL_WAIS = 8,
    URL_PROTOCOL_UNKNOWN = 9,
    URL_PROTOCOL_HTTPS = 10,
    URL_PROTOCOL_PROSPERO = 11,
};

// The protocol whose prefix begins the text, ignoring case.
tagURLPROTOCOLS GetUrlProtocol(const CAtlString& text);
// The prefix a link of that protocol is completed with; "http://" for
// values outside the table.
CAtlString GetAppropriateProtocol(int protocol);
// Not empty, of a known protocol, and more than that protocol's prefix.
bool IsValidURL(const CAtlString& text);
// Trims the text, turns "\" into "/", and puts "http://" in front of a
// scheme-less link that names a host ("www." or a "/"). False when the text
// is not a usable link.
bool MakeValidHyperlink(CAtlString& text);
