/*
 * Builds and reads the CBOR maps that a window and its session send each other. A builder starts
 * from frameOf() with the kind and adds the fields under short keys; its reader looks up the same
 * keys, checks types and bounds, and gives either a complete value or nullopt, so a caller never
 * sees half a frame. The readers do not check the kind, which the caller must already have told
 * apart. The builders apply no limits, so what they are given has to fit what the readers accept.
 * Entries, users and conversations travel as arrays whose fields are known by place alone, so a
 * change of order has to be made on both sides.
 */
#include "sessionmessages.h"

#include <QCborArray>
#include <QCborValue>
#include <QSet>

using namespace Qt::StringLiterals;

namespace SessionMessages {

namespace {

// 2^53, or 9007199254740992, is far enough inside a qint64 that adding one to a value within it
// cannot overflow.
constexpr qint64 maxId = qint64(1) << 53;
// Has to be raised by hand when State gains a value, or Facts with the new state are refused.
constexpr int lastState = 6; // GatewayClient::State's last value
// A kind added after Notice is refused by readInfo() until this constant names it.
constexpr quint8 lastEntryKind = quint8(EntryKind::Notice);

// Reads of a peer's fields, each within its bounds.
bool readInt(const QCborMap &map, QLatin1StringView key, qint64 low, qint64 high, qint64 &out)
{
    // A missing key gives an undefined value, which is no integer and so is refused like a wrong
    // type. On failure out keeps what it had.
    const QCborValue value = map.value(key);
    if (!value.isInteger() || value.toInteger() < low || value.toInteger() > high)
        return false;
    out = value.toInteger();
    return true;
}

bool readInt(const QCborMap &map, QLatin1StringView key, qint64 low, qint64 high, int &out)
{
    // Read wide and narrowed only once it is within bounds, so high must itself fit an int.
    qint64 wide = 0;
    if (!readInt(map, key, low, high, wide))
        return false;
    out = int(wide);
    return true;
}

bool readBool(const QCborMap &map, QLatin1StringView key, bool &out)
{
    // The type is asked first because toBool() alone would turn a missing or mistyped field into
    // false.
    const QCborValue value = map.value(key);
    if (!value.isBool())
        return false;
    out = value.toBool();
    return true;
}

bool readText(const QCborValue &value, QString &out)
{
    // The size counts UTF-16 units, and a text of exactly maxText passes. So does an empty one:
    // callers that need some text check for it themselves.
    if (!value.isString() || value.toString().size() > maxText)
        return false;
    out = value.toString();
    return true;
}

bool readText(const QCborMap &map, QLatin1StringView key, QString &out)
{
    return readText(map.value(key), out);
}

bool readInfo(const QCborArray &fields, qsizetype from, qsizetype textSize, EntryInfo &info)
{
    // In order: kind, name start, name length, message start, message length. Each is held to
    // maxText before any are added up, so the sums below cannot overflow. A place past the array's
    // end reads as undefined and is refused.
    qint64 numbers[5];
    for (int k = 0; k < 5; ++k) {
        const QCborValue value = fields.at(from + k);
        if (!value.isInteger() || value.toInteger() < 0 || value.toInteger() > maxText)
            return false;
        numbers[k] = value.toInteger();
    }
    // Both ranges must end within the text. With a textSize of 20, a name at 2 of length 5 ends at
    // 7 and passes; a message at 9 of length 12 would end at 21 and is refused. The two are not
    // compared with each other.
    if (numbers[0] > lastEntryKind || numbers[1] + numbers[2] > textSize ||
        numbers[3] + numbers[4] > textSize)
        return false;
    info = {EntryKind(numbers[0]), numbers[1], numbers[2], numbers[3], numbers[4]};
    return true;
}

// The order is the one readInfo() expects. backlogFrame() writes the same five fields itself, so a
// change of order concerns all three places.
QCborArray infoFields(const EntryInfo &info)
{
    return {int(info.kind), info.nameFrom, info.nameLength, info.messageFrom, info.messageLength};
}

} // namespace

// fromMap() requires every key written here. A key added only here is ignored by the reader; one
// added only there makes it refuse the frame.
QCborMap SessionFacts::toMap() const
{
    QCborMap map = frameOf(Kind::Facts);
    map.insert("state"_L1, state);
    map.insert("host"_L1, host);
    map.insert("port"_L1, port);
    map.insert("wants"_L1, wantsConnection);
    map.insert("canSend"_L1, canSend);
    map.insert("name"_L1, name);
    map.insert("channel"_L1, channel);
    map.insert("overdue"_L1, nameOverdue);
    map.insert("overdueText"_L1, nameOverdueText);
    map.insert("reconnectIn"_L1, reconnectInMsec);
    map.insert("attempt"_L1, reconnectAttempt);
    map.insert("waits"_L1, waitsStarted);
    map.insert("failures"_L1, failures);
    map.insert("lastFailure"_L1, lastFailure);
    map.insert("waiting"_L1, waitingLines);
    map.insert("hidden"_L1, hiddenLines);
    map.insert("logProblem"_L1, logProblem);
    map.insert("logFile"_L1, logFileEnabled);
    map.insert("connectedHere"_L1, connectedHere);
    return map;
}

std::optional<SessionFacts> SessionFacts::fromMap(const QCborMap &map)
{
    SessionFacts f;
    // 2147483647, the largest int, which is as far as the narrowing readInt() may go.
    constexpr qint64 most = 0x7FFFFFFF;
    // The chain stops at the first field that fails, and the partly filled f is thrown away.
    // reconnectIn runs from -1 to 86,400,000 msec, which is 24 hours; SessionLink turns -1 into a
    // deadline that never comes.
    if (!readInt(map, "state"_L1, 0, lastState, f.state) || !readText(map, "host"_L1, f.host) ||
        !readInt(map, "port"_L1, 0, 65535, f.port) ||
        !readBool(map, "wants"_L1, f.wantsConnection) || !readBool(map, "canSend"_L1, f.canSend) ||
        !readText(map, "name"_L1, f.name) || !readText(map, "channel"_L1, f.channel) ||
        !readBool(map, "overdue"_L1, f.nameOverdue) ||
        !readText(map, "overdueText"_L1, f.nameOverdueText) ||
        !readInt(map, "reconnectIn"_L1, -1, 86'400'000, f.reconnectInMsec) ||
        !readInt(map, "attempt"_L1, 0, most, f.reconnectAttempt) ||
        !readInt(map, "waits"_L1, 0, most, f.waitsStarted) ||
        !readInt(map, "failures"_L1, 0, most, f.failures) ||
        !readInt(map, "lastFailure"_L1, 0, most, f.lastFailure) ||
        !readInt(map, "waiting"_L1, 0, most, f.waitingLines) ||
        !readInt(map, "hidden"_L1, 0, most, f.hiddenLines) ||
        !readText(map, "logProblem"_L1, f.logProblem) ||
        !readBool(map, "logFile"_L1, f.logFileEnabled) ||
        !readBool(map, "connectedHere"_L1, f.connectedHere))
        return std::nullopt;
    return f;
}

QCborMap usersFrame(const QList<User> &users)
{
    QCborArray list;
    for (const User &user : users)
        list.append(QCborArray{user.name, user.product});
    QCborMap map = frameOf(Kind::Users);
    map.insert("users"_L1, list);
    return map;
}

std::optional<QList<User>> readUsers(const QCborMap &frame)
{
    // The count is checked before anything is reserved or walked, so a frame cannot make the list
    // grow past maxNames.
    const QCborValue value = frame.value("users"_L1);
    if (!value.isArray() || value.toArray().size() > maxNames)
        return std::nullopt;
    QList<User> users;
    const QCborArray list = value.toArray();
    users.reserve(list.size());
    for (const auto &item : list) {
        // An item that is no array gives an empty one here, so this line needs no check before it.
        // One bad pair refuses the whole list.
        const QCborArray pair = item.toArray();
        User user;
        if (!item.isArray() || pair.size() != 2 || !readText(pair.at(0), user.name) ||
            !readText(pair.at(1), user.product))
            return std::nullopt;
        users << user;
    }
    return users;
}

QCborMap backlogFrame(const Backlog &backlog)
{
    QCborArray entries;
    for (const SessionEvents::Entry &e : backlog.entries) {
        // Nine fields at fixed places. The last packs two marks into one number, fromUser as 1 and
        // namesUser as 2, so both together give 3. An entry's message, messageKind and fromSelf
        // are not written, so they keep their defaults in what readBacklog() returns.
        QCborArray fields{e.id,
                          e.at,
                          e.text,
                          int(e.info.kind),
                          e.info.nameFrom,
                          e.info.nameLength,
                          e.info.messageFrom,
                          e.info.messageLength,
                          int(e.fromUser) | int(e.namesUser) << 1};
        // The tenth field is there only for an entry with a partner; readBacklog() refuses one
        // that is present but empty.
        if (!e.partner.isEmpty())
            fields.append(e.partner);
        entries.append(fields);
    }
    QCborMap map = frameOf(Kind::Backlog);
    map.insert("entries"_L1, entries);
    map.insert("newest"_L1, backlog.newest);
    map.insert("older"_L1, backlog.older);
    map.insert("last"_L1, backlog.last);
    return map;
}

std::optional<Backlog> readBacklog(const QCborMap &frame)
{
    Backlog backlog;
    const QCborValue value = frame.value("entries"_L1);
    // Ids may lie below zero, so newest is bounded on both sides. More than backlogPage entries
    // refuse the frame before any is read.
    if (!value.isArray() || value.toArray().size() > backlogPage ||
        !readInt(frame, "newest"_L1, -maxId, maxId, backlog.newest) ||
        !readBool(frame, "older"_L1, backlog.older) || !readBool(frame, "last"_L1, backlog.last))
        return std::nullopt;
    const QCborArray list = value.toArray();
    for (const auto &item : list) {
        const QCborArray fields = item.toArray();
        SessionEvents::Entry e;
        // Places 0 and 1 hold the id and the time, 2 the text, 3 to 7 the info, 8 the marks and 9
        // the partner. The text has to be read before readInfo(), which checks its ranges against
        // the text's size, so the order of these conditions matters.
        if (!item.isArray() || fields.size() < 9 || fields.size() > 10 ||
            (fields.size() == 10 && (!readText(fields.at(9), e.partner) || e.partner.isEmpty())) ||
            !fields.at(0).isInteger() || !fields.at(1).isInteger() ||
            !readText(fields.at(2), e.text) || !readInfo(fields, 3, e.text.size(), e.info) ||
            !fields.at(8).isInteger() || fields.at(8).toInteger() < 0 ||
            fields.at(8).toInteger() > 3)
            return std::nullopt;
        e.id = fields.at(0).toInteger();
        e.at = fields.at(1).toInteger();
        // Taken apart by bit: 2 gives fromUser false and namesUser true.
        e.fromUser = fields.at(8).toInteger() & 1;
        e.namesUser = fields.at(8).toInteger() & 2;
        // Oldest first, each id once.
        if (!backlog.entries.isEmpty() && e.id <= backlog.entries.constLast().id)
            return std::nullopt;
        backlog.entries << e;
    }
    return backlog;
}

QCborMap sendAnswerFrame(const SendAnswer &answer)
{
    QCborMap map = frameOf(Kind::SendAnswer);
    map.insert("seq"_L1, answer.seq);
    map.insert("queued"_L1, answer.queued);
    map.insert("line"_L1, answer.line);
    map.insert("command"_L1, answer.command);
    map.insert("refusal"_L1, answer.refusal);
    return map;
}

std::optional<SendAnswer> readSendAnswer(const QCborMap &frame)
{
    SendAnswer a;
    // All five keys are required, so line and refusal must be present even when they are empty.
    if (!readInt(frame, "seq"_L1, 0, maxId, a.seq) || !readBool(frame, "queued"_L1, a.queued) ||
        !readText(frame, "line"_L1, a.line) || !readBool(frame, "command"_L1, a.command) ||
        !readText(frame, "refusal"_L1, a.refusal))
        return std::nullopt;
    return a;
}

QCborMap linesFrame(Kind kind, const QStringList &lines)
{
    // One shape serves several kinds, SetIgnored, Ignored and Unsent among them, so the caller
    // names the kind. More than maxNames lines can be built here, but readLines() refuses them.
    QCborMap map = frameOf(kind);
    map.insert("lines"_L1, QCborArray::fromStringList(lines));
    return map;
}

std::optional<QStringList> readLines(const QCborMap &frame)
{
    const QCborValue value = frame.value("lines"_L1);
    if (!value.isArray() || value.toArray().size() > maxNames)
        return std::nullopt;
    QStringList lines;
    const QCborArray list = value.toArray();
    for (const auto &item : list) {
        QString line;
        if (!readText(item, line))
            return std::nullopt;
        lines << line;
    }
    return lines;
}

QCborMap attachFrame(qint64 since, const QString &machine)
{
    QCborMap map = frameOf(Kind::Attach);
    map.insert("since"_L1, since);
    // Left out when empty, which readMachine() reads back as empty.
    if (!machine.isEmpty())
        map.insert("machine"_L1, machine);
    return map;
}

QString readMachine(const QCborMap &frame)
{
    const QCborValue value = frame.value("machine"_L1);
    // The name is optional, so this reader does not fail the frame: a name that is missing, of
    // another type or longer than 256 units reads as empty, the same as a window that names no
    // machine.
    return value.isString() && value.toString().size() <= 256 ? value.toString() : QString();
}

QCborMap focusFrame(bool focused)
{
    QCborMap map = frameOf(Kind::Focus);
    map.insert("focused"_L1, focused);
    return map;
}

std::optional<bool> readFocus(const QCborMap &frame)
{
    const QCborValue value = frame.value("focused"_L1);
    if (!value.isBool())
        return std::nullopt;
    return value.toBool();
}

QCborMap notifyFrame(const Notification &notification)
{
    QCborMap map = frameOf(Kind::Notify);
    map.insert("message"_L1, notification.kind);
    map.insert("user"_L1, notification.user);
    map.insert("text"_L1, notification.text);
    return map;
}

std::optional<Notification> readNotify(const QCborMap &frame)
{
    Notification n;
    qint64 kind = 0;
    // The bounds 0 to 2 matter to SessionLink, which casts the number to a MessageKind.
    if (!readInt(frame, "message"_L1, 0, 2, kind) || !readText(frame, "user"_L1, n.user) ||
        !readText(frame, "text"_L1, n.text))
        return std::nullopt;
    n.kind = int(kind);
    return n;
}

std::optional<qint64> readAttach(const QCborMap &frame)
{
    qint64 since = 0;
    // Reads only the id; the machine in the same frame is read apart, by readMachine().
    if (!readInt(frame, "since"_L1, -maxId, maxId, since))
        return std::nullopt;
    return since;
}

QCborMap sendFrame(const Send &send)
{
    QCborMap map = frameOf(Kind::Send);
    map.insert("seq"_L1, send.seq);
    map.insert("text"_L1, send.text);
    // Written even when empty, since readSend() requires the key. An empty partner passes there,
    // unlike in readPartner().
    map.insert("partner"_L1, send.partner);
    return map;
}

std::optional<Send> readSend(const QCborMap &frame)
{
    Send send;
    if (!readInt(frame, "seq"_L1, 0, maxId, send.seq) || !readText(frame, "text"_L1, send.text) ||
        !readText(frame, "partner"_L1, send.partner))
        return std::nullopt;
    return send;
}

namespace {

// readConversation() reads these four by place, so the order here is part of the format.
QCborArray conversationFields(const Conversations::Conversation &c)
{
    return QCborArray{c.partner, c.unread, c.forUser, c.marker};
}

// A conversation's fields from the item's, from the first given on.
bool readConversation(const QCborArray &fields, qsizetype first, Conversations::Conversation &c)
{
    // first is 0 in a whole list and 1 in a change, where the conversation's place stands in
    // front, so exactly 4 or 5 fields are accepted. The marker may be as low as -1.
    if (fields.size() != first + 4 || !readText(fields.at(first), c.partner) ||
        !fields.at(first + 1).isInteger() || fields.at(first + 1).toInteger() < 0 ||
        fields.at(first + 1).toInteger() > 0x7FFFFFFF || !fields.at(first + 2).isBool() ||
        !fields.at(first + 3).isInteger() || fields.at(first + 3).toInteger() < -1 ||
        fields.at(first + 3).toInteger() > maxId)
        return false;
    c.unread = int(fields.at(first + 1).toInteger());
    c.forUser = fields.at(first + 2).toBool();
    c.marker = fields.at(first + 3).toInteger();
    return true;
}

} // namespace

QCborMap conversationsFrame(const QList<Conversations::Conversation> &all)
{
    QCborArray list;
    for (const Conversations::Conversation &c : all)
        list.append(conversationFields(c));
    QCborMap map = frameOf(Kind::Conversations);
    map.insert("all"_L1, list);
    return map;
}

std::optional<QList<Conversations::Conversation>> readConversations(const QCborMap &frame)
{
    const QCborValue value = frame.value("all"_L1);
    // The one above maxConversations is the channel's conversation, which stands beside the
    // partners'. As it has to be there, an empty list is refused.
    if (!value.isArray() || value.toArray().isEmpty() ||
        value.toArray().size() > maxConversations + 1)
        return std::nullopt;
    QList<Conversations::Conversation> all;
    QSet<QString> partners;
    const QCborArray list = value.toArray();
    for (const auto &item : list) {
        Conversations::Conversation c;
        if (!item.isArray() || !readConversation(item.toArray(), 0, c))
            return std::nullopt;
        // The channel's first, and only there a conversation without a partner.
        if (c.partner.isEmpty() != all.isEmpty())
            return std::nullopt;
        if (!c.partner.isEmpty()) {
            const qsizetype before = partners.size();
            // The set does not grow when the key is already in it, which gives away a duplicate.
            // What counts as the same partner is decided by keyOf(), so two spellings that share a
            // key are refused too.
            partners.insert(Conversations::keyOf(c.partner));
            if (partners.size() == before)
                return std::nullopt;
        }
        all << c;
    }
    return all;
}

QCborMap conversationChangesFrame(const QList<Conversations::Conversation> &all,
                                  const QList<qsizetype> &places)
{
    QCborArray list;
    // The places index into all, so each must exist there. They must also rise without repeats, or
    // readConversationChanges() refuses the frame.
    for (const qsizetype place : places) {
        QCborArray fields = conversationFields(all.at(place));
        // The place goes in front: place 2 with partner "bob", 3 unread, forUser true and marker
        // 40 becomes [2, "bob", 3, true, 40].
        fields.prepend(place);
        list.append(fields);
    }
    QCborMap map = frameOf(Kind::ConversationChanges);
    map.insert("changed"_L1, list);
    return map;
}

std::optional<QList<Conversations::Change>> readConversationChanges(const QCborMap &frame)
{
    const QCborValue value = frame.value("changed"_L1);
    // Unlike a whole list, a list of changes may be empty.
    if (!value.isArray() || value.toArray().size() > maxConversations + 1)
        return std::nullopt;
    QList<Conversations::Change> changes;
    const QCborArray list = value.toArray();
    for (const auto &item : list) {
        const QCborArray fields = item.toArray();
        Conversations::Change change;
        // Places run from 0 to maxConversations, the same number of conversations that a whole
        // list may hold. Whether a place exists in the receiver's own list is not known here;
        // Conversations::update() answers that.
        if (!item.isArray() || fields.isEmpty() || !fields.at(0).isInteger() ||
            fields.at(0).toInteger() < 0 || fields.at(0).toInteger() > maxConversations ||
            !readConversation(fields, 1, change.conversation))
            return std::nullopt;
        change.index = fields.at(0).toInteger();
        // The places rise; the channel's at the first, and only there no partner.
        if ((!changes.isEmpty() && change.index <= changes.constLast().index) ||
            change.conversation.partner.isEmpty() != (change.index == 0))
            return std::nullopt;
        changes << change;
    }
    return changes;
}

QCborMap passwordFrame(const QString &password)
{
    QCborMap map = frameOf(Kind::Password);
    map.insert("password"_L1, password);
    return map;
}

std::optional<QString> readPassword(const QCborMap &frame)
{
    QString password;
    // An empty password passes; only a missing, mistyped or overlong one gives nullopt.
    if (!readText(frame, "password"_L1, password))
        return std::nullopt;
    return password;
}

QCborMap partnerFrame(Kind kind, const QString &partner)
{
    QCborMap map = frameOf(kind);
    map.insert("partner"_L1, partner);
    return map;
}

std::optional<QString> readPartner(const QCborMap &frame)
{
    QString partner;
    // An empty partner would mean the channel, which is neither opened nor closed, so it is
    // refused.
    if (!readText(frame, "partner"_L1, partner) || partner.isEmpty())
        return std::nullopt;
    return partner;
}

QCborMap lookFrame(const QString &partner, bool looking)
{
    QCborMap map = frameOf(Kind::Look);
    map.insert("partner"_L1, partner);
    map.insert("looking"_L1, looking);
    return map;
}

std::optional<std::pair<QString, bool>> readLook(const QCborMap &frame)
{
    QString partner;
    bool looking = false;
    // Here an empty partner passes, since a window can look at the channel's conversation as well.
    if (!readText(frame, "partner"_L1, partner) || !readBool(frame, "looking"_L1, looking))
        return std::nullopt;
    return std::pair{partner, looking};
}

QCborMap showTxtFrame(const QString &text, const EntryInfo &info)
{
    QCborMap map = frameOf(Kind::ShowTxt);
    map.insert("text"_L1, text);
    // The info is an array of its own, so readShowTxt() reads it from place 0, where a backlog
    // entry has it from place 3.
    map.insert("info"_L1, infoFields(info));
    return map;
}

std::optional<std::pair<QString, EntryInfo>> readShowTxt(const QCborMap &frame)
{
    QString text;
    EntryInfo info;
    const QCborValue fields = frame.value("info"_L1);
    // The text is read first because its size bounds the info's ranges.
    if (!readText(frame, "text"_L1, text) || !fields.isArray() || fields.toArray().size() != 5 ||
        !readInfo(fields.toArray(), 0, text.size(), info))
        return std::nullopt;
    return std::pair{text, info};
}

QCborMap logFileFrame(bool on)
{
    QCborMap map = frameOf(Kind::LogFile);
    map.insert("on"_L1, on);
    return map;
}

std::optional<bool> readLogFile(const QCborMap &frame)
{
    bool on = false;
    if (!readBool(frame, "on"_L1, on))
        return std::nullopt;
    return on;
}

QCborMap olderFrame(qint64 before, int count)
{
    QCborMap map = frameOf(Kind::Older);
    map.insert("before"_L1, before);
    map.insert("count"_L1, count);
    return map;
}

std::optional<std::pair<qint64, int>> readOlder(const QCborMap &frame)
{
    qint64 before = 0;
    int count = 0;
    // A count of 0 is refused, and the most that can be asked for is backlogPage, which is also
    // the most that readBacklog() takes in one frame.
    if (!readInt(frame, "before"_L1, -maxId, maxId, before) ||
        !readInt(frame, "count"_L1, 1, backlogPage, count))
        return std::nullopt;
    return std::pair{before, count};
}

} // namespace SessionMessages
