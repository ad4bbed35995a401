// The progress a media converter prints on its standard output, read as the
// pieces arrive. The first byte chooses the size of the pieces (1 to 256);
// the rest is the output. However it is cut, the last number read is the
// one read from the whole output at once.
#include "targets/FuzzTargets.h"

#include "shell/ConverterProbe.h"

#include <QByteArray>

#include <algorithm>
#include <optional>

FuzzOutcome FuzzConverterProgress(const uint8_t* data, size_t size)
{
    if (size == 0)
        return FuzzOutcome::Rejected;
    const qsizetype piece = static_cast<qsizetype>(data[0]) + 1;
    const QByteArray output(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));

    CProgressTextReader whole;
    const std::optional<int32_t> atOnce = whole.Add(output);

    CProgressTextReader pieces;
    std::optional<int32_t> last;
    for (qsizetype at = 0; at < output.size(); at += piece) {
        if (const std::optional<int32_t> value = pieces.Add(output.mid(at, piece)))
            last = value;
    }
    FuzzCheck(last == atOnce, "the output cut into pieces reads another number than the whole");
    return atOnce ? FuzzOutcome::Accepted : FuzzOutcome::Rejected;
}
