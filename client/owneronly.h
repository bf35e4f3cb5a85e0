#pragma once

#include <QString>

// Files that hold what the user said and was told (the log files, the settings) are for the
// user alone, whatever the home folder lets others see.

// Takes away every permission of the group and of others from a file or folder, keeping the
// owner's own. Anything that is neither a regular file nor a folder (a device a log file
// may be linked to) is left as it is. True when no one but the owner has access now.
bool restrictToOwner(const QString &path);
