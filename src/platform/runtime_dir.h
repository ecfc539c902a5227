// The folder that holds the player's instance lock and socket. Whoever can write into it can take
// the player's name or hand it commands, so it must be a folder of this user that nobody else may
// enter: $XDG_RUNTIME_DIR when it is one (owned by us, mode 0700), otherwise a private folder of
// ours in the temporary folder, made when missing.
#pragma once

#include <QString>
#include <QStringList>

struct RuntimeDirChoice
{
    QString path; // empty when no private folder could be had
    QStringList passedOver; // folders not used, each with the reason, for the user to read
    QString error; // why there is none, when path is empty
};

// $XDG_RUNTIME_DIR when it is private. Otherwise "vadrel-runtime-<uid>" in the temporary folder,
// made with mode 0700 when missing; a folder of that name that is not ours alone (another owner,
// a wider mode, a link) is never used, and the next of "vadrel-runtime-<uid>-2" to "-9" is taken
// instead. Every launch of the same user goes through the same names in the same order, so a later
// launch finds the folder of the running player.
RuntimeDirChoice chooseRuntimeDir();

// Empty when `path` is a folder of this user that only this user may enter (mode 0700);
// otherwise the reason it is not. A link is refused, or with followLink judged by where it leads.
QString whyNotPrivate(const QString &path, bool followLink);
