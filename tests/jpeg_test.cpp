// The JPEG coder: the built-in about picture, and damaged input failing cleanly.
#include <cstdint>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "resources/AboutPicture.h"
#include "resources/JpegImage.h"
#include "tests/support/TestSupport.h"

namespace {

using resources::DecodeJpeg;
using resources::EncodeJpeg;

// Copies the built-in picture into a vector that the tests can cut and patch.
std::vector<unsigned char> Picture() {
    const auto bytes = AboutPictureJpeg();
    return {bytes.begin(), bytes.end()};
}

// A gray gradient, width x height, as JPEG.
std::vector<unsigned char> GrayJpeg(int width, int height) {
    // Sample i is i*255/(width*height), rising from 0 toward 255; for 16 x 8, sample 127 is
    // 127*255/128 = 253.
    std::vector<unsigned char> samples;
    for (int i = 0; i < width * height; ++i) {
        samples.push_back(static_cast<unsigned char>(i * 255 / (width * height)));
    }
    // One component, at quality 90.
    return EncodeJpeg(width, height, 1, samples, 90);
}

// Each pixel's three bytes are packed into one 24-bit key, so the set counts distinct colours.
TEST(AboutPicture, DecodesTo129By129WithSeveralColours) {
    const auto image = DecodeJpeg(AboutPictureJpeg());
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->Width, 129);
    EXPECT_EQ(image->Height, 129);
    ASSERT_EQ(image->Rgb.size(), 129u * 129u * 3u);
    std::set<std::uint32_t> colours;
    for (std::size_t i = 0; i < image->Rgb.size(); i += 3) {
        const auto channel = [&](std::size_t k) { return std::uint32_t{image->Rgb[i + k]}; };
        colours.insert(channel(0) << 16 | channel(1) << 8 | channel(2));
    }
    EXPECT_GT(colours.size(), 20u);
    // The padlock is the window's maroon: some pixels are clearly red.
    bool red = false;
    // A single pixel with red above 100 and green and blue below 40 is enough to pass.
    for (std::size_t i = 0; i < image->Rgb.size(); i += 3) {
        red = red || (image->Rgb[i] > 100 && image->Rgb[i + 1] < 40 && image->Rgb[i + 2] < 40);
    }
    EXPECT_TRUE(red);
}

TEST(JpegDecode, GrayInputComesOutAsRgb) {
    const auto image = DecodeJpeg(GrayJpeg(16, 8));
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->Width, 16);
    EXPECT_EQ(image->Height, 8);
    ASSERT_EQ(image->Rgb.size(), 16u * 8u * 3u);
    // A single-component input must come out with three equal channels per pixel.
    for (std::size_t i = 0; i < image->Rgb.size(); i += 3) {
        EXPECT_EQ(image->Rgb[i], image->Rgb[i + 1]);
        EXPECT_EQ(image->Rgb[i], image->Rgb[i + 2]);
    }
}

// The picture with its start-of-frame size fields set to `height` x `width`.
std::vector<unsigned char> WithFrameSize(std::vector<unsigned char> jpeg, int height, int width) {
    // In a start-of-frame segment marked FF C0, the bytes at offsets 5-6 from the marker hold the
    // height and those at 7-8 the width, both big-endian. The bound i + 8 < size keeps every write
    // inside the vector. Without such a marker the test fails and the bytes come back unchanged.
    for (std::size_t i = 0; i + 8 < jpeg.size(); ++i) {
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {
            jpeg[i + 5] = static_cast<unsigned char>(height >> 8);
            jpeg[i + 6] = static_cast<unsigned char>(height);
            jpeg[i + 7] = static_cast<unsigned char>(width >> 8);
            jpeg[i + 8] = static_cast<unsigned char>(width);
            return jpeg;
        }
    }
    ADD_FAILURE() << "no baseline frame header";
    return jpeg;
}

std::vector<unsigned char> Cut(std::size_t size) {
    auto bytes = Picture();
    // Shrinking drops the tail and keeps only the first size bytes.
    bytes.resize(size);
    return bytes;
}

std::vector<unsigned char> Garbage(std::size_t size) {
    const std::string bytes = testing_support::PatternBytes(size);
    return {bytes.begin(), bytes.end()};
}

struct BadInput {
    const char* name;
    std::vector<unsigned char> bytes;
};

class JpegFailureTest : public ::testing::TestWithParam<BadInput> {};

// Each bad input must give an empty optional rather than a picture.
TEST_P(JpegFailureTest, FailsWithoutAPicture) {
    EXPECT_FALSE(DecodeJpeg(GetParam().bytes).has_value());
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, JpegFailureTest,
    ::testing::Values(BadInput{"Empty", {}}, BadInput{"OneByte", {0xFF}},
                      BadInput{"StartMarkerOnly", {0xFF, 0xD8}},
                      BadInput{"CutInTheHeader", Cut(100)},
                      BadInput{"CutInTheMiddle", Cut(Picture().size() / 2)},
                      // Only the end marker missing: libjpeg would pad and warn.
                      BadInput{"CutBeforeTheEnd", Cut(Picture().size() - 2)},
                      BadInput{"Garbage", Garbage(5000)},
                      BadInput{"GarbageAfterTheStartMarker",
                               [] {
                                   // A valid start marker sits in front of garbage, so the decoder
                                   // gets past its first check.
                                   auto bytes = Garbage(5000);
                                   bytes[0] = 0xFF;
                                   bytes[1] = 0xD8;
                                   return bytes;
                               }()},
                      BadInput{"ZeroWidth", WithFrameSize(Picture(), 129, 0)},
                      BadInput{"AbsurdSize", WithFrameSize(Picture(), 65000, 65000)}),
    [](const auto& test) { return std::string(test.param.name); });

// The sample count is given apart from the size so that mismatches can be tried: 4 x 4 x 3 needs
// 48, so 47 is too few; 4 x 4 x 1 needs 16, so 17 is too many.
struct EncodeArguments {
    const char* name;
    int width, height, components;
    std::size_t samples;
    int quality;
};

class JpegEncodeRefusalTest : public ::testing::TestWithParam<EncodeArguments> {};

TEST_P(JpegEncodeRefusalTest, GivesNothing) {
    const auto& a = GetParam();
    const std::vector<unsigned char> samples(a.samples, 128);
    // Each argument set must give an empty result.
    EXPECT_TRUE(EncodeJpeg(a.width, a.height, a.components, samples, a.quality).empty());
}

// Each row breaks one rule and keeps the others, with sample counts matching width x height x
// components wherever the count is not the fault, such as 32 for two components.
INSTANTIATE_TEST_SUITE_P(Arguments, JpegEncodeRefusalTest,
                         ::testing::Values(EncodeArguments{"ZeroWidth", 0, 4, 3, 0, 90},
                                           EncodeArguments{"NegativeHeight", 4, -4, 3, 48, 90},
                                           EncodeArguments{"TwoComponents", 4, 4, 2, 32, 90},
                                           EncodeArguments{"TooFewSamples", 4, 4, 3, 47, 90},
                                           EncodeArguments{"TooManySamples", 4, 4, 1, 17, 90},
                                           EncodeArguments{"QualityZero", 4, 4, 3, 48, 0},
                                           EncodeArguments{"QualityOver100", 4, 4, 3, 48, 101}),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
