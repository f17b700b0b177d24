#include "runtime/ui/Lookup.h"

#include "runtime/Reset.h"

namespace rt::ui::detail {

namespace {
// What the table holds stays true for the whole run; it is emptied with everything else all the same.
const bool kReset = RegisterReset(Layer::Runtime, "UiTypeMemo", [] { castMemo.fill(CastMemo{}); });
}  // namespace

}  // namespace rt::ui::detail
