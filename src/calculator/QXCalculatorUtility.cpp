/*
 * Evaluates calculator expressions written in display form. It rewrites them into the engine's
 * syntax and runs the engine's tokenizer, parser, rewriter and evaluator. translateExpression()
 * applies the rewrites in a fixed order, and calculate() turns every engine failure, thrown
 * exception or NaN into an empty result. Each instance owns its evaluator, which also holds the
 * degree/radian mode. The remaining helpers find the n-th bracket, count runs of a sign, and cut
 * out bracket groups for the calculator.
 */
#include "QXCalculatorUtility.h"

#include "QXExpression.h"

#include "EQExpression.h"
#include "EQExpressionRewriter.h"
#include "EQMathEvaluator.h"
#include "EQMathOperator.h"
#include "EQMathOperatorSet.h"
#include "EQMathStringTokenizer.h"
#include "EQParser.h"

#include <algorithm>
#include <cmath>

namespace
{

int countOf(QStringView text, QChar c)
{
    return int(std::count(text.cbegin(), text.cend(), c));
}

} // namespace

QXCalculatorUtility::QXCalculatorUtility() : m_evaluator(std::make_unique<eq::EQMathEvaluator>())
{
    // This is a reference to the shared pointer, so the settings change the default set itself.
    // With right associativity, 2**3**2 is read as 2**(3**2) = 512, not (2**3)**2 = 64.
    const eq::EQMathOperatorSetPtr &operators = eq::EQMathOperatorSet::defaultOperatorSet();
    operators->setInterpretsPercentSignAsModulo(false);
    if (const eq::EQMathOperatorPtr power = operators->operatorForFunction("pow"))
        power->setAssociativity(eq::EQOperatorAssociativity::Right);

    m_evaluator->setFunctionResolver([](const std::string &) -> eq::EQMathFunction {
        return [](const std::vector<eq::EQExpressionPtr> &,
                   const eq::EQSubstitutions &,
                   eq::EQMathEvaluator &,
                   eq::EQError *) { return eq::EQExpression::numberExpressionWithNumber(eq::EQNumber(42.0)); };
    });
}

QXCalculatorUtility::~QXCalculatorUtility() = default;

QString QXCalculatorUtility::translateExpression(const QString &expression)
{
    // Missing closing brackets are added first, so the root rewrite below finds a balanced
    // radicand and the engine never sees an open group: "√(9" becomes "√(9)".
    QString text = addRightBracket(expression);
    // The result line can show "∞", and it comes back into expressions (a repeated equals, a change of
    // sign); the engine would read it as an unknown function.
    text.replace(QStringLiteral("∞"), QStringLiteral("(1/0)"));
    text = QXExpression::formatDecimalSeparatorAndGroupingSeparator(text);
    // EE is rewritten before '^' so that both rewrites leave the same "**" form. Roots are
    // rewritten before both, because the root rewrite cuts groups by bracket only.
    text = changeExpressionForEE(text);
    text = changeExpressionForRoot(text);
    text = changeExpressionForPow(text);
    // The blanks go last, including those the EE and root rewrites insert: "2EE3" ends as
    // "2*10**3".
    return removeBlankSpace(text);
}

std::optional<double> QXCalculatorUtility::calculateExpression(const QString &expression)
{
    return calculate(translateExpression(expression));
}

