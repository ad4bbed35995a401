#include "docwindow/document/OpenRouting.h"

#include "docwindow/document/DocumentTypeNames.h"

tagOPEN_ROUTE RouteOpenRequest(const QString& path, int openDocuments, int current)
{
    tagOPEN_ROUTE result;
    const QString extension = DocumentTypes::DottedExtension(path);
    const bool collection = DocumentTypes::IsCollectionExtension(extension);
    const bool item = DocumentTypes::IsItemExtension(extension);
    // With no document open a gallery file becomes a new document, which
    // imports it once its window has loaded.
    if ((!collection && !item) || openDocuments <= 0)
        return result;
    result.route = collection ? eOpenRoute::IntoCollection : eOpenRoute::IntoItem;
    if (current >= 0 && current < openDocuments)
    {
        result.target = current;
    }
    else
    {
        result.target = 0;
        result.showTarget = true;
    }
    return result;
}
