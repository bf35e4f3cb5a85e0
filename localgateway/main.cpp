#include "localgateway.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

void fail(const QString &message)
{
    std::fprintf(stderr, "quorrel-localgateway: %s\n", qPrintable(message));
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(u"quorrel-localgateway"_s);
    QCoreApplication::setApplicationVersion(QStringLiteral(QUORREL_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        u"A local demo chat gateway for trying Quorrel without a network and for its tests.\n"
        "It listens on 127.0.0.1 only and accepts any name and any password.\n"
        "Everyone starts in the channel Lobby.\n"_s +
        LocalGateway::channelRules() +
        u"\nThe port it listens on is printed alone on the first line of standard output;\n"
        "one line per connection event goes to standard error."_s);
    // Quorrel's own help option, without --help-all, so the two programs read alike.
    const QCommandLineOption helpOption({u"h"_s, u"help"_s},
                                        u"Displays help on commandline options."_s);
    parser.addOption(helpOption);
    parser.addVersionOption();
    const QCommandLineOption portOption(
        u"port"_s,
        u"Listen on port <N> (default %1; 0 picks a free port)."_s.arg(LocalGateway::defaultPort),
        u"N"_s);
    const QCommandLineOption loginTimeoutOption(
        u"login-timeout"_s,
        u"Close a client that has not logged in after <MS> milliseconds (default %1)."_s.arg(
            LocalGateway::defaultLoginTimeout.count()),
        u"MS"_s);
    parser.addOption(portOption);
    parser.addOption(loginTimeoutOption);
    parser.process(app);
    if (parser.isSet(helpOption)) {
        std::fputs(qPrintable(parser.helpText()), stdout);
        return 0;
    }

    quint16 port = LocalGateway::defaultPort;
    if (parser.isSet(portOption)) {
        bool ok = false;
        port = parser.value(portOption).toUShort(&ok);
        if (!ok) {
            fail(u"--port wants a number from 0 to 65535"_s);
            return 2;
        }
    }
    std::chrono::milliseconds loginTimeout = LocalGateway::defaultLoginTimeout;
    if (parser.isSet(loginTimeoutOption)) {
        bool ok = false;
        const int ms = parser.value(loginTimeoutOption).toInt(&ok);
        if (!ok || ms <= 0) {
            fail(u"--login-timeout wants a positive number of milliseconds"_s);
            return 2;
        }
        loginTimeout = std::chrono::milliseconds(ms);
    }

    LocalGateway gateway(loginTimeout);
    if (!gateway.listen(port)) {
        fail(u"cannot listen on 127.0.0.1:%1: %2"_s.arg(port).arg(gateway.errorString()));
        return 1;
    }
    // Whoever started us with --port 0 reads the port from here, so it goes out at once.
    std::printf("%u\n", unsigned(gateway.port()));
    std::fflush(stdout);
    std::fprintf(stderr, "listening on 127.0.0.1:%u\n", unsigned(gateway.port()));
    std::fflush(stderr);

    return app.exec();
}