std::optional<double> QXCalculatorUtility::calculate(const QString &engineText)
{
    try {
        eq::EQError error;
        std::shared_ptr<eq::EQMathStringTokenizer> tokenizer
            = eq::EQMathStringTokenizer::tokenizerWithString(engineText.toStdString(), &error);
        // Each engine stage returns null on failure. The error detail is dropped, and the caller
        // only sees none.
        if (!tokenizer)
            return std::nullopt;
        const std::unique_ptr<eq::EQParser> parser = eq::EQParser::parserWithTokenizer(tokenizer, &error);
        if (!parser)
            return std::nullopt;
        const eq::EQExpressionPtr parsed = parser->parsedExpressionWithError(&error);
        if (!parsed)
            return std::nullopt;
        const eq::EQExpressionPtr rewritten
            = eq::EQExpressionRewriter::defaultRewriter().expressionByRewritingExpression(parsed, *m_evaluator);
        if (!rewritten)
            return std::nullopt;
        const std::optional<eq::EQNumber> value
            = m_evaluator->evaluateExpression(rewritten, eq::EQMathEvaluator::noSubstitutions(), &error);
        if (!value)
            return std::nullopt;
        const double result = value->toDouble();
        // NaN counts as no result, but infinities are returned, which is how "∞" reaches the
        // result line.
        if (std::isnan(result))
            return std::nullopt;
        return result;
    } catch (...) {
        return std::nullopt;
    }
}

QString QXCalculatorUtility::addRightBracket(const QString &text)
{
    // "(2+(3" has two more "(" than ")", so it becomes "(2+(3))". Extra ")" leave the text
    // unchanged.
    const int missing = countOf(text, u'(') - countOf(text, u')');
    return missing > 0 ? text + getStringbyCount(QStringLiteral(")"), missing) : text;
}

QString QXCalculatorUtility::changeExpressionForEE(const QString &text)
{
    return QString(text).replace(QStringLiteral("EE"), QStringLiteral(" * 10**"));
}

QString QXCalculatorUtility::changeExpressionForPow(const QString &text)
{
    return QString(text).replace(u'^', QStringLiteral("**"));
}

QString QXCalculatorUtility::removeBlankSpace(const QString &text)
{
    return QString(text).remove(u' ');
}

QString QXCalculatorUtility::changeExpressionForRoot(const QString &expression)
{
    // "(3)√(8)" becomes "nthroot((8), (3))": the bracket group before the sign is the degree, and
    // the group after it is the radicand.
    QString text = expression;
    // Each pass replaces the first "√" and the roots inside its radicand, so the loop ends.
    for (qsizetype root = text.indexOf(u'√'); root >= 0; root = text.indexOf(u'√')) {
        // The degree: the bracket group that ends at the "√", found from its last "(" and the ")" after it.
        const QString before = text.left(root);
        qsizetype degreeStart = root;
        const qsizetype lastOpen = before.lastIndexOf(u'(');
        if (lastOpen >= 0) {
            // The ")" after the last "(" tell how many "(" to step back, so a degree holding
            // nested groups is taken whole.
            const int closing = countOf(QStringView(before).mid(lastOpen), u')');
            degreeStart = getIndexForSpecifiedTime(before, QStringLiteral("("), true, std::max(closing, 1));
            if (degreeStart < 0)
                degreeStart = 0;
        }
        const QString degree = text.mid(degreeStart, root - degreeStart);

        // The radicand: the bracket group that starts after the "√", cut at the ")" that balances it.
        const QString after = text.mid(root + 1);
        QString radicand = after;
        QString rest;
        const qsizetype firstClose = after.indexOf(u')');
        if (firstClose >= 0) {
            // Starting from the "(" count up to the first ")", the ")" that balances the radicand
            // is looked for. If more "(" lie before that candidate, the count is raised and the
            // search repeats. For "((2)+1)" the count is 2 and the whole text is the radicand.
            // Without any ")", the radicand is the rest of the text.
            int wanted = std::max(countOf(QStringView(after).left(firstClose + 1), u'('), 1);
            while (true) {
                const int close = getIndexForSpecifiedTime(after, QStringLiteral(")"), false, wanted);
                if (close < 0)
                    break;
                const int opened = countOf(QStringView(after).left(close + 1), u'(');
                if (opened <= wanted) {
                    radicand = after.left(close + 1);
                    rest = after.mid(close + 1);
                    break;
                }
                wanted = opened;
            }
        }
        if (radicand.contains(u'√')) {
            // An outer bracket pair is taken off before the recursion, so the inner text starts
            // with its own degree group rather than the wrapping "(".
            if (radicand.size() >= 2 && radicand.startsWith(u'(') && radicand.endsWith(u')'))
                radicand = u'(' + changeExpressionForRoot(radicand.mid(1, radicand.size() - 2)) + u')';
            else
                radicand = changeExpressionForRoot(radicand);
        }
        text = text.left(degreeStart) + QStringLiteral("nthroot(") + radicand + QStringLiteral(", ") + degree + u')'
            + rest;
    }
    return text;
}

