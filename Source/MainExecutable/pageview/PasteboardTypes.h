// The pasteboard vocabulary over QMimeData: what the clipboard or a drag
// holds, read into the engine's CPasteboardContent (whose rules classify
// it), and the own type a drag of page objects writes.
//
// Every function reads only the QMimeData it is given (never the system
// clipboard), so the same code serves the clipboard, a drag and the tests.
#pragma once

#include "pageengine/PasteboardContent.h"

#include <QString>

class CAnnotationArray;
class QMimeData;

// The MIME name of an own type ("ORVELAnnotationPboardType" and its
// siblings); empty for a name that is not one of them.
QString MimeTypeForPboardType(const char* pboardType);

// The formats of a QMimeData in the order they were written, with their
// bytes; empty for none.
CPasteboardContent PasteboardContentOf(const QMimeData* data);

// What the application's settings report as convertible; false without
// settings.
bool IsASoundFile(const CAtlString& extension);
bool IsAVideoFile(const CAtlString& extension);
// Both, for the content tests.
tagMEDIAKINDS ApplicationMediaKinds();

// The write a drag of page objects starts with: the annotation XML under the
// own annotation type alone. An empty set writes nothing.
void fillPasteboardWithInternalRepresentationOnly(QMimeData* data, CAnnotationArray& objects);
