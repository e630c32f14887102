// One of the ad manager's three banner slots (first small banner, second small banner, medium rectangle):
// load on the medium tier and fall back to the low one, show and hide, the persistent on-screen key. One
// implementation, driven by a table of what differs between the slots.
#pragma once

#include <string>

#include "ads/ad_position.h"
#include "ads/primary_ad_client.h"

namespace game {

class AdsManager;

class BannerSlot {
 public:
  struct Table;
  static const Table& FIRST;
  static const Table& SECOND;
  static const Table& MEDIUM;

  BannerSlot(AdsManager& m, const Table& table) : m_(m), s_(table) {}
  bool ready() const;
  void load();
  // The small banners' show and hide.
  void show();
  void hide();
  // The medium rectangle's.
  void showMedium(saveADPos pos);
  void hideMedium();

  // Follow-ups of a view's events, on the main thread; tier 0 is the medium view, 1 the low one.
  void loaded(int tier);
  void failed(int tier);
  void opened(int tier);
  void closed(int tier);

 private:
  void bind(BannerView& view, int tier);
  AdsManager& m_;
  const Table& s_;
};

}  // namespace game
