#pragma once

#include "reconnectpolicy.h"
#include "settingsstore.h"

// Whether a connection lost while the user wants to be connected is made again by itself, and
// the waits between the attempts: the keys of [Reconnect], the waits' defaults being the
// policy's own.
class ReconnectSettings
{
public:
    static constexpr bool defaultOn = true;
    // Whether a connection made again by itself goes back to the channel the user was in.
    static constexpr bool defaultRejoin = true;

    explicit ReconnectSettings(const QString &fileName = {});

    bool isOn() const;
    void setOn(bool on);
    bool rejoins() const;
    void setRejoins(bool on);
    // A wait out of its range (0 to a day) or a spread outside 0 to 1 reads as its default.
    ReconnectPolicy::Timing timing() const;
    void setTiming(const ReconnectPolicy::Timing &timing);

private:
    SettingsStore m_store;
};
