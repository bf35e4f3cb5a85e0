#pragma once

#include <QString>

#include <memory>

class QSettings;

// What the window remembers of how the user set it up, beside the account's settings and in
// the same place (AccountSettings::fileName). Each value is read and written at once.
class WindowSettings
{
public:
    static constexpr bool defaultShowUsers = false;
    static constexpr bool defaultTimestamps = false;
    static constexpr bool defaultKeepLogFile = false;
    static constexpr bool defaultAlerts = true;

    // With an empty fileName the settings of organization and application "Quorrel" are used;
    // otherwise that INI file.
    explicit WindowSettings(const QString &fileName = {});

    bool showUsers() const;
    void setShowUsers(bool on);
    bool timestamps() const;
    void setTimestamps(bool on);
    bool keepLogFile() const;
    void setKeepLogFile(bool on);
    // Whether the window asks for attention when a message may be meant for the user.
    bool alerts() const;
    void setAlerts(bool on);

private:
    std::unique_ptr<QSettings> open() const;
    bool value(const char *key, bool byDefault) const;
    void setValue(const char *key, bool on);

    QString m_fileName;
};
