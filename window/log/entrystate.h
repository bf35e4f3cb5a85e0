#pragma once

#include "entrykind.h"

#include <optional>

// What the log keeps of an entry beside its text, packed into its block's user state (an int
// the text box holds for every block anyway, so it costs no memory): the entry's kind, whether
// it names the user, whether its name is the user's own, and where in the block the name
// stands. A name that does not fit (more than maxNameFrom characters in, or longer than
// maxNameLength) is not kept, and its entry is styled by its kind alone.
struct EntryState
{
    EntryKind kind = EntryKind::Notice;
    bool mention = false;
    bool ownName = false;
    int nameFrom = 0;
    int nameLength = 0;

    static constexpr int maxNameFrom = (1 << 7) - 1;
    static constexpr int maxNameLength = (1 << 19) - 1;

    // Bits 0 to 3 the kind, 4 the mention, 5 the own name, 6 to 12 where the name starts and
    // 13 to 31 its length. A kind is at most 12, so no state is -1, the text box's "none".
    int packed() const
    {
        const bool fits = nameFrom >= 0 && nameFrom <= maxNameFrom && nameLength >= 0 &&
                          nameLength <= maxNameLength;
        const unsigned name = fits ? unsigned(nameFrom) << 6 | unsigned(nameLength) << 13 : 0u;
        return int(unsigned(kind) | unsigned(mention) << 4 | unsigned(ownName) << 5 | name);
    }

    // The state a block was given, or none for a block that was given none (the user's own
    // text, the empty block at the end).
    static std::optional<EntryState> unpacked(int state)
    {
        const unsigned bits = unsigned(state);
        if (state == -1 || (bits & 0xfu) > unsigned(EntryKind::Notice))
            return std::nullopt;
        return EntryState{EntryKind(bits & 0xfu), bool(bits >> 4 & 1u), bool(bits >> 5 & 1u),
                          int(bits >> 6 & 0x7fu), int(bits >> 13)};
    }

    friend bool operator==(const EntryState &, const EntryState &) = default;
};
