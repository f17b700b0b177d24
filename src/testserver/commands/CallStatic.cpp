/*
 * Keeps a table of callable operations and runs one on request. Add fills the table;
 * CallStatic::Process looks up class and method, gathers the text arguments and answers with the
 * string the stored function returns.
 */
#include "testserver/commands/CallStatic.h"

#include "framework/diagnostics/Debugger.h"

namespace QXH::Requests {
namespace {
std::vector<StaticCall>& Table() {
  static std::vector<StaticCall> table;
  return table;
}
}  // namespace

void StaticCalls::Add(StaticCall call) {
  // The first entry for a class and method wins; a repeated registration is dropped, so the table
  // does not grow.
  if (Find(call.className, call.method)) return;
  Table().push_back(std::move(call));
}

bool StaticCalls::HasClass(const std::string& className) {
  for (const StaticCall& c : Table())
    if (c.className == className) return true;
  return false;
}

// The pointer leads into the table's vector, so rely on it only until the next Add.
const StaticCall* StaticCalls::Find(const std::string& className, const std::string& method) {
  for (const StaticCall& c : Table())
    if (c.className == className && c.method == method) return &c;
  return nullptr;
}

const std::vector<StaticCall>& StaticCalls::All() { return Table(); }

JobRequest::Outcome CallStatic::Process() {
  using Pallomir::Diagnostics::Debugger;
  const std::string className = Text("class").value_or(std::string());
  const std::string method = Text("method").value_or(std::string());
  if (!StaticCalls::HasClass(className)) {
    Debugger::Assert(false, "type not found : " + className);
    return Failure("type not found : " + className);
  }
  const StaticCall* call = StaticCalls::Find(className, method);
  if (!call) {
    Debugger::Assert(false, "method not found : " + method);
    return Failure("method not found : " + method);
  }
  std::vector<std::string> args;
  // With textParams 2 this reads p1 and then p2; with 0, args stays empty.
  for (int i = 1; i <= call->textParams; ++i) {
    std::string key = "p";
    key += std::to_string(i);
    args.push_back(Text(key).value_or(std::string()));
  }
  return Answer(Responses::StringResponse(call->call(args)));
}

}  // namespace QXH::Requests
