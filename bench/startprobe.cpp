// A plugin that any Qt program loads at start when QT_QPA_GENERIC_PLUGINS names it: it writes
// "shown" to standard output once the first window has been exposed and painted, then ends the
// program. It lets figure 4 time the real quorrel executable, unchanged.

#include <QGenericPlugin>
#include <QGuiApplication>
#include <QWindow>

#include <cstdio>
#include <unistd.h>

namespace {

class StartProbe : public QObject
{
public:
    StartProbe() { QCoreApplication::instance()->installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Expose && !m_seen) {
            const auto *window = qobject_cast<QWindow *>(watched);
            if (window && window->isExposed()) {
                m_seen = true;
                // Queued, so the window paints in answer to the expose before we report.
                QMetaObject::invokeMethod(this, &StartProbe::report, Qt::QueuedConnection);
            }
        }
        return false;
    }

private:
    static void report()
    {
        std::fputs("shown\n", stdout);
        std::fflush(stdout);
        _exit(0); // what the program does afterwards is not part of its start
    }

    bool m_seen = false;
};

} // namespace

class StartProbePlugin : public QGenericPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "startprobe.json")

public:
    QObject *create(const QString &, const QString &) override { return new StartProbe; }
};

#include "startprobe.moc"
