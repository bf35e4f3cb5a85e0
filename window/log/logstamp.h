#pragma once

#include <QLocale>
#include <QString>
#include <QStringView>

#include <limits>

// The time in front of a log entry: "[HH:MM] ", hours and minutes as the locale writes them
// (in 12 or 24 hours, with its own digits and day-period text). It is made once a minute, so
// that stamping an entry costs about as much as reading the clock.
class LogStamp
{
public:
    explicit LogStamp(const QLocale &locale = QLocale());

    // The stamp for a moment in milliseconds since the epoch, valid until the next call.
    QStringView at(qint64 msecsSinceEpoch);

    // The locale's short time format without seconds or time zone.
    static QString hoursAndMinutes(const QLocale &locale);

private:
    QLocale m_locale;
    QString m_format;
    qint64 m_minute = std::numeric_limits<qint64>::min();
    QString m_stamp;
};
