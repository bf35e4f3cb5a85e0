/*
 * Turns kinds into frame maps and back: frameOf puts the number under the key, kindOf reads it out
 * again, and isKnownKind looks it up in the table below.
 */
#include "kind.h"

#include <QCborValue>

#include <algorithm>

namespace {

// A kind added to the enum has to be added here too, or SeamPeer drops the link when a frame of it
// comes.
constexpr Kind knownKinds[] = {
    Kind::Hello,
    Kind::Stop,
    Kind::Events,
    Kind::Facts,
    Kind::Users,
    Kind::Backlog,
    Kind::SendAnswer,
    Kind::Unsent,
    Kind::Ignored,
    Kind::Attach,
    Kind::Connect,
    Kind::Disconnect,
    Kind::Close,
    Kind::Send,
    Kind::ShowTxt,
    Kind::AccountChanged,
    Kind::LogFile,
    Kind::SetIgnored,
    Kind::Older,
    Kind::Conversations,
    Kind::ConversationChanges,
    Kind::OpenConversation,
    Kind::CloseConversation,
    Kind::Look,
    Kind::AskPassword,
    Kind::Password,
    Kind::Notify,
    Kind::Focus,
};

} // namespace

bool isKnownKind(int kind)
{
    return std::any_of(std::begin(knownKinds), std::end(knownKinds),
                       [kind](Kind known) { return int(known) == kind; });
}

int kindOf(const QCborMap &map)
{
    const QCborValue kind = map.value(kindKey);
    // Checked in 64 bits before it is narrowed: 4294967297 gives 0, where a bare cast to int would
    // make it 1, a Hello.
    if (!kind.isInteger() || kind.toInteger() <= 0 || kind.toInteger() > 0xFFFF)
        return 0;
    return int(kind.toInteger());
}

QCborMap frameOf(Kind kind)
{
    QCborMap map;
    map.insert(kindKey, int(kind));
    return map;
}
