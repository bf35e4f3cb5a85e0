#pragma once

#include <QIODevice>
#include <QStringList>

// What keeps a translation (.ts, as lupdate writes it) from being finished, one line each:
// a message not translated yet or still marked unfinished, a plural form left empty, a
// translation that drops or adds a %1 (or %n) of its source, one that loses the access key
// (&) of a menu item or a label or gains one. A message no longer in the sources (vanished,
// obsolete) is not checked: nothing shows it. Empty: finished. A file that is not a
// translation says so.
namespace TsCheck {

QStringList problems(QIODevice &ts);

} // namespace TsCheck
