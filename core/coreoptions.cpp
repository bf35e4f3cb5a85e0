/*
 * Turns the command line into an outcome with its profile, connect flag or text, and leaves
 * printing and exiting to the caller. The checks run in a fixed order, and the first that applies
 * decides: mistakes in parsing, stray arguments, version, help, attach, then serving. Serving is
 * the outcome the object starts with, so it is what remains when no check returns early.
 */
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
        tr("The Quorrel core: stays on the chat gateway for a profile while Quorrel's windows "
           "come and go, without a display. Windows on this machine attach to it through a socket "
           "that the user alone can reach, one on another machine through ssh (quorrel --core "
           "ssh://HOST/PROFILE); it listens on no network port."));
    // Added by hand, since Qt's addHelpOption() would bring --help-all along.
    const QCommandLineOption help({u"h"_s, u"help"_s}, tr("Displays help on commandline options."));
    parser.addOption(help);
    const QCommandLineOption version = parser.addVersionOption();
    const QCommandLineOption profile(
        u"profile"_s,
        tr("Serve the profile <NAME>, as quorrel --profile has it. Without it, or with the name "
           "\"default\", the default profile."),
        u"NAME"_s);
    const QCommandLineOption connect(
        u"connect"_s, tr("Connect to the gateway at start, as File > Connect does."));
    const QCommandLineOption attach(
        u"attach"_s,
        tr("Join standard input and output to the core that serves the profile <PROFILE> on "
           "this machine, for a window that reached it through ssh."),
        u"PROFILE"_s);
    parser.addOptions({profile, connect, attach});

    // Made before parsing because a refusal shows it too. Its first line, which Qt builds from the
    // path the program was started by, is replaced up to the line break.
    QString usage = parser.helpText();
    usage.replace(0, usage.indexOf(u'\n'),
                  tr("Usage: %1 [options]").arg(QString::fromUtf16(programName)));

    // parse() only reports a mistake, where process() would print it and exit by itself. An
    // unknown option is refused even beside --help.
    if (!parser.parse(arguments))
        return refuse(parser.errorText(), usage);
    if (!parser.positionalArguments().isEmpty())
        return refuse(
            tr("Unexpected argument '%1'.").arg(parser.positionalArguments().constFirst()), usage);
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
            return refuse(tr("--attach goes alone: it names the profile itself"), usage);
        // An empty name, as from --attach=, is refused rather than taken for the default profile.
        m_profile = parser.value(attach);
        if (m_profile->isEmpty())
            return refuse(tr("--attach wants a profile's name"), usage);
        m_outcome = Outcome::Attach;
        return;
    }
    // Without the option m_profile stays unset, which is how the default profile is asked for;
    // given twice, the last name counts.
    if (parser.isSet(profile)) {
        m_profile = parser.value(profile);
        if (m_profile->isEmpty())
            return refuse(tr("--profile wants a name"), usage);
    }
    m_connect = parser.isSet(connect);
}

// Clears what read() may have stored already, such as an empty profile name, so a refusal carries
// only its text. The single arg() call keeps a %3 in a mistyped argument from being replaced by
// the usage.
void CoreOptions::refuse(const QString &why, const QString &usage)
{
    m_outcome = Outcome::Refused;
    m_profile.reset();
    m_connect = false;
    m_text = u"%1: %2\n\n%3"_s.arg(QString::fromUtf16(programName), why, usage);
}
