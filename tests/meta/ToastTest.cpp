/*
 * Checks that toast messages queue up and that the banner is sized, shown and hidden around them.
 * One test drives a single panel through its whole cycle, and its waits add up, so changing one
 * shifts every later check.
 */
#include <gtest/gtest.h>

#include "app/Runner.h"
#include "meta/Toast.h"
#include "platform/Animation.h"
#include "platform/Content.h"
#include "platform/Engine.h"
#include "support/Harness.h"

using meta::Toast;

namespace {
using support::kDt;
}

TEST(ToastTest, MessagesShowOneAfterTheOther) {
    platform::Engine engine(support::GameConfig());
    support::StartGame(engine);
    engine.Instantiate("ToastPanel");
    engine.Step(kDt);
    Toast* toast = Toast::instance;
    ASSERT_NE(toast, nullptr);
    // These stay valid for the whole test because the one panel is reused for both messages.
    auto* background = toast->backgroundTransform.get();
    auto* text = toast->messageTransform.get()->GetComponent<platform::UIText>();
    auto* animator = toast->GetComponent<platform::Animator>();
    EXPECT_FALSE(background->gameObject().activeSelf()) << "hidden until a message comes";

    auto seconds = [&](float s) {
        support::StepSeconds(engine, s);
    };
    // The first message goes up inside the call and the second waits. It is due to hide at 1.5 s,
    // "OK" follows at 2.5 s, and after 1 s shown and 1 s hiding the panel is free at 4.5 s; the
    // checks fall at 0.5, 1.6, 2.6 and 4.7 s.
    toast->ShowMessage("Not enough rubies", 1.5f);
    toast->ShowMessage("OK", 1.0f);
    EXPECT_TRUE(toast->isShowing);
    EXPECT_EQ(text->text, "Not enough rubies");
    EXPECT_EQ(toast->queue.size(), 1u);
    EXPECT_FLOAT_EQ(background->sizeDelta.x, text->preferredWidth() + 30);
    EXPECT_GT(background->sizeDelta.x, 200);
    EXPECT_TRUE(background->gameObject().activeSelf());
    seconds(0.5f);
    EXPECT_TRUE(animator->IsInState("shown"));

    seconds(1.1f);  // its time is up: hiding, the next one waits
    EXPECT_FALSE(animator->GetBool("show"));
    EXPECT_EQ(text->text, "Not enough rubies");
    seconds(1.0f);  // one second of hiding, then the next
    EXPECT_EQ(text->text, "OK");
    EXPECT_TRUE(toast->queue.empty());
    EXPECT_LT(background->sizeDelta.x, 200) << "the banner fits the shorter text";

    seconds(2.1f);
    EXPECT_FALSE(toast->isShowing);
    EXPECT_FALSE(background->gameObject().activeSelf());
}
