/*
 * Keeps one pending bomb as a flag, not a count: two grants before a take still give one bomb.
 */
#include "popups/ready/ReadyRewards.h"

#include <utility>

#include "runtime/Reset.h"

namespace {

bool g_bomb = false;
const bool kReset = rt::RegisterReset(rt::Layer::Popups, "ReadyRewards", &ReadyRewards::Clear);

}  // namespace

bool ReadyRewards::PendingBomb() { return g_bomb; }
void ReadyRewards::GrantBomb() { g_bomb = true; }
bool ReadyRewards::TakeBomb() { return std::exchange(g_bomb, false); }
void ReadyRewards::Clear() { g_bomb = false; }
