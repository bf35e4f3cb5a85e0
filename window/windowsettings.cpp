#include "windowsettings.h"

#include <QSettings>

using namespace Qt::StringLiterals;

WindowSettings::WindowSettings(const QString &fileName) : m_fileName(fileName) {}

std::unique_ptr<QSettings> WindowSettings::open() const
{
    if (m_fileName.isEmpty())
        return std::make_unique<QSettings>(u"Quorrel"_s, u"Quorrel"_s);
    return std::make_unique<QSettings>(m_fileName, QSettings::IniFormat);
}

bool WindowSettings::isOn(Choice choice) const
{
    return open()->value(QLatin1StringView(choice.key), choice.byDefault).toBool();
}

void WindowSettings::set(Choice choice, bool on)
{
    open()->setValue(QLatin1StringView(choice.key), on);
}
