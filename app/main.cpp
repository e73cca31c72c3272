#include "app/app_context.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(PelmoraPlugin)

int main(int argc, char *argv[])
{
    QGuiApplication application(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Pelmora Desktop"));
    QGuiApplication::setOrganizationName(QStringLiteral("Pelmora"));
    // The window may close before adb's shutdown has finished; the process ends after it.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    QQuickStyle::setStyle(QStringLiteral("Material"));

    AppContext context;
    context.startUp();
    QQmlApplicationEngine engine;
    if (!context.show(engine))
        return 1;
    return QGuiApplication::exec();
}
