// Which way an opened file goes: into the open document (a gallery
// collection or a single gallery item, by extension in any case) or the
// normal way, as a document of its own. Pure logic, so that the table of
// cases is tested without windows.
#pragma once

#include <QString>

enum class eOpenRoute {
    OpenNormally,
    IntoCollection,
    IntoItem,
};

struct tagOPEN_ROUTE
{
    eOpenRoute route = eOpenRoute::OpenNormally;
    // The document (index into the open documents) that takes the file.
    int target = -1;
    // Bring the target's windows forward (there was no current document).
    bool showTarget = false;
};

// openDocuments is the number of open documents, current the index of the
// current one or -1 when no document window is main.
tagOPEN_ROUTE RouteOpenRequest(const QString& path, int openDocuments, int current);
