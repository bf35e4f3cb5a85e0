#pragma once

#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QStringView>

// The users whose talk, emotes and whispers this client does not show. Names are compared
// without regard to case, as the gateway treats them; each is kept as it was first given, for
// the list shown to the user and for the settings.
class IgnoreList : public QObject
{
    Q_OBJECT

public:
    explicit IgnoreList(QObject *parent = nullptr);

    // False when the name (in any case) was already there, or is empty.
    bool add(const QString &name);
    // False when the name (in any case) was not there.
    bool remove(QStringView name);
    bool contains(QStringView name) const;
    bool isEmpty() const { return m_names.isEmpty(); }

    // In order without regard to case.
    QStringList names() const { return m_names.values(); }

    // The list kept in the settings: load replaces what is here (an empty name, or one that
    // repeats another in any case, is dropped), save gives names().
    void load(const QStringList &names);
    QStringList save() const { return names(); }

    // The status line's count of what was hidden, such as "3 lines from ignored users hidden".
    static QString hiddenText(int lines);

signals:
    void changed();

private:
    QMap<QString, QString> m_names; // case-folded: as given
};
