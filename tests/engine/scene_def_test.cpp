// Scene files: defaults where a field is absent, and bad files named by path, JSON path and what was
// expected.
#include "engine/scene_def.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/world.h"
#include "support/temp_dir.h"
#include "support/test_world.h"

namespace {

// Checks how scene JSON becomes a SceneDef, and that a world built from one links its objects. The
// parsing tests hand text straight to the parser under a made-up path, which matters only because
// error messages must repeat it. They cover defaults, rejected fields, and agreement with
// nlohmann::json on script fields. Two further tests use a running world: one resolves a button's
// target, the other checks when a stored value reaches the disk.
std::optional<engine::SceneDef> parse(const std::string& text, std::string& err) {
  return engine::parseSceneText(text, "scenes/x.json", err);
}

TEST(SceneDefTest, AbsentFieldsTakeTheirDefaults) {
  std::string err;
  auto def = parse(
      R"({"name":"S","objects":[{"name":"A","sprite":{"image":"square"},"collider":{"circle":0.3}}]})", err);
  ASSERT_TRUE(def) << err;
  const engine::ObjectDef& a = def->objects.at(0);
  // With no "id" in the text, the object's name serves as its id.
  EXPECT_EQ(a.id, "A");
  EXPECT_TRUE(a.active);
  EXPECT_FLOAT_EQ(a.scale.x, 1);
  EXPECT_FLOAT_EQ(a.sprite->tint.a, 1);
  EXPECT_EQ(a.sprite->frame, "square");
  EXPECT_EQ(a.collider->shape, engine::ShapeType::Circle);
  EXPECT_TRUE(a.collider->enabled);
  EXPECT_EQ(a.collider->body, engine::BodyType::Static);
  EXPECT_FALSE(a.sprite->dimWhenOff);
  EXPECT_FALSE(a.sprite->reveal);
  // "by" is the one reveal field given here, so the radius has to come from the default.
  auto wiped = parse(R"({"name":"S","objects":[{"name":"A","sprite":{"reveal":{"by":"Cloth"}}}]})", err);
  ASSERT_TRUE(wiped) << err;
  EXPECT_EQ(wiped->objects.at(0).sprite->reveal->by, "Cloth");
  EXPECT_FLOAT_EQ(wiped->objects.at(0).sprite->reveal->radius, 0.35f);
}

TEST(SceneDefTest, BadFilesNameTheJsonPathAndWhatWasExpected) {
  struct Case {
    const char* text;
    const char* path;
  };
  // Each text breaks one rule, and its path leads to the offending value by key and array index:
  // in "pos":[0,"x",0] the bad entry is the second, hence /objects/0/pos/1. For a missing name the
  // path still names the absent key.
  for (Case k :
       {Case{R"({"name":"S","objects":{}})", "/objects"},
        Case{R"({"name":"S","objects":[{"pos":[0,0,0]}]})", "/objects/0/name"},
        Case{R"({"name":"S","objects":[{"name":"A","pos":[0,"x",0]}]})", "/objects/0/pos/1"},
        Case{R"({"name":"S","objects":[{"name":"A","sprite":{"tint":"#zz0000"}}]})",
             "/objects/0/sprite/tint"},
        Case{R"({"name":"S","objects":[{"name":"A","sprite":{"transition":{"style":"spin"}}}]})",
             "/objects/0/sprite/transition/style"},
        Case{R"({"name":"S","objects":[{"name":"A","sprite":{"transition":{"style":"fade","seconds":0}}}]})",
             "/objects/0/sprite/transition/seconds"},
        Case{R"({"name":"S","objects":[{"name":"A","sprite":{"transition":"turn"}}]})",
             "/objects/0/sprite/transition"},
        Case{R"({"name":"S","objects":[{"name":"A","sprite":{"fillsBars":1}}]})",
             "/objects/0/sprite/fillsBars"},
        Case{R"({"name":"S","objects":[{"name":"A","collider":{"body":"floppy"}}]})",
             "/objects/0/collider/body"},
        Case{R"({"name":"S","objects":[{"name":"A","children":[{"name":"B","rot":"left"}]}]})",
             "/objects/0/children/0/rot"},
        Case{R"({"name":"S","objects":[{"name":"A","sprite":{"dimWhenOff":1}}]})",
             "/objects/0/sprite/dimWhenOff"},
        // Dimmed while its button is off, with no button beside or above it.
        Case{R"({"name":"S","objects":[{"name":"A","sprite":{"dimWhenOff":true}}]})",
             "/objects/0/sprite/dimWhenOff"},
        Case{
            R"({"name":"S","objects":[{"name":"A","children":[{"name":"B","sprite":{"dimWhenOff":true}}]}]})",
            "/objects/0/children/0/sprite/dimWhenOff"},
        Case{R"({"name":"S","objects":[{"name":"A","sprite":{"reveal":"C"}}]})", "/objects/0/sprite/reveal"},
        Case{R"({"name":"S","objects":[{"name":"A","sprite":{"reveal":{"by":""}}}]})",
             "/objects/0/sprite/reveal/by"},
        Case{R"({"name":"S","objects":[{"name":"A","sprite":{"reveal":{"by":"C","radius":0}}}]})",
             "/objects/0/sprite/reveal/radius"}}) {
    // Declared inside the loop so that a message left by one case can't satisfy the next.
    std::string err;
    EXPECT_FALSE(parse(k.text, err).has_value()) << k.text;
    EXPECT_NE(err.find("scenes/x.json"), std::string::npos) << err;
    EXPECT_NE(err.find(k.path), std::string::npos) << err << " should name " << k.path;
    EXPECT_NE(err.find("expected"), std::string::npos) << err;
  }
}

// Script fields reach the scripts as the game's other JSON reads them, whatever reads the scene's text.
TEST(SceneDefTest, SceneTextReadsAsTheGamesOtherJsonDoes) {
  std::string err;
  // The text starts with a UTF-8 byte order mark, which must be accepted. It also repeats "name",
  // "pos" and "n", so the later values B, [3,4] and 7 must win, and "big" is 2^64 - 1, the largest
  // value an unsigned 64-bit integer holds.
  auto def = parse(
      "\xEF\xBB\xBF"
      R"({"name":"S","objects":[{"name":"A","name":"B","pos":[1,2],"pos":[3,4],
      "scripts":[{"type":"X","fields":{"n":1,"n":7,"neg":-3,"big":18446744073709551615,"f":1.5,"s":"\u00e9",
                                       "list":[0,{"k":null}]}}]}]})",
      err);
  ASSERT_TRUE(def) << err;
  const engine::ObjectDef& o = def->objects.at(0);
  EXPECT_EQ(o.name, "B") << "of a key given twice the last counts";
  EXPECT_FLOAT_EQ(o.pos.x, 3);
  const nlohmann::json& f = o.scripts.at(0).fields;
  EXPECT_EQ(f, nlohmann::json::parse(R"({"n":7,"neg":-3,"big":18446744073709551615,"f":1.5,"s":"\u00e9",
                                         "list":[0,{"k":null}]})"));
  // The comparison above treats numbers of different kinds as equal when their values match, so
  // the stored kind is checked separately. is_number_integer is also true for unsigned numbers,
  // which is why "neg" needs both halves of its check.
  EXPECT_TRUE(f["n"].is_number_unsigned());
  EXPECT_TRUE(f["neg"].is_number_integer() && !f["neg"].is_number_unsigned());
  EXPECT_TRUE(f["big"].is_number_unsigned());
  EXPECT_TRUE(f["f"].is_number_float());

  // In a raw string \x01 stays four characters, so the parser meets a backslash escape that JSON
  // does not have, not a control byte.
  for (const char* bad : {R"({"name":"S","objects":[]} trailing)", "", R"({"name":"S\x01","objects":[]})"}) {
    EXPECT_FALSE(parse(bad, err).has_value()) << bad;
    EXPECT_NE(err.find("scenes/x.json: is not valid JSON"), std::string::npos) << err;
  }
}

