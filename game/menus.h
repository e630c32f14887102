// The main menu (Play, Rate, the privacy panel, the exit pop-up and the dim behind it), the fridge selection
// with its locks, and the music object that outlives the menu.
#pragma once

#include "engine/behaviour.h"
#include "engine/registry.h"

namespace game {

class MainMenu : public engine::Behaviour {
 public:
  BEHAVIOUR_TYPE(MainMenu)
  std::span<const engine::StepEntry> steps() const override;
  void load(engine::FieldReader& f) override;
  void start() override;
  void update() override;

  void Start();
  void ShowBAnner();
  void clickPlay();
  void clickRate();
  void clickYes();
  void clickNo();
  void CloseBtn();
  void PrivacyPolicy();

  engine::ObjectId Policy;
  engine::ObjectId CloseBtns;
  bool check = false;  // the back key may open the exit pop-up

 private:
  void setMenuButtons(bool on);
  void movePop(float x);
};

class SelectionS : public engine::Behaviour {
 public:
  BEHAVIOUR_TYPE(SelectionS)
  std::span<const engine::StepEntry> steps() const override;
  void load(engine::FieldReader& f) override;
  void start() override;
  void update() override;

  void Start();
  void LoadingScene(int i);
  void HomeBtn();

  engine::ObjectId Lock1, Lock2;
  engine::ObjectId lock1Image, lock2Image;
};

// A dimmed screen behind the exit pop-up: as dark as the pop-up is near its shown place at the centre.
class PopUpDim : public engine::Behaviour {
 public:
  BEHAVIOUR_TYPE(PopUpDim)
  void load(engine::FieldReader& f) override;
  void update() override;

  engine::ObjectId panel;  // the pop-up that slides in
  float hiddenX = 10.6f;   // where it waits, off-screen
  float darkest = 0.55f;   // the dim's alpha with the pop-up in place
};

// The first music object lives for the whole run; later copies remove themselves.
class BgSoundController : public engine::Behaviour {
 public:
  BEHAVIOUR_TYPE(BgSoundController)
  void awake() override;
  void onDestroy() override;
};

}  // namespace game
