#include "windowsettings.h"

#include <QSettings>

using namespace Qt::StringLiterals;

WindowSettings::WindowSettings(const QString &fileName) : m_store(fileName, u"Window"_s) {}

bool WindowSettings::isOn(Choice choice) const
{
    return m_store.open()->value(QLatin1StringView(choice.key), choice.byDefault).toBool();
}

void WindowSettings::set(Choice choice, bool on)
{
    m_store.open()->setValue(QLatin1StringView(choice.key), on);
}
