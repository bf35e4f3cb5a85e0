#pragma once

#include <QObject>

class LogBox;

// Whether the chat log follows its end: a state of its own, changed only by what the user
// does, never worked out again from the scroll bar. While it follows, the end stays in view
// through every layout (a resize, a restore from maximised, the find bar opening or closing).
// A move of the user's away from the end (the wheel, the scroll bar, Page Up, keys in the
// log), a mouse button held in the log, or stopFollowing() (a find hit) stop it; from then on
// the entries that come and are not yet in view are counted on the log's NewEntriesBar, and
// one the user has scrolled down to is read. A click on the bar, Ctrl+End, the user's
// scrolling back to the end, or follow() (a line sent) follow again. A selection never stops
// it: at the end the log follows, and the selection stays where it is.
class LogFollower : public QObject
{
    Q_OBJECT

public:
    explicit LogFollower(LogBox *box);

    bool isFollowing() const { return m_following; }
    // The entries that came since the log stopped following and have not been in view.
    int unread() const { return m_unread; }

    // Follows again: the caret at the end and the end in view.
    void follow();
    void stopFollowing();
    // Entries came while the log did not follow.
    void arrived(int entries);
    // While following, puts the end in view.
    void keepAtEnd();

signals:
    void followingChanged(bool following);

private:
    // After a move of the user's: at the end with nothing selected it follows, elsewhere not.
    void userMoved();
    void setFollowing(bool following);
    // What the bar says: the entries come since, less those that have been in view.
    void countUnread();
    void keepAtEndLater();

    LogBox *m_box;
    bool m_following = true;
    bool m_held = false;
    bool m_keepQueued = false;
    int m_unread = 0;
    int m_unreadFrom = -1; // the first block not yet in view; -1: none came
};
