#pragma once
// The game's members a test driver may read (ElementReflection "property", the page source's extra
// attributes) or call without arguments ("method0"), class by class, in the type registry's inspection
// tables. Nothing outside these tables (and the runtime's own for its UI classes) can be reached.
namespace QXH {

void RegisterInspectTables();

}  // namespace QXH
