/*
 * Builds the menu for a user's name and shows it at a point of the screen. The actions hold their
 * own copy of the name, so they work after the caller's string is gone.
 */
#include "names/namemenu.h"

#include "ignorelist.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>

using namespace Qt::StringLiterals;

NameMenu::NameMenu(IgnoreList &ignored, std::function<QString()> ownName, QObject *parent)
    : QObject(parent), m_ignored(ignored), m_ownName(std::move(ownName))
{
}

QMenu *NameMenu::menuFor(const QString &name, QWidget *parent)
{
    auto *menu = new QMenu(parent);
    menu->setObjectName(u"mnuName"_s);
    menu->addAction(tr("&Whisper"), this, [this, name] { emit whisperRequested(name); });
    menu->addAction(tr("&Copy Name"), this,
                    [name] { QGuiApplication::clipboard()->setText(name); });
    if (m_ignored.contains(name)) {
        menu->addAction(tr("Stop &Ignoring"), this, [this, name] { m_ignored.remove(name); });
    } else {
        QAction *ignore =
            menu->addAction(tr("&Ignore"), this, [this, name] { m_ignored.add(name); });
        // The own name is asked for each time a menu is built, so a later change of it counts.
        ignore->setEnabled(name != m_ownName());
    }
    return menu;
}

void NameMenu::popup(const QString &name, QWidget *parent, const QPoint &globalPos)
{
    // The pointer is null once the earlier menu has been deleted.
    if (m_shown)
        m_shown->close();
    QMenu *menu = menuFor(name, parent);
    // popup returns while the menu is still open, so the menu deletes itself on closing.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    m_shown = menu;
    menu->popup(globalPos);
}
