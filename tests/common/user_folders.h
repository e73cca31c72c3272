#pragma once

// The user's Documents, Pictures and Videos folders moved under a test's own home for as long as
// the object lives, here and in the children the test starts: HOME on Linux, the shell folders
// in the registry on Windows (which do not follow HOME).

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

class UserFolders {
public:
    explicit UserFolders(const QString &home);
    ~UserFolders();

    UserFolders(const UserFolders &) = delete;
    UserFolders &operator=(const UserFolders &) = delete;

    QString home() const { return _home; }

private:
    QString _home;
    QByteArray _previousHome;
    bool _hadHome = false;
    QList<QPair<QString, QString>> _previousShellFolders;
};
