/*
 * Builds the Help menu and the two dialogs it opens, a table of keys and an about box. setup() has
 * to run before the menu and its items can be used, since their pointers are null until then. Each
 * dialog is made when its item is triggered and deletes itself on closing. The table is filled by
 * keys(), which walks the menu bar at that moment and then adds a fixed list, so a shortcut
 * changed meanwhile shows at the next opening.
 */
#include "helpmenu.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// A menu item's text as the list shows it: without its access key's mark or an ellipsis.
QString plainText(const QAction *action)
{
    QString text = action->text();
    text.remove(u'…');
    // The search goes on one past the mark just removed, so the character after it is kept even
    // when it is an ampersand itself: "Save && &Quit" loses the marks at 5 and then at 7 and
    // becomes "Save & Quit".
    for (qsizetype at = text.indexOf(u'&'); at >= 0; at = text.indexOf(u'&', at + 1))
        text.remove(at, 1);
    return text;
}

// Walks the menu depth first. path holds the titles passed so far and already ends in " > ", so an
// item "&Find…" in the menu "&Edit" is listed as "Edit > Find".
void addShortcuts(QList<HelpMenu::Key> &keys, const QMenu &menu, const QString &path)
{
    for (const QAction *action : menu.actions()) {
        if (action->menu()) {
            addShortcuts(keys, *action->menu(), path + plainText(action) + u" > "_s);
            continue;
        }
        // The shortcuts of one action share a row, joined by "or"; an action without any gets no
        // row.
        QStringList sequences;
        for (const QKeySequence &sequence : action->shortcuts())
            sequences << sequence.toString(QKeySequence::NativeText);
        if (!sequences.isEmpty())
            keys.append({sequences.join(HelpMenu::tr(" or ")), path + plainText(action)});
    }
}

} // namespace

void HelpMenu::setup(QMenuBar &bar, QWidget *window)
{
    mnuHelp = bar.addMenu(tr("&Help"));
    mnuHelp->setObjectName(u"mnuHelp"_s);
    mnuShortcuts = mnuHelp->addAction(tr("&Keyboard Shortcuts"));
    mnuShortcuts->setObjectName(u"mnuShortcuts"_s);
    mnuAbout = mnuHelp->addAction(tr("&About Quorrel"));
    mnuAbout->setObjectName(u"mnuAbout"_s);
    // The window is the context of both connections, so they end with it. The bar is captured by
    // reference and read at each trigger, so it must still exist then.
    QObject::connect(mnuShortcuts, &QAction::triggered, window,
                     [&bar, window] { shortcutsDialog(bar, window)->open(); });
    QObject::connect(mnuAbout, &QAction::triggered, window, [window] {
        auto *box = new QMessageBox(QMessageBox::NoIcon, tr("About Quorrel"), aboutText(),
                                    QMessageBox::Ok, window);
        box->setObjectName(u"aboutBox"_s);
        box->setTextFormat(Qt::RichText);
        box->setTextInteractionFlags(Qt::TextBrowserInteraction);
        box->setAttribute(Qt::WA_DeleteOnClose);
        // open() returns at once, so the box has to live on the heap until WA_DeleteOnClose frees
        // it.
        box->open();
    });
}

QList<HelpMenu::Key> HelpMenu::keys(const QMenuBar &bar)
{
    QList<Key> keys;
    for (const QAction *action : bar.actions()) {
        if (action->menu())
            addShortcuts(keys, *action->menu(), plainText(action) + u" > "_s);
    }
    // These rows are written by hand, not read from an action: when one of these keys changes
    // where it is handled, its row has to be changed here as well.
    keys << Key{tr("Enter"), tr("Send the entry line (from the log, the entry line or Send)")}
         << Key{tr("Up, Down"), tr("Bring back the lines sent before, in the entry line")}
         << Key{tr("Tab"), tr("Complete a name in the entry line; again for the next")}
         << Key{tr("F6, Shift+F6"), tr("Move between the log, the entry line and the list")}
         << Key{tr("Shift+F10, Menu"),
                tr("Open the menu of what is at the caret: a link, a name, a word")}
         << Key{tr("Ctrl+End"), tr("Go to the newest entry and follow the log again")}
         << Key{tr("Page Up, Page Down"), tr("Read back in the log, and forward again")}
         << Key{tr("Ctrl+A, Ctrl+C"), tr("Select the whole log, copy the selection")}
         << Key{tr("Ctrl+Wheel"), tr("Zoom the log in or out")}
         << Key{tr("Alt+1 … Alt+9"), tr("Go to the tab at that place: the channel, then each "
                                        "whisper partner")}
         << Key{tr("Enter, F3"), tr("In the find bar: the next hit")}
         << Key{tr("Shift+Enter, Shift+F3"), tr("In the find bar: the hit before")}
         << Key{tr("Escape"), tr("Close the find bar")}
         << Key{tr("Enter (in the list)"), tr("Whisper to the name in the list")};
    return keys;
}

// Returns the dialog without opening it, which is left to the caller. The window owns it, should
// it never be closed.
QDialog *HelpMenu::shortcutsDialog(const QMenuBar &bar, QWidget *window)
{
    auto *dialog = new QDialog(window);
    dialog->setObjectName(u"shortcutsDialog"_s);
    dialog->setWindowTitle(tr("Keyboard Shortcuts"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    auto *list = new QTreeWidget(dialog);
    list->setObjectName(u"shortcutsList"_s);
    list->setAccessibleName(tr("Keyboard shortcuts"));
    list->setHeaderLabels({tr("Keys"), tr("What they do")});
    list->setRootIsDecorated(false);
    for (const Key &key : keys(bar))
        list->addTopLevelItem(new QTreeWidgetItem({key.keys, key.does}));
    list->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, dialog);
    // The Close button has the reject role, so the button box reports it through rejected().
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    auto *layout = new QVBoxLayout(dialog);
    layout->addWidget(list);
    layout->addWidget(buttons);
    dialog->resize(560, 420);
    return dialog;
}

// One arg() call takes both values: it fills both %2 places with the address and does not search
// the inserted text for further place marks. The address is escaped because the text is shown as
// HTML.
QString HelpMenu::aboutText()
{
    const QString home = QStringLiteral(QUORREL_HOMEPAGE);
    return tr("<h3>Quorrel %1</h3>"
              "<p>A small, fast desktop chat client.</p>"
              "<p>Free software under the GNU General Public License, version 3 or any later "
              "version; it comes with no warranty.</p>"
              "<p><a href=\"%2\">%2</a></p>")
        .arg(QStringLiteral(QUORREL_VERSION), home.toHtmlEscaped());
}
