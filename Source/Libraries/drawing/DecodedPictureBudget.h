// CDecodedPictureBudget: the one process-wide cap on the memory that decoded
// pictures may hold between drawings. Whoever keeps a decoded picture for
// later (a working-folder entry) reports it here each time it is drawn;
// when the pictures reported exceed the cap, those drawn least recently are
// handed back to their holders to be freed, so that a document of many or
// huge pictures costs the cap, not the sum of its pixels. A picture freed
// this way is simply decoded again when it is next drawn.
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <mutex>
#include <unordered_map>

// Something that keeps a decoded picture and can give it up on request.
class IDecodedPictureHolder
{
public:
    // Frees the decoded picture; called outside the budget's lock, on the
    // thread that reported the picture that made room necessary.
    virtual void ReleaseDecodedPicture() = 0;

protected:
    ~IDecodedPictureHolder() = default;
};

class CDecodedPictureBudget
{
public:
    // What all kept pictures may take together unless told otherwise.
    static constexpr uint64_t kDefaultLimitBytes = uint64_t{256} << 20;

    static CDecodedPictureBudget& Instance();

    CDecodedPictureBudget() = default;
    CDecodedPictureBudget(const CDecodedPictureBudget&) = delete;
    CDecodedPictureBudget& operator=(const CDecodedPictureBudget&) = delete;

    // A lower limit frees what no longer fits at once.
    void SetLimit(uint64_t bytes);
    uint64_t GetLimit() const;

    // The holder's picture of that many bytes was just drawn: it becomes the
    // most recently drawn, and the least recently drawn others are released
    // until the rest fit. The one just drawn is never released here, even
    // when it alone is over the limit: its caller is about to draw it.
    void Use(IDecodedPictureHolder* holder, uint64_t bytes);
    // The holder freed its picture itself (or is going away).
    void Forget(IDecodedPictureHolder* holder);

    uint64_t GetHeldBytes() const;
    size_t GetHeldCount() const;

private:
    struct Kept
    {
        IDecodedPictureHolder* holder;
        uint64_t bytes;
    };
    using KeptList = std::list<Kept>;

    // Takes the least recently drawn pictures off the list, beyond the
    // front one, until the rest fit; the caller releases them unlocked.
    KeptList TakeOverflowLocked();
    void Release(KeptList& victims);

    mutable std::mutex m_lock;
    uint64_t m_limit = kDefaultLimitBytes;
    uint64_t m_held = 0;
    // Most recently drawn first.
    KeptList m_kept;
    std::unordered_map<IDecodedPictureHolder*, KeptList::iterator> m_index;
};
