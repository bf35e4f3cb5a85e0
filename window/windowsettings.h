#pragma once

#include "settingsstore.h"

#include <QRect>
#include <QString>
#include <QStringList>

#include <optional>

// What the window remembers of how the user set it up: the keys of [Window], beside the
// account's settings in the same file (AccountSettings::fileName). Each value is read and
// written at once.
class WindowSettings
{
public:
    // One of the window's on/off choices: its key and its default side by side.
    struct Choice
    {
        const char *key;
        bool byDefault;
    };
    static constexpr Choice showUsers{"ShowUsers", false};
    static constexpr Choice timestamps{"Timestamps", false};
    static constexpr Choice keepLogFile{"KeepLogFile", false};
    // Whether the window asks for attention when a message may be meant for the user.
    static constexpr Choice alerts{"Alerts", true};
    // Whether such a message is also shown as a desktop notification, and whether that shows
    // the message or only who wrote it.
    static constexpr Choice notifications{"Notifications", true};
    static constexpr Choice notificationMessage{"NotificationMessage", true};
    // Whether the log shows kinds, names, mentions and links in colour.
    static constexpr Choice colours{"Colours", true};
    // Whether the log shows who came, went or is here.
    static constexpr Choice joinsAndLeaves{"JoinsAndLeaves", true};
    // Whether the entry line marks misspelt words, and whether the frame's close button only
    // hides the window while a tray icon stands for it.
    static constexpr Choice spellCheck{"SpellCheck", true};
    static constexpr Choice closeToTray{"CloseToTray", false};

    // With an empty fileName the settings of organization and application "Quorrel" are used;
    // otherwise that INI file.
    explicit WindowSettings(const QString &fileName = {});

    bool isOn(Choice choice) const;
    void set(Choice choice, bool on);

    // The window as it was left: its normal geometry without the frame, and whether it was
    // maximised; none before it was first closed.
    struct Place
    {
        QRect normal;
        bool maximised = false;
    };
    std::optional<Place> place() const;
    void setPlace(const Place &place);

    // The log's font as QFont::toString gives it; empty for the system's.
    QString logFont() const;
    void setLogFont(const QString &font);
    // How many steps the log is zoomed in (less than 0: out); 0 is its actual size.
    int zoom() const;
    void setZoom(int steps);
    // The language the entry line is checked in (a dictionary's name, such as en_US); empty
    // for the system's.
    QString spellLanguage() const;
    void setSpellLanguage(const QString &language);
    // The words the user added to the dictionary: this profile's own.
    QStringList ownWords() const;
    void setOwnWords(const QStringList &words);
    // The id of the last entry this window was shown by a core (named as CoreLink describes
    // it), so that a window started again is shown what came since; 0 for a core it never saw.
    qint64 seenUpTo(const QString &core) const;
    void setSeenUpTo(const QString &core, qint64 id);

private:
    SettingsStore m_store;
};
