#include "sshtarget.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

constexpr auto scheme = "ssh://"_L1;
constexpr qsizetype maxPartSize = 255;

bool isAsciiNameCharacter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
           c == u'-' || c == u'_' || c == u'.';
}

// A host name (letters of any script, digits, '-', '_', '.') or, from brackets, an address.
bool isHostText(QStringView host, bool bracketed)
{
    return !host.isEmpty() && host.size() <= maxPartSize &&
           std::all_of(host.begin(), host.end(), [bracketed](QChar c) {
               // Brackets let in ':' and '%', as in fe80::1%eth0; only the characters are checked,
               // not that they form an address.
               if (bracketed)
                   return isAsciiNameCharacter(c) || c == u':' || c == u'%';
               return c.isLetterOrNumber() || c == u'-' || c == u'_' || c == u'.';
           });
}

bool isUserText(QStringView user)
{
    return !user.isEmpty() && user.size() <= maxPartSize &&
           std::all_of(user.begin(), user.end(), [](QChar c) {
               return c.isLetterOrNumber() || c == u'-' || c == u'_' || c == u'.';
           });
}

std::optional<int> portOf(QStringView text)
{
    // Five digits at most keep toInt from overflowing, and the digit test refuses signs and
    // spaces. 00022 gives 22, while 70000 gets past here and fails the range below.
    if (text.isEmpty() || text.size() > 5 ||
        !std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return std::nullopt;
    const int port = text.toInt();
    return port >= 1 && port <= 65535 ? std::optional<int>(port) : std::nullopt;
}

} // namespace

std::optional<SshTarget> SshTarget::parse(const QString &url, QString *why)
{
    // Writes through why unchecked, so the caller must pass a valid pointer.
    auto refuse = [why](const QString &reason) -> std::optional<SshTarget> {
        *why = reason;
        return std::nullopt;
    };
    if (!url.startsWith(scheme))
        return refuse(tr("a core is named as ssh://[USER@]HOST[:PORT][/PROFILE]"));
    QStringView rest = QStringView(url).sliced(scheme.size());
    SshTarget target;

    // The profile goes first, so that an '@' or ':' in it is not taken for a user or port. A
    // second '/' stays in the profile and is refused there.
    const qsizetype slash = rest.indexOf(u'/');
    if (slash >= 0) {
        const QStringView profile = rest.sliced(slash + 1);
        rest = rest.first(slash);
        // With nothing after the '/', the target keeps its default profile.
        if (!profile.isEmpty()) {
            if (profile.size() > maxPartSize || profile.startsWith(u'-') ||
                !std::all_of(profile.begin(), profile.end(), isAsciiNameCharacter))
                return refuse(tr("the profile of a core on another machine is ASCII letters, "
                                 "digits, '-', '_' and '.', and does not begin with '-'"));
            target.profile = profile.toString();
        }
    }

    // In a@b@host the user is a@b, which isUserText then refuses; an '@' with nothing before it is
    // refused too.
    const qsizetype at = rest.lastIndexOf(u'@');
    if (at >= 0) {
        const QStringView user = rest.first(at);
        rest = rest.sliced(at + 1);
        if (user.startsWith(u'-'))
            return refuse(tr("the user name of a core's URL may not begin with '-'"));
        if (!isUserText(user))
            return refuse(tr("the user name of a core's URL is letters, digits, '-', '_' and '.'"));
        target.user = user.toString();
    }

    QStringView host = rest;
    QStringView port;
    bool hasPort = false;
    bool bracketed = false;
    if (host.startsWith(u'[')) {
        const qsizetype close = host.indexOf(u']');
        if (close < 0)
            return refuse(tr("the address of a core's URL has no closing ']'"));
        const QStringView after = host.sliced(close + 1);
        if (!after.isEmpty() && !after.startsWith(u':'))
            return refuse(tr("a core's URL has something after its address that is not a port"));
        hasPort = !after.isEmpty();
        port = hasPort ? after.sliced(1) : QStringView();
        // For [2001:db8::1]:2222 close is 12, so the 11 characters from index 1 are the host and
        // 2222 is the port. [] leaves an empty host, refused below.
        host = host.sliced(1, close - 1);
        bracketed = true;
    } else if (const qsizetype colon = host.indexOf(u':'); colon >= 0) {
        // An address without brackets splits at its first colon: 2001:db8::1 gives the port
        // db8::1, which portOf refuses.
        hasPort = true;
        port = host.sliced(colon + 1);
        host = host.first(colon);
    }
    if (host.startsWith(u'-'))
        return refuse(tr("the host of a core's URL may not begin with '-'"));
    if (!isHostText(host, bracketed))
        return refuse(tr("a core's URL needs a host name or address"));
    target.host = host.toString();
    // Tells "host:" from "host": the first has an empty port and is refused, the second leaves
    // port at 0.
    if (hasPort) {
        const std::optional<int> number = portOf(port);
        if (!number)
            return refuse(tr("the port of a core's URL is a number from 1 to 65535"));
        target.port = *number;
    }
    return target;
}

QStringList SshTarget::arguments() const
{
    QStringList arguments{u"-T"_s};
    if (port != 0)
        arguments << u"-p"_s << QString::number(port);
    if (!user.isEmpty())
        arguments << u"-l"_s << user;
    // Options must come before "--", after which ssh takes the next word as the host and the rest
    // as the remote command.
    arguments << u"--"_s << host << QString::fromUtf16(remoteProgram) << u"--attach"_s << profile;
    return arguments;
}

QString SshTarget::toString() const
{
    QString url = scheme;
    if (!user.isEmpty())
        url += user + u'@';
    // A host with a colon needs its brackets back, or parse would cut it at that colon.
    url += host.contains(u':') ? u'[' + host + u']' : host;
    if (port != 0)
        url += u':' + QString::number(port);
    return url + u'/' + profile;
}
