/*
 * Checks the list of running game states, which works as a count per kind. Init leaves a single
 * Normal entry, each Begin call appends an entry of its kind, and the matching End call removes
 * the oldest one. The game is normal only while Normal stands alone. The list is static and
 * outlives a test, so each test calls Init before it relies on the contents.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "core/GameState.h"

using core::GameState;
using S = GameState::State;

TEST(GameState, InitLeavesNormalAlone) {
    // A list without Normal shows that Init replaces the contents and does not just append to
    // them.
    GameState::states = {S::Flying, S::Reversing};
    GameState::Init();
    EXPECT_EQ(GameState::states, std::vector<S>{S::Normal});
    EXPECT_TRUE(GameState::IsNormal());
    EXPECT_FALSE(GameState::IsReversing());
    EXPECT_FALSE(GameState::IsReplacingPusher());
    EXPECT_FALSE(GameState::IsBackwarding());
}

TEST(GameState, EntriesAreCountedAndRemovedOldestFirst) {
    struct Case {
        const char* what;
        std::vector<std::function<void()>> ops;
        std::vector<S> expected;
    };
    const Case cases[] = {
        {"two joins, one ends", {GameState::BeginJoining, GameState::BeginJoining, GameState::EndJoining},
         {S::Normal, S::Joining}},
        {"ending what is absent changes nothing", {GameState::BeginFlying, GameState::EndReversing},
         {S::Normal, S::Flying}},
        {"one of two flights ends", {GameState::BeginFlying, GameState::BeginFlying, GameState::EndFlying},
         {S::Normal, S::Flying}},
        {"the oldest equal entry goes",
         {GameState::BeginFlying, GameState::BeginJoining, GameState::BeginFlying, GameState::EndFlying},
         {S::Normal, S::Joining, S::Flying}},
        {"every kind begins and ends",
         {GameState::BeginReversing, GameState::BeginReplacingPusher, GameState::BeginBackwarding,
          GameState::EndBackwarding, GameState::EndReplacingPusher, GameState::EndReversing},
         {S::Normal}},
    };
    for (const auto& c : cases) {
        GameState::Init();
        for (const auto& op : c.ops) op();
        // In the oldest-entry case the list is Normal, Flying, Joining, Flying before the end.
        // Removing the newest Flying instead would leave Flying ahead of Joining, so the order is
        // compared too.
        EXPECT_EQ(GameState::states, c.expected) << c.what;
        EXPECT_EQ(GameState::IsNormal(), c.expected.size() == 1) << c.what;
    }
}

TEST(GameState, NormalOnlyOnceTheLastJoinEnds) {
    GameState::Init();
    GameState::BeginJoining();
    GameState::BeginJoining();
    GameState::EndJoining();
    EXPECT_FALSE(GameState::IsNormal());
    GameState::EndJoining();
    EXPECT_TRUE(GameState::IsNormal());
    // One End more than there were Begins finds no entry of its kind and must leave the list as it
    // is.
    GameState::EndJoining();
    EXPECT_EQ(GameState::states, std::vector<S>{S::Normal}) << "Normal itself is never removed";
}

TEST(GameState, QueriesSeeTheirOwnKindOnly) {
    struct Case {
        void (*begin)();
        S state;
    };
    const Case cases[] = {{GameState::BeginReversing, S::Reversing},
                          {GameState::BeginReplacingPusher, S::ReplacingPusher},
                          {GameState::BeginBackwarding, S::Backwarding},
                          {GameState::BeginFlying, S::Flying},
                          {GameState::BeginJoining, S::Joining}};
    for (const auto& c : cases) {
        GameState::Init();
        c.begin();
        EXPECT_FALSE(GameState::IsNormal());
        // Flying and Joining match none of these three queries, so for them all three must be
        // false.
        EXPECT_EQ(GameState::IsReversing(), c.state == S::Reversing);
        EXPECT_EQ(GameState::IsReplacingPusher(), c.state == S::ReplacingPusher);
        EXPECT_EQ(GameState::IsBackwarding(), c.state == S::Backwarding);
    }
    GameState::Init();
    // A list without its Normal entry is not normal, whatever it holds.
    GameState::states.clear();
    EXPECT_FALSE(GameState::IsNormal());
    // Put Normal back, since the emptied static list would carry over into later tests.
    GameState::Init();
}
