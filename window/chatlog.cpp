/*
 * Gathers log entries in m_pending and puts them into the text box in one edit at flush(), so that
 * many append() calls cost a single change of the document. The log file is handed entries in
 * append() and told to write at the end of flush().
 */
#include "chatlog.h"

#include "logfile.h"
#include "logtext.h"

#include <QDateTime>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

ChatLog::ChatLog(QPlainTextEdit *box) : m_box(box) {}

void ChatLog::append(QStringView entry)
{
    // Set before the empty check: even an empty entry makes the next flush() move the caret.
    m_flushDue = true;
    if (entry.isEmpty())
        return;
    const bool keptInFile = m_file && m_file->isEnabled();
    const qint64 now = m_timestamps || keptInFile ? QDateTime::currentMSecsSinceEpoch() : 0;
    if (m_timestamps)
        m_pending += m_stamp.at(now);
    // The file gets the entry from here on, without the stamp before it, and the time apart.
    const qsizetype from = m_pending.size();
    appendForLog(m_pending, entry);
    if (keptInFile)
        m_file->add(QStringView(m_pending).sliced(from), now);
}

void ChatLog::flush()
{
    if (!m_flushDue)
        return;
    m_flushDue = false;
    QTextCursor end(m_box->document());
    end.movePosition(QTextCursor::End);
    if (!m_pending.isEmpty()) {
        end.insertText(m_pending);
        m_pending.resize(0);
    }
    m_box->setTextCursor(end);
    m_box->ensureCursorVisible();
    if (m_file)
        m_file->write();
}

QString ChatLog::text() const
{
    QString text;
    const QTextDocument *doc = m_box->document();
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        if (block != doc->begin())
            text.append(u"\r\n");
        text.append(block.text());
    }
    return text;
}
