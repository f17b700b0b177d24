#pragma once
// "strategy", "selector", "multiple" ("context" is read by nothing): finds one element, answered as
// {"ELEMENT": id} and remembered, or several, answered as a list of such records. The selector is an
// object part and an optional ":Component" part; strategies "name", "id", "tag name", "class name" and
// "xpath" (a "/" path from a root, active objects only). Every loaded object counts, inactive ones too.
#include "testserver/commands/Command.h"

namespace QXH::Requests {

class FindElement final : public JobRequest {
  QXH_COMMAND(FindElement)

 private:
  Outcome ProcessSingle();
  Outcome ProcessMultiple();
};

}  // namespace QXH::Requests
