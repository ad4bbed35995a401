// Moving a text model into the edit control and back. The model lays its
// text out in the engine's layout view; this carries that view's
// attributed text (CRichText) into a QTextDocument and reads a document
// back as attributed text, so the engine lays out and reads what was
// edited exactly as it lays out stored text.
#pragma once

#include "drawing/RichText.h"

#include <QTextCharFormat>

#include <memory>

class CTextProperties;
class IRichTextView;
class QTextDocument;

class CRichTextModelBridge
{
public:
    // Replaces the document's text by the attributed text.
    static void Load(const CRichText& text, QTextDocument* document);
    // The document as attributed text; what has no font or colour of its
    // own takes the view's.
    static CRichText Read(const QTextDocument* document, const IRichTextView* view);

    static QTextCharFormat ToFormat(const CRichTextAttributes& attributes);
    static CRichTextAttributes FromFormat(const QTextCharFormat& format, const IRichTextView* view);

    // Puts the model into the view's document as its text.
    static void SendModelToView(const CTextProperties& model, IRichTextView* view);
    // A new model of the view's text laid out at width (text units), or
    // null when the text is empty.
    static std::unique_ptr<CTextProperties> CreateModelFromView(const IRichTextView* view, float width);
};
