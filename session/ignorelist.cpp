/*
 * Keeps ignored names in a map from case-folded name to the spelling given, and signals a change
 * only when the map differs afterwards.
 */
#include "ignorelist.h"

using namespace Qt::StringLiterals;

IgnoreList::IgnoreList(QObject *parent) : QObject(parent) {}

bool IgnoreList::add(const QString &name)
{
    if (name.isEmpty())
        return false;
    // With "Bob" stored under "bob", adding "BOB" folds to the same key, so it returns false and
    // "Bob" stays.
    const QString key = name.toCaseFolded();
    if (m_names.contains(key))
        return false;
    m_names.insert(key, name);
    emit changed();
    return true;
}

bool IgnoreList::remove(QStringView name)
{
    if (m_names.remove(name.toString().toCaseFolded()) == 0)
        return false;
    emit changed();
    return true;
}

bool IgnoreList::contains(QStringView name) const
{
    // The empty test spares folding the name when no one is ignored.
    return !m_names.isEmpty() && m_names.contains(name.toString().toCaseFolded());
}

void IgnoreList::load(const QStringList &names)
{
    QMap<QString, QString> loaded;
    for (const QString &name : names) {
        const QString key = name.toCaseFolded();
        if (!name.isEmpty() && !loaded.contains(key))
            loaded.insert(key, name);
    }
    // Spellings count here: "bob" in place of "Bob" is a change.
    if (loaded == m_names)
        return;
    m_names = std::move(loaded);
    emit changed();
}

QString IgnoreList::hiddenText(int lines)
{
    return lines == 1 ? tr("1 line from ignored users hidden")
                      : tr("%1 lines from ignored users hidden").arg(lines);
}
