#pragma once

#include "linecutter.h"
#include "sendpacer.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <chrono>
#include <deque>
#include <functional>
#include <optional>

// The typed lines on their way to the gateway, paced by a send rule so that the gateway never
// refuses one (see SendRule). A line goes at once when the rule allows it; otherwise it waits,
// with every line after it, for one single-shot timer armed for the time it may go. A chat line
// longer than the rule can take is cut into pieces (cutLine) that go one after another.
//
// The queue only decides what goes when: each line or piece whose time has come is handed out
// by lineOut, for the connection to send and the window to show. A line stays text all the way:
// the rule counts its UTF-8 bytes without writing them, and only the socket encodes it.
class SendQueue : public QObject
{
    Q_OBJECT

public:
    using Clock = std::function<std::chrono::milliseconds()>;

    // At most this many lines, or this many bytes of them, wait at once.
    static constexpr qsizetype maxLines = 256;
    static constexpr qsizetype maxBytes = 64 * 1024;

    explicit SendQueue(QObject *parent = nullptr);

    const SendRule &rule() const { return m_pacer.rule(); }
    // For the lines queued from now on; what was sent before still counts.
    void setRule(const SendRule &rule) { m_pacer.setRule(rule); }
    // The clock the pacing reads; a steady clock unless a test gives its own (and lets the
    // timer, "sendTimer", fire once that clock has reached the time it was armed for).
    void setClock(Clock clock) { m_clock = std::move(clock); }

    struct Added
    {
        bool queued = false;
        QString line;         // what is sent: the typed text as one line
        bool command = false; // it begins with "/": the gateway's command, never echoed
        QString refusal;      // why it was not queued, one line for the log
    };
    // Queues a typed line as the entry line shows it: each line break in it (CR LF, CR or LF)
    // goes as one space, so nothing after one can act as a line of its own. A line that begins
    // with "/" is a command, and is never cut: one too long for the gateway is refused, as is
    // any line while the queue is full. What may go now goes before this returns.
    Added add(const QString &typed);
    // Queues a typed line as a whisper to partner: it goes as "/w PARTNER text", and a text
    // too long for one line goes in pieces that each begin so, cut as a chat line is. Added's
    // line is the whole of it as one command ("/w PARTNER text"), which is what the user could
    // type to send it again; each piece comes out as lineOut with partner. Refused as add
    // refuses a line, and when the name leaves no room for a text.
    Added addWhisper(const QString &partner, const QString &typed);

    // The lines not yet wholly sent.
    int waiting() const { return int(m_lines.size()); }
    // The part not yet sent of each waiting line, oldest first; nothing waits afterwards.
    QStringList takeUnsent();
    // When the next line may go, on the queue's clock; none while nothing waits.
    std::optional<std::chrono::milliseconds> nextAt() const;

signals:
    // A line or piece to send now, without its CR LF; command: it began with "/". partner: a
    // piece of a whisper queued by addWhisper, to that partner; empty for any other line.
    void lineOut(const QString &line, bool command, const QString &partner);
    void waitingChanged(int lines);

private:
    struct Line
    {
        QString text;
        qsizetype bytes = 0; // as UTF-8
        QList<LinePiece> pieces;
        qsizetype next = 0; // the piece to go next
        bool command = false;
        QString prefix;  // before each piece ("/w PARTNER ")
        QString partner; // of a whisper queued by addWhisper
    };

    // Queues the line made by add or addWhisper, or says why not.
    bool queue(Line &&line, Added &added);

    // Hands out every line whose time has come, then arms the timer for the next; add and the
    // timer call it.
    void sendDue();
    int unitsOfNext() const;
    void noteWaiting();

    SendPacer m_pacer;
    Clock m_clock;
    QTimer m_timer;
    std::deque<Line> m_lines;
    qsizetype m_bytes = 0; // of the lines waiting, as UTF-8
    int m_reported = 0;    // the number waitingChanged last told
};

// The text with each CR LF, lone CR and lone LF made one space.
QString asOneLine(const QString &text);
