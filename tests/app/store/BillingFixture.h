#pragma once
// The billing facade over a scripted platform store: the shipped catalogue on its module object (with
// the platform settings beside it), a wallet, a level tree whose player-wide record takes the unlock
// flags, the network reachable, and the facade installed as the program installs it.
#include <memory>
#include <string>
#include <vector>

#include "framework/FrameworkFixture.h"
#include "runtime/Log.h"
#include "runtime/testing/Fakes.h"

class PlatformContext;
class TollvaneContext;
namespace Data {
class Root;
}

class BillingFixture : public FrameworkTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Builds the module object (its wake loads the wallet from the preference store) and the tree.
  void BuildWorld();
  // The catalogue holder's start prepares the store; the platform store then answers it.
  void Prepare();

  // A purchase by catalogue id through the facade; its answers land in `answers`.
  void Buy(const std::string& productId);
  // The scripted store answers the waiting purchase.
  bool StoreSells(const std::string& productId, const std::string& order = "GPA.1234-5678-9012");

  int Coins() const;
  bool ItemsUnlocked() const;
  // Failed assertions whose text contains the message.
  int Asserted(std::string_view message) const;

  std::vector<std::string> answers;
  std::shared_ptr<rt::vendor::FakeStore> store;
  std::shared_ptr<rt::vendor::FakeGameAnalytics> ga;
  TollvaneContext* ctx = nullptr;
  PlatformContext* platform = nullptr;
  Data::Root* tree = nullptr;
  std::unique_ptr<rt::LogCapture> log;
  bool built = false;
};