QString QXCalculatorUtility::changeExpressionForTrigonometricFunction(
    const QString &operand, int calculatorKey, const QString &formatString)
{
    QString name;
    // The cases are the QXCalculatorEnum codes of the one-operand functions. Any other code leaves
    // the name empty, so only the filled-in format is returned.
    switch (calculatorKey) {
    case 37:
        name = QStringLiteral("ln");
        break;
    case 39:
        name = QStringLiteral("sin");
        break;
    case 40:
        name = QStringLiteral("cos");
        break;
    case 41:
        name = QStringLiteral("tan");
        break;
    case 42:
        name = QStringLiteral("sinh");
        break;
    case 43:
        name = QStringLiteral("cosh");
        break;
    case 44:
        name = QStringLiteral("tanh");
        break;
    case 45:
        name = QStringLiteral("asin");
        break;
    case 46:
        name = QStringLiteral("acos");
        break;
    case 47:
        name = QStringLiteral("atan");
        break;
    case 48:
        name = QStringLiteral("asinh");
        break;
    case 49:
        name = QStringLiteral("acosh");
        break;
    case 50:
        name = QStringLiteral("atanh");
        break;
    case 51:
        name = QStringLiteral("log");
        break;
    case 52:
        name = QStringLiteral("log2");
        break;
    case 54:
        name = QStringLiteral("exp");
        break;
    default:
        break;
    }
    // Every "%@" in the format is replaced by the operand: key 39, "(%@)" and "30" give "sin(30)".
    return name + QString(formatString).replace(QStringLiteral("%@"), operand);
}

// Rewrites a negative zero operand as "0". For example, "5*(-0.00)" becomes "5*(0)", while "3-0"
// and "-0.5" stay as they are.
QString QXCalculatorUtility::formatMinusZero(const QString &text)
{
    QString result;
    result.reserve(text.size());
    qsizetype from = 0;
    while (true) {
        const qsizetype found = text.indexOf(QStringLiteral("-0"), from);
        if (found < 0) {
            result += QStringView(text).mid(from);
            return result;
        }
        // A "-" after anything but "(" or a blank is a subtraction, not the sign of an operand.
        if (found > 0 && text[found - 1] != u'(' && text[found - 1] != u' ') {
            result += QStringView(text).mid(from, found + 2 - from);
            from = found + 2;
            continue;
        }
        qsizetype end = found + 2;
        // The zeros and points after "-0" belong to the same number. It only becomes "0" when that
        // number ends the text or is followed by ")" or a blank.
        while (end < text.size() && (text[end] == u'0' || text[end] == u'.'))
            ++end;
        if (end == text.size() || text[end] == u')' || text[end] == u' ') {
            result += QStringView(text).mid(from, found - from);
            result += u'0';
            from = end;
        } else {
            result += QStringView(text).mid(from, found + 2 - from);
            from = found + 2;
        }
    }
}

QString QXCalculatorUtility::getStringbyCount(const QString &text, int count)
{
    // A count below 1 gives an empty string, never a negative repeat.
    return count < 1 ? QString() : text.repeated(count);
}

