#include "log/logstamp.h"

#include <QDateTime>

LogStamp::LogStamp(const QLocale &locale) : m_locale(locale), m_format(hoursAndMinutes(locale)) {}

QStringView LogStamp::at(qint64 msecsSinceEpoch)
{
    // Local time moves to the next minute with UTC: every zone in use is offset by whole minutes.
    const qint64 minute =
        msecsSinceEpoch >= 0 ? msecsSinceEpoch / 60000 : (msecsSinceEpoch - 59999) / 60000;
    if (minute != m_minute) {
        m_minute = minute;
        const QTime time = QDateTime::fromMSecsSinceEpoch(minute * 60000).time();
        m_stamp = u'[' + m_locale.toString(time, m_format) + QStringLiteral("] ");
    }
    return m_stamp;
}

// Most short formats have no seconds already ("h:mm AP", "HH:mm", "H.mm"); the C locale's
// "HH:mm:ss" has. Seconds go with the separator before them, a zone with the blank before it;
// quoted text stays as it is.
QString LogStamp::hoursAndMinutes(const QLocale &locale)
{
    const QString format = locale.timeFormat(QLocale::ShortFormat);
    QString out;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        if (c == u'\'') {
            const qsizetype close = format.indexOf(u'\'', i + 1);
            const qsizetype end = close < 0 ? format.size() : close + 1;
            out += QStringView(format).sliced(i, end - i);
            i = end - 1;
        } else if (c == u's') {
            if (out.endsWith(u':') || out.endsWith(u'.'))
                out.chop(1);
            while (i + 1 < format.size() && format[i + 1] == u's')
                ++i;
        } else if (c == u't') {
            while (out.endsWith(u' ') || out.endsWith(u'('))
                out.chop(1);
            while (i + 1 < format.size() && (format[i + 1] == u't' || format[i + 1] == u')'))
                ++i;
        } else {
            out += c;
        }
    }
    return out.trimmed();
}
