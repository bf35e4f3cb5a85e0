#include "names/userlistpanel.h"

#include "logtext.h"
#include "userlistmodel.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QRegularExpression>
#include <QTextDocument>
#include <QToolTip>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

UserListPanel::UserListPanel(UserListModel *model, QWidget *parent) : QWidget(parent)
{
    setObjectName(u"fraUsers"_s);
    lblUsers = new QLabel(this);
    lblUsers->setObjectName(u"lblUsers"_s);
    lstUsers = new QListView(this);
    lstUsers->setObjectName(u"lstUsers"_s);
    lstUsers->setModel(model);
    // Every row is one line of text: the view need not measure 10,000 of them.
    lstUsers->setUniformItemSizes(true);
    lstUsers->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lstUsers->setTextElideMode(Qt::ElideRight);
    lstUsers->installEventFilter(this);
    lstUsers->setAccessibleName(tr("Users"));
    lblUsers->setAccessibleDescription(tr("How many users are in the channel"));

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    column->addWidget(lblUsers);
    column->addWidget(lstUsers, 1);

    connect(model, &UserListModel::countChanged, this, &UserListPanel::showCount);
    connect(lstUsers, &QListView::doubleClicked, this, &UserListPanel::request);
    // The menu on a name: from the mouse, the row under it; from the keyboard (the context-menu
    // key, Shift+F10), the current row.
    lstUsers->viewport()->installEventFilter(this);
    showCount(model->count());
}

void UserListPanel::showCount(int count)
{
    lblUsers->setText(count == 1 ? tr("1 user") : tr("%1 users").arg(count));
    // The count goes with the list for a screen reader too, in the description: a name that
    // changed with every join would be said again and again in a busy channel.
    lstUsers->setAccessibleDescription(
        tr("%1 in the channel; Enter or a double click on a name starts a whisper to them")
            .arg(lblUsers->text()));
}

void UserListPanel::request(const QModelIndex &index)
{
    if (index.isValid())
        emit whisperRequested(index.data(UserListModel::NameRole).toString());
}

bool UserListPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ContextMenu &&
        (watched == lstUsers || watched == lstUsers->viewport())) {
        const auto *menu = static_cast<QContextMenuEvent *>(event);
        const QModelIndex index = menu->reason() == QContextMenuEvent::Keyboard
                                      ? lstUsers->currentIndex()
                                      : lstUsers->indexAt(menu->pos());
        if (index.isValid()) {
            const QPoint at =
                lstUsers->viewport()->mapToGlobal(lstUsers->visualRect(index).center());
            emit nameMenuRequested(
                index.data(UserListModel::NameRole).toString(),
                menu->reason() == QContextMenuEvent::Keyboard ? at : menu->globalPos());
        }
        return true;
    }
    if (event->type() == QEvent::ToolTip && watched == lstUsers->viewport()) {
        const auto *help = static_cast<QHelpEvent *>(event);
        const QString product =
            lstUsers->indexAt(help->pos()).data(UserListModel::ProductRole).toString();
        // A tool tip may read its text as markup; this one is always plain.
        if (product.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), Qt::convertFromPlainText(shownOnOneLine(product)),
                               lstUsers->viewport());
        return true;
    }
    if (watched == lstUsers && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            request(lstUsers->currentIndex());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

QString whisperLine(const QString &name, const QString &typed, bool commandKept)
{
    QString whisper = u"/w "_s + name + u' ';
    if (commandKept)
        return whisper;
    // The command word, then its name if one was typed, then the spaces before the text.
    static const QRegularExpression whisperCommand(u"^/(?:w|whisper|m|msg)(?: +\\S+)?(?: +|$)"_s,
                                                   QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch command = whisperCommand.match(typed);
    return whisper + (command.hasMatch() ? typed.mid(command.capturedLength()) : typed);
}
