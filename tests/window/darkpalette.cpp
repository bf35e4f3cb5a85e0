// A plugin that a Qt program loads at start when QT_QPA_GENERIC_PLUGINS names it: once the
// program runs, it puts the application in the Fusion style with LogStyles' dark palette, as a
// user's dark theme would. For looking at the window in a dark palette (its screenshots); no
// part of the program.
//
//   QT_PLUGIN_PATH=build/dev/tests/window/plugins QT_QPA_GENERIC_PLUGINS=quorreldarkpalette quorrel

#include "log/logstyles.h"

#include <QApplication>
#include <QGenericPlugin>
#include <QStyleFactory>
#include <QTimer>

class DarkPalettePlugin : public QGenericPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "darkpalette.json")

public:
    QObject *create(const QString &, const QString &) override
    {
        // The application is still being made: the style and palette go in once it runs, as a
        // theme changed at run time does.
        QTimer::singleShot(0, qApp, [] {
            QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
            QApplication::setPalette(LogStyles::darkPalette());
        });
        return new QObject;
    }
};

#include "darkpalette.moc"