TEST(SceneDefTest, ReferencesResolveToObjectsBuiltLaterOrInactive) {
  testing_support::TestWorld tw;
  std::string err;
  ASSERT_TRUE(tw.loadJson(R"({"name":"S","objects":[
      {"name":"Btn","collider":{"box":[1,1]},"button":{"target":"later","step":"go"}},
      {"name":"Later","id":"later","active":false}]})",
                          &err))
      << err;
  engine::GameObject* btn = tw->objects().find("Btn");
  ASSERT_NE(btn, nullptr);
  // The target is given by id, "later", and sits after the button in the file. It is also
  // inactive, so the test looks it up with findAny.
  EXPECT_EQ(btn->button->target, tw->objects().findAny("Later")->id);
}

TEST(StoreInWorldTest, WritesAreDurableAtTheEndOfTheirFrame) {
  // Declared before the world, so it is destroyed after it and the directory outlasts the store
  // that keeps its database there.
  const testing_support::TempDir dir("coolfix-store-frame");
  engine::Registry reg;
  engine::WorldConfig cfg;
  cfg.contentDir = COOLFIX_TEST_CONTENT;
  engine::World w(cfg, reg, std::make_unique<engine::PersistentStore>(dir / "coolfix.db"), nullptr);
  w.device().setInt("Level2Lock", 1);
  // A second store opened on the same file sees what has reached the disk, not what the world's
  // own store holds in memory. The value reads as 0 before the frame and 1 after it.
  EXPECT_EQ(engine::PersistentStore(dir / "coolfix.db").getInt("Level2Lock"),
            0);  // not before the frame ends
  w.frame(1.0f / 60.0f);
  EXPECT_EQ(engine::PersistentStore(dir / "coolfix.db").getInt("Level2Lock"), 1);
}

}  // namespace
