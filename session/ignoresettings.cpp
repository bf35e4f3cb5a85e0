#include "ignoresettings.h"

#include "ignorelist.h"

#include <QSettings>

using namespace Qt::StringLiterals;

IgnoreSettings::IgnoreSettings(const QString &fileName) : m_store(fileName, u"Ignore"_s) {}

QStringList IgnoreSettings::users() const
{
    return m_store.open()->value(QLatin1StringView(usersKey)).toStringList();
}

void IgnoreSettings::setUsers(const QStringList &names)
{
    const auto settings = m_store.open();
    // An empty list leaves no key behind.
    if (names.isEmpty())
        settings->remove(QLatin1StringView(usersKey));
    else
        settings->setValue(QLatin1StringView(usersKey), names);
}

void IgnoreSettings::keep(IgnoreList &list)
{
    list.load(users());
    // A copy of these settings: the list may outlive this object.
    QObject::connect(&list, &IgnoreList::changed, &list,
                     [settings = *this, &list]() mutable { settings.setUsers(list.save()); });
}
