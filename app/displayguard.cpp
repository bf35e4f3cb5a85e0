#include "displayguard.h"

#include "uilanguage.h"

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QString>
#include <QTranslator>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

struct HeldMessage
{
    QtMsgType type;
    QByteArray category;
    QByteArray file;
    QByteArray function;
    int line;
    QString text;
};

QtMessageHandler previous = nullptr;
QMutex heldLock;
QList<HeldMessage> held;

// The toolkit's reason in its own words: the first warning of its platform code (such as
// "could not connect to display :0"), or else the first line of what it gave up with.
QString reasonFor(const QString &fatalText)
{
    QString reason = fatalText;
    for (const HeldMessage &message : std::as_const(held)) {
        const bool warning = message.type == QtWarningMsg || message.type == QtCriticalMsg;
        if (warning && message.category.startsWith("qt.qpa")) {
            reason = message.text;
            break;
        }
    }
    return reason.section(u'\n', 0, 0).trimmed();
}

void holdMessage(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    // The toolkit gives up on its platform plugin so; anything else fatal stays as it was.
    if (type == QtFatalMsg && text.contains("platform plugin"_L1)) {
        const QMutexLocker lock(&heldLock);
        // In the user's language, from a translation of its own: the application object
        // that would hold the installed ones is half made.
        const char *source =
            QT_TRANSLATE_NOOP("DisplayGuard", "Quorrel needs a graphical display: %1");
        const std::unique_ptr<QTranslator> own = UiLanguage::translation();
        QString words = own ? own->translate("DisplayGuard", source) : QString();
        if (words.isEmpty())
            words = QString::fromUtf8(source);
        const QString line = words.arg(reasonFor(text)) + u'\n';
        std::fputs(line.toLocal8Bit().constData(), stderr);
        std::fflush(stderr);
        // Not exit(): the toolkit is half made, and tearing it down is what would fail now.
        std::_Exit(1);
    }
    if (type == QtFatalMsg) {
        previous(type, context, text);
        return;
    }
    const QMutexLocker lock(&heldLock);
    held.append({type, context.category, context.file, context.function, context.line, text});
}

} // namespace

DisplayGuard::DisplayGuard()
{
    previous = qInstallMessageHandler(holdMessage);
}

DisplayGuard::~DisplayGuard()
{
    release();
}

void DisplayGuard::release()
{
    if (!std::exchange(m_held, false))
        return;
    qInstallMessageHandler(previous);
    QList<HeldMessage> messages;
    {
        const QMutexLocker lock(&heldLock);
        messages.swap(held);
    }
    // A context's strings may be absent, which is not the same as empty.
    const auto orNull = [](const QByteArray &text) {
        return text.isNull() ? nullptr : text.data();
    };
    for (const HeldMessage &message : std::as_const(messages)) {
        const QMessageLogContext context(orNull(message.file), message.line,
                                         orNull(message.function), orNull(message.category));
        previous(message.type, context, message.text);
    }
}
