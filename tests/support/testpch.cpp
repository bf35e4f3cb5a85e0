// The precompiled header's own translation unit; it holds nothing else.
