#include "conversationsettings.h"

#include "conversations.h"

#include <QSettings>

using namespace Qt::StringLiterals;

ConversationSettings::ConversationSettings(const QString &fileName)
    : m_store(fileName, u"Conversations"_s)
{
}

QStringList ConversationSettings::open() const
{
    return m_store.open()->value(QLatin1StringView(openKey)).toStringList();
}

void ConversationSettings::setOpen(const QStringList &partners)
{
    const auto settings = m_store.open();
    // None open leaves no key behind.
    if (partners.isEmpty())
        settings->remove(QLatin1StringView(openKey));
    else
        settings->setValue(QLatin1StringView(openKey), partners);
}

void ConversationSettings::keep(Conversations &conversations)
{
    for (const QString &partner : open())
        conversations.open(partner);
    // A copy of these settings: the conversations may outlive this object.
    const auto save = [settings = *this, &conversations]() mutable {
        settings.setOpen(conversations.partners());
    };
    QObject::connect(&conversations, &Conversations::opened, &conversations, save);
    QObject::connect(&conversations, &Conversations::closed, &conversations, save);
}
