// The read window of the streaming XML reader: a fixed block of the input
// that the reader walks one byte at a time and can step back into by a few
// bytes, so that memory does not grow with the size of the document. When
// the window is used up, its last bytes move to the front and the rest is
// refilled from the stream; a stream that hands out fewer bytes than asked
// is read again rather than taken to have ended.
#pragma once

#include "foundation/Stream.h"

#include <array>
#include <cstddef>

namespace ZRK {

class CSAXReadWindow
{
public:
    static constexpr size_t kWindowSize = 5000;
    // How far the reader may step back after any read.
    static constexpr size_t kStepBack = 10;

    // Starts reading the stream (borrowed) from its current position.
    void Attach(IStream* stream);
    void Detach();

    // The next byte (1 to 255), or 0 at the end of the input. A zero byte in
    // the input ends it: the position stays in front of it.
    int Next()
    {
        if (m_position == m_count && !Refill())
            return 0;
        const unsigned char c = m_bytes[m_position];
        if (c == 0)
            return 0;
        ++m_position;
        return c;
    }

    // Undoes the read that gave c. A 0 read nothing and steps back nothing.
    void StepBack(int c);

    // Skips blanks, tabs, carriage returns and line feeds and gives the
    // first other byte (read), or 0.
    int SkipWhiteSpace();

private:
    // Keeps the last bytes for stepping back and reads behind them; false
    // when the stream has nothing more.
    bool Refill();

    IStream* m_stream = nullptr;
    bool m_ended = true;
    size_t m_position = 0;
    size_t m_count = 0;
    std::array<unsigned char, kWindowSize> m_bytes{};
};

} // namespace ZRK
