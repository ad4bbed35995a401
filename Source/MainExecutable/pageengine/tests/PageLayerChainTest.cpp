// The page's layer chain: every named layer is made and reachable from the
// head, a second build replaces the first, and clearing frees them all (the
// sanitizer build would report a layer left behind).
#include "pageengine/PageLayerChain.h"

#include "RecordingPageUtilities.h"
#include "pageengine/AnnotationCreationLayer.h"
#include "pageengine/DOMEventLayer.h"
#include "pageengine/DragAndDropLayer.h"
#include "pageengine/FlashLayer.h"
#include "pageengine/ForegroundLayer.h"
#include "pageengine/LensLayer.h"
#include "pageengine/PageLayer.h"
#include "pageengine/SelectedAnnotationLayer.h"
#include "pageengine/ShowLinksLayer.h"
#include "pageengine/TestSupport/RecordingDoubles.h"
#include "pageengine/TextEditingLayer.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// The layers from the head down, each once.
std::set<const CPageLayer*> LayersBelow(const CPageLayer* head)
{
    // The set doubles as a guard: insert(...).second is false for a layer already seen, so a chain
    // that loops back stops the walk instead of running forever, and nullptr ends it at the
    // bottom. The size therefore counts distinct layers only.
    std::set<const CPageLayer*> layers;
    for (const CPageLayer* layer = head; layer != nullptr && layers.insert(layer).second;
         layer = layer->GetNextLayer()) {
    }
    return layers;
}

} // namespace

TEST(PageLayerChainTest, TheLensIsTheHeadAndEveryNamedLayerIsInTheChain)
{
    CallLog log;
    CRecordingPageUtilities utilities{log};
    CRecordingUIState state{log};
    CPageLayerChain chain;
    // Only the page utilities and UI state doubles are given; the second and fourth arguments stay
    // null, and Build still has to make every layer.
    chain.Build(&utilities, nullptr, &state, nullptr);
    ASSERT_NE(chain.m_pHeadLayer, nullptr);
    // The head and the lens are the same object, so every call entering the chain meets the lens
    // first.
    EXPECT_EQ(chain.m_pHeadLayer, chain.m_pLensLayer);
    const std::set<const CPageLayer*> layers = LayersBelow(chain.m_pHeadLayer);
    // The eight layers checked below plus the lens make nine of these thirteen, so the chain also
    // holds layers that have no named member.
    EXPECT_EQ(layers.size(), 13u);
    for (const CPageLayer* named : std::initializer_list<const CPageLayer*>{
             chain.m_pDragDropLayer, chain.m_pCreationLayer, chain.m_pForegroundLayer, chain.m_pTextEditingLayer,
             chain.m_pShowLinksLayer, chain.m_pDOMEventLayer, chain.m_pSelectedAnnotationLayer, chain.m_pFlashLayer}) {
        ASSERT_NE(named, nullptr);
        // A count of one proves each named pointer is a link in the chain, not merely a non-null
        // object made on the side.
        EXPECT_EQ(layers.count(named), 1u);
    }
}

TEST(PageLayerChainTest, ASecondBuildReplacesTheFirstAndClearForgetsEveryLayer)
{
    CallLog log;
    CRecordingPageUtilities utilities{log};
    CRecordingUIState state{log};
    CPageLayerChain chain;
    chain.Build(&utilities, nullptr, &state, nullptr);
    // Building twice on one chain must leave thirteen layers, not twenty-six, so the second build
    // drops the first chain rather than stacking onto it.
    chain.Build(&utilities, nullptr, &state, nullptr);
    EXPECT_EQ(LayersBelow(chain.m_pHeadLayer).size(), 13u);
    chain.Clear();
    EXPECT_EQ(chain.m_pHeadLayer, nullptr);
    EXPECT_EQ(chain.m_pLensLayer, nullptr);
    EXPECT_EQ(chain.m_pSelectedAnnotationLayer, nullptr);
    EXPECT_EQ(chain.m_pFlashLayer, nullptr);
    // Clearing an already empty chain must be harmless, with no layer deleted twice.
    chain.Clear();
}
