#include "attachbridge.h"
#include "corehost.h"
#include "coreoptions.h"
#include "coresocket.h"
#include "journal.h"
#include "profile.h"
#include "profilelock.h"
#include "stopsignals.h"
#include "uilanguage.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

int serve(const CoreOptions &options)
{
    const Profile profile(options.profile());
    const QString socketPath = CoreSocket::path(profile);
    // One core a profile, and no core beside a window that runs the profile itself.
    ProfileLock lock(profile.lockPath());
    if (const ProfileLock::Outcome taken = lock.take(); taken == ProfileLock::Outcome::Failed) {
        Journal::warning(
            u"the profile %1 is not locked: %2"_s.arg(profile.name(), lock.errorText()));
    } else if (taken == ProfileLock::Outcome::HeldByAnother) {
        if (CoreSocket::answers(socketPath))
            Journal::error(u"a core already runs with the profile %1; windows attach to it "
                           "(quorrel --profile %1), or start another core with --profile"_s.arg(
                               profile.name()));
        else
            Journal::error(u"Quorrel is already running with the profile %1 in a window of its "
                           "own; close it first, or start the core with another --profile"_s.arg(
                               profile.name()));
        return 1;
    }

    CoreHost host(profile);
    // Heard from before the core says it serves: a stop asked at once still ends it cleanly,
    // its socket removed, once the event loop runs, instead of the signal's default death.
    StopSignals stopSignals;
    QObject::connect(&stopSignals, &StopSignals::stopAsked, [](const QString &signalName) {
        Journal::info(u"stopping (%1)"_s.arg(signalName));
        QCoreApplication::quit();
    });
    QString error;
    if (!host.listen(&error)) {
        Journal::error(error);
        return 1;
    }
    Journal::info(u"serving the profile %1 at %2"_s.arg(profile.name(), socketPath));
    host.start(options.connect());

    QObject::connect(&host, &CoreHost::stopAsked, [] {
        Journal::info(u"stopping, as a window asked"_s);
        QCoreApplication::quit();
    });
    const int code = QCoreApplication::exec();
    Journal::info(u"stopped"_s);
    return code;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // The same places as the window's: its settings, its log folder.
    QCoreApplication::setOrganizationName(u"Quorrel"_s);
    QCoreApplication::setApplicationName(u"Quorrel"_s);
    QCoreApplication::setApplicationVersion(QStringLiteral(QUORREL_VERSION));
    Journal::installMessageHandler();
    // Its help and its refusals in the user's language; the journal's entries stay English.
    UiLanguage::install();

    const CoreOptions options(QCoreApplication::arguments());
    switch (options.outcome()) {
    case CoreOptions::Outcome::Help:
    case CoreOptions::Outcome::Version:
        std::fputs(options.text().toLocal8Bit().constData(), stdout);
        return 0;
    case CoreOptions::Outcome::Refused:
        std::fputs(options.text().toLocal8Bit().constData(), stderr);
        return options.exitCode();
    case CoreOptions::Outcome::Attach: {
        const Profile profile(options.profile());
        return AttachBridge::run(CoreSocket::path(profile), profile.name());
    }
    case CoreOptions::Outcome::Serve:
        break;
    }
    return serve(options);
}