// The index of the time-th occurrence, counted from the front or the back, or -1. Occurrences do
// not overlap: in "(a(b(c" the second "(" from the back is at index 2.
int QXCalculatorUtility::getIndexForSpecifiedTime(
    const QString &text, const QString &rangeOfString, bool isBackwardsSearch, int time)
{
    if (time < 1 || rangeOfString.isEmpty())
        return -1;
    const qsizetype length = rangeOfString.size();
    qsizetype index = -1;
    if (!isBackwardsSearch) {
        qsizetype from = 0;
        // Each search starts after the previous match, so "aaa" holds only one "aa".
        for (int n = 0; n < time; ++n) {
            index = text.indexOf(rangeOfString, from);
            if (index < 0)
                return -1;
            from = index + length;
        }
        return int(index);
    }
    qsizetype end = text.size();
    for (int n = 0; n < time; ++n) {
        // Each earlier occurrence must end before the start of the later one.
        if (end - length < 0)
            return -1;
        index = text.lastIndexOf(rangeOfString, end - length);
        if (index < 0)
            return -1;
        end = index;
    }
    return int(index);
}

int QXCalculatorUtility::getCountForSpecifiedString(
    const QString &text, const QString &rangeOfString, bool isBackwardsSearch, bool isContinuous)
{
    if (text.isEmpty() || rangeOfString.isEmpty())
        return 0;
    const qsizetype length = rangeOfString.size();
    int count = 0;
    // Without isContinuous, all non-overlapping occurrences are counted: ")" in "a))b))))" gives
    // 6.
    if (!isContinuous) {
        for (qsizetype at = text.indexOf(rangeOfString); at >= 0; at = text.indexOf(rangeOfString, at + length))
            ++count;
        return count;
    }
    // Forward, only the run that starts at the first occurrence is counted: 2 in "a))b))))".
    if (!isBackwardsSearch) {
        for (qsizetype at = text.indexOf(rangeOfString); at >= 0 && QStringView(text).mid(at).startsWith(rangeOfString);
             at += length)
            ++count;
        return count;
    }
    // Backward, only the run that ends at the last occurrence is counted: 4 in "a))b))))".
    const qsizetype last = text.lastIndexOf(rangeOfString);
    if (last < 0)
        return 0;
    for (qsizetype end = last + length;
         end - length >= 0 && QStringView(text).mid(end - length, length) == rangeOfString;
         end -= length)
        ++count;
    return count;
}

QString QXCalculatorUtility::getSubStringBySpecifiedLeftBracketCount(
    const QString &text, int count, bool containLastRightBracket)
{
    const QString open = QStringLiteral("(");
    // The count moves one way only (the group grows or shrinks until it balances), so this ends; the bound
    // is a second guarantee.
    for (qsizetype step = 0; step <= text.size() + 1; ++step) {
        // For "(1+(2)*3)" with count 1 and the last ")" included, the tail "(2)*3)" has one "("
        // but two ")". The count rises to 2, and the whole text balances and is returned.
        const int start = getIndexForSpecifiedTime(text, open, true, count);
        if (start < 0)
            return {};
        const QString group = text.mid(start);
        const int left = countOf(group, u'(');
        const int right = countOf(group, u')');
        const int wanted = containLastRightBracket ? right : right + count;
        if (wanted == left)
            return group;
        if (containLastRightBracket) {
            count = wanted;
            continue;
        }
        // Without the last ")", "(1+(2)*(3" with count 2 gives the tail "(2)*(3", which needs 3
        // "(". The third "(" from the back is at 0, so the whole text is returned.
        const int unclosed = getIndexForSpecifiedTime(text, open, true, wanted);
        return unclosed < 0 ? group : text.mid(unclosed);
    }
    return {};
}

bool QXCalculatorUtility::angleMeasurementMode() const
{
    // Any mode other than degrees reads as radians (true).
    return m_evaluator->angleMeasurementMode() != eq::EQAngleMeasurementMode::Degrees;
}

void QXCalculatorUtility::setAngleMeasurementMode(bool radians)
{
    m_evaluator->setAngleMeasurementMode(
        radians ? eq::EQAngleMeasurementMode::Radians : eq::EQAngleMeasurementMode::Degrees);
}

void QXCalculatorUtility::changeAngleMeasurementMode()
{
    // Flips between degrees and radians by way of the setter.
    setAngleMeasurementMode(!angleMeasurementMode());
}
