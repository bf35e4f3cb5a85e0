#pragma once

#include "sendrule.h"
#include "settingsstore.h"

// How much the gateway takes, for pacing what is sent: the keys of [Send], their defaults
// being SendRule's own. A value out of its sensible range reads as its default.
class SendSettings
{
public:
    explicit SendSettings(const QString &fileName = {});

    SendRule rule() const;
    void setRule(const SendRule &rule);

private:
    SettingsStore m_store;
};
