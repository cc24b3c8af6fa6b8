#pragma once

#include "QXCalculatorDelegate.h"

#include <QList>
#include <QString>

/// A host that keeps the two lines as plain text and records the optional callbacks: what the command line,
/// the tests, the fuzzer and the benchmarks drive a calculator with. The result line starts as "0", the
/// expression line empty.
class QXCalculatorDisplay : public QXCalculatorDelegate
{
public:
    void calculatorExpression(const QString &text) override { expression = text; }
    QString expressionForCalculator() override { return expression; }
    void calculatorResult(const QString &text) override { result = text; }
    QString resultForCalculator() override { return result; }
    void afterOperate(QXCalculator &, int calculatorKey) override { reportedKeys.append(calculatorKey); }
    void operateWhenCalculateResultIsError(QXCalculator &) override { ++refusals; }
    void calculatorEquality(QXCalculator &, const QString &equalityExpression, const QString &equalityResult) override
    {
        equalities.append({equalityExpression, equalityResult});
    }

    struct Equality {
        QString expression;
        QString result;
        friend bool operator==(const Equality &, const Equality &) = default;
    };

    QString expression;
    QString result = QStringLiteral("0");
    QList<int> reportedKeys;
    int refusals = 0;
    QList<Equality> equalities;
};
