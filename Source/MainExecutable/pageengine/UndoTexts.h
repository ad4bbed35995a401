// The titles of the Undo and Redo menu items: the word, then the kind of
// the step the undo manager would take back or repeat ("Undo Move"). Both
// parts go through the translation lookup the caller gives (the shell's),
// so the whole title follows the user's language.
#pragma once

#include "foundation/AtlString.h"
#include "libVantricaDocument/UndoRedoRecord.h"

// The English text of an undo kind, the key of its translation; empty for
// the kinds that name nothing a user would recognise (and for unknown ones).
const char* UndoKindText(tagUNDOREDOTYPE kind);

// The translation of an English text, or the text itself.
using TextTranslator = CAtlString (*)(const char* key);

// The translated text of the kind; empty when the kind has no text (the
// empty text is never looked up).
CAtlString TranslateUndoRedoAction(tagUNDOREDOTYPE kind, TextTranslator translate);

// "<word> <kind text>" with the word ("Undo" or "Redo") and the text both
// translated. A kind without text still leaves the blank after the word.
CAtlString FormatUndoRedoTitle(const char* word, tagUNDOREDOTYPE kind, TextTranslator translate);
