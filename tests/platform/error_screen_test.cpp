// The error screen: a broken file stops the game with words a player can read, not a frozen scene.
#include "platform/error_screen.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/sdl/offscreen.h"
#include "support/test_world.h"

namespace {

TEST(ErrorScreenTest, SaysTheGameCannotGoOnAndShowsTheErrorOverAnEmptyScene) {
  testing_support::TestWorld tw;
  ASSERT_TRUE(tw.loadJson(R"({"name":"Game","objects":[{"name":"Fridge","sprite":{"image":"square"}}]})"));
  const std::string error = "content error: scenes/repair.json: /objects/3/pos/1: expected a number";
  platform::showErrorScreen(*tw, error);
  EXPECT_EQ(tw->objects().find("Fridge"), nullptr);
  engine::GameObject* detail = tw->objects().find("ErrorDetail");
  ASSERT_NE(detail, nullptr);
  ASSERT_TRUE(detail->text.has_value());
  EXPECT_EQ(detail->text->text, error);
  EXPECT_GE(detail->text->size, 18) << "readable at 1280x720";
  ASSERT_NE(tw->objects().find("ErrorTitle"), nullptr);
  tw.frames(2);
  // Where a reader wants to look at it: COOLFIX_ERROR_SCREEN_PNG=/tmp/error.png
  if (const char* png = std::getenv("COOLFIX_ERROR_SCREEN_PNG")) {
    EXPECT_TRUE(sdlfront::renderToPng(*tw, COOLFIX_TEST_CONTENT, png));
  }
}

}  // namespace
