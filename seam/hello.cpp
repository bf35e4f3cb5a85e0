/*
 * Builds this side's hello, turns it into a map for sending, and reads a peer's map back under
 * fixed bounds. Reading gives a complete hello or none, so callers never see one half filled. The
 * features both sides name are worked out separately, from two finished hellos.
 */
#include "hello.h"

#include "kind.h"

#include <QCborArray>
#include <QCborValue>
#include <QCoreApplication>

using namespace Qt::StringLiterals;

namespace {

constexpr auto versionKey = "version"_L1;
constexpr auto roleKey = "role"_L1;
constexpr auto programKey = "program"_L1;
constexpr auto featuresKey = "features"_L1;

constexpr auto coreRole = "core"_L1;
constexpr auto windowRole = "window"_L1;

} // namespace

Hello Hello::own(Role role, const QStringList &features)
{
    Hello hello;
    hello.role = role;
    hello.program = u"%1 %2"_s.arg(role == Role::Core ? u"quorrel-core"_s : u"quorrel"_s,
                                   QCoreApplication::applicationVersion());
    hello.features = features;
    return hello;
}

QCborMap Hello::toMap() const
{
    QCborMap map = frameOf(Kind::Hello);
    map.insert(versionKey, version);
    map.insert(roleKey, role == Role::Core ? coreRole : windowRole);
    map.insert(programKey, program);
    map.insert(featuresKey, QCborArray::fromStringList(features));
    return map;
}

// The version is checked for range but not compared with currentVersion, so a hello of another
// version is still read and the caller can tell the two apart.
std::optional<Hello> Hello::fromMap(const QCborMap &map)
{
    if (kindOf(map) != int(Kind::Hello))
        return std::nullopt;
    const QCborValue version = map.value(versionKey);
    const QCborValue role = map.value(roleKey);
    const QCborValue program = map.value(programKey);
    const QCborValue features = map.value(featuresKey);
    // Each type is tested before its value is used, because Qt's conversions turn a wrong type
    // into a default such as an empty string. The bounds are inclusive: 64 features pass, 65 do
    // not.
    if (!version.isInteger() || version.toInteger() < 1 || version.toInteger() > 0xFFFF ||
        !role.isString() || !program.isString() || program.toString().size() > maxTextSize ||
        !features.isArray() || features.toArray().size() > maxFeatures)
        return std::nullopt;
    Hello hello;
    hello.version = int(version.toInteger());
    // A role other than these two refuses the whole hello, rather than leaving the default of
    // Window in place.
    if (role.toString() == coreRole)
        hello.role = Role::Core;
    else if (role.toString() == windowRole)
        hello.role = Role::Window;
    else
        return std::nullopt;
    hello.program = program.toString();
    const QCborArray list = features.toArray();
    for (const auto &feature : list) {
        // One bad feature also refuses everything; it is not skipped.
        if (!feature.isString() || feature.toString().size() > maxTextSize)
            return std::nullopt;
        hello.features << feature.toString();
    }
    return hello;
}

// Repeats are dropped: a, b, a here against b, a there gives a, b. Names must match exactly, case
// included.
QStringList Hello::commonFeatures(const Hello &other) const
{
    QStringList common;
    for (const QString &feature : features) {
        if (other.features.contains(feature) && !common.contains(feature))
            common << feature;
    }
    return common;
}
