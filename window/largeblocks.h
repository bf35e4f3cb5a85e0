#pragma once

#include <cstddef>

// The allocator's threshold above which a block is a mapping of its own. The C library raises
// it, by itself, to the size of any such block freed (up to 32 MiB): a long log's arrays (the
// document's text and its blocks' tree) then grow in the heap, each growth a copy of the whole
// and new pages touched, tens of milliseconds of one turn of the event loop once they are large.
// Held at this, a growth moves the mapping instead.
inline constexpr std::size_t largeBlockBytes = 128 * 1024;

// Holds the threshold at largeBlockBytes for the rest of the process. Called once at start,
// before the window; a no-op where the C library has no such setting.
void keepLargeBlocksMapped();
