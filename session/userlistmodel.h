#pragma once

#include <QAbstractListModel>
#include <QList>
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
// Between beginUpdate() and endUpdate() (one arrival of lines) who is here, joins and leaves
// waits, and is put in place when it ends: the last line of each name decides whether it is
// in the list and with which product. A few such changes are rows inserted and removed one by
// one; more are merged in with one pass over the list and one reset, so a channel of 10,000
// that was just joined costs one sort of what arrived and one merge, and a busy channel's
// arrival of joins and leaves costs no more than one pass.
class UserListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    // The name exactly as the gateway sent it, for a command such as a whisper.
    static constexpr int NameRole = Qt::UserRole;
    static constexpr int ProductRole = Qt::UserRole + 1;

    explicit UserListModel(QObject *parent = nullptr);
    ~UserListModel() override;

    // The view asks for the index of every row each time it lays the list out, which is at
    // every arrival that changes who is here: these take no detour through rowCount and
    // columnCount, as the base class's checks do.
    QModelIndex index(int row, int column = 0, const QModelIndex &parent = {}) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    // A user who is here or joined; one already in the list keeps the row and takes the
    // product given.
    void add(QStringView name, QStringView product);
    void remove(QStringView name);
    void clear();

    void beginUpdate() { m_updating = true; }
    void endUpdate();

    int count() const { return int(m_rows.size()); }
    // The row of a name, or -1.
    int rowOf(QStringView name) const;

    // A user put in place by a merge: here (or joined) with the product, or gone.
    struct Merged
    {
        QString name;
        QString product;
        bool here = false;
    };

signals:
    void countChanged(int count);
    // What a merge is about to put in place, in the list's order, each name once, before the
    // reset that follows it: the same changes, given to a list that held the same users, leave
    // it as this one. A few changes are told as rows inserted and removed instead.
    void aboutToMerge(const QList<UserListModel::Merged> &changes);

private:
    struct User
    {
        QString key; // the name case-folded: the order
        QString name;
        QString product;
    };
    // The first eight UTF-16 units of a key, in two integers that sort as the key does as far
    // as they go (a unit that is not there counts as 0): the binary search mostly reads
    // these, side by side in memory, rather than each user's strings.
    struct Prefix
    {
        quint64 high = 0;
        quint64 low = 0;
        friend auto operator<=>(const Prefix &, const Prefix &) = default;
    };
    // A row: the user it shows, whom the list owns, and the user's prefix. Rows are plain
    // values, so a run of them moves as one block of memory.
    struct Row
    {
        Prefix prefix;
        User *user;
    };
    // A line that waits for the update to end: the user is here (or joined), or left.
    struct Change
    {
        std::unique_ptr<User> user;
        bool here;
        int row = 0; // where the user stands, or would stand, before the changes
    };

    static std::unique_ptr<User> made(QStringView name, QStringView product);
    static bool before(const User &a, const User &b);
    static Prefix prefixOf(const QString &key);
    // The row at or after from where a user of that key and name stands, or would stand.
    int place(const User &user, int from = 0) const;
    bool isAt(int row, const User &user) const;
    void insertAt(int row, std::unique_ptr<User> user);
    void eraseAt(int row);
    // Puts one user in place, or gives the one there the new product.
    void insert(std::unique_ptr<User> user);
    // Puts what waits in place.
    void applyWaiting();
    void mergeIn(std::vector<Change> &changes);
    void deleteUsers();

    std::vector<Row> m_rows;
    std::vector<Row> m_spare; // the rows before a merge, kept for the room they hold
    std::vector<Change> m_waiting;
    bool m_updating = false;
};
