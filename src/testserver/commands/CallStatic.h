#pragma once
// "class", "method", "p1" to "pN": calls one of the program's static operations by name. Only the
// operations of the fixed table in StaticCalls.cpp can be called (all of them read the game's state or
// ask a question; none changes it); any other class or method is refused.
#include <functional>
#include <string>
#include <vector>

#include "testserver/commands/Command.h"

namespace QXH::Requests {

class CallStatic final : public JobRequest { QXH_COMMAND(CallStatic) };

struct StaticCall {
  std::string className;
  std::string method;
  int textParams = 0;  // read from "p1", "p2", ...; a missing one is empty
  std::function<std::string(const std::vector<std::string>& args)> call;
};

class StaticCalls {
 public:
  // The table, filled once by the layer's registration.
  static void RegisterAll();
  static void Add(StaticCall call);
  static bool HasClass(const std::string& className);
  static const StaticCall* Find(const std::string& className, const std::string& method);
  static const std::vector<StaticCall>& All();
};

}  // namespace QXH::Requests
