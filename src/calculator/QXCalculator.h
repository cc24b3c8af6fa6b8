#pragma once

#include "QXCalculatorUtility.h"
#include "QXExpressionStore.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

class QXCalculatorDelegate;

/// The calculator state machine. It turns key codes (QXCalculatorEnum) into two texts that it hands to its
/// host: the expression line (the whole expression typed so far, or the finished one followed by " =") and the
/// result line (the number being typed, the running result, the final result, or "Error").
///
/// The expression is kept as text in display form and evaluated after almost every key through its own
/// QXCalculatorUtility, so the result line is always current. After every completed input the editing state is
/// saved; backspace undoes by restoring the state before the last input and pressing that input again. The
/// error state is not a flag: the calculator is in error when its host's result line reads "Error". While it
/// is, only equals, the clears, backspace, memory recall and clear, the degree/radian toggle and the host
/// function key act; every other key is refused through the host.
///
/// Plain C++ without an event loop. Not thread-safe; one calculator belongs to one keyboard.
class QXCalculator
{
public:
    QXCalculator();
    ~QXCalculator();
    QXCalculator(const QXCalculator &) = delete;
    QXCalculator &operator=(const QXCalculator &) = delete;

    [[nodiscard]] QXCalculatorDelegate *delegate() const { return m_delegate; }
    /// The host; not owned. Null silences the calculator (and it is never in error).
    void setDelegate(QXCalculatorDelegate *delegate) { m_delegate = delegate; }
    /// Longest number that can be typed, in characters of engine form. 14 by default.
    [[nodiscard]] int maxInputLength() const { return m_maxInputLength; }
    void setMaxInputLength(int length) { m_maxInputLength = length; }
    /// Length limit of result texts (the sign not counted). 14 by default.
    [[nodiscard]] int maxOutputLength() const { return m_maxOutputLength; }
    void setMaxOutputLength(int length) { m_maxOutputLength = length; }
    /// A fixed number of result decimals; -1 (the default) cuts results to maxOutputLength instead.
    [[nodiscard]] int decimalDigits() const { return m_decimalDigits; }
    void setDecimalDigits(int digits) { m_decimalDigits = digits; }
    /// The memory register; none when cleared.
    [[nodiscard]] std::optional<double> memoryValue() const { return m_memResult; }

    /// Resets the editing state. The memory and the saved states stay.
    void initTempVariable();
    /// Starts from an amount in display form (the host's current text): it becomes the number being typed.
    void loadValue(const QString &text);
    /// Handles one key code; codes outside the table, and 60, are ignored.
    void operateByKey(int32_t calculatorKey);
    /// Enters a constant (a display-form number) as the current operand, reported with the given code.
    void operateByKey(int32_t calculatorKey, const QString &constant);
    /// Enters a constant from the host (code 60).
    void operateForConstant(const QString &text);

    /// True for radians, false for degrees (the keyboard sets degrees).
    [[nodiscard]] bool angleMeasurementMode() const { return m_calculatorUtility.angleMeasurementMode(); }
    void setAngleMeasurementMode(bool radians) { m_calculatorUtility.setAngleMeasurementMode(radians); }

    /// The value of a display expression, or none.
    [[nodiscard]] std::optional<double> getCurrentResult(const QString &text);
    [[nodiscard]] std::optional<double> getAllResult(const QString &text);
    /// A result value as the result line shows it (see QXExpression::formatCalculateResult).
    [[nodiscard]] QString formatCalculateResult(double value) const;

    /// Draws random numbers for the random key: uniform over the 32-bit unsigned integers. Tests replace it.
    void setRandomSource(std::function<uint32_t()> source) { m_randomSource = std::move(source); }

