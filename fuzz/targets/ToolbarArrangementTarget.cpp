// The toolbar's arrangement file in the product folder, which anything
// may have written: any bytes through its reader, and what is read back
// through the writer and the reader again.
#include "targets/FuzzTargets.h"

#include "services/ToolbarArrangement.h"

#include <string_view>

FuzzOutcome FuzzToolbarArrangement(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::optional<CToolbarArrangement> arrangement = ParseToolbarArrangement(text);
    if (!arrangement)
        return FuzzOutcome::Rejected;
    FuzzCheck(arrangement->identifiers.size() <= kMaxToolbarArrangementItems, "more items than the limit");
    for (const std::string& identifier : arrangement->identifiers)
        FuzzCheck(identifier.size() <= kMaxToolbarIdentifierLength, "an identifier longer than the limit");
    FuzzCheck(arrangement->displayMode >= kToolbarDisplayDefault &&
                  arrangement->displayMode <= kToolbarDisplayLabelOnly,
              "a display mode out of range");
    FuzzCheck(arrangement->sizeMode >= kToolbarSizeDefault && arrangement->sizeMode <= kToolbarSizeSmall,
              "a size mode out of range");
    // What the window writes back reads as the same arrangement.
    const std::optional<CToolbarArrangement> again = ParseToolbarArrangement(WriteToolbarArrangement(*arrangement));
    FuzzCheck(again && *again == *arrangement, "an arrangement that does not survive its own file");
    return FuzzOutcome::Accepted;
}
