/*
 * Checks the reference-counting pointer and the object model's startup counter. The test object
 * raises a caller-owned counter in its destructor, so each case can tell exactly when the last
 * reference released it. The last case checks that shutdowns without a matching startup leave the
 * count at zero and the global object cleared.
 */
#include "SocketLib/ObjectModel.h"

#include <gtest/gtest.h>

namespace {
class CCounted : public virtual ObjectIntf
{
public:
    explicit CCounted(int* deletions) : m_deletions(deletions) {}
    ~CCounted() override { ++*m_deletions; }

private:
    int* m_deletions;
};
} // namespace

TEST(ObjectModelTest, PointerDeletesObjectWhenCleared)
{
    int deletions = 0;
    COrvelPointer<CCounted> p;
    p = new CCounted(&deletions);
    EXPECT_EQ(p->GetReferenceCount(), 1);
    p = nullptr;
    EXPECT_EQ(deletions, 1);
}

TEST(ObjectModelTest, PointerDeletesObjectWhenLeavingScope)
{
    int deletions = 0;
    {
        COrvelPointer<CCounted> p(new CCounted(&deletions));
        COrvelPointer<CCounted> q(p);
        EXPECT_EQ(p->GetReferenceCount(), 2);
    }
    EXPECT_EQ(deletions, 1);
}

TEST(ObjectModelTest, SelfAssignmentKeepsObject)
{
    int deletions = 0;
    COrvelPointer<CCounted> p(new CCounted(&deletions));
    // Reassigning the raw pointer it already holds, then itself through a const reference, must
    // not drop the object before taking it again; a count of 1 afterwards shows no reference
    // leaked either.
    p = p.get();
    const COrvelPointer<CCounted>& same = p;
    p = same;
    EXPECT_EQ(deletions, 0);
    EXPECT_EQ(p->GetReferenceCount(), 1);
}

TEST(ObjectModelTest, ShutdownMoreOftenThanStartupStaysAtZero)
{
    ObjectModelStartup();
    EXPECT_NE(pCSObjectModel_G, nullptr);
    ObjectModelShutdown();
    // This second shutdown has no matching startup; the counter must stay at zero rather than go
    // below it.
    ObjectModelShutdown();
    EXPECT_EQ(iObjectModelRefCnt_G, 0);
    EXPECT_EQ(pCSObjectModel_G, nullptr);
}
