#pragma once

// What the tool double answers as a phone and as adb's listing, for the home tests.

#include "adb/connect_info.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

namespace PhoneScenario {
// A USB phone, listed and usable.
extern const QString serial;
extern const ConnectInfo phone;
// scrcpy's arguments after "-s <serial>" for a cast, and for control only, with the default
// settings.
extern const QStringList castDefaults;
extern const QStringList controlDefaults;
// `ps` on a phone whose companion app and activated core both run.
extern const QString psBoth;
// `adb -s <serial> shell <words...>` for that phone.
QStringList shellArgs(const QStringList &words);

// adb's `devices -l` with these rows ("List of devices attached" and a blank line alone when
// there are none).
QString listing(const QStringList &rows);
// A rule answering `devices -l` with `responses` in turn; `conditions` are added to it.
QJsonObject devicesRule(const QJsonArray &responses, const QJsonObject &conditions = {});
// A response printing `text` after `delayMs`.
QJsonObject out(const QString &text, int delayMs = 0);
// `response` for every call whose arguments contain `words`.
QJsonObject when(const QStringList &words, const QJsonObject &response);
// A phone with the companion app installed and running, at SDK `level` with a screen of `size`;
// rules in `first` take precedence. Anything else sent with "-s" answers empty.
QJsonArray phoneRules(const QJsonArray &first = {}, const QString &level = QStringLiteral("35\n"),
                      const QString &size = QStringLiteral("Physical size: 1080x2400\n"));
// scrcpy's answer to `--version`.
QJsonObject versionRule(const QString &version = QStringLiteral("3.1"));
// The file a cast's arguments record to ("--record="), spelt with "/"; empty when none.
QString recordedFile(const QStringList &arguments);
} // namespace PhoneScenario
