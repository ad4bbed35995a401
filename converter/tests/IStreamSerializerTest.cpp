// The stream serializer: the stream's failures as thrown exceptions, short
// reads, and the reference it holds.
#include "converter/IStreamSerializer.h"

#include "ByteStreams.h"
#include "ThrownCode.h"
#include "foundation/ResultCodes.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace ZRK;
using ZRKTest::CFailingStream;
using ZRKTest::Hex;
using ZRKTest::ThrownCode;

namespace {

// The stream holds the bytes 34 12 and then fails. The first GetWord reads them least significant
// byte first as 0x1234. The second read throws the stream's code and also records it for
// GetLastResult.
TEST(IStreamSerializerTest, AFailingReadThrowsTheStreamsCode)
{
    auto* stream = new CFailingStream(Hex("34 12"), STG_E_ACCESSDENIED);
    CIStreamSerializer serializer(stream);
    // The serializer holds its own reference, so the creation reference is dropped here and the
    // stream lives as long as the serializer.
    stream->Release();
    EXPECT_EQ(serializer.GetWord(), 0x1234);
    EXPECT_EQ(ThrownCode([&] { serializer.GetWord(); }), STG_E_ACCESSDENIED);
    EXPECT_EQ(serializer.GetLastResult(), STG_E_ACCESSDENIED);
}

TEST(IStreamSerializerTest, AFailingWriteThrowsTheStreamsCode)
{
    // With no bytes and a write error code, every Put call, numeric or string, throws that code.
    auto* stream = new CFailingStream("", STG_E_MEDIUMFULL);
    CIStreamSerializer serializer(stream);
    stream->Release();
    EXPECT_EQ(ThrownCode([&] { serializer.PutDWord(7); }), STG_E_MEDIUMFULL);
    EXPECT_EQ(ThrownCode([&] { serializer.PutString("text"); }), STG_E_MEDIUMFULL);
}

// Three bytes are there for a five-byte read. The read still succeeds, the two missing bytes are
// set to zero instead of keeping 4 and 5, and a later GetDWord at the end of the stream yields 0.
TEST(IStreamSerializerTest, AShortReadIsNoFailureAndReadsZeroBytes)
{
    const CComPtr<IStream> in = ZRKTest::ReadingStream(Hex("AA BB CC"));
    CIStreamSerializer serializer(in);
    BYTE bytes[5] = {1, 2, 3, 4, 5};
    EXPECT_TRUE(SUCCEEDED(serializer.Read(bytes, 5)));
    const BYTE expected[5] = {0xAA, 0xBB, 0xCC, 0, 0};
    EXPECT_EQ(0, std::memcmp(bytes, expected, 5));
    EXPECT_EQ(serializer.GetDWord(), 0u);
}

TEST(IStreamSerializerTest, WithoutAStreamEveryCallThrows)
{
    // A serializer built without a stream reports IsA() as 2, and every Get or Put throws
    // E_POINTER.
    CIStreamSerializer serializer;
    EXPECT_EQ(serializer.IsA(), 2);
    EXPECT_EQ(ThrownCode([&] { serializer.GetByte(); }), E_POINTER);
    EXPECT_EQ(ThrownCode([&] { serializer.PutByte(1); }), E_POINTER);
}

// Each stream starts with the count of 1 from its creation. The serializer adds one, SetStream
// releases the old stream when it takes the new one, setting the same stream again adds nothing,
// and destruction gives back the last reference.
TEST(IStreamSerializerTest, HoldsOneReferenceToTheStreamItReads)
{
    auto* first = new CFailingStream(Hex("01"), E_FAIL);
    auto* second = new CFailingStream(Hex("02"), E_FAIL);
    {
        CIStreamSerializer serializer(first);
        EXPECT_EQ(first->References(), 2u);
        serializer.SetStream(second);
        EXPECT_EQ(first->References(), 1u);
        EXPECT_EQ(second->References(), 2u);
        EXPECT_EQ(serializer.GetByte(), 2);
        serializer.SetStream(second);
        EXPECT_EQ(second->References(), 2u);
    }
    EXPECT_EQ(second->References(), 1u);
    first->Release();
    second->Release();
}

} // namespace
