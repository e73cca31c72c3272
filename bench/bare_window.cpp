// The yardstick of the footprint benchmark: a bare Qt Quick Controls window in the Material
// style, of the program's own size, with one line of text. Without any text no font and no glyph
// cache would be loaded at all (some 30 MiB less), which no window with words in it can match.
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>

int main(int argc, char *argv[])
{
    QGuiApplication application(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("Material"));
    QQmlApplicationEngine engine;
    engine.loadData(R"(
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material

ApplicationWindow {
    width: 1200
    height: 680
    visible: true
    title: "Bare Material window"

    Label {
        anchors.centerIn: parent
        text: "Pelmora Desktop"
    }
}
)");
    if (engine.rootObjects().isEmpty())
        return 1;
    return QGuiApplication::exec();
}
