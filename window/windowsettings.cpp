#include "windowsettings.h"

#include <QSettings>

using namespace Qt::StringLiterals;

namespace {

constexpr char keyShowUsers[] = "ShowUsers";
constexpr char keyTimestamps[] = "Timestamps";
constexpr char keyKeepLogFile[] = "KeepLogFile";
constexpr char keyAlerts[] = "Alerts";

} // namespace

WindowSettings::WindowSettings(const QString &fileName) : m_fileName(fileName) {}

std::unique_ptr<QSettings> WindowSettings::open() const
{
    if (m_fileName.isEmpty())
        return std::make_unique<QSettings>(u"Quorrel"_s, u"Quorrel"_s);
    return std::make_unique<QSettings>(m_fileName, QSettings::IniFormat);
}

bool WindowSettings::value(const char *key, bool byDefault) const
{
    return open()->value(QLatin1StringView(key), byDefault).toBool();
}

void WindowSettings::setValue(const char *key, bool on)
{
    open()->setValue(QLatin1StringView(key), on);
}

bool WindowSettings::showUsers() const
{
    return value(keyShowUsers, defaultShowUsers);
}

void WindowSettings::setShowUsers(bool on)
{
    setValue(keyShowUsers, on);
}

bool WindowSettings::timestamps() const
{
    return value(keyTimestamps, defaultTimestamps);
}

void WindowSettings::setTimestamps(bool on)
{
    setValue(keyTimestamps, on);
}

bool WindowSettings::keepLogFile() const
{
    return value(keyKeepLogFile, defaultKeepLogFile);
}

void WindowSettings::setKeepLogFile(bool on)
{
    setValue(keyKeepLogFile, on);
}

bool WindowSettings::alerts() const
{
    return value(keyAlerts, defaultAlerts);
}

void WindowSettings::setAlerts(bool on)
{
    setValue(keyAlerts, on);
}
