/*
 * Runs one queued action and logs whatever it throws under the queue's name, so a failing action
 * does not stop its caller.
 */
#include "framework/tasks/ActionQueue.h"

#include <exception>
#include <string>
#include <typeinfo>

#include "runtime/Log.h"

namespace Pallomir {

void RunQueuedAction(const ActionQueue::Action& action, const char* queueName) {
  try {
    action();
  } catch (const std::exception& e) {
    // typeid on the reference names the type actually thrown, as the platform spells it.
    rt::Log::Exception(std::string(typeid(e).name()) + ": " + e.what() + "\nin an action of " + queueName);
  } catch (...) {
    rt::Log::Exception(std::string("unknown exception\nin an action of ") + queueName);
  }
}

}  // namespace Pallomir
