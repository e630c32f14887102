// The used mark on a button: hidden while it waits its turn and while it is live, shown once it is done.
#include "game/used_mark.h"

#include <gtest/gtest.h>

#include <string>

#include "app/wiring.h"
#include "engine/world.h"
#include "support/test_world.h"

namespace {

using testing_support::TestWorld;

// Builds a scene whose mark is a child of the button it names in its "button" field, then takes
// that button from off to live and off again. The mark must stay at alpha 0 through the first two
// states and reach 1 only after the drop from live to off, so being off alone is not enough.
TEST(UsedMark, ShowsOnlyAfterItsButtonWasLiveAndWentOffLeavingTheButtonAsItWas) {
  TestWorld tw{app::registerTypes, COOLFIX_CONTENT};
  std::string err;
  ASSERT_TRUE(tw.loadJson(R"({"name":"T","objects":[{"name":"Main Camera","camera":{"halfHeight":3}},
      {"name":"btn1","sprite":{"image":"deco_btn","tint":[1,1,1,0.5]},"collider":{"circle":0.45},
       "button":{"target":"btn1","step":"x","enabled":false},"children":[
        {"name":"btnUsed1","sprite":{"image":"deco_used","tint":[1,1,1,0]},
         "scripts":[{"type":"UsedMark","fields":{"button":"btn1"}}]}]}]})",
                          &err))
      << err;
  engine::GameObject& button = *tw->objects().findAny("btn1");
  auto mark = [&] { return tw->objects().findAny("btnUsed1")->alpha(); };
  tw.frames(3);
  EXPECT_EQ(mark(), 0) << "waiting its turn is not used";
  button.setButton(true);
  tw.frames(3);
  EXPECT_EQ(mark(), 0) << "live is not used";
  button.setButton(false);
  // One frame is all the mark gets to appear; the 30 after it show that it does not fade or
  // flicker back.
  tw.frames(1);
  EXPECT_EQ(mark(), 1);
  tw.frames(30);
  EXPECT_EQ(mark(), 1) << "used stays used";
  EXPECT_FALSE(button.button->enabled);
  EXPECT_EQ(button.alpha(), 0.5f) << "the button's own tint is the scene's";
}

}  // namespace
