// Constants shared across the messaging library.
#pragma once

#include <cstdint>

class CMessageConstants
{
public:
    // Added to a service message number to form its wire message id.
    static constexpr int32_t USER_MESSAGE_BASE_ID = 5;
    static constexpr uint8_t MESSAGE_TYPE_ASYNC = 1;
    static constexpr uint8_t MESSAGE_TYPE_BLOCKING_REQUEST = 2;
    static constexpr uint8_t MESSAGE_TYPE_BLOCKING_RESPONSE = 3;
    static constexpr int32_t REGISTRATION_MESSAGE_ID = 1;
};

// The discovery group lives on CServerPublisherSocket in the protocol; the
// constants are kept here so that the settings and the finder share them.
struct CServerPublisherSocketConstants
{
    static constexpr uint16_t PUBLISHER_PORT = 35000;
    static constexpr const char* PUBLISHER_MCAST_GROUP = "225.1.2.34";
};

class CServerPublisherSocket : public CServerPublisherSocketConstants
{};
