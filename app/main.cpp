#include "app/app_context.h"
#include "utils/single_instance.h"
#include "utils/window_manager.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QSocketNotifier>
#include <QtQml/qqmlextensionplugin.h>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>
#endif

Q_IMPORT_QML_PLUGIN(PelmoraPlugin)

namespace {
#ifdef Q_OS_UNIX
int signalPipe[2] = {-1, -1};

void onTerminationSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(signalPipe[0], &byte, 1);
}

// A session that ends (or a kill) asks like the close button does, so adb is stopped the same
// way before the process goes.
void closeOnTerminationSignals(QObject *parent, WindowManager *windowManager)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0)
        return;
    auto *notifier = new QSocketNotifier(signalPipe[1], QSocketNotifier::Read, parent);
    QObject::connect(notifier, &QSocketNotifier::activated, parent,
                     [windows = QPointer<WindowManager>(windowManager)] {
                         char byte;
                         [[maybe_unused]] const auto read = ::read(signalPipe[1], &byte, 1);
                         if (windows && windows->hasCloseHandler())
                             windows->window()->close();
                         else
                             QCoreApplication::quit();
                     });
    struct sigaction action {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGHUP, &action, nullptr);
}
#else
void closeOnTerminationSignals(QObject *, WindowManager *) {}
#endif
} // namespace

int main(int argc, char *argv[])
{
    // Qt Quick sizes the atlas that holds small images from the screen: 2048 x 1024 here, 8 MiB
    // allocated in full at the first image, of which the program's few icons use a sliver. In
    // system memory with a software renderer. 512 x 512 holds them all.
    for (const char *name : {"QSG_ATLAS_WIDTH", "QSG_ATLAS_HEIGHT"}) {
        if (!qEnvironmentVariableIsSet(name))
            qputenv(name, "512");
    }
    QGuiApplication application(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Pelmora Desktop"));
    QGuiApplication::setOrganizationName(QStringLiteral("Pelmora"));
    // A second start of the same user brings the running program's window forward and ends
    // here, before it logs or runs adb (whose shutdown would cut the other program's casts).
    SingleInstance instance(SingleInstance::addressForThisUser());
    if (const SingleInstance::Claim claim = instance.claim(); claim != SingleInstance::Claim::First)
        return claim == SingleInstance::Claim::HandedOver ? 0 : 1;
    // The window may close before adb's shutdown has finished; the process ends after it.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    QQuickStyle::setStyle(QStringLiteral("Material"));

    AppContext context;
    context.startUp();
    QQmlApplicationEngine engine;
    if (!context.show(engine))
        return 1;
    instance.setActivationHandler([windows = QPointer(context.windowManager())] {
        return windows && windows->bringToFront();
    });
    closeOnTerminationSignals(&application, context.windowManager());
    return QGuiApplication::exec();
}
