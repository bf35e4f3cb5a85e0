#pragma once

#include <QString>

// Files that hold what the user said and was told (the log files, the settings) are for the
// user alone, whatever the home folder lets others see.

// Takes away every permission of the group and of others from a file or folder, keeping the
// owner's own. Anything that is neither a regular file nor a folder (a device a log file
// may be linked to) is left as it is. True when no one but the owner has access now.
bool restrictToOwner(const QString &path);

// Makes a folder for the user alone (0700), and each folder above it that is missing too, as
// the freedesktop rules for a program's own folders ask; a folder there already is left as
// it is. True when the folder is there.
bool makeOwnerOnlyPath(const QString &folder);
