#include "activecontent/VevoraroRizuv.h"

#include "activecontent/ComponentConstants.h"
#include "activecontent/VevoraroRizuvController.h"

#include <cstdint>
#include <memory>

namespace {
// Read and raised on the main thread only.
int32_t nextUniqueID_G = 0;

std::unique_ptr<ClibVevoraroRizuvController>& Controller()
{
    // The broker is made first, so that it outlives the controller, whose
    // components stay filed in it until the end.
    CServiceManager::getInstance();
    static std::unique_ptr<ClibVevoraroRizuvController> controller;
    return controller;
}
} // namespace

void VevoraroRizuv::Initialize()
{
    std::unique_ptr<ClibVevoraroRizuvController>& controller = Controller();
    if (controller == nullptr)
        controller = std::make_unique<ClibVevoraroRizuvController>();
}

void VevoraroRizuv::Shutdown()
{}

int VevoraroRizuv::GetUniqueID()
{
    const int32_t id = nextUniqueID_G;
    // Wraps after 2^31 objects instead of overflowing.
    nextUniqueID_G = static_cast<int32_t>(static_cast<uint32_t>(nextUniqueID_G) + 1u);
    return id;
}

CAtlString VevoraroRizuv::GetFlashLibraryVersion()
{
    return g_iFlashLibraryVersion;
}

ClibVevoraroRizuvController* VevoraroRizuv::GetController()
{
    return Controller().get();
}

void VevoraroRizuv::ResetUniqueIDForTesting()
{
    nextUniqueID_G = 0;
}

void VevoraroRizuv::ResetForTesting()
{
    Controller().reset();
    CServiceManager::getInstance().Reset();
    ResetUniqueIDForTesting();
}
