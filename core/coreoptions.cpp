#include "coreoptions.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>

using namespace Qt::StringLiterals;

CoreOptions::CoreOptions(const QStringList &arguments)
{
    read(arguments);
}

void CoreOptions::read(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        u"The Quorrel core: stays on the chat gateway for a profile while Quorrel's windows "
        "come and go, without a display. Windows on this machine attach to it through a socket "
        "that the user alone can reach, one on another machine through ssh (quorrel --core "
        "ssh://HOST/PROFILE); it listens on no network port."_s);
    const QCommandLineOption help({u"h"_s, u"help"_s}, u"Displays help on commandline options."_s);
    parser.addOption(help);
    const QCommandLineOption version = parser.addVersionOption();
    const QCommandLineOption profile(
        u"profile"_s,
        u"Serve the profile <NAME>, as quorrel --profile has it. Without it, or with the name "
        "\"default\", the default profile."_s,
        u"NAME"_s);
    const QCommandLineOption connect(u"connect"_s,
                                     u"Connect to the gateway at start, as File > Connect does."_s);
    const QCommandLineOption attach(
        u"attach"_s,
        u"Join standard input and output to the core that serves the profile <PROFILE> on "
        "this machine, for a window that reached it through ssh."_s,
        u"PROFILE"_s);
    parser.addOptions({profile, connect, attach});

    QString usage = parser.helpText();
    usage.replace(0, usage.indexOf(u'\n'),
                  u"Usage: %1 [options]"_s.arg(QString::fromUtf16(programName)));

    if (!parser.parse(arguments))
        return refuse(parser.errorText(), usage);
    if (!parser.positionalArguments().isEmpty())
        return refuse(u"Unexpected argument '%1'."_s.arg(parser.positionalArguments().constFirst()),
                      usage);
    if (parser.isSet(version)) {
        m_outcome = Outcome::Version;
        m_text = u"%1 %2\n"_s.arg(QString::fromUtf16(programName),
                                  QCoreApplication::applicationVersion());
        return;
    }
    if (parser.isSet(help)) {
        m_outcome = Outcome::Help;
        m_text = usage;
        return;
    }
    if (parser.isSet(attach)) {
        if (parser.isSet(profile) || parser.isSet(connect))
            return refuse(u"--attach goes alone: it names the profile itself"_s, usage);
        m_profile = parser.value(attach);
        if (m_profile->isEmpty())
            return refuse(u"--attach wants a profile's name"_s, usage);
        m_outcome = Outcome::Attach;
        return;
    }
    if (parser.isSet(profile)) {
        m_profile = parser.value(profile);
        if (m_profile->isEmpty())
            return refuse(u"--profile wants a name"_s, usage);
    }
    m_connect = parser.isSet(connect);
}

void CoreOptions::refuse(const QString &why, const QString &usage)
{
    m_outcome = Outcome::Refused;
    m_profile.reset();
    m_connect = false;
    m_text = u"%1: %2\n\n%3"_s.arg(QString::fromUtf16(programName), why, usage);
}
