#include "platform/messages.h"

#include <gmock/gmock.h>

#include <vector>

namespace {

// What a program that runs a frame between two such rounds would see.
std::vector<MessageKind> drain() {
    std::vector<MessageKind> kinds;
    for (Message message{}; PeekMessageW(message);) kinds.push_back(message.kind);
    return kinds;
}

TEST(Messages, TheShortestPressLastsForOneFrame) {
    for (const MessageKind kind :
         {WM_KEYDOWN, WM_KEYDOWN, WM_KEYUP, WM_LBUTTONDOWN, WM_LBUTTONUP}) {
        PostMessageW({nullptr, kind});
    }
    EXPECT_THAT(drain(), testing::ElementsAre(WM_KEYDOWN, WM_KEYDOWN));
    EXPECT_THAT(drain(), testing::ElementsAre(WM_KEYUP, WM_LBUTTONDOWN));
    EXPECT_THAT(drain(), testing::ElementsAre(WM_LBUTTONUP));
}

}  // namespace
