#pragma once
// Moving a folder to the desktop's trash, from which the user can restore it.

#include <QString>

// Moves `path` to the trash. False, with the reason, where no trash takes it (no trash on this system or
// volume, or the item is too large for it): `path` then stays where it was. Never deletes for good.
bool moveToTrash(const QString &path, QString *reason);
