#pragma once

#include "entrykind.h"
#include "log/logentries.h"
#include "log/logstamp.h"
#include "mention.h"

#include <QObject>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <memory>
#include <optional>
#include <vector>

class LogBox;
class LogFollower;
class LogStyles;

// What the chat log's text box is given: the entries, gathered until flush() puts them into
// the box in one edit. With timestamps on, each entry appended from then on has the time in
// front.
//
// The log follows its end (LogFollower) until the user reads back: while it follows, a flush
// moves the caret to the end and the end into view; while it does not, the entries go in
// below without moving the view, the caret or the selection, and the bar at the bottom of the
// log counts them. The line under the last entry read stands under the entry the session's
// read marker names (setReadMarkerAt), found by the ids the entries came with.
//
// Each entry keeps its kind, whether it is the user's own or names the user (as the session
// decided) and where its name stands (EntryState, in its block's user state), and with colours on
// it is shown in the styles of the log's palette (LogStyles, made again when the palette changes),
// its links as links. Styling is format only: the log's text, a copy of it and a search in it are
// the same with colours on or off.
class ChatLog : public QObject
{
    Q_OBJECT

public:
    // The log takes the box for its own for as long as it lives, which must not be longer
    // than the box.
    explicit ChatLog(LogBox *box, QObject *parent = nullptr);
    ~ChatLog() override;

    // Adds an entry (which ends with CR LF) to what the next flush() puts into the box: info
    // tells its kind and where its name and message stand, marks whether its name is the
    // user's own and whether it names the user, and its id in the session. Its time, for a
    // timestamp, is at (ms since the epoch), or now.
    void append(QStringView entry, const EntryInfo &info = {}, const EntryMarks &marks = {},
                qint64 at = -1);
    // Brings the box up to date; while following, the caret moves to the end even if nothing
    // was appended.
    void flush();
    // What the box holds, each line break read as the CR LF that made it.
    QString text() const;

    bool timestamps() const { return m_timestamps; }
    void setTimestamps(bool on) { m_timestamps = on; }

    // Kinds, names, mentions and links in colour, or the plain log.
    bool colours() const { return m_colours; }
    void setColours(bool on);
    // The styles the log is shown in while colours are on.
    const LogStyles &styles() const { return *m_styles; }

    bool isFollowing() const;
    // Follows the end again, as when the user sends a line.
    void follow();
    // Stops following, as a find hit does before it is shown.
    void stopFollowing();
    // The entries that came since the log stopped following: what the bar says.
    int unread() const;

    // Puts the line under the last entry read under the entry with this id, or the last one
    // before it that the log shows; under what came before this session's first entry (the
    // history) for an id before it; nowhere for -1 or in a log that holds nothing there.
    void setReadMarkerAt(qint64 id);
    // The id of the first entry the log was given with one; -1 before it.
    qint64 firstId() const { return m_ids.empty() ? -1 : m_ids.front().id; }
    // This many blocks were put in above everything the log holds (the history's).
    void insertedAtTop(int blocks) { m_blocksAbove += blocks; }

    // What stands at a place of the log, for a menu on names and for moving through the log
    // by keyboard. A position is one of the document's (QTextCursor::position); a point is
    // one of the text box's viewport.
    //
    // The name of the talk, emote, whisper or presence entry (or own line) at a position or
    // under a point (anywhere on the entry's line), as the gateway sent it, with where the
    // log shows it; none for any other entry, for text the user typed into the log, or for
    // an entry that came before the log kept names.
    std::optional<EntryName> nameAt(int position) const;
    std::optional<EntryName> nameAt(QPoint point) const;
    // The link on the character at a position, or on the character under a point (not beside
    // it); its from and length are positions of the document.
    std::optional<Link> linkAt(int position) const;
    std::optional<Link> linkAt(QPoint point) const;
    // The names of the talk, emote and whisper entries among the last `lines` blocks, the
    // latest first, each once, at most `most` of them; never ownName.
    QStringList recentSpeakers(qsizetype most, int lines, QStringView ownName) const;

    LogBox *box() const { return m_box; }

private:
    // One line break of the text waiting to be flushed, and the block it ends.
    struct PendingLine
    {
        EntryState state;
        // The block goes on from the text the box's last block holds already.
        bool continuesBlock = false;
        QString gatewayName;
    };

    void restyle();

    // Entries with ids, each one block after the one before and its id one above: the first's
    // id, its first block less the blocks put in above the log since, and how many there are.
    // Most entries go on the run before them, so a log of a million entries keeps a few runs
    // rather than an id for each.
    struct IdBlock
    {
        qint64 id;
        int block;
        int count = 1;
    };

    LogBox *m_box;
    LogFollower *m_follower;
    std::unique_ptr<LogStyles> m_styles;
    bool m_colours = true;
    QString m_pending;
    std::vector<PendingLine> m_lines;
    qsizetype m_lineStart = 0; // where the line being written begins in m_pending
    int m_pendingEntries = 0;
    bool m_flushDue = false;
    bool m_timestamps = false;
    LogStamp m_stamp;
    std::vector<IdBlock> m_ids;
    int m_blocksAbove = 0;
};
