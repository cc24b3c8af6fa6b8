#pragma once

#include <QString>

class QXCalculator;

/// The host of a calculator: it shows the two lines and answers with what it shows. The calculator reads its
/// error state back from the host: it is in error exactly when resultForCalculator() returns "Error".
///
/// The first four operations are required. The last three are optional: a host overrides only those it wants;
/// the defaults do nothing. A QObject (the keyboard) hosts a calculator by inheriting this interface beside
/// QObject and forwarding to its own signals or properties. Callbacks arrive synchronously, inside the key
/// operation; a host must not press keys from inside them.
class QXCalculatorDelegate
{
public:
    virtual ~QXCalculatorDelegate() = default;

    /// Show the expression line.
    virtual void calculatorExpression(const QString &text) = 0;
    /// The expression line as shown.
    [[nodiscard]] virtual QString expressionForCalculator() = 0;
    /// Show the result line.
    virtual void calculatorResult(const QString &text) = 0;
    /// The result line as shown.
    [[nodiscard]] virtual QString resultForCalculator() = 0;

    /// A key has been handled.
    virtual void afterOperate(QXCalculator &calculator, int calculatorKey)
    {
        Q_UNUSED(calculator);
        Q_UNUSED(calculatorKey);
    }
    /// A key was refused because the result line shows "Error".
    virtual void operateWhenCalculateResultIsError(QXCalculator &calculator) { Q_UNUSED(calculator); }
    /// Equals produced a result; expression ends with " =".
    virtual void calculatorEquality(QXCalculator &calculator, const QString &expression, const QString &result)
    {
        Q_UNUSED(calculator);
        Q_UNUSED(expression);
        Q_UNUSED(result);
    }
};
