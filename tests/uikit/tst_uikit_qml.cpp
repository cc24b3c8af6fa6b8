#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QtTest>

class TstUiKitQml : public QObject
{
    Q_OBJECT
private slots:
    void probe()
    {
        QQmlEngine engine;
        qDebug() << engine.importPathList();
        QQmlComponent c(&engine);
        c.setData("import QtQuick\nimport Tivora.UiKit\nItem { property color t: QXCellHelper.titleColor }",
            QUrl("qrc:/probe.qml"));
        qDebug() << c.errorString();
        QScopedPointer<QObject> o(c.create());
        QVERIFY(o);
        qDebug() << o->property("t");
        QQmlComponent a(&engine, QUrl("qrc:/Tivora/UiKit/Alert.qml"));
        qDebug() << a.errorString();
    }
};

QTEST_MAIN(TstUiKitQml)
#include "tst_uikit_qml.moc"
