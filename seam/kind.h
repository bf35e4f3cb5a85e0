#pragma once

#include <QCborMap>
#include <QLatin1StringView>

// What a frame is: the number under the key "kind" of its map. A kind that this side does not
// know ends the link, as any frame it cannot read does: dispatch goes through a table of the
// kinds, never by a name looked up at run time.
enum class Kind : int {
    // Kept the same in every version of the seam (see Hello), with the same fields, so that
    // a window can always stop a core it cannot otherwise speak with.
    Hello = 1,
    // A window asks the core to end.
    Stop = 2,
};

inline constexpr QLatin1StringView kindKey{"kind"};

// Whether every version of the seam has the kind (Hello and Stop).
constexpr bool isFrozenKind(int kind)
{
    return kind == int(Kind::Hello) || kind == int(Kind::Stop);
}

// Whether this version knows the kind.
bool isKnownKind(int kind);

// The kind a frame's map names, or 0 where it names none that is a whole number.
int kindOf(const QCborMap &map);

// A map for a frame of the kind, to which the kind's fields are added.
QCborMap frameOf(Kind kind);
