// A folder held by the process that works in it, so that every other
// process can tell a folder in use from one left behind. The holder locks
// the folder itself (flock on the open folder: the lock goes only when the
// holder lets go or ends, a kill included, and nothing written into the
// folder can replace it) and, once locked, marks it as held with an empty
// file. A folder that carries the mark and that nobody locks was held by a
// process that is gone: it is abandoned. A folder without the mark is one
// being made right now (or one that could never be locked) and is never
// taken for abandoned.
#pragma once

#include <functional>
#include <string>

namespace PlatformFiles {

// The mark's name inside a held folder.
inline constexpr const char* kFolderHeldMark = ".vantrica-held";

class CFolderHold
{
public:
    enum class eWait {
        // For a folder just made: a moment's look by another process (which
        // leaves an unmarked folder alone) is waited out.
        Wait,
        // For a folder that may be in use: refused at once when held.
        DontWait
    };

    CFolderHold() = default;
    ~CFolderHold();
    CFolderHold(CFolderHold&& other) noexcept;
    CFolderHold& operator=(CFolderHold&& other) noexcept;
    CFolderHold(const CFolderHold&) = delete;
    CFolderHold& operator=(const CFolderHold&) = delete;

    // Locks the real folder (never a link to one) and marks it as held;
    // a hold taken before is let go first. 0, or the errno value of the
    // step that failed with nothing held: EWOULDBLOCK when another
    // process holds the folder.
    [[nodiscard]] int Take(const std::string& folder, eWait wait);
    // Lets the folder go; the mark stays, so the folder now reads as
    // abandoned until it is removed or taken again.
    void Release();
    bool IsHeld() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

// When the folder is abandoned (a real folder of this user, not a link,
// marked as held, held by nobody), holds it while the action runs, so that
// nobody takes it meanwhile, and answers true; false, without running the
// action, for any other folder. The action may remove the folder.
bool WithAbandonedFolder(const std::string& folder, const std::function<void()>& action);

} // namespace PlatformFiles
