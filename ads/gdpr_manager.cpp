/*
 * Runs the consent flow in order: an information update, a form load, then the form itself while
 * the status is Required. The gate closes as the flow starts and settles on an error, when no form
 * is available or required, or once the form is dismissed. Completions carry the world and a
 * reference, and hop to the main thread before they touch the manager or the gate.
 */
#include "ads/gdpr_manager.h"

#include "ads/ad_clients.h"
#include "ads/consent_gate.h"

namespace game {

namespace {

// Any thread: the flow has ended, so the gate opens on the main thread.
void settle(engine::World& w) {
  engine::World* wp = &w;
  w.post([wp] { ConsentGate::of(*wp).settled(); });
}

}  // namespace

ConsentService* GDPRManager::service() {
  PrimaryAdClient* primary = AdClients::of(world()).primary;
  return primary ? &primary->consent() : nullptr;
}

// A manager that has gone (a duplicate on a second visit of the splash) ends its flow there.
void GDPRManager::onMain(engine::World& w, engine::Ref<> me, std::function<void(GDPRManager&)> work) {
  engine::World* wp = &w;
  w.post([wp, me, work = std::move(work)] {
    // The reference is resolved when the posted work runs, so a manager destroyed in between is
    // noticed.
    if (auto* g = me.as<GDPRManager>(wp->objects()))
      work(*g);
    else
      ConsentGate::of(*wp).settled();
  });
}

void GDPRManager::start() {
  ConsentService* s = service();
  // Leaving before asking() keeps the gate open, since no completion would come to settle it.
  if (!s) return;
  ConsentGate::of(world()).asking();
  ConsentRequestParameters params;
  params.tagForUnderAgeOfConsent = false;
  params.debugSettings.geography = DebugGeography::EEA;
  engine::World* w = &world();
  engine::Ref<> me = engine::Ref<>(*this);
  s->requestInfoUpdate(params, [w, me](const FormError* error) {
    if (error) {
      w->log().error(error->text());
      settle(*w);
      return;
    }
    onMain(*w, me, [](GDPRManager& g) {
      if (ConsentService* consent = g.service(); consent && consent->isFormAvailable())
        g.LoadForm();
      else
        ConsentGate::of(g.world()).settled();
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
      settle(*w);
      return;
    }
    onMain(*w, me, [form](GDPRManager& g) { g.formLoaded(form); });
  });
}

void GDPRManager::formLoaded(std::shared_ptr<ConsentForm> form) {
  ConsentService* s = service();
  engine::World& w = world();
  if (!s) {
    ConsentGate::of(w).settled();
    return;
  }
  _consentForm = form;
  // Ends the reload cycle: Obtained (3) stops here, while a status still Required (2) shows the
  // form again.
  if (s->status() != ConsentStatus::Required) {
    w.log().line("Consent Form Already Submitted", "info");
    ConsentGate::of(w).settled();
    return;
  }
  engine::World* wp = &w;
  engine::Ref<> me = engine::Ref<>(*this);
  // Once dismissed, a form is loaded again, which normally finds the consent already given.
  form->show([wp, me](const FormError* e) {
    if (e) {
      wp->log().error(e->text());
      settle(*wp);
      return;
    }
    onMain(*wp, me, [](GDPRManager& g) {
      // Settled before the reload, so waiting work does not depend on a second load; settling
      // again later finds an empty queue unless more was added.
      ConsentGate::of(g.world()).settled();
      g.LoadForm();
    });
  });
  w.log().line("Consent Form Required", "info");
}

}  // namespace game
