// The progress a media converter prints on its standard output, read as the
// pieces arrive. The first byte chooses the size of the pieces (1 to 256);
// the rest is the output. However it is cut, the last number read is the
// one read from the whole output at once.
#include "targets/FuzzTargets.h"

#include "services/ConverterProgress.h"

#include <algorithm>
#include <optional>
#include <string_view>

FuzzOutcome FuzzConverterProgress(const uint8_t* data, size_t size)
{
    if (size == 0)
        return FuzzOutcome::Rejected;
    const size_t piece = static_cast<size_t>(data[0]) + 1;
    const std::string_view output(reinterpret_cast<const char*>(data + 1), size - 1);

    CProgressTextReader whole;
    const std::optional<int32_t> atOnce = whole.Add(output);

    CProgressTextReader pieces;
    std::optional<int32_t> last;
    for (size_t at = 0; at < output.size(); at += piece) {
        if (const std::optional<int32_t> value = pieces.Add(output.substr(at, piece)))
            last = value;
    }
    FuzzCheck(last == atOnce, "the output cut into pieces reads another number than the whole");
    return atOnce ? FuzzOutcome::Accepted : FuzzOutcome::Rejected;
}
