/*
 * Maps each undo kind to its English title by indexing a fixed table with the kind's value, and
 * builds the menu titles from it. UndoKindText guards the index. TranslateUndoRedoAction keeps
 * empty texts away from the translation lookup. FormatUndoRedoTitle joins the translated word, one
 * blank and the translated kind text.
 */
#include "pageengine/UndoTexts.h"

#include <array>

namespace {

// By kind, from 0; the empty entries have no title of their own.
constexpr std::array<const char*, 59> kUndoKindTexts = {
    "",                        // 0
    "Color",                   // 1
    "Fill Color",              // 2
    "Line Thickness",          // 3
    "Hyperlink",               // 4
    "",                        // 5
    "Lock in Place",           // 6
    "Text Change",             // 7
    "Text Italic",             // 8
    "Text Bold",               // 9
    "Text Underline",          // 10
    "Text Font Change",        // 11
    "Line Ends",               // 12
    "Flip",                    // 13
    "Clear Page",              // 14
    "Text",                    // 15
    "Paste",                   // 16
    "Erasing",                 // 17
    "Writing",                 // 18
    "Shape",                   // 19
    "Line",                    // 20
    "Clone",                   // 21
    "Background Transparency", // 22
    "Order Change",            // 23
    "Delete",                  // 24
    "Ungroup",                 // 25
    "Group",                   // 26
    "Recognize",               // 27
    "Resize",                  // 28
    "Rotate",                  // 29
    "Move",                    // 30
    "Drag Copy",               // 31
    "Drop",                    // 32
    "Remove from Container",   // 33
    "Transparency",            // 34
    "Rename Page",             // 35
    "Drag and Drop",           // 36
    "Dash Style",              // 37
    "Background Color",        // 38
    "Property Changes",        // 39
    "Insert",                  // 40
    "Insert Hyperlink",        // 41
    "Delete Attachment",       // 42
    "Add Attachment",          // 43
    "Add Page",                // 44
    "Clone Page",              // 45
    "Delete Page",             // 46
    "Drag Copy Page",          // 47
    "Screen Capture",          // 48
    "Screen Shade",            // 49
    "Add Template",            // 50
    "Insert Sound",            // 51
    "Video Insertion",         // 52
    "",                        // 53
    "Move Screen Shade",       // 54
    "Show Screen Shade",       // 55
    "Hide Screen Shade",       // 56
    "Infinite Cloner",         // 57
    "Cut",                     // 58
};

} // namespace

const char* UndoKindText(tagUNDOREDOTYPE kind)
{
    // A kind below 0 or at 59 and above falls outside the table and reads as empty, like the
    // table's own empty entries. For example, kind 30 gives "Move" and kind 53 gives "".
    const auto index = static_cast<int32_t>(kind);
    if (index < 0 || static_cast<size_t>(index) >= kUndoKindTexts.size())
        return "";
    return kUndoKindTexts[static_cast<size_t>(index)];
}

CAtlString TranslateUndoRedoAction(tagUNDOREDOTYPE kind, TextTranslator translate)
{
    const char* text = UndoKindText(kind);
    // An empty text, from an empty entry or an unknown kind, never reaches translate, so the
    // result is an empty string and the lookup is never asked about an empty key.
    if (*text == '\0')
        return CAtlString();
    return translate(text);
}

CAtlString FormatUndoRedoTitle(const char* word, tagUNDOREDOTYPE kind, TextTranslator translate)
{
    CAtlString title = translate(word);
    // The blank is added even when the kind text below is empty, so "Undo" with kind 5 gives the
    // translated word followed by a single blank.
    title += u" ";
    title += TranslateUndoRedoAction(kind, translate);
    return title;
}
