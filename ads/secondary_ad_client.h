// What the ad manager asks of the secondary ad network: initialise with an app identifier, load and show a
// placement, each answered through listeners on the client's own thread.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace game {

enum class SecondaryError { InternalError, InvalidArgument, NoFill, NotReady, NoConnection };
std::string_view secondaryErrorName(SecondaryError e);

// How a shown placement ended.
enum class ShowCompletion { Skipped = 0, Completed = 1, Unknown = 2 };

class SecondaryInitListener {
 public:
  virtual ~SecondaryInitListener() = default;
  virtual void OnInitializationComplete() = 0;
  virtual void OnInitializationFailed(SecondaryError error, const std::string& message) = 0;
};

class SecondaryLoadListener {
 public:
  virtual ~SecondaryLoadListener() = default;
  virtual void OnSecondaryAdLoaded(const std::string& placement) = 0;
  virtual void OnSecondaryAdFailedToLoad(const std::string& placement, SecondaryError error,
                                         const std::string& message) = 0;
};

class SecondaryShowListener {
 public:
  virtual ~SecondaryShowListener() = default;
  virtual void OnSecondaryShowFailure(const std::string& placement, SecondaryError error,
                                      const std::string& message) = 0;
  virtual void OnSecondaryShowStart(const std::string& placement) = 0;
  virtual void OnSecondaryShowClick(const std::string& placement) = 0;
  virtual void OnSecondaryShowComplete(const std::string& placement, ShowCompletion state) = 0;
};

class SecondaryAdClient {
 public:
  virtual ~SecondaryAdClient() = default;
  virtual void initialize(const std::string& appId, bool testMode,
                          std::shared_ptr<SecondaryInitListener> listener) = 0;
  // A null listener loads without telling anyone.
  virtual void load(const std::string& placement, std::shared_ptr<SecondaryLoadListener> listener) = 0;
  virtual void show(const std::string& placement, std::shared_ptr<SecondaryShowListener> listener) = 0;
};

}  // namespace game
