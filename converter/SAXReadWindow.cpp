/*
 * Slides a fixed window over a borrowed stream. Attach resets it, Next and SkipWhiteSpace consume
 * bytes, and StepBack undoes one byte. Refill keeps the last ten bytes and reads more behind them.
 */
#include "converter/SAXReadWindow.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace ZRK {

void CSAXReadWindow::Attach(IStream* stream)
{
    m_stream = stream;
    // A null stream counts as ended, so Next gives 0 at once.
    m_ended = stream == nullptr;
    m_position = 0;
    m_count = 0;
}

void CSAXReadWindow::Detach()
{
    Attach(nullptr);
}

void CSAXReadWindow::StepBack(int c)
{
    if (c == 0)
        return;
    // The reader never steps back further than it read; going below the
    // window would read memory that holds no input.
    if (m_position == 0)
        std::abort();
    --m_position;
}

int CSAXReadWindow::SkipWhiteSpace()
{
    for (;;) {
        const int c = Next();
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n')
            return c;
    }
}

bool CSAXReadWindow::Refill()
{
    if (m_ended)
        return false;
    // Example: with 5000 bytes held, bytes 4990 to 4999 move to the front and up to 4990 more are
    // asked for.
    const size_t keep = std::min(m_count, kStepBack);
    std::memmove(m_bytes.data(), m_bytes.data() + m_count - keep, keep);
    m_position = keep;
    m_count = keep;
    ULONG read = 0;
    const HRESULT hr = m_stream->Read(m_bytes.data() + keep, static_cast<ULONG>(kWindowSize - keep), &read);
    // A count larger than what was asked for also ends the input.
    if (FAILED(hr) || read == 0 || read > kWindowSize - keep) {
        m_ended = true;
        return false;
    }
    m_count = keep + read;
    return true;
}

} // namespace ZRK
