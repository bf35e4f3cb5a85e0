#pragma once

#include <QAbstractListModel>
#include <QString>
#include <QStringView>

#include <memory>
#include <vector>

// Who is in the channel, as the receive path reports them: each user once, with the product
// the gateway names for them, sorted by name without regard to case (names that differ only in
// case in a fixed order of their own). A user who joins or leaves is one row inserted or
// removed where a binary search finds its place: the list is never sorted or rebuilt for it.
// Names and products are kept as the gateway sent them; the list shows a name as one line of
// the log would (shownOnOneLine) and the product as its tool tip.
//
// Between beginUpdate() and endUpdate() (one arrival of lines) users who are here or join
// wait, and are put in place together when it ends: a channel of 10,000 that was just joined
// costs one sort of what arrived and one merge, not 10,000 insertions into the middle.
class UserListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    // The name exactly as the gateway sent it, for a command such as a whisper.
    static constexpr int NameRole = Qt::UserRole;
    static constexpr int ProductRole = Qt::UserRole + 1;

    explicit UserListModel(QObject *parent = nullptr);
    ~UserListModel() override;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    // A user who is here or joined; one already in the list keeps the row and takes the
    // product given.
    void add(QStringView name, QStringView product);
    void remove(QStringView name);
    void clear();

    void beginUpdate() { m_updating = true; }
    void endUpdate();

    int count() const { return int(m_users.size()); }
    // The row of a name, or -1.
    int rowOf(QStringView name) const;

signals:
    void countChanged(int count);

private:
    struct User
    {
        QString key; // the name case-folded: the order
        QString name;
        QString product;
    };
    using Users = std::vector<std::unique_ptr<User>>;

    static bool before(const User &a, const User &b);
    // The row where a user of that key and name stands, or would stand.
    int place(const User &user) const;
    bool isAt(int row, const User &user) const;
    // Puts one user in place, or gives the one there the new product.
    void insert(std::unique_ptr<User> user);
    // Puts the waiting users in place.
    void addWaiting();

    Users m_users;
    Users m_waiting;
    bool m_updating = false;
};
