#pragma once

#include "settingsstore.h"

#include <QString>
#include <QStringList>

class Conversations;

// The whisper partners whose conversations are open, kept in [Conversations] of the settings
// file (AccountSettings::fileName), so that they open again at the next start.
class ConversationSettings
{
public:
    // The partners' names, in their order; none by default.
    static constexpr const char *openKey = "Open";

    // With an empty fileName the settings of organization and application "Quorrel" are used;
    // otherwise that INI file.
    explicit ConversationSettings(const QString &fileName = {});

    QStringList open() const;
    void setOpen(const QStringList &partners);

    // Opens the conversations kept, and keeps them each time one opens or closes.
    void keep(Conversations &conversations);

private:
    SettingsStore m_store;
};
