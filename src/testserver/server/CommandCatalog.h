#pragma once
// Every command class by its name on the wire, in registration order: what the server's command table
// is filled from. The layer's registration fills it once, in the fixed order of the protocol; a second
// registration of a name is ignored.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "testserver/server/JobRequest.h"

namespace QXH {

class CommandCatalog {
 public:
  // Builds a command from its "params" object (always an object: the server checks it first).
  using Factory = std::function<std::unique_ptr<JobRequest>(nlohmann::json params)>;
  struct Entry {
    std::string name;
    Factory factory;
  };

  // The factory of a command class T (a JobRequest with a static kName and a constructor from params).
  template <class T>
  static void Add() {
    static_assert(std::is_base_of_v<JobRequest, T>, "Server: requestType must be of type JobRequest");
    Add(T::kName, [](nlohmann::json params) { return std::unique_ptr<JobRequest>(new T(std::move(params))); });
  }
  static void Add(std::string name, Factory factory);
  static const std::vector<Entry>& All();
};

}  // namespace QXH
