// Draws a QML file (which may use the program's own QML types) in a real window and saves what
// the window shows. For tests that compare pictures as a GPU, or a software GL driver, draws
// them, which the headless platform of the tests cannot: it has no shader effects at all.
//
// Usage: render_probe <file.qml> <out.png>   (QT_QPA_PLATFORM and DISPLAY from the caller)
#include <QGuiApplication>
#include <QImage>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTimer>
#include <QUrl>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(PelmoraPlugin)

int main(int argc, char *argv[])
{
    QGuiApplication application(argc, argv);
    if (argc != 3)
        return 2;
    QQuickStyle::setStyle(QStringLiteral("Material"));
    QQmlApplicationEngine engine;
    // Where the program's own module lives, as in the program.
    engine.addImportPath(QStringLiteral("qrc:/"));
    engine.load(QUrl::fromLocalFile(QString::fromLocal8Bit(argv[1])));
    auto *window = engine.rootObjects().isEmpty()
                       ? nullptr
                       : qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
    if (!window)
        return 1;
    const QString out = QString::fromLocal8Bit(argv[2]);
    // A while after the first frame, so what animates at start (ripples, handles) has settled.
    QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [&] {
            QTimer::singleShot(800, window, [&] {
                QCoreApplication::exit(window->grabWindow().save(out) ? 0 : 3);
            });
        },
        Qt::SingleShotConnection);
    QTimer::singleShot(20000, &application, [] { QCoreApplication::exit(4); });
    return QGuiApplication::exec();
}
