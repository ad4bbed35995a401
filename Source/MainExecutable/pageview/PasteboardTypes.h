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
class COrvelFilePathArray;
class ICrossPlatformClipboard;
class ITempFileManager;
class QMimeData;

// The MIME name of an own type ("ORVELAnnotationPboardType" and its
// siblings); empty for a name that is not one of them.
QString MimeTypeForPboardType(const char* pboardType);

// The formats of a QMimeData in the order they were written, with their
// bytes; empty for none.
CPasteboardContent PasteboardContentOf(const QMimeData* data);

// The screen capture of a QMimeData: the capture type alone, read only when
// it is there and within its bound (a larger one is taken as absent).
CPasteboardContent ScreenCaptureContentOf(const QMimeData* data);

// What the application's settings report as convertible; false without
// settings.
bool IsASoundFile(const CAtlString& extension);
bool IsAVideoFile(const CAtlString& extension);
// Both, for the content tests.
tagMEDIAKINDS ApplicationMediaKinds();

// The write a drag of page objects starts with: the annotation XML under the
// own annotation type alone. An empty set writes nothing.
void fillPasteboardWithInternalRepresentationOnly(QMimeData* data, CAnnotationArray& objects);

// The file names alone: whatever the data held is replaced by a uri-list of
// the files, in their order. An empty list writes nothing.
void FillPasteboardWithFilenames(QMimeData* data, const COrvelFilePathArray& files);

// A drag of a gallery folder: the reference to the folder by its identifier,
// which only this process takes back. An empty identifier writes nothing.
void FillPasteboardWithGalleryTreeReference(QMimeData* data, const CAtlString& folderIdentifier);
// The identifier of a folder this process dragged; false for none, another
// process's reference or a malformed one.
bool GalleryTreeReferenceOnPasteboard(const QMimeData* data, CAtlString& folderIdentifier);

// The engine's clipboard over what the data holds now, each format read
// within its bound (a larger one is taken as absent, and not copied); the
// manager makes objects from pasted annotation XML. The caller owns it.
ICrossPlatformClipboard* CreateCrossPlatformClipboard(const QMimeData* data, ITempFileManager* manager);
