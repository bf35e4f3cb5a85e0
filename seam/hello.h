#pragma once

#include <QCborMap>
#include <QString>
#include <QStringList>

#include <optional>

// What each side of a link says first, before anything else: which version of the seam it
// speaks, what it is, and the features it has. A link carries what both sides' features name,
// and nothing more. The hello's shape is the same in every version, so that a window and a
// core of different versions can still tell each other so:
//
//   { "kind": 1, "version": N, "role": "core" | "window", "program": "quorrel-core 0.3.0",
//     "features": [ "name", ... ] }
struct Hello
{
    // Raised whenever a change would leave a window or a core of the version before unable to
    // read what the other sends; what can be left out is a feature instead.
    static constexpr int currentVersion = 3;
    // Bounds on what a peer may say, for its outside input.
    static constexpr int maxFeatures = 64;
    static constexpr qsizetype maxTextSize = 200;

    enum class Role { Core, Window };

    int version = currentVersion;
    Role role = Role::Window;
    QString program;
    QStringList features;

    // This side's hello: the program's name and version as QCoreApplication has them.
    static Hello own(Role role, const QStringList &features);

    QCborMap toMap() const;
    // A hello as a peer sent it; none where it is not one (a field missing or out of bounds).
    static std::optional<Hello> fromMap(const QCborMap &map);

    // What both this hello and other name, in this one's order.
    QStringList commonFeatures(const Hello &other) const;
};
