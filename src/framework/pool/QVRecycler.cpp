/*
 * Ties release and reuse to the object's own active flag, which IsPrepared checks.
 */
#include "framework/pool/QVRecycler.h"

#include "runtime/GameObject.h"

bool QVRecycler::IsRecycleable() const { return !gameObject()->activeSelf(); }

void QVRecycler::Release() { gameObject()->SetActive(false); }

void QVRecycler::Reset() { gameObject()->SetActive(true); }
