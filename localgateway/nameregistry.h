#pragma once

#include <QHash>
#include <QString>
#include <QStringView>

#include <set>

class ClientSession;

// The names of the users present, found by their case-folded form in constant time. A name
// that is taken is given with the lowest free suffix instead (alice#2, alice#3, ...); each
// taken name remembers where its suffixes stand, so that the thousandth alice does not try a
// thousand names.
class NameRegistry
{
public:
    ClientSession *find(QStringView name) const;

    // Gives session the requested name, or the requested name with the lowest free suffix
    // from #2 on; returns the name given.
    QString claim(const QString &requested, ClientSession *session);

    // Frees a name that claim gave.
    void release(const QString &name);

private:
    // For one base name: every suffix below next is taken or in freed.
    struct Suffixes
    {
        qint64 next = 2;
        std::set<qint64> freed;
    };

    QHash<QString, ClientSession *> m_sessions; // by case-folded name
    QHash<QString, Suffixes> m_suffixes;        // by case-folded base name
};
