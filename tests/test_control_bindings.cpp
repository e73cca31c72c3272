// The program's own Material controls, made in every state and in both themes: not one QML
// warning, and the raised look intact. A style property that changed its type or went away
// between Qt versions (Qt 6.5's Material 3 turned the button colours into a function and
// renamed the switch's disabled colours) shows here as a warning or a lost shadow.
#include <QColor>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

Q_IMPORT_QML_PLUGIN(PelmoraPlugin)

namespace {
const char *scene = R"(
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Pelmora

ApplicationWindow {
    width: 800
    height: 600
    visible: true
    Material.accent: "#0061A4"
    property var made: []
    Component { id: raisedButton; RaisedButton { text: "Screen Cast" } }
    Component { id: raisedSwitch; RaisedSwitch { text: "Switch" } }
    Component {
        id: delegateSwitch
        SwitchDelegate {
            id: row
            text: "Setting"
            indicator: RaisedSwitchIndicator { control: row }
        }
    }
    Component {
        id: dialog
        MaterialDialog {
            title: "Disconnect WiFi"
            standardButtons: Dialog.Ok
            Label { text: "Are you sure?" }
        }
    }
    Component {
        id: dropdown
        TitledDropdown { title: "Resolution"; hint: "Choose"; options: ["1080P", "720P"] }
    }
    function make(kind, properties) {
        const component = { raisedButton: raisedButton, raisedSwitch: raisedSwitch,
                            delegateSwitch: delegateSwitch, dialog: dialog,
                            dropdown: dropdown }[kind]
        const item = component.createObject(contentItem, properties)
        made.push(item)
        return item
    }

}
)";

QQuickItem *childWithProperty(QQuickItem *item, const char *name)
{
    for (QQuickItem *child : item->childItems()) {
        if (child->metaObject()->indexOfProperty(name) >= 0)
            return child;
        if (QQuickItem *found = childWithProperty(child, name))
            return found;
    }
    return nullptr;
}
} // namespace

class TestControlBindings : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void everyStateBindsWithoutWarnings_data();
    void everyStateBindsWithoutWarnings();
    void raisedButtonKeepsItsLook_data();
    void raisedButtonKeepsItsLook();
    void dialogKeepsItsLook();

private:
    QObject *make(const QString &kind, const QVariantMap &properties);
    QQuickItem *makeItem(const QString &kind, const QVariantMap &properties)
    {
        return qobject_cast<QQuickItem *>(make(kind, properties));
    }

    QQmlApplicationEngine _engine;
    QObject *_window = nullptr;
};

void TestControlBindings::initTestCase()
{
    _engine.addImportPath(QStringLiteral("qrc:/"));
    _engine.loadData(scene);
    QCOMPARE(_engine.rootObjects().size(), 1);
    _window = _engine.rootObjects().constFirst();
}

QObject *TestControlBindings::make(const QString &kind, const QVariantMap &properties)
{
    QVariant item;
    QMetaObject::invokeMethod(_window, "make", Q_RETURN_ARG(QVariant, item), Q_ARG(QVariant, kind),
                              Q_ARG(QVariant, properties));
    return item.value<QObject *>();
}

void TestControlBindings::everyStateBindsWithoutWarnings_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("flags");
    const QStringList buttonFlags{"enabled", "highlighted", "flat", "checkable", "checked", "down"};
    const QStringList switchFlags{"enabled", "checked", "down"};
    QTest::newRow("raised button") << QStringLiteral("raisedButton") << buttonFlags;
    QTest::newRow("raised switch") << QStringLiteral("raisedSwitch") << switchFlags;
    QTest::newRow("setting switch") << QStringLiteral("delegateSwitch") << switchFlags;
    QTest::newRow("dropdown") << QStringLiteral("dropdown") << QStringList{"enabled", "visible"};
    QTest::newRow("dialog") << QStringLiteral("dialog") << QStringList{"modal", "dim", "enabled"};
}

