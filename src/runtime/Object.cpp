/*
 * Numbers each object and, in its destructor or earlier through MarkDestroyed, makes its handles
 * read null.
 */
#include "runtime/Object.h"

#include <atomic>

#include "runtime/detail/TreeVersion.h"

namespace rt {
namespace {
std::atomic<int> g_nextInstanceId{1};
}

Object::Object() : instanceId_(g_nextInstanceId.fetch_add(1)), life_(std::make_shared<detail::Life>()) {
  life_->object = this;
}

Object::~Object() {
  destroyed_ = true;
  // Handles can keep this Life alive after the object is gone.
  life_->object = nullptr;
}

void detail::MarkDestroyed(Object& o) {
  o.destroyed_ = true;
  o.life_->object = nullptr;
  TreeChanged();
}

}  // namespace rt
