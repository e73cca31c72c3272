#pragma once

#include "double_sandbox.h"

#include <QList>
#include <QStringList>

// The adb calls the double journalled whose first argument is `word` ("pair", "connect"), in
// the order they were made.
QList<QStringList> adbCallsStartingWith(const DoubleSandbox &box, const QString &word);