    // The editing state, for hosts and tests.
    [[nodiscard]] const QString &inputText() const { return m_inputText; }
    [[nodiscard]] double currentResult() const { return m_currentResult; }
    [[nodiscard]] const QString &currentExpressionText() const { return m_currentExpressionText; }
    [[nodiscard]] const QString &allExpressionText() const { return m_allExpressionText; }
    [[nodiscard]] const QString &lastOperator() const { return m_lastOperator; }
    [[nodiscard]] int64_t lastInputType() const { return m_lastInputType; }
    [[nodiscard]] int64_t lastInputTypeOfScienceForMore() const { return m_lastInputTypeOfScienceForMore; }
    [[nodiscard]] bool hadInputBracket() const { return m_hadInputBracket; }
    [[nodiscard]] int32_t allCountOfLeftBracket() const { return m_AllCountOfLeftBracket; }
    [[nodiscard]] int32_t curCountOfLeftBracket() const { return m_CurCountOfLeftBracket; }
    [[nodiscard]] int32_t allCountOfRightBracket() const { return m_AllCountOfRightBracket; }
    [[nodiscard]] int32_t curCountOfRightBracket() const { return m_CurCountOfRightBracket; }
    [[nodiscard]] const QXExpressionStore &expressionStore() const { return m_ewExpressionStore; }

private:
    // Keys.
    void operateNumberByKey(int32_t calculatorKey);
    void operatePoint();
    void operateClearByKey(int32_t calculatorKey);
    void operateOperatorByKey(int32_t calculatorKey);
    void operateEqual();
    void operateMemeryByKey(int32_t calculatorKey);
    void operateFunctionByKey(int32_t calculatorKey);
    void operateScienceForOneByKey(int32_t calculatorKey);
    void operateScienceForMoreByKey(int32_t calculatorKey);
    void operateBracketByKey(int32_t calculatorKey);
    void operateBackspace();
    void operatePositiveAndNegative();

    // Refresh procedures: compute the result, show both lines.
    void showExpressionAndResultForBase();
    void showExpressionAndResultForOperator(std::optional<double> value);
    void showExpressionAndResultForEquality(std::optional<double> value);
    void showExpressionAndResultForClear(bool all);
    void showExpressionAndResultForPositiveAndNegative(std::optional<double> value);
    void showExpressionAndResultForScienceForOne(bool wholeExpression);
    void showExpressionAndResultForScienceForMore(const QString &sign, int64_t functionType);
    void showExpressionAndResultForBackSpace(int mode);

    // Expression building.
    [[nodiscard]] QString mergeAllExpressionWithCurrentExpression() const;
    [[nodiscard]] QString insertBracket(const QString &text) const;
    bool adjustCurrentExpression();
    void removeLastDecimalSeparator();

    // Saved states.
    void saveExpressionForNumberToStore();
    void saveExpressionForConstantToStore(int32_t calculatorKey);
    void saveExpressionToStore(int64_t keyClass, int32_t calculatorKey);
    void restoreExpressionFromStore(const QXExpressionKey &key);
    void clickSpecifiedButton(int64_t keyClass, int32_t calculatorKey);
    void replayConstant(int32_t calculatorKey, const QString &constant);

    // Host.
    [[nodiscard]] bool isResultError() const;
    /// The error guard: false (and the host told) when the key must be refused.
    bool passesErrorGuard();
    void showExpression(const QString &text);
    void showResult(const QString &text);
    void report(int32_t calculatorKey);
    /// A value as key input: local form, maxInputLength - 2 decimals, half-up, ASCII digits; with an exponent
    /// from 1e16 on.
    [[nodiscard]] QString constantText(double value) const;

    QXCalculatorUtility m_calculatorUtility;
    QXExpressionStore m_ewExpressionStore;
    QString m_inputText;
    double m_currentResult = 0;
    QString m_currentExpressionText;
    QString m_allExpressionText;
    QString m_lastOperator;
    int64_t m_lastInputType = 3;
    int64_t m_lastInputTypeOfScienceForMore = 0;
    bool m_inputOfBackspace = false;
    bool m_hadInputBracket = false;
    std::optional<double> m_memResult;
    int32_t m_AllCountOfLeftBracket = 0;
    int32_t m_CurCountOfLeftBracket = 0;
    int32_t m_AllCountOfRightBracket = 0;
    int32_t m_CurCountOfRightBracket = 0;
    bool m_appendedNumberToStore = false;
    QXCalculatorDelegate *m_delegate = nullptr;
    int m_maxInputLength = 14;
    int m_maxOutputLength = 14;
    int m_decimalDigits = -1;
    std::function<uint32_t()> m_randomSource;
};
