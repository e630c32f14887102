#include "ads/gdpr_manager.h"

#include "ads/ad_clients.h"

namespace game {

ConsentService* GDPRManager::service() {
  PrimaryAdClient* primary = AdClients::of(world()).primary;
  return primary ? &primary->consent() : nullptr;
}

void GDPRManager::onMain(engine::World& w, engine::Ref<> me, std::function<void(GDPRManager&)> work) {
  engine::World* wp = &w;
  w.post([wp, me, work = std::move(work)] {
    if (auto* g = me.as<GDPRManager>(wp->objects())) work(*g);
  });
}

void GDPRManager::start() {
  ConsentService* s = service();
  if (!s) return;
  ConsentRequestParameters params;
  params.tagForUnderAgeOfConsent = false;
  params.debugSettings.geography = DebugGeography::EEA;
  engine::World* w = &world();
  engine::Ref<> me = engine::Ref<>(*this);
  s->requestInfoUpdate(params, [w, me](const FormError* error) {
    if (error) {
      w->log().error(error->text());
      return;
    }
    onMain(*w, me, [](GDPRManager& g) {
      if (ConsentService* consent = g.service(); consent && consent->isFormAvailable()) g.LoadForm();
    });
  });
}

void GDPRManager::LoadForm() {
  ConsentService* s = service();
  if (!s) return;
  engine::World* w = &world();
  engine::Ref<> me = engine::Ref<>(*this);
  s->loadForm([w, me](std::shared_ptr<ConsentForm> form, const FormError* error) {
    if (error) {
      w->log().error(error->text());
      return;
    }
    onMain(*w, me, [form](GDPRManager& g) { g.formLoaded(form); });
  });
}

void GDPRManager::formLoaded(std::shared_ptr<ConsentForm> form) {
  ConsentService* s = service();
  if (!s) return;
  engine::World& w = world();
  _consentForm = form;
  if (s->status() != ConsentStatus::Required) {
    w.log().line("Consent Form Already Submitted", "info");
    return;
  }
  engine::World* wp = &w;
  engine::Ref<> me = engine::Ref<>(*this);
  // Once dismissed, a form is loaded again, which normally finds the consent already given.
  form->show([wp, me](const FormError* e) {
    if (e) {
      wp->log().error(e->text());
      return;
    }
    onMain(*wp, me, [](GDPRManager& g) { g.LoadForm(); });
  });
  w.log().line("Consent Form Required", "info");
}

}  // namespace game
