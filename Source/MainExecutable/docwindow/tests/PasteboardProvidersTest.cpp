// The providers kept per pasteboard kind, and the count of the clipboard's
// changes that tells whether it still holds the program's own write.
#include "docwindow/ClipboardChangeCounter.h"
#include "docwindow/PasteboardProviders.h"

#include "annotations/AnnotationArray.h"
#include "pageengine/ExternalDataProvider.h"

#include <QClipboard>
#include <QGuiApplication>

#include <gtest/gtest.h>

namespace {

// Holds no objects; the tests need only distinct provider instances.
std::unique_ptr<CExternalDataProvider> EmptyProvider()
{
    CAnnotationArray none;
    return std::make_unique<CExternalDataProvider>(none);
}

TEST(PasteboardProvidersTest, NothingIsCurrentBeforeTheFirstWriteOfAKind)
{
    CPasteboardProviders providers;
    // Before any Replace, no kind is current.
    EXPECT_EQ(providers.Current(), nullptr);
    providers.Replace(ePasteboardKind::General, EmptyProvider());
    // Selecting a kind that has no provider gives null even though General holds one.
    providers.Select(ePasteboardKind::Drag);
    EXPECT_EQ(providers.Current(), nullptr);
    EXPECT_FALSE(providers.Holds(ePasteboardKind::Drag));
    EXPECT_TRUE(providers.Holds(ePasteboardKind::General));
}

TEST(PasteboardProvidersTest, AWriteReplacesOnlyTheProviderOfItsKind)
{
    CPasteboardProviders providers;
    // Replace returns the provider it stores and makes that kind current, as the check on drag
    // below shows.
    CExternalDataProvider* general = providers.Replace(ePasteboardKind::General, EmptyProvider());
    CExternalDataProvider* drag = providers.Replace(ePasteboardKind::Drag, EmptyProvider());
    EXPECT_EQ(providers.Current(), drag);
    EXPECT_NE(general, drag);

    providers.Select(ePasteboardKind::General);
    EXPECT_EQ(providers.Current(), general);

    // A second Drag write swaps only the Drag provider; General's first provider is still returned
    // after the next Select.
    CExternalDataProvider* secondDrag = providers.Replace(ePasteboardKind::Drag, EmptyProvider());
    EXPECT_EQ(providers.Current(), secondDrag);
    providers.Select(ePasteboardKind::General);
    EXPECT_EQ(providers.Current(), general);
    EXPECT_FALSE(providers.Holds(ePasteboardKind::Other));
}

TEST(ClipboardChangeCounterTest, TellsWhetherTheClipboardStillHoldsTheRecordedWrite)
{
    CClipboardChangeCounter counter;
    // Reads -1 until Record is called, and nothing counts as the program's own write before then.
    EXPECT_EQ(counter.Recorded(), -1);
    EXPECT_FALSE(counter.HoldsOwnWrite());

    QGuiApplication::clipboard()->setText(QStringLiteral("ours"));
    // The count grows with every clipboard change, so it is at least 1 after a write.
    const int afterWrite = counter.Count();
    EXPECT_GE(afterWrite, 1);
    // Records the count of the write just made; HoldsOwnWrite stays true until another write
    // raises the count.
    counter.Record();
    EXPECT_TRUE(counter.HoldsOwnWrite());

    QGuiApplication::clipboard()->setText(QStringLiteral("someone else's"));
    EXPECT_GT(counter.Count(), afterWrite);
    EXPECT_FALSE(counter.HoldsOwnWrite());
}

} // namespace
