#pragma once
// Combinators of routines: a serial list, a parallel set, a single routine with nested routines, and
// adapters from a task object. They step nested routines themselves, on an explicit stack; engine
// wait instructions are ignored (every step of a combined routine waits one frame).
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/Routine.h"

namespace Tasks {

// A list of handlers called together; handlers are removed by the id Add returned.
class Event {
 public:
  int Add(std::function<void()> handler);
  void Remove(int id);
  void Invoke() const;
  bool empty() const { return handlers_.empty(); }

 private:
  std::vector<std::pair<int, std::function<void()>>> handlers_;
  int nextId_ = 1;
};

// Anything whose enumerator is a routine.
class IEnumerable {
 public:
  virtual ~IEnumerable() = default;
  virtual rt::Routine GetEnumerator() = 0;
};

class ITask {
 public:
  virtual ~ITask() = default;
  virtual int AddOnComplete(std::function<void()> handler) = 0;
  virtual void RemoveOnComplete(int id) = 0;
  virtual bool isDone() const = 0;
  virtual void Execute() = 0;
  virtual std::string ToString() const { return "Tasks.ITask"; }
};

// A stack of routines: the top one is advanced; a routine it yields is pushed and runs first.
class RoutineStack {
 public:
  RoutineStack() = default;
  explicit RoutineStack(rt::Routine first) { routines_.push_back(std::move(first)); }
  bool empty() const { return routines_.empty(); }
  // Advances the top routine once. `followRequests`: an asynchronous operation it yields is waited for.
  void Step(bool followRequests);

 private:
  std::vector<rt::Routine> routines_;
};

// The shared base of the serial and parallel lists. Create them with std::make_shared.
class Tasks : public IEnumerable, public std::enable_shared_from_this<Tasks> {
 public:
  // Adding none is refused with an error line; nothing is added.
  void Add(std::shared_ptr<ITask> task);
  void Add(std::shared_ptr<IEnumerable> enumerable);
  void Add(rt::Routine enumerator);

  int registeredTasks() const { return static_cast<int>(registeredEnumerators.size()); }
  bool isRunning() const { return isRunning_; }

 protected:
  std::deque<rt::Routine> registeredEnumerators;
  bool isRunning_ = false;
};

class SerialTasks : public Tasks {
 public:
  Event onComplete;
  // Runs the registered routines one after another; they are consumed.
  rt::Routine GetEnumerator() override;

 private:
  static rt::Routine Run(std::shared_ptr<SerialTasks> self);
};

class ParallelTasks : public Tasks {
 public:
  Event onComplete;
  // Each step advances one routine, in turn; with n running each advances once every n steps.
  rt::Routine GetEnumerator() override;

 private:
  static rt::Routine Run(std::shared_ptr<ParallelTasks> self);
  std::vector<RoutineStack> listOfStacks;
};

class SingleTask : public IEnumerable, public std::enable_shared_from_this<SingleTask> {
 public:
  explicit SingleTask(rt::Routine enumerator) : enumerator_(std::move(enumerator)) {}
  Event onComplete;
  rt::Routine GetEnumerator() override;

 private:
  static rt::Routine Run(std::shared_ptr<SingleTask> self);
  rt::Routine enumerator_;
};

// Runs a task object: executes it, then waits until it reports done.
class EnumerableTask : public IEnumerable, public std::enable_shared_from_this<EnumerableTask> {
 public:
  explicit EnumerableTask(std::shared_ptr<ITask> task) : task(std::move(task)) {}
  std::shared_ptr<ITask> task;
  rt::Routine GetEnumerator() override;
  std::string ToString() const { return task ? task->ToString() : std::string(); }

 private:
  static rt::Routine Run(std::shared_ptr<ITask> task);
};

class FuncTask : public ITask {
 public:
  explicit FuncTask(std::function<void()> func) : func(std::move(func)) {}
  int AddOnComplete(std::function<void()> handler) override { return onComplete.Add(std::move(handler)); }
  void RemoveOnComplete(int id) override { onComplete.Remove(id); }
  bool isDone() const override { return isDone_; }
  void Execute() override;

  Event onComplete;
  std::function<void()> func;

 private:
  bool isDone_ = false;
};

}  // namespace Tasks
