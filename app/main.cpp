#include "accountsettings.h"
#include "afterfirstframe.h"
#include "commandline.h"
#include "corelink.h"
#include "coresettings.h"
#include "coresocket.h"
#include "displayguard.h"
#include "frmbot.h"
#include "historycommand.h"
#include "largeblocks.h"
#include "profile.h"
#include "profilelock.h"
#include "uilanguage.h"
#include "windowservice.h"

#include <QApplication>
#include <QMessageBox>
#include <QWindow>

#include <cstdio>
#include <memory>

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
    keepLargeBlocksMapped();
    // Where QSettings keeps the account.
    QCoreApplication::setOrganizationName(u"Quorrel"_s);
    QCoreApplication::setApplicationName(u"Quorrel"_s);
    QCoreApplication::setApplicationVersion(QStringLiteral(QUORREL_VERSION));

    // Help, version and mistakes in Quorrel's own options need no display.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const CommandLine early(arguments, CommandLine::Stage::BeforeToolkit);
    // The history's runs need no display either. What they and the help say is in the user's
    // language, which the translations installed on an application object give: the command
    // line is read again once they are.
    if (early.outcome() != CommandLine::Outcome::Start) {
        const QCoreApplication app(argc, argv);
        UiLanguage::install();
        const CommandLine commandLine(arguments, CommandLine::Stage::BeforeToolkit);
        if (commandLine.outcome() == CommandLine::Outcome::Search)
            return searchHistory(commandLine.options(), stdout, stderr);
        if (commandLine.outcome() == CommandLine::Outcome::ImportLogs)
            return importLogs(commandLine.options(), stdout, stderr);
        return finish(commandLine);
    }

    DisplayGuard displayGuard;
    QApplication app(argc, argv);
    UiLanguage::install();
    displayGuard.release();
    // The menu entry and the AppStream data carry this name; a desktop matches the window to them.
    QGuiApplication::setDesktopFileName(QStringLiteral(QUORREL_APP_ID));
    const CommandLine commandLine(QCoreApplication::arguments(), CommandLine::Stage::AfterToolkit);
    if (commandLine.outcome() != CommandLine::Outcome::Start)
        return finish(commandLine);

    const StartOptions &options = commandLine.options();
    const Profile profile(options.profile);
    // Which profiles there are is the user's own business.
    profile.keepFoldersPrivate();
    const QString socketPath = CoreSocket::path(profile);
    // A core that runs for the profile (or the one named on another machine) keeps the
    // session, and the window attaches to it; otherwise the window runs the session itself, one
    // Quorrel per profile. A lock that cannot be written at all keeps no one from starting, as
    // before there were locks.
    ProfileLock lock(profile.lockPath());
    std::optional<CoreLink::Target> core;
    if (options.core) {
        core = CoreLink::Target{{}, options.core};
    } else if (!options.noCore && CoreSocket::answers(socketPath)) {
        core = CoreLink::Target{socketPath, {}};
    } else if (const ProfileLock::Outcome taken = lock.take();
               taken == ProfileLock::Outcome::Failed) {
        std::fputs(
            qPrintable(QCoreApplication::translate("Quorrel", "quorrel: the profile %1 is not "
                                                              "locked: %2")
                           .arg(profile.name(), lock.errorText()) +
                       u'\n'),
            stderr);
    } else if (taken == ProfileLock::Outcome::HeldByAnother) {
        // A core that was starting may have begun to listen meanwhile.
        if (!options.noCore && CoreSocket::answers(socketPath)) {
            core = CoreLink::Target{socketPath, {}};
        } else {
            const QString text =
                options.noCore && CoreSocket::answers(socketPath)
                    ? QCoreApplication::translate(
                          "Quorrel", "A Quorrel core runs with the profile %1 and keeps its "
                                     "session; start Quorrel without --no-core to attach to it")
                          .arg(profile.name())
                    : QCoreApplication::translate(
                          "Quorrel", "Quorrel is already running with the profile %1; start "
                                     "another with --profile")
                          .arg(profile.name());
            std::fputs(qPrintable(text + u'\n'), stderr);
            // Its window comes up instead of a box the user would have to close. The offscreen
            // and minimal platforms show nothing: no one would close the box.
            if (const QString platform = QGuiApplication::platformName();
                !WindowService::raise(profile.lockPath()) && platform != u"offscreen"_s &&
                platform != u"minimal"_s)
                QMessageBox::critical(nullptr, u"Quorrel"_s, text);
            return 1;
        }
    }
    if (core && (options.accountName || options.host || options.port)) {
        std::fputs(qPrintable(QCoreApplication::translate(
                                  "Quorrel",
                                  "quorrel: --host, --port and --account hold for a window that "
                                  "runs its own session; the core's session keeps the profile's "
                                  "account (File > Account), or start with --no-core") +
                              u'\n'),
                   stderr);
        return 2;
    }
    AccountSettings settings(profile.settingsFileName(), profile.keychainKey(),
                             PasswordKeychain::FirstFetch::WhenAsked);
    settings.setRunOverrides({options.accountName, options.host, options.port});
    std::unique_ptr<frmBot> window;
    if (core) {
        const CoreSettings coreSettings(profile.settingsFileName());
        window = std::make_unique<frmBot>(
            &settings,
            std::make_unique<CoreLink>(*core, Hello::own(Hello::Role::Window, {}),
                                       coreSettings.helloMsec(), coreSettings.reattachTiming()));
        // A core on this machine keeps its history in the profile's file, which the window
        // searches.
        if (!options.core)
            window->openHistory(profile.historyPath());
    } else {
        window = std::make_unique<frmBot>(&settings, profile.logDirectory());
        window->openHistory(profile.historyPath());
    }
    window->setProfileName(profile.name(), profile.isDefault());
    window->show();
    // The keychain's first job loads its library and asks the session bus: it waits until the
    // window is on the screen. A login or the Account dialog that needs the password sooner
    // asks for it themselves.
    new AfterFirstFrame(window->windowHandle(), [&settings] { settings.keychain().fetchStored(); });
    // A later start on this profile brings this window up, once it is on the screen too: a
    // window that runs the profile's session, which holds its lock (a later start attaches to
    // a core of its own accord).
    std::unique_ptr<WindowService> service;
    if (!core)
        new AfterFirstFrame(window->windowHandle(), [&service, &window, &profile] {
            service = std::make_unique<WindowService>(profile.lockPath());
            QObject::connect(service.get(), &WindowService::raiseRequested, window.get(),
                             &frmBot::bringToFront);
        });
    if (options.connect)
        window->connectAtStart();
    return app.exec();
}
