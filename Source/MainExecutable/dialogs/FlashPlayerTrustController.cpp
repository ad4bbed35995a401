/*
 * Hands out the one process-wide controller, built lazily by a function-local static.
 */
#include "dialogs/FlashPlayerTrustController.h"

FlashPlayerTrustController& FlashPlayerTrustController::sharedInstance()
{
    static FlashPlayerTrustController instance;
    return instance;
}