// Every combination of the flags, in the light and the dark theme, then each flag flipped
// while shown, so every branch of every binding is evaluated at least once. Dialogs stay
// closed: Qt 6.4 crashes destroying a popup whose closing transition still dims the overlay,
// and their page tests open them in the running program.
void TestControlBindings::everyStateBindsWithoutWarnings()
{
    QFETCH(QString, kind);
    QFETCH(QStringList, flags);
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
    for (int theme = 0; theme < 2; ++theme) {
        for (int bits = 0; bits < (1 << flags.size()); ++bits) {
            QVariantMap properties;
            for (int i = 0; i < flags.size(); ++i)
                properties.insert(flags.at(i), bool(bits & (1 << i)));
            QObject *item = make(kind, properties);
            QVERIFY(item);
            QQmlProperty(item, QStringLiteral("Material.theme"), qmlContext(item)).write(theme);
            for (const QString &flag : flags)
                item->setProperty(flag.toUtf8(), !item->property(flag.toUtf8()).toBool());
        }
    }
    QCoreApplication::processEvents();
}

void TestControlBindings::raisedButtonKeepsItsLook_data()
{
    QTest::addColumn<bool>("highlighted");
    QTest::addColumn<bool>("flat");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("shadow");
    QTest::newRow("raised") << false << false << true << true;
    QTest::newRow("highlighted") << true << false << true << true;
    QTest::newRow("disabled") << false << false << false << false;
    QTest::newRow("flat") << false << true << true << false;
}

// The look Qt 6.4's Material gives, under whichever Qt runs: 36 px tall faces with 6 px above
// and below, upper-case text, square corners, and the shadow under a raised one.
void TestControlBindings::raisedButtonKeepsItsLook()
{
    QFETCH(bool, highlighted);
    QFETCH(bool, flat);
    QFETCH(bool, enabled);
    QFETCH(bool, shadow);
    QQuickItem *button =
        makeItem(QStringLiteral("raisedButton"), {{QStringLiteral("highlighted"), highlighted},
                                                  {QStringLiteral("flat"), flat},
                                                  {QStringLiteral("enabled"), enabled}});
    QVERIFY(button);
    QCOMPARE(button->implicitHeight(), 48.0);
    QCOMPARE(button->property("leftPadding").toReal(), 8.0);
    QCOMPARE(button->property("font").value<QFont>().capitalization(), QFont::AllUppercase);
    auto *background = button->property("background").value<QQuickItem *>();
    QVERIFY(background);
    QCOMPARE(background->property("radius").toReal(), 2.0);
    const QColor face = background->property("color").value<QColor>();
    QVERIFY(face.isValid());
    if (highlighted)
        QCOMPARE(face, QColor(QStringLiteral("#0061A4")));
    QCOMPARE(face.alpha() == 0, flat);
    QQuickItem *elevation = childWithProperty(background, "elevation");
    QVERIFY(elevation);
    QCOMPARE(elevation->property("elevation").toInt() > 0, shadow);
}

// Square corners and a 16 px bold title, as Qt 6.4 draws a Material dialog.
void TestControlBindings::dialogKeepsItsLook()
{
    QObject *dialog = make(QStringLiteral("dialog"), {});
    QVERIFY(dialog);
    auto *background = dialog->property("background").value<QQuickItem *>();
    QVERIFY(background);
    QCOMPARE(background->property("radius").toReal(), 2.0);
    auto *header = dialog->property("header").value<QQuickItem *>();
    QVERIFY(header);
    const QFont title = header->property("font").value<QFont>();
    QCOMPARE(title.pixelSize(), 16);
    QVERIFY(title.bold());
    QCOMPARE(header->property("text").toString(), QStringLiteral("Disconnect WiFi"));
}

QTEST_MAIN(TestControlBindings)
#include "test_control_bindings.moc"
