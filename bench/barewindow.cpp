// Figure 4's floor: a bare QMainWindow with the widgets and menus of the real window, shown; the
// user list and the find bar are there but hidden, as they start in the real window.

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMainWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

// Nothing is connected to the menus or the button, so they cost their construction and drawing but
// do no work. The widgets made with new belong to their parents and go with the window, which is
// destroyed before the application object.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Quorrel"));
    auto *client = new QWidget(&window);
    window.setCentralWidget(client);
    auto *log = new QPlainTextEdit(client);
    // Fixed positions without a layout: these widgets stay put when the window is resized.
    log->setGeometry(8, 8, 393, 201);
    log->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Without this the document would keep an undo history of its edits.
    log->setUndoRedoEnabled(false);
    auto *entry = new QLineEdit(client);
    entry->setGeometry(8, 216, 313, 21);
    auto *send = new QPushButton(QStringLiteral("Send"), client);
    send->setGeometry(328, 216, 73, 25);
    send->setDefault(true);
    QMenu *file = window.menuBar()->addMenu(QStringLiteral("&File"));
    file->addAction(QStringLiteral("&Connect"));
    file->addAction(QStringLiteral("&Account…"));
    file->addSeparator();
    file->addAction(QStringLiteral("E&xit"));
    QMenu *view = window.menuBar()->addMenu(QStringLiteral("&View"));
    view->addAction(QStringLiteral("&Users"))->setCheckable(true);
    view->addAction(QStringLiteral("&Timestamps"))->setCheckable(true);
    view->addSeparator();
    view->addAction(QStringLiteral("&Find…"));
    QMenu *settings = window.menuBar()->addMenu(QStringLiteral("&Settings"));
    settings->addAction(QStringLiteral("Keep a &log file"))->setCheckable(true);
    settings->addAction(QStringLiteral("&Alert on a whisper or my name"))->setCheckable(true);

    auto *users = new QWidget(client);
    auto *column = new QVBoxLayout(users);
    // The layout gives the label and the list their parent, users, so none is named here.
    column->addWidget(new QLabel(QStringLiteral("0 users")));
    column->addWidget(new QListView);
    // Hidden explicitly, because showing the window would otherwise show this child too.
    users->hide();
    auto *find = new QWidget(client);
    auto *row = new QHBoxLayout(find);
    row->addWidget(new QLineEdit);
    for (int k = 0; k < 3; ++k)
        row->addWidget(new QToolButton);
    row->addWidget(new QLabel);
    find->hide();

    // Read after the menus are filled, since the bar's height depends on them. The widgets reach
    // 401 across (328 + 73) and 241 down (216 + 25), which leaves a margin of 7 on both sides.
    window.resize(408, 248 + window.menuBar()->sizeHint().height());
    log->setFocus();
    window.show();
    return app.exec();
}
