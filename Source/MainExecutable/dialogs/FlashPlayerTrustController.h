// FlashPlayerTrustController: the application-wide object that confirms
// the movie player's trust settings at start. There is no movie player
// plug-in on this system, so there is nothing to confirm; the application
// delegate still asks, once, when it starts.
#pragma once

class FlashPlayerTrustController
{
public:
    // The one instance, made on first use; it lives until the program ends.
    static FlashPlayerTrustController& sharedInstance();

    void confirmFlashPlayerTrustSettings() {}

private:
    FlashPlayerTrustController() = default;
};
