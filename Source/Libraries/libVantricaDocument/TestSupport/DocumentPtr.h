// A document owned by a test: documents are freed through their own
// Delete, never with delete.
#pragma once

#include "libVantricaDocument/VantricaDocument.h"

#include <memory>

struct DocumentDeleter
{
    void operator()(CVantricaDocument* document) const
    {
        if (document != nullptr)
            document->Delete();
    }
};
using DocumentPtr = std::unique_ptr<CVantricaDocument, DocumentDeleter>;
