#pragma once

#include <QRegularExpression>
#include <QTest>

/// Makes a warning about a QML file fail the running test: a binding error or a missing property is a bug even
/// when the screen still shows. Called from init().
inline void failOnQmlWarnings()
{
    QTest::failOnWarning(QRegularExpression(QStringLiteral("\\.qml\\b|\\bQML\\b")));
}
