#pragma once

#include "logstamp.h"

#include <QString>
#include <QStringView>

class LogFile;
class QPlainTextEdit;

// What the chat log's text box is given: the entries, gathered until flush() puts them into
// the box in one edit, with the caret moved to the end and into view, and written to the log
// file. With timestamps on, each entry appended from then on has the time in front.
class ChatLog
{
public:
    explicit ChatLog(QPlainTextEdit *box);

    // Adds an entry (which ends with CR LF) to what the next flush() puts into the box.
    void append(QStringView entry);
    // Brings the box up to date; the caret moves to the end even if nothing was appended.
    void flush();
    // What the box holds, each line break read as the CR LF that made it.
    QString text() const;

    bool timestamps() const { return m_timestamps; }
    void setTimestamps(bool on) { m_timestamps = on; }

    // The file that gets every entry too, or none.
    void setFile(LogFile *file) { m_file = file; }

private:
    QPlainTextEdit *m_box;
    QString m_pending;
    bool m_flushDue = false;
    bool m_timestamps = false;
    LogStamp m_stamp;
    LogFile *m_file = nullptr;
};
