#pragma once

#include <QString>

#include <cstdint>

/// One saved state of the calculator: its complete editing state right after an input, together with the
/// class and key code of that input. Backspace restores the state before an input and presses that input again.
struct QXExpressionKey {
    int64_t key = 0; ///< key class (QXCalculatorKeyClass) of the input that produced the state
    int32_t calculateKey = 0; ///< key code of that input; for a number, the code of its last character
    QString inputText = QStringLiteral("0"); ///< the number being typed, in engine form
    QString currentExpressionText = QStringLiteral("0"); ///< the current operand as displayed
    QString allExpressionText; ///< the expression before the current operand
    QString lastOperator; ///< " + ", " - ", " × " or " ÷ ", or empty
    int64_t lastInputType = 3; ///< QXCalculatorInputType
    int64_t lastInputTypeOfScienceForMore = 0; ///< QXCalculatorScienceForMore
    bool hadInputBracket = false; ///< an opening bracket was the last input
    int32_t AllCountOfLeftBracket = 0; ///< opening brackets typed in the whole expression
    int32_t CurCountOfLeftBracket = 0; ///< opening brackets of the current operand, not yet in allExpressionText
    int32_t AllCountOfRightBracket = 0; ///< closing brackets typed in the whole expression
    int32_t CurCountOfRightBracket = 0; ///< closing brackets of the current operand, not yet in allExpressionText

    friend bool operator==(const QXExpressionKey &, const QXExpressionKey &) = default;
};
