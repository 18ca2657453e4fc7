#include "ActorTestSupport.h"

#include "engine/physics/BoxCollider.h"

#include <gtest/gtest.h>

// The set-up the actors' tests stand on: if the character does not stand on
// the ground here, none of their figures mean anything.
TEST(ActorField, TheCharacterStandsOnTheGround) {
    testsupport::ActorField field;
    field.frames(120);
    EXPECT_NEAR(field.character->position().y, game::kPlayerStartY, 0.05f);
    EXPECT_EQ(field.character->tag(), "Player");
    game::AudioManager::playEffect(field.engine, "coin");
    EXPECT_EQ(field.plays("coin"), 1) << "the sound player of the set-up hears the actors";
    EXPECT_EQ(field.plays("bomb"), 0);
}
