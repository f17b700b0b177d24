#pragma once
// The support desk through its client library: installed once per run when the component wakes (with
// its keys from the settings asset "ServiceKeys" and without the library's verbose logging), told the
// player's advertising id and each push token. Its screens are outside the game, so opening them sets
// the recover point "helpshift" first.
#include <memory>
#include <string>

#include "runtime/Behaviour.h"

namespace rt::vendor {
class SupportDesk;
}

class HelpShiftManager : public rt::Behaviour {
  RT_COMPONENT(HelpShiftManager, rt::Behaviour, "HelpShiftManager")

 public:
  HelpShiftManager();
  ~HelpShiftManager() override;

  std::string apiKey;
  std::string domainName;
  std::string appID;
  std::shared_ptr<rt::vendor::SupportDesk> help;

  static HelpShiftManager* Get();

  void Awake() override;
  void Initialize();
  void ShowHelp();
  void ShowContact();
  void RegisterToken(const std::string& token);
};
