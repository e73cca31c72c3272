/*
 * Filters the sandbox's adb calls by first argument; value(0) reads a call without arguments as an
 * empty string.
 */
#include "adb_calls.h"

QList<QStringList> adbCallsStartingWith(const DoubleSandbox &box, const QString &word)
{
    QList<QStringList> calls;
    for (const QStringList &call : box.callsOf(QStringLiteral("adb"))) {
        if (call.value(0) == word)
            calls << call;
    }
    return calls;
}
