/*
 * Lets typed lines out to the gateway in order, no faster than the send rule allows. add and
 * addWhisper each prepare a line and its pieces, then share queue, which checks the limits and
 * calls sendDue. sendDue emits pieces from the front line until one must wait, then arms the
 * timer, whose timeout calls it again. A line in the deque has at least one piece left to send;
 * unitsOfNext, sendDue and takeUnsent index its pieces relying on that.
 */
#include "sendqueue.h"

#include <QCoreApplication>

using namespace std::chrono;
using namespace Qt::StringLiterals;

namespace {

// SendPacer needs times that do not step back, which a wall clock cannot promise.
milliseconds steadyNow()
{
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch());
}

} // namespace

QString asOneLine(const QString &text)
{
    QString line = text;
    // The pair goes first: replaced singly, its CR and LF would leave two spaces instead of one.
    line.replace(u"\r\n"_s, u" "_s);
    line.replace(u'\r', u' ');
    line.replace(u'\n', u' ');
    return line;
}

SendQueue::SendQueue(QObject *parent) : QObject(parent), m_clock(steadyNow), m_timer(this)
{
    // Found by its name, a test on a clock of its own lets this timer fire when that clock
    // reaches the time it was armed for.
    m_timer.setObjectName(u"sendTimer"_s);
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &SendQueue::sendDue);
}

SendQueue::Added SendQueue::add(const QString &typed)
{
    Added added;
    added.line = asOneLine(typed);
    Line line;
    line.text = added.line;
    line.bytes = utf8Size(line.text);
    line.command = line.text.startsWith(u'/');
    added.command = line.command;
    const SendRule &rule = m_pacer.rule();
    if (line.command) {
        if (!rule.fits(line.text)) {
            added.refusal = u"Not sent: this command is %1 bytes long, and the gateway takes at "
                            "most %2; a command is not cut into pieces."_s.arg(line.bytes)
                                .arg(rule.longestLike(line.text));
            return added;
        }
        // One piece spanning the whole text, so that sendDue needs no separate path for commands.
        line.pieces = {{0, line.text.size()}};
    } else {
        line.pieces = cutLine(line.text, rule.longestLine());
        if (line.pieces.isEmpty()) {
            added.refusal = u"Not sent: this line cannot be cut into pieces the gateway takes "
                            "without one beginning with \"/\", which would be a command."_s;
            return added;
        }
    }
    queue(std::move(line), added);
    return added;
}

SendQueue::Added SendQueue::addWhisper(const QString &partner, const QString &typed)
{
    Line line;
    line.text = asOneLine(typed);
    line.prefix = u"/w "_s + partner + u' ';
    line.partner = partner;
    line.command = true;
    // The prefix counts once, however many pieces repeat it: a 7-byte prefix and 300 bytes of text
    // count as 307.
    line.bytes = utf8Size(line.prefix) + utf8Size(line.text);
    Added added;
    added.line = line.prefix + line.text;
    added.command = true;
    // The pieces of the text are cut as a chat line's, in the room the prefix leaves; the
    // longest character needs four bytes.
    const qsizetype room = m_pacer.rule().longestLine() - utf8Size(line.prefix);
    if (room >= 4)
        line.pieces = cutLine(line.text, room);
    if (line.pieces.isEmpty()) {
        added.refusal = room < 4 ? u"Not sent: the name %1 leaves no room for a whisper in the "
                                   "%2 bytes the gateway takes in a line."_s.arg(partner)
                                       .arg(m_pacer.rule().longestLine())
                                 : u"Not sent: this whisper cannot be cut into pieces the "
                                   "gateway takes."_s;
        return added;
    }
    queue(std::move(line), added);
    return added;
}

bool SendQueue::queue(Line &&line, Added &added)
{
    // Checked before anything changes, so a refusal leaves the queue as it was. The byte limit
    // itself is allowed: with 65,000 bytes waiting, a line of 536 still fits and one of 537 does
    // not.
    if (qsizetype(m_lines.size()) >= maxLines || m_bytes + line.bytes > maxBytes) {
        added.refusal = u"Not sent: %1 lines (%2 bytes) already wait to go out, as many as "
                        "may wait; press Send again once fewer wait."_s.arg(m_lines.size())
                            .arg(m_bytes);
        return false;
    }
    m_bytes += line.bytes;
    m_lines.push_back(std::move(line));
    added.queued = true;
    sendDue();
    return true;
}

// Needs a waiting line. The prefix is part of the cost, as it is sent with each piece.
int SendQueue::unitsOfNext() const
{
    const Line &line = m_lines.front();
    const LinePiece piece = line.pieces.at(line.next);
    if (!line.prefix.isEmpty())
        return m_pacer.rule().lineCost(line.prefix + line.text.sliced(piece.from, piece.size()));
    return m_pacer.rule().lineCost(QStringView(line.text).sliced(piece.from, piece.size()));
}

void SendQueue::sendDue()
{
    m_timer.stop();
    while (!m_lines.empty()) {
        // Read anew each round, since receivers of lineOut run inside the loop and take time.
        const milliseconds now = m_clock();
        const int units = unitsOfNext();
        const milliseconds at = m_pacer.earliest(units, now);
        if (at > now) {
            m_timer.start(at - now);
            break;
        }
        // Recorded before lineOut, so that a receiver that adds a line is paced with this one
        // counted.
        m_pacer.sent(units, now);
        Line &line = m_lines.front();
        const LinePiece piece = line.pieces.at(line.next++);
        const QString text = line.prefix + line.text.sliced(piece.from, piece.size());
        // Copied out because pop_front destroys the line that the reference names.
        const bool command = line.command;
        const QString partner = line.partner;
        const bool done = line.next == line.pieces.size();
        if (done) {
            // A line's bytes are released only with its last piece; until then it counts in full.
            m_bytes -= line.bytes;
            m_lines.pop_front();
        }
        // The queue is as it should be before anyone hears of it: a receiver may take the rest.
        emit lineOut(text, command, partner);
    }
    noteWaiting();
}

void SendQueue::noteWaiting()
{
    if (waiting() == m_reported)
        return;
    // Stored before the signal, so that a receiver that changes the queue is compared with the
    // number just told.
    m_reported = waiting();
    emit waitingChanged(m_reported);
}

QStringList SendQueue::takeUnsent()
{
    m_timer.stop();
    QStringList unsent;
    // With pieces starting at 0, 200 and 400 and the first one sent, this returns the text from
    // 200 on, prefixed again.
    for (const Line &line : m_lines)
        unsent << line.prefix + line.text.sliced(line.pieces.at(line.next).from);
    m_lines.clear();
    m_bytes = 0;
    noteWaiting();
    return unsent;
}

std::optional<milliseconds> SendQueue::nextAt() const
{
    if (m_lines.empty())
        return std::nullopt;
    return m_pacer.earliest(unitsOfNext(), m_clock());
}
