#pragma once
// The name some tests know the harsh seeded mutator by (see Mutate.h).
#include "support/Mutate.h"

namespace nibtest {
using Mutator = nib::test::HarshMutator;
}  // namespace nibtest
