// The password's one holder: it takes a text over without leaving the text behind,
// passes its buffer on when moved, and wiping reaches bytes cut off earlier.
#include "platform/Secret.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

namespace {

// Long enough to live on the heap, where a leftover copy would linger.
const std::string kTyped = "a password typed at length, well past any small buffer";

bool AllZero(const char* bytes, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) {
        if (bytes[i] != 0) {
            return false;
        }
    }
    return true;
}

TEST(SecretTest, TakesTheTextOverAndWipesWhereItWas) {
    std::string typed = kTyped;
    const char* whereItWas = typed.data();
    const std::size_t capacity = typed.capacity();

    const platform::Secret secret(std::move(typed));

    EXPECT_EQ(secret.Text(), kTyped);
    EXPECT_TRUE(typed.empty());
    // The wiped string keeps its buffer, so the old bytes can be looked at.
    EXPECT_EQ(typed.data(), whereItWas);
    EXPECT_TRUE(AllZero(whereItWas, capacity));
}

TEST(SecretTest, MovingPassesTheBufferOnAndReplacingDropsTheOld) {
    platform::Secret first(std::string{kTyped});
    const char* buffer = first.Text().data();

    platform::Secret second(std::move(first));
    EXPECT_EQ(second.Text().data(), buffer);
    EXPECT_EQ(second.Text(), kTyped);
    EXPECT_TRUE(first.Empty());

    second = platform::Secret(std::string("other"));
    EXPECT_EQ(second.Text(), "other");
    EXPECT_TRUE(platform::Secret().Empty());
}

TEST(SecretTest, WipingReachesTheTailCutOffEarlier) {
    // As a line end is cut from a line read: the bytes past the end are still there.
    std::string line = kTyped + "\r\n";
    const char* bytes = line.data();
    const std::size_t capacity = line.capacity();
    line.resize(5);

    platform::Wipe(line);

    EXPECT_TRUE(line.empty());
    EXPECT_TRUE(AllZero(bytes, capacity));
}

TEST(SecretTest, SharedSecretsReadTheOneBuffer) {
    const platform::SharedSecret shared =
        std::make_shared<const platform::Secret>(std::string{kTyped});
    const platform::SharedSecret reader = shared;
    EXPECT_EQ(platform::TextOf(reader).data(), shared->Text().data());
    EXPECT_EQ(platform::TextOf(nullptr), "");
}

}  // namespace
