/*
 * Stores the open partners' names and writes them again as conversations come and go. Each opened
 * or closed signal reaches changed, which saves at once or, in an arrival, starts a timer; save
 * writes the whole list as it then stands.
 */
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

int ConversationSettings::keepDelayMsec() const
{
    bool ok = false;
    const int msec =
        m_store.open()->value(QLatin1StringView(keepDelayKey), defaultKeepDelayMsec).toInt(&ok);
    // Zero is allowed; a negative value or one that is no number gives the default.
    return ok && msec >= 0 ? msec : defaultKeepDelayMsec;
}

ConversationKeeper::ConversationKeeper(const QString &fileName, Conversations &conversations,
                                       QObject *parent)
    : QObject(parent), m_settings(fileName), m_conversations(conversations)
{
    // Done before the signals are connected, so that opening the kept names does not write them
    // back.
    for (const QString &partner : m_settings.open())
        m_conversations.open(partner);
    m_later.setSingleShot(true);
    m_later.setInterval(m_settings.keepDelayMsec());
    connect(&m_later, &QTimer::timeout, this, &ConversationKeeper::save);
    connect(&m_conversations, &Conversations::opened, this, &ConversationKeeper::changed);
    connect(&m_conversations, &Conversations::closed, this, &ConversationKeeper::changed);
}

ConversationKeeper::~ConversationKeeper()
{
    if (m_later.isActive())
        save();
}

void ConversationKeeper::changed()
{
    if (!m_conversations.inArrival()) {
        save();
        return;
    }
    // A running timer is not restarted, or a steady flow of whispers could put the writing off
    // without end.
    if (!m_later.isActive())
        m_later.start();
}

void ConversationKeeper::save()
{
    m_later.stop();
    m_settings.setOpen(m_conversations.partners());
}
