#pragma once

#include <QString>
#include <QStringList>

// Points the application's log at <documents>/Pelmora/log.txt with the file present, and
// sends the debug print there too, as the application does.
void captureLog(const QString &documentsFolder);

// The messages logged so far (time stamps removed, one entry per time-stamped line), after
// every queued line has been written.
QStringList logMessages(const QString &documentsFolder);
