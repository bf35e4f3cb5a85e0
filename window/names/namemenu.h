#pragma once

#include <QMenu>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>

#include <functional>

class IgnoreList;
class QWidget;

// The menu a right-click on a user's name opens, wherever the name is shown: Whisper (as a
// double click on the name in the list does), Copy Name, and Ignore or Stop Ignoring. The name
// is the one the gateway sent, in its case. Ignoring is done here, never by a typed command:
// every line that begins with "/" goes to the gateway as it was typed.
class NameMenu : public QObject
{
    Q_OBJECT

public:
    // ownName gives the user's own name, which cannot be ignored.
    NameMenu(IgnoreList &ignored, std::function<QString()> ownName, QObject *parent = nullptr);

    // The menu for name, on its own; it is the caller's.
    QMenu *menuFor(const QString &name, QWidget *parent);
    // Opens the menu for name at this point of the screen; it goes when it closes.
    void popup(const QString &name, QWidget *parent, const QPoint &globalPos);
    // The menu open now, if any.
    QMenu *shown() const { return m_shown; }

signals:
    void whisperRequested(const QString &name);

private:
    IgnoreList &m_ignored;
    std::function<QString()> m_ownName;
    QPointer<QMenu> m_shown;
};
