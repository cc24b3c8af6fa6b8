/*
 * Helpers shared by the engine tests: conversions between QString and UTF-8 std::string, a
 * calculator operator set, a one-call parse from text to an expression tree, and a scoped capture
 * of the engine's log lines. parse runs text through the tokenizer and then the parser, passing
 * the same error pointer to each stage so whichever stage fails can fill it.
 */
#pragma once

#include "EQError.h"
#include "EQExpression.h"
#include "EQMathEvaluator.h"
#include "EQMathOperatorSet.h"
#include "EQParser.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <string>
#include <vector>

// Small helpers shared by the engine tests.
namespace enginetest
{

inline QString qs(const std::string &text)
{
    return QString::fromStdString(text);
}

inline std::string ss(const QString &text)
{
    return text.toStdString();
}

/// The operator set the calculator uses: "%" is percent and "**" groups to the right.
inline eq::EQMathOperatorSetPtr calculatorOperatorSet()
{
    // Each call builds a new set, so a test can change its copy without touching the others.
    auto set = std::make_shared<eq::EQMathOperatorSet>();
    set->setInterpretsPercentSignAsModulo(false);
    set->operatorForFunction("pow")->setAssociativity(eq::EQOperatorAssociativity::Right);
    return set;
}

inline eq::EQExpressionPtr parse(
    const QString &text, eq::EQError *error = nullptr, eq::EQMathOperatorSetPtr set = nullptr)
{
    const std::string utf8 = ss(text);
    std::shared_ptr<eq::EQMathStringTokenizer> tokenizer
        = eq::EQMathStringTokenizer::tokenizerWithString(utf8, error, std::move(set));
    // With no tokenizer there is nothing to parse, so null is returned, and any error comes from
    // the tokenizer call.
    if (!tokenizer)
        return nullptr;
    auto parser = eq::EQParser::parserWithTokenizer(tokenizer, error);
    return parser ? parser->parsedExpressionWithError(error) : nullptr;
}

/// Captures the engine's log lines while alive.
class LogCapture
{
public:
    LogCapture()
    {
        // The handler keeps this pointer, so copying is deleted and the destructor resets the
        // handler before the object goes away.
        eq::setLogHandler(
            [this](std::string_view line) { lines << QString::fromUtf8(line.data(), qsizetype(line.size())); });
    }
    ~LogCapture() { eq::setLogHandler(nullptr); }
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;
    QStringList lines;
};

} // namespace enginetest
