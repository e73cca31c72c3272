/*
 * Supplies the canned data from which home tests build a scenario for the tool double: one fixed
 * phone, the arguments expected for it, and JSON rules. out() makes a bare response, when() adds
 * the words that select it, and phoneRules() strings such rules together into a complete phone.
 */
#include "phone_scenario.h"

#include <QDir>

namespace PhoneScenario {
const QString serial = QStringLiteral("R58M123ABC");
// Must stay below `serial`: objects in one file are initialised in the order they are defined, and
// this one copies the string.
const ConnectInfo phone{serial, true, QStringLiteral("SM_A525F"), true};
const QStringList castDefaults{
    "--max-size",         "1920", "-b", "16M", "--max-fps",    "60",
    "--mouse-bind=++++",  "-M",   "-K", "-G",  "--stay-awake", "--disable-screensaver",
    "--shortcut-mod=ralt"};
const QStringList controlDefaults{"--no-video",
                                  "--mouse-bind=++++",
                                  "-M",
                                  "-K",
                                  "-G",
                                  "--always-on-top",
                                  "--stay-awake",
                                  "--disable-screensaver",
                                  "--shortcut-mod=ralt"};
const QString psBoth =
    QStringLiteral("USER PID NAME\nu0_a1 100 com.tessvane.master\nu0_a1 101 com.tessvane.core:i\n");

QStringList shellArgs(const QStringList &words)
{
    return QStringList{QStringLiteral("-s"), serial, QStringLiteral("shell")} + words;
}

QString listing(const QStringList &rows)
{
    // One row "x" gives the heading, "x" and a blank line; no rows gives the heading and the blank
    // line.
    return QStringLiteral("List of devices attached\n") + rows.join(u'\n') +
           (rows.isEmpty() ? QStringLiteral("\n") : QStringLiteral("\n\n"));
}

QJsonObject devicesRule(const QJsonArray &responses, const QJsonObject &conditions)
{
    QJsonObject rule = conditions;
    // The two inserts come after the copy, so "args" or "responses" in `conditions` would be
    // overwritten.
    rule.insert(QStringLiteral("args"), QJsonArray{"devices", "-l"});
    rule.insert(QStringLiteral("responses"), responses);
    return rule;
}

QJsonObject out(const QString &text, int delayMs)
{
    return QJsonObject{{"stdout", text}, {"delayMs", delayMs}};
}

QJsonObject when(const QStringList &words, const QJsonObject &response)
{
    QJsonObject rule = response;
    rule.insert(QStringLiteral("argsContain"), QJsonArray::fromStringList(words));
    return rule;
}

QJsonArray phoneRules(const QJsonArray &first, const QString &level, const QString &size)
{
    QJsonArray rules = first;
    // The order matters: `first` leads so that a test can override a default, and the "-s" prefix
    // rule comes last because it fits any call to a chosen device and would hide the rules behind
    // it.
    rules << when({"pm", "path"}, out("package:/data/app/~~x/com.tessvane.master-1/base.apk\n"))
          << when({"ps"}, out(psBoth)) << when({"getprop ro.build.version.sdk"}, out(level))
          << when({"wm size"}, out(size)) << when({"wm density"}, out("Physical density: 440\n"))
          << QJsonObject{{"prefix", QJsonArray{"-s"}}, {"stdout", ""}};
    return rules;
}

QJsonObject versionRule(const QString &version)
{
    return QJsonObject{
        {"args", QJsonArray{"--version"}},
        {"stdout", "scrcpy " + version + " <https://github.com/Genymobile/scrcpy>\n"}};
}

QString recordedFile(const QStringList &arguments)
{
    const QString option = QStringLiteral("--record=");
    for (const QString &argument : arguments) {
        // The first match wins. On Windows "--record=C:\v\a.mkv" gives "C:/v/a.mkv"; elsewhere
        // backslashes are left alone.
        if (argument.startsWith(option))
            return QDir::fromNativeSeparators(argument.mid(option.size()));
    }
    return QString();
}
} // namespace PhoneScenario
