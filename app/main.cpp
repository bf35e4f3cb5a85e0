#include "accountsettings.h"
#include "commandline.h"
#include "displayguard.h"
#include "frmbot.h"

#include <QApplication>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// Prints what the command line answered instead of starting, and gives the exit code.
int finish(const CommandLine &commandLine)
{
    FILE *out = commandLine.outcome() == CommandLine::Outcome::Refused ? stderr : stdout;
    std::fputs(commandLine.text().toLocal8Bit().constData(), out);
    return commandLine.exitCode();
}

} // namespace

int main(int argc, char *argv[])
{
    // Where QSettings keeps the account.
    QCoreApplication::setOrganizationName(u"Quorrel"_s);
    QCoreApplication::setApplicationName(u"Quorrel"_s);
    QCoreApplication::setApplicationVersion(QStringLiteral(QUORREL_VERSION));

    // Help, version and mistakes in Quorrel's own options need no display.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    if (const CommandLine early(arguments, CommandLine::Stage::BeforeToolkit);
        early.outcome() != CommandLine::Outcome::Start)
        return finish(early);

    DisplayGuard displayGuard;
    QApplication app(argc, argv);
    displayGuard.release();
    // The menu entry and the AppStream data carry this name; a desktop matches the window to them.
    QGuiApplication::setDesktopFileName(QStringLiteral(QUORREL_APP_ID));
    const CommandLine commandLine(QCoreApplication::arguments(), CommandLine::Stage::AfterToolkit);
    if (commandLine.outcome() != CommandLine::Outcome::Start)
        return finish(commandLine);

    const StartOptions &options = commandLine.options();
    AccountSettings settings;
    settings.setRunOverrides({options.accountName, options.host, options.port});
    frmBot window(&settings);
    window.show();
    if (options.connect)
        window.mnuConnect_Click();
    return app.exec();
}
