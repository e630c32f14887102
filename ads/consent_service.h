// The primary network's consent service: a consent-information update, the user's status, and the form that
// asks for it. Completions arrive on the service's own thread.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace game {

enum class ConsentStatus { Unknown = 0, NotRequired = 1, Required = 2, Obtained = 3 };
enum class DebugGeography { Disabled = 0, EEA = 1, NotEEA = 2 };

// Debug settings apply to the listed test devices only.
struct ConsentDebugSettings {
  DebugGeography geography = DebugGeography::Disabled;
  std::vector<std::string> testDeviceHashedIds;
};

struct ConsentRequestParameters {
  bool tagForUnderAgeOfConsent = false;
  ConsentDebugSettings debugSettings;
};

struct FormError {
  int code = 0;
  std::string message;
  std::string text() const;
};

class ConsentForm {
 public:
  virtual ~ConsentForm() = default;
  // Main thread; the completion comes when the user has made a choice and the form is gone.
  virtual void show(std::function<void(const FormError*)> dismissed) = 0;
};

class ConsentService {
 public:
  virtual ~ConsentService() = default;
  virtual void requestInfoUpdate(const ConsentRequestParameters& params,
                                 std::function<void(const FormError*)> done) = 0;
  virtual bool isFormAvailable() const = 0;
  virtual ConsentStatus status() const = 0;
  virtual void loadForm(std::function<void(std::shared_ptr<ConsentForm>, const FormError*)> done) = 0;
};

}  // namespace game
