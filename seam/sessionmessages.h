#pragma once

#include "conversations.h"
#include "kind.h"
#include "sessionevents.h"

#include <QCborMap>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The frames of a session's seam besides its events (SessionEvents), each a kind of its own
// with its fields. Everything read from a peer is checked against the bounds given here; a
// frame that breaks them is not read (the peer is dropped).
//
// From the core to a window:
//   Facts      the session's facts as they stand, whole, each time one changes (SessionFacts)
//   Users      who is here, whole: on attaching { "users": [ [name, product], ... ] }
//   Backlog    kept entries a window has not seen: on attaching, and each page of older ones it
//              asks for { "entries": [ [id, at, kind, text, nameFrom, nameLength, messageFrom,
//              messageLength, flags(, partner)], ... ], "newest": id, "older": bool,
//              "last": bool }, the partner where the entry is in a whisper partner's
//              conversation
//   SendAnswer what became of a typed line { "seq", "queued", "line", "command", "refusal" }
//   Unsent     lines typed in this window that never went { "lines": [...] }
//   Ignored    the ignore list, whole { "names": [...] }
//   Conversations the channel's and each partner's, whole: on attaching, and when one closes
//              { "all": [ [partner, unread, forUser, marker], ... ] }, the channel's first
//   ConversationChanges those that changed or opened since, otherwise, once an arrival's
//              entries are in { "changed": [ [place, partner, unread, forUser, marker], ... ] },
//              in the order of their places; one that opened at the place after the last
//   AskPassword {}: no keychain answers the core, and it asks this window for the password
//   Notify     { "message", "user", "text" }: the message for the user (SessionEvents::MessageKind)
//              that this window is to show as a notification, the one window of its machine
//              told, and none while a window has the focus
//
// From a window to the core:
//   Attach     { "since": the last id the window has (0: none), "machine": the id of the
//              window's machine, which may be left out }: the core answers with Facts,
//              Users, Ignored and Backlog, then tells the window everything as it happens
//   Connect, Disconnect, Close (Exit of a window that runs its own session)
//   Send       { "seq", "text", "partner" }: a typed line, in a partner's conversation
//              where partner is not empty, answered by SendAnswer
//   ShowTxt    { "text", "info": [kind, nameFrom, nameLength, messageFrom, messageLength] }
//   AccountChanged, LogFile { "on" }, SetIgnored { "names" }
//   Older      { "before": id, "count" }: a page of older entries, answered by Backlog
//   OpenConversation, CloseConversation { "partner" }
//   Look       { "partner", "looking" }: the window starts or stops looking at a conversation
//              ("" the channel's); a window that goes stops looking at all of them
//   Focus      { "focused" }: the window has the focus, or no longer
//   Password   { "password" }: the account's password, as the user gave it when asked; the
//              core holds it in memory only
namespace SessionMessages {

inline constexpr qsizetype maxText = 64 * 1024;
inline constexpr qsizetype maxNames = 100'000;
// Entries in one Backlog frame; more come in frames of their own.
inline constexpr int backlogPage = 2'000;

// What a window needs to know of the session at any moment, told whole.
struct SessionFacts
{
    int state = 0; // GatewayClient::State
    QString host;
    int port = 0;
    bool wantsConnection = false;
    bool canSend = false;
    QString name;
    QString channel;
    bool nameOverdue = false;
    QString nameOverdueText;
    // How long until a waiting reconnect's attempt, and which attempt it is; -1: none waits.
    qint64 reconnectInMsec = -1;
    int reconnectAttempt = 0;
    // Counted, so that each wait begun and each failure is told once.
    int waitsStarted = 0;
    int failures = 0;
    int lastFailure = 0; // the socket's error number
    int waitingLines = 0;
    int hiddenLines = 0;
    QString logProblem;
    bool logFileEnabled = false;
    // The window's own Connect made the connection: its name box is the holding one.
    bool connectedHere = false;

    QCborMap toMap() const;
    static std::optional<SessionFacts> fromMap(const QCborMap &map);
    friend bool operator==(const SessionFacts &, const SessionFacts &) = default;
};

struct User
{
    QString name;
    QString product;
};
QCborMap usersFrame(const QList<User> &users);
std::optional<QList<User>> readUsers(const QCborMap &frame);

struct Backlog
{
    QList<SessionEvents::Entry> entries; // oldest first
    qint64 newest = 0;                   // the newest id the core has
    bool older = false;                  // a page of older entries, asked for with Older
    bool last = true;                    // the last frame of this answer
};
QCborMap backlogFrame(const Backlog &backlog);
std::optional<Backlog> readBacklog(const QCborMap &frame);

struct SendAnswer
{
    qint64 seq = 0;
    bool queued = false;
    QString line;
    bool command = false;
    QString refusal;
};
QCborMap sendAnswerFrame(const SendAnswer &answer);
std::optional<SendAnswer> readSendAnswer(const QCborMap &frame);

QCborMap linesFrame(Kind kind, const QStringList &lines); // Unsent, Ignored, SetIgnored
std::optional<QStringList> readLines(const QCborMap &frame);

QCborMap attachFrame(qint64 since, const QString &machine = {});
// The machine an Attach names, empty where it names none or one that cannot be read.
QString readMachine(const QCborMap &frame);
QCborMap focusFrame(bool focused);
std::optional<bool> readFocus(const QCborMap &frame);
struct Notification
{
    int kind = 0; // SessionEvents::MessageKind
    QString user;
    QString text;
};
QCborMap notifyFrame(const Notification &notification);
std::optional<Notification> readNotify(const QCborMap &frame);
std::optional<qint64> readAttach(const QCborMap &frame);

struct Send
{
    qint64 seq = 0;
    QString text;
    QString partner;
};
QCborMap sendFrame(const Send &send);
std::optional<Send> readSend(const QCborMap &frame);

// At most this many partners' conversations are told, as many as a session opens. No
// partner is told twice, whatever the case of the name.
inline constexpr qsizetype maxConversations = Conversations::maxPartners;
QCborMap conversationsFrame(const QList<Conversations::Conversation> &all);
std::optional<QList<Conversations::Conversation>> readConversations(const QCborMap &frame);
// The conversations at the places given, which must rise.
QCborMap conversationChangesFrame(const QList<Conversations::Conversation> &all,
                                  const QList<qsizetype> &places);
std::optional<QList<Conversations::Change>> readConversationChanges(const QCborMap &frame);

QCborMap passwordFrame(const QString &password);
std::optional<QString> readPassword(const QCborMap &frame);
QCborMap partnerFrame(Kind kind, const QString &partner); // OpenConversation, CloseConversation
std::optional<QString> readPartner(const QCborMap &frame);

QCborMap lookFrame(const QString &partner, bool looking);
std::optional<std::pair<QString, bool>> readLook(const QCborMap &frame);

QCborMap showTxtFrame(const QString &text, const EntryInfo &info);
std::optional<std::pair<QString, EntryInfo>> readShowTxt(const QCborMap &frame);

QCborMap logFileFrame(bool on);
std::optional<bool> readLogFile(const QCborMap &frame);

QCborMap olderFrame(qint64 before, int count);
std::optional<std::pair<qint64, int>> readOlder(const QCborMap &frame);

} // namespace SessionMessages
