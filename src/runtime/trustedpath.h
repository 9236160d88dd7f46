#pragma once

#include <QByteArray>
#include <QString>

// Files and folders in world-writable places (/tmp, /var/tmp) that the client trusts
// only when no other local user can have planted or changed them: not a link, owned
// by root or by the user the client runs as, and not writable by group or others.
// Where a reason is asked for, a refusal fills it with why, for a warning line.
class CTrustedPath
{
public:
    enum class State { Absent, Trusted, Refused };

    // The state of a regular file, judged without following a link.
    static State fileState(const QString &path, QString *reason = nullptr);
    // A trusted folder that this user may also write and enter.
    static bool isTrustedDirectory(const QString &path, QString *reason = nullptr);
    // Creates the folder (missing parents with the usual mode, the folder itself with
    // 0700); a folder already there is used only when it is trusted.
    static bool makePrivateDirectory(const QString &path, QString *reason = nullptr);
    // Reads a trusted regular file without following a link; false when the file is
    // absent, refused or unreadable.
    static bool readTrustedFile(const QString &path, QByteArray &content);
    // Creates a new file with mode 0600 holding content; false when the path already
    // exists (a file there stays as it is) or cannot be written.
    static bool createPrivateFile(const QString &path, const QByteArray &content);
    // Copies a trusted file to a new private file (as readTrustedFile, createPrivateFile).
    static bool copyToPrivateFile(const QString &source, const QString &target);
    // Why a file that could not be opened was not taken, judged again on the path.
    static QString openFailureReason(const QString &path, int error);
};
