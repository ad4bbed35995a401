/*
 * Tests the owning holders CAutoPtr, CAutoVectorPtr and CAutoCFRelease. Each is expected to free
 * its object exactly once, through Free or its destructor, and to leave its pointer null. Detach
 * hands the object out so that nothing is freed. Tracked counts its destructions into a caller's
 * int, while a fake CF type and a release policy passed as a template argument count releases.
 */
#include "foundation/AutoPtr.h"

#include "CoreFoundation/CFString.h"

#include <gtest/gtest.h>

namespace {
// The destructor bumps the counter it was given, so the counter must outlive every Tracked made
// with it.
struct Tracked
{
    explicit Tracked(int* pDeaths) : m_pDeaths(pDeaths) {}
    ~Tracked() { (*m_pDeaths)++; }
    int* m_pDeaths;
};

TEST(AutoPtrTest, FreesTheObjectOnceAndLeavesNull)
{
    int nDeaths = 0;
    {
        CAutoPtr<Tracked> holder(new Tracked(&nDeaths));
        EXPECT_NE(holder.m_p, nullptr);
        holder.Free();
        EXPECT_EQ(nDeaths, 1);
        EXPECT_EQ(holder.m_p, nullptr);
        // The second Free finds a null pointer and does nothing, and the destructor at scope end
        // adds nothing either.
        holder.Free();
        EXPECT_EQ(nDeaths, 1);
    }
    EXPECT_EQ(nDeaths, 1);
}

TEST(AutoPtrTest, DestructorFreesWhatIsStillHeld)
{
    int nDeaths = 0;
    {
        CAutoPtr<Tracked> holder(new Tracked(&nDeaths));
        EXPECT_EQ(holder->m_pDeaths, &nDeaths);
    }
    EXPECT_EQ(nDeaths, 1);
    CAutoPtr<Tracked> empty;
    empty.Free();
    EXPECT_EQ(empty.m_p, nullptr);
}

TEST(AutoPtrTest, TakenOutObjectIsNotFreed)
{
    int nDeaths = 0;
    Tracked* pTaken = nullptr;
    {
        CAutoPtr<Tracked> holder(new Tracked(&nDeaths));
        pTaken = holder.Detach();
        EXPECT_EQ(holder.m_p, nullptr);
    }
    EXPECT_EQ(nDeaths, 0);
    delete pTaken;
    EXPECT_EQ(nDeaths, 1);
}

TEST(AutoPtrTest, VectorHolderDeletesAsAnArray)
{
    int nDeaths = 0;
    {
        // Three destructions prove the array holder deletes the whole array. The count stays 0
        // until the holder goes out of scope.
        CAutoVectorPtr<Tracked> holder(new Tracked[3]{Tracked(&nDeaths), Tracked(&nDeaths), Tracked(&nDeaths)});
        EXPECT_EQ(nDeaths, 0);
    }
    EXPECT_EQ(nDeaths, 3);

    CAutoVectorPtr<unsigned char> buffer(new unsigned char[64]);
    buffer.m_p[63] = 1;
    buffer.Free();
    EXPECT_EQ(buffer.m_p, nullptr);
}

struct FakeCFObject
{
    int nRetainCount;
};
using FakeCFRef = const FakeCFObject*;

int g_nReleases = 0;
// This release policy is passed as the holder's second template argument. Each call counts one
// release and lowers the fake retain count, casting away the const of the reference type.
struct FakeCFReleaseFree
{
    static void Free(const void* p)
    {
        g_nReleases++;
        const_cast<FakeCFObject*>(static_cast<const FakeCFObject*>(p))->nRetainCount--;
    }
};

TEST(AutoCFReleaseTest, ReleasesOnceThroughItsFreeFunction)
{
    g_nReleases = 0;
    // Trace of the retain count: it starts at 2. The first holder's two Free calls release once,
    // giving 1. The second holder releases in its destructor, giving 0. In the last block the
    // empty holder and the detached one release nothing, so releases end at 2.
    FakeCFObject object{2};
    {
        CAutoCFRelease<FakeCFRef, FakeCFReleaseFree> holder(&object);
        EXPECT_EQ(static_cast<FakeCFRef>(holder), &object);
        holder.Free();
        holder.Free();
        EXPECT_EQ(object.nRetainCount, 1);
    }
    EXPECT_EQ(g_nReleases, 1);
    {
        CAutoCFRelease<FakeCFRef, FakeCFReleaseFree> holder(&object);
    }
    EXPECT_EQ(object.nRetainCount, 0);
    {
        CAutoCFRelease<FakeCFRef, FakeCFReleaseFree> empty;
        CAutoCFRelease<FakeCFRef, FakeCFReleaseFree> taken(&object);
        EXPECT_EQ(taken.Detach(), &object);
    }
    EXPECT_EQ(g_nReleases, 2);
}
// Here the default release is used on a real CFString. The extra CFRetain brings the count to 2,
// and the holder's destructor takes it back to 1. The last block hands the remaining reference to
// a CFTypeRef holder and frees it.
TEST(AutoCFReleaseTest, ReleasesACoreFoundationString)
{
    const UniChar units[] = {'a', 'b'};
    CFStringRef text = CFStringCreateWithCharacters(kCFAllocatorDefault, units, 2);
    ASSERT_NE(text, nullptr);
    CFRetain(text);
    EXPECT_EQ(CFGetRetainCount(text), 2);
    {
        CAutoCFRelease<CFStringRef> holder(text);
        EXPECT_EQ(CFStringGetLength(holder), 2);
    }
    EXPECT_EQ(CFGetRetainCount(text), 1);
    {
        CAutoCFRelease<CFTypeRef> anyObject(text);
        anyObject.Free();
    }
}
} // namespace
