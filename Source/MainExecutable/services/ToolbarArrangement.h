// The user's arrangement of a document window's toolbar, kept across runs
// in "toolbarSettings.plist" in the product folder: the items in their
// order, the display mode and the size mode, as an XML property list
// (a dictionary with "ItemIdentifiers", an array of strings, and the
// integers "DisplayMode" and "SizeMode"). The file is read by every new
// window and written when a window goes; a missing, unreadable or foreign
// file leaves the toolbar's defaults. Identifiers are kept as read: the
// toolbar leaves out any it does not know.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The toolbar's display modes and size modes, as the toolbar numbers them.
enum eToolbarDisplayMode : int32_t {
    kToolbarDisplayDefault = 0,
    kToolbarDisplayIconAndLabel = 1,
    kToolbarDisplayIconOnly = 2,
    kToolbarDisplayLabelOnly = 3,
};
enum eToolbarSizeMode : int32_t {
    kToolbarSizeDefault = 0,
    kToolbarSizeRegular = 1,
    kToolbarSizeSmall = 2,
};

struct CToolbarArrangement
{
    std::vector<std::string> identifiers;
    int32_t displayMode = kToolbarDisplayIconOnly;
    int32_t sizeMode = kToolbarSizeSmall;

    bool operator==(const CToolbarArrangement&) const = default;
};

// A file larger than this is not read; an array longer than the item
// limit, or an identifier longer than its limit, makes the file foreign.
constexpr int64_t kMaxToolbarArrangementBytes = 64 * 1024;
constexpr size_t kMaxToolbarArrangementItems = 256;
constexpr size_t kMaxToolbarIdentifierLength = 128;

inline constexpr const char* kToolbarSettingsFileName = "toolbarSettings.plist";

// The arrangement the text holds; nothing when it is too large, not a
// well-formed property list, or a property list of another shape (no
// identifier array, a value of the wrong type, a mode out of range).
// Nothing the text names is fetched, and entities other than the
// predefined ones and character references make it foreign.
std::optional<CToolbarArrangement> ParseToolbarArrangement(std::string_view text);

// The property list of the arrangement (UTF-8).
std::string WriteToolbarArrangement(const CToolbarArrangement& arrangement);

// The file's place in the product folder, which is created when missing (a
// failure shows later, when the file is read or written).
std::string ToolbarArrangementFilePath();

// The file's arrangement; nothing when it is missing, too large or not
// one.
std::optional<CToolbarArrangement> LoadToolbarArrangement(const std::string& path);
// Replaces the file atomically; false when that failed.
[[nodiscard]] bool SaveToolbarArrangement(const std::string& path, const CToolbarArrangement& arrangement);
