/*
 * Turns the command line into GatewaySettings, starts one LocalGateway with them and runs the
 * event loop. The settings start at their defaults, which the help texts quote; options that are
 * given then overwrite them, and the client maximum is fitted to the open-file limit last. All of
 * this has to be finished before the gateway is constructed, because it keeps its own constant
 * copy. The exit code is 2 for a bad option value and 1 when listening fails.
 */
#include "localgateway.h"
#include "openfiles.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// Only prints the message; the caller chooses the exit code and returns.
void fail(const QString &message)
{
    std::fprintf(stderr, "quorrel-localgateway: %s\n", qPrintable(message));
}

// An option that takes a whole number from 1 up, and the setting it goes into.
struct CountOption
{
    QCommandLineOption option;
    // Points at a variable in main, which must outlive the list of options. The parsed value is
    // written through it, so a const CountOption can still change its setting.
    int *setting;
    int max = std::numeric_limits<int>::max();
};

} // namespace

int main(int argc, char *argv[])
{
    // Qt's GLib event loop finds a socket's notifier by walking the list of all of them, and a
    // socket's write notifier comes and goes with every line sent: with thousands of clients,
    // that walk costs more than everything else. Qt's own Unix loop keeps them in a hash.
    if (!qEnvironmentVariableIsSet("QT_NO_GLIB"))
        qputenv("QT_NO_GLIB", "1");
    // The event dispatcher is created along with the application object, so the variable has to be
    // in the environment before this line. A value that was already set is left alone.
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(u"quorrel-localgateway"_s);
    QCoreApplication::setApplicationVersion(QStringLiteral(QUORREL_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        u"A local demo chat gateway for trying Quorrel without a network and for its tests.\n"
        "It listens on 127.0.0.1 only and accepts any name and any password.\n"
        "Everyone starts in the channel Lobby.\n"_s +
        LocalGateway::channelRules() +
        u"\nA client that sends too much too fast has its lines refused, then is disconnected;\n"
        "every line counts, commands included, and an emote twice (the --flood options).\n"
        "The port it listens on is printed alone on the first line of standard output;\n"
        "one line per connection event goes to standard error."_s);
    // Quorrel's own help option, without --help-all, so the two programs read alike.
    const QCommandLineOption helpOption({u"h"_s, u"help"_s},
                                        u"Displays help on commandline options."_s);
    parser.addOption(helpOption);
    parser.addVersionOption();

    GatewaySettings settings;
    // A reference, so what the options write here lands in settings.
    FloodLimits &flood = settings.flood;
    const QCommandLineOption portOption(
        u"port"_s,
        u"Listen on port <N> (default %1; 0 picks a free port)."_s.arg(LocalGateway::defaultPort),
        u"N"_s);
    const QCommandLineOption loginTimeoutOption(
        u"login-timeout"_s,
        u"Close a client that has not logged in after <MS> milliseconds (default %1)."_s.arg(
            settings.loginTimeout.count()),
        u"MS"_s);
    const QCommandLineOption noFloodOption(
        u"no-flood-limit"_s, u"Take every line at once, however fast or long it comes (up to the "
                             "1024 bytes of any line); the --flood options then do nothing."_s);
    // CountOption can only write an int, so this limit is handled in MiB (64 by default) and
    // turned back into bytes once the options are read.
    int maxUnsentMiB = int(settings.maxUnsentBytes / (1024 * 1024));
    // One table drives both the registration and the parsing below, so a new whole-number option
    // needs just an entry here. The defaults are formatted into the help texts now, before any
    // option changes them.
    const QList<CountOption> counts{
        {{u"flood-window"_s,
          u"Count the lines a client sent in the last <S> whole seconds (default %1)."_s.arg(
              flood.windowSeconds),
          u"S"_s},
         &flood.windowSeconds},
        {{u"flood-unit"_s,
          u"A line costs one unit, or one per <BYTES> bytes begun when it is longer "
          "(default %1)."_s.arg(flood.bytesPerUnit),
          u"BYTES"_s},
         &flood.bytesPerUnit},
        {{u"flood-refuse"_s,
          u"Refuse a line, with a 1019 ERROR, when it brings the count to <UNITS>; it still "
          "counts (default %1)."_s.arg(flood.refuseUnits),
          u"UNITS"_s},
         &flood.refuseUnits},
        {{u"flood-disconnect"_s,
          u"Disconnect a client when a line brings the count to <UNITS> (default %1)."_s.arg(
              flood.disconnectUnits),
          u"UNITS"_s},
         &flood.disconnectUnits},
        {{u"flood-max-line"_s,
          u"Refuse a line longer than <BYTES> bytes, whatever the count (default %1)."_s.arg(
              flood.maxLineBytes),
          u"BYTES"_s},
         &flood.maxLineBytes},
        {{u"max-clients"_s,
          u"Refuse a client, with a 1019 ERROR, while <N> are connected (default %1)."_s.arg(
              settings.maxClients),
          u"N"_s},
         &settings.maxClients},
        {{u"max-unsent"_s,
          u"Close the client with the most waiting when more than <MIB> MiB wait to be sent to "
          "all clients together (default %1)."_s.arg(maxUnsentMiB),
          u"MIB"_s},
         &maxUnsentMiB,
         1024 * 1024},
    };
    parser.addOption(portOption);
    parser.addOption(loginTimeoutOption);
    parser.addOption(noFloodOption);
    for (const CountOption &count : counts)
        parser.addOption(count.option);
    // Prints a message and exits by itself on an unknown option or a missing value, and also for
    // the version option. The help option was added by hand, so process() does not act on it and
    // the next lines must.
    parser.process(app);
    if (parser.isSet(helpOption)) {
        std::fputs(qPrintable(parser.helpText()), stdout);
        return 0;
    }

    quint16 port = LocalGateway::defaultPort;
    if (parser.isSet(portOption)) {
        bool ok = false;
        // toUShort sets ok to false for text that is no number, for negatives and for anything
        // above 65535, so 70000 is turned down rather than wrapped. 0 passes and lets the system
        // pick the port.
        port = parser.value(portOption).toUShort(&ok);
        if (!ok) {
            fail(u"--port wants a number from 0 to 65535"_s);
            return 2;
        }
    }
    if (parser.isSet(loginTimeoutOption)) {
        bool ok = false;
        const int ms = parser.value(loginTimeoutOption).toInt(&ok);
        if (!ok || ms <= 0) {
            fail(u"--login-timeout wants a positive number of milliseconds"_s);
            return 2;
        }
        settings.loginTimeout = std::chrono::milliseconds(ms);
    }
    flood.enabled = !parser.isSet(noFloodOption);
    // Options that were not given are skipped and keep their defaults. toInt also fails on numbers
    // too big for an int, so nothing out of range reaches a setting.
    for (const CountOption &count : counts) {
        if (!parser.isSet(count.option))
            continue;
        bool ok = false;
        const int value = parser.value(count.option).toInt(&ok);
        if (!ok || value <= 0 || value > count.max) {
            // A max left at the int limit means the option has no bound of its own, so the message
            // names none; for max-unsent it reads "a number from 1 to 1048576".
            const QString range = count.max == std::numeric_limits<int>::max()
                                      ? u"a whole number from 1 up"_s
                                      : u"a number from 1 to %1"_s.arg(count.max);
            fail(u"--%1 wants %2"_s.arg(count.option.names().constFirst(), range));
            return 2;
        }
        *count.setting = value;
    }
    // Widened before multiplying: 2048 MiB is already 2147483648 bytes, one more than a 32-bit int
    // holds. The largest value allowed, 1048576 MiB, gives 2 to the power 40 and fits easily.
    settings.maxUnsentBytes = qint64(maxUnsentMiB) * 1024 * 1024;
    // Runs after the option loop so that it sees the final maximum, whether given or default. The
    // maximum is only ever lowered here, and the gateway starts with the smaller number instead of
    // failing.
    if (const int fit = clientsWithinOpenFileLimit(settings.maxClients);
        fit < settings.maxClients) {
        std::fprintf(stderr, "only %d clients fit the limit on open files; --max-clients is %d\n",
                     fit, fit);
        settings.maxClients = fit;
    }

    // Declared after app, so it is destroyed before it, while the application object its sockets
    // rely on still exists.
    LocalGateway gateway(settings);
    if (!gateway.listen(port)) {
        fail(u"cannot listen on 127.0.0.1:%1: %2"_s.arg(port).arg(gateway.errorString()));
        return 1;
    }
    // Whoever started us with --port 0 reads the port from here, so it goes out at once.
    std::printf("%u\n", unsigned(gateway.port()));
    // Standard output is usually block-buffered when it goes to a pipe; without the flush the port
    // could sit in the buffer for as long as exec runs, and a program waiting for it would hang.
    std::fflush(stdout);
    std::fprintf(stderr, "listening on 127.0.0.1:%u\n", unsigned(gateway.port()));
    std::fflush(stderr);

    // Clients are accepted from inside this loop; one that connects between listen and here waits
    // in the system's queue.
    return app.exec();
}
