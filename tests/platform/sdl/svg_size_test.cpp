// An SVG's size read from its root element is the size the rasteriser gives it, for all of our art.
#include "platform/sdl/svg_size.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// The rasteriser is the reference: each file's text goes both to it and to the reader, and the two
// sizes must agree exactly. A picture whose root the reader cannot take fails the test too.
TEST(SvgSize, EveryPictureOfOursReadsAsTheRasteriserDrawsIt) {
  int checked = 0;
  for (const char* dir : {COOLFIX_CONTENT "/images", COOLFIX_TEST_CONTENT "/images"}) {
    for (const auto& e : fs::directory_iterator(dir)) {
      if (e.path().extension() != ".svg") continue;
      std::ifstream in(e.path(), std::ios::binary);
      std::stringstream text;
      text << in.rdbuf();
      const std::string svg = text.str();
      // The stream reads the string's own memory without copying it, so the string must outlive
      // the stream. The surface holds its own pixels and can be used after the stream is closed.
      SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
      SDL_Surface* drawn = IMG_LoadSVG_RW(rw);
      SDL_RWclose(rw);
      ASSERT_NE(drawn, nullptr) << e.path();
      auto read = sdlfront::svgRootSize(svg);
      ASSERT_TRUE(read) << e.path() << " gives its size in a way the reader does not take";
      EXPECT_EQ(read->w, drawn->w) << e.path();
      EXPECT_EQ(read->h, drawn->h) << e.path();
      SDL_FreeSurface(drawn);
      ++checked;
    }
  }
  // Counted over both directories together, so that a loop finding few or no pictures cannot pass.
  EXPECT_GT(checked, 200);
}

TEST(SvgSize, RootAttributesAreReadByWholeNameInAbsoluteUnits) {
  struct Case {
    const char* svg;
    int w, h;  // 0: not read, the picture must be drawn to learn it
  };
  // Fractions round up: 12.2 by 7.5 gives 13 by 8, and 10mm at 96 dots an inch is 37.8, so 38.
  // Neither stroke-width nor svgx may pass for the name it contains. Relative units, a zero side,
  // a malformed viewBox, a tag that never closes and a root that is not svg all give no size.
  const Case cases[] = {
      {R"(<svg xmlns="http://www.w3.org/2000/svg" width="84" height="100">)", 84, 100},
      {R"(<?xml version="1.0"?><!-- a note --><svg stroke-width="3" width='12.2px' height = "7.5" >)", 13, 8},
      {"<svg\nwidth=\"10\"\nheight=\"20\"\nviewBox=\"0 0 1 1\">", 10, 20},
      {R"(<svgx width="5" height="5"><svg width="6" height="7">)", 6, 7},
      {R"(<svg width="10mm" height="20">)", 38, 20},
      {R"(<svg width="100%" height="100%">)", 0, 0},
      {R"(<svg width="2em" height="2em">)", 0, 0},
      {R"(<svg viewBox="0 0 30 40">)", 30, 40},
      {R"(<svg viewBox="0,0,30,x">)", 0, 0},
      {R"(<svg width="0" height="20">)", 0, 0},
      {R"(<svg width="10" height="20")", 0, 0},
      {R"(<rect width="10" height="20"/>)", 0, 0},
  };
  for (const Case& c : cases) {
    auto s = sdlfront::svgRootSize(c.svg);
    // A refused root must give an empty result, not a size of 0 by 0.
    if (c.w == 0) {
      EXPECT_FALSE(s) << c.svg;
      continue;
    }
    ASSERT_TRUE(s) << c.svg;
    EXPECT_EQ(s->w, c.w) << c.svg;
    EXPECT_EQ(s->h, c.h) << c.svg;
  }
}

// Sizes in other units and from the viewBox come out as the rasteriser makes them.
TEST(SvgSize, UnitsAndViewBoxesReadAsTheRasteriserDrawsThem) {
  // These cover a viewBox alone, a width with the height left to be worked out, and mixed units.
  // At 96 dots an inch, 12pt is 16 pixels, 2pc is 32 and 1in is 96.
  const char* roots[] = {
      R"(viewBox="0 0 30 40")",       R"(width="25" viewBox="0 0 30 40")", R"(width="10mm" height="1in")",
      R"(width="12pt" height="2pc")", R"(width="3cm" height="7.5")",
  };
  for (const char* root : roots) {
    // A complete document, unlike the bare root tags above, since the rasteriser parses this one
    // as well.
    const std::string svg = std::string(R"(<svg xmlns="http://www.w3.org/2000/svg" )") + root +
                            R"(><rect width="5" height="5" fill="red"/></svg>)";
    SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
    SDL_Surface* drawn = IMG_LoadSVG_RW(rw);
    SDL_RWclose(rw);
    ASSERT_NE(drawn, nullptr) << root;
    const auto read = sdlfront::svgRootSize(svg);
    ASSERT_TRUE(read) << root;
    EXPECT_EQ(read->w, drawn->w) << root;
    EXPECT_EQ(read->h, drawn->h) << root;
    SDL_FreeSurface(drawn);
  }
}

// A size past any raster is seen before anything is drawn, and never made an int.
TEST(SvgSize, ASidePastTheLimitIsReadAsTooLarge) {
  // Either side alone is enough, whether from an attribute, a viewBox or a converted unit: 2000in
  // is 192000 pixels. 3e9 is past what a 32-bit int holds, and converting such a float to int is
  // undefined in C++.
  const char* roots[] = {R"(<svg width="30000" height="30000">)", R"(<svg viewBox="0 0 40000 40000">)",
                         R"(<svg width="3e9" height="100">)", R"(<svg width="100" height="1e38">)",
                         R"(<svg width="2000in" height="1in">)"};
  for (const char* root : roots) {
    const auto read = sdlfront::svgRootSize(root);
    // Too large is a result of its own, apart from the empty one for a size that could not be
    // read.
    ASSERT_TRUE(read) << root;
    EXPECT_TRUE(read->tooLarge()) << root;
    // The width is 0 even where only the height is too large, as with 100 by 1e38, so a caller
    // must ask tooLarge() before using the size.
    EXPECT_EQ(read->w, 0) << root;
  }
  // A side of 8192 is still accepted and comes through unchanged.
  const auto largest = sdlfront::svgRootSize(R"(<svg width="8192" height="8192">)");
  ASSERT_TRUE(largest);
  EXPECT_FALSE(largest->tooLarge());
  EXPECT_EQ(largest->w, 8192);
}

}  // namespace
