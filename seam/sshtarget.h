#pragma once

#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include <optional>

// A core on another machine, reached through ssh:
//
//   ssh://[USER@]HOST[:PORT][/PROFILE]
//
// HOST may be an address in brackets ([2001:db8::1]). The link runs
//
//   ssh -T [-p PORT] [-l USER] -- HOST quorrel-core --attach PROFILE
//
// and speaks the frames over ssh's standard input and output: authentication and encryption
// are ssh's, and the remote core needs no listening port. What the URL gives goes to ssh as
// arguments of their own, never through a shell here; the remote shell, though, reads the
// command, so PROFILE is held to the characters a profile name has in a file name (ASCII
// letters and digits, '-', '_' and '.'), and a HOST or USER that ssh would read as an option
// (one that begins with '-') is refused.
struct SshTarget
{
    Q_DECLARE_TR_FUNCTIONS(SshTarget)

public:
    static constexpr const char16_t *remoteProgram = u"quorrel-core";

    QString user;
    QString host;
    int port = 0; // 0: ssh's own choice
    QString profile = QStringLiteral("default");

    // The target a URL names; none, with the reason in why, for one that cannot be taken.
    static std::optional<SshTarget> parse(const QString &url, QString *why);

    // The arguments of ssh, in order.
    QStringList arguments() const;
    // The URL again, for messages.
    QString toString() const;
};
