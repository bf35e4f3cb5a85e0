#pragma once

#include "settingsstore.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

class Conversations;

// The whisper partners whose conversations are open, kept in [Conversations] of the settings
// file (AccountSettings::fileName), so that they open again at the next start.
class ConversationSettings
{
public:
    // The partners' names, in their order; none by default.
    static constexpr const char *openKey = "Open";
    // How long after a whisper opened a conversation the partners are written (tests shorten
    // it).
    static constexpr const char *keepDelayKey = "KeepDelayMsec";
    static constexpr int defaultKeepDelayMsec = 10'000;

    // With an empty fileName the settings of organization and application "Quorrel" are used;
    // otherwise that INI file.
    explicit ConversationSettings(const QString &fileName = {});

    QStringList open() const;
    void setOpen(const QStringList &partners);
    int keepDelayMsec() const;

private:
    SettingsStore m_store;
};

// Opens the conversations kept, and keeps them each time one opens or closes: at once for what
// the user opens or closes, and for the conversations that whispers opened as they arrived
// some seconds later (keepDelayMsec), once for all that opened meanwhile, and at the latest
// when the keeper goes. A busy channel's arrivals may each open one, and each writing writes
// every name and waits for the disk, on the thread that shows the chat. It must go before the
// conversations.
class ConversationKeeper : public QObject
{
public:
    ConversationKeeper(const QString &fileName, Conversations &conversations,
                       QObject *parent = nullptr);
    ~ConversationKeeper() override;

private:
    void changed();
    void save();

    ConversationSettings m_settings;
    Conversations &m_conversations;
    QTimer m_later;
};
