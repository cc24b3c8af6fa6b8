/*
 * Implements the command-line front end. run() reads the shared options through AppConfig and
 * answers help, then hands eval and calc, which need no database, to member functions and refresh
 * and history to free functions. For the list commands it checks the argument count and every
 * argument that needs no database before it creates and starts AppServices; only then does it act
 * on the main helper and profile. Output goes to the out stream as tab-separated lines, and errors
 * go to the err stream prefixed "tivora: ". Each path flushes before it returns. refresh and
 * history wait on a local QEventLoop until their completion callbacks fire.
 */
#include "TivoraCli.h"

#include "AppServices.h"
#include "QXCalculator.h"
#include "QXCalculatorDisplay.h"
#include "QXExpression.h"

#include "EQExpressionRewriter.h"
#include "EQMathEvaluator.h"
#include "EQParser.h"
#include "QXCurrencyRateHelper.h"

#include <QDateTime>
#include <QEventLoop>
#include <QRegularExpression>

#include <cmath>
#include <memory>
#include <optional>

namespace
{

// Printed to the err stream with status 2 when no command is given, and to the out stream with
// status 0 for --help or -h.
const char kUsage[]
    = "usage: tivora [--data-dir DIR] [--lang LANG] [--service-url URL] [--appearance light|dark|system]\n"
      "       tivora [OPTIONS] --screenshot DIR   render every screen into PNG files in DIR\n"
      "       tivora [OPTIONS] COMMAND\n"
      "  (no command)             open the window\n"
      "  list                     the often-used list, one CODE<TAB>rate<TAB>name per line\n"
      "  convert [--locale LOCALE] [--digits N] [AMOUNT]\n"
      "                           AMOUNT of the source in every listed currency, one CODE<TAB>amount\n"
      "                           per line as the list shows it (N decimal digits, 0 to 10)\n"
      "  source CODE              make CODE the source currency\n"
      "  add CODE                 add CODE to the list\n"
      "  remove CODE              remove CODE from the list\n"
      "  move FROM_INDEX TO_INDEX move a row of the list\n"
      "  calc [--locale LOCALE] [--limits IN,OUT] KEY...\n"
      "                           press calculator keys (codes 1 to 60) with limits 13,13 in degrees;\n"
      "                           one EXPRESSION<TAB>RESULT line per key\n"
      "  eval [--degrees] [--calculator] [--high-precision] EXPRESSION\n"
      "                           evaluate EXPRESSION with the math engine\n"
      "  refresh                  download the listed currencies' rates: CODE<TAB>rate or\n"
      "                           CODE<TAB>failed per currency, then the update time\n"
      "  history FROM TO [--period 1d|5d|3mo|6mo|1y|2y|5y]\n"
      "                           units of TO per FROM over the period (default 6mo):\n"
      "                           timestamp<TAB>rate lines, then low<TAB>high\n";

// One line per row of the main helper's list, in list order; the row whose code equals the
// profile's source currency gets a fourth field, "source".
void printList(QTextStream &out, AppServices &services)
{
    const QString source = services.profile.fromCurrency();
    for (const QXCurrency &currency : services.mainHelper.arrCurrency()) {
        out << currency.shortName << '\t' << services.utility.rateForShow(currency) << '\t'
            << services.languageHelper.currencyFullName(currency.shortName);
        if (currency.shortName == source)
            out << "\tsource";
        out << '\n';
    }
}

// Linear search that returns the first matching row, or -1 when the code is not listed.
int indexOfCode(const QList<QXCurrency> &list, const QString &code)
{
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (list.at(i).shortName == code)
            return int(i);
    }
    return -1;
}

// The index is written even when the check fails. With count 3, "0" to "2" pass, while "3", "-1"
// and "x" fail.
bool readIndex(const QString &text, int count, int &index)
{
    bool ok = false;
    index = text.toInt(&ok);
    return ok && index >= 0 && index < count;
}

// Takes "NAME VALUE" out of the arguments. False when the option is given without a value.
bool takeOption(QStringList &arguments, const QString &name, std::optional<QString> &value)
{
    // Only the first occurrence is taken out; a repeated option stays in the list and later fails
    // as an extra argument or a bad key. An absent option leaves `value` unset and still returns
    // true.
    const qsizetype at = arguments.indexOf(name);
    if (at < 0)
        return true;
    if (at + 1 >= arguments.size())
        return false;
    value = arguments.at(at + 1);
    arguments.remove(at, 2);
    return true;
}

bool isLocaleName(const QString &name)
{
    // Checks only the shape: "de_CH" and "zh-Hant-TW" pass, "de CH" and "" fail. Whether the
    // locale exists is not checked.
    static const QRegularExpression pattern(QStringLiteral(R"(^[A-Za-z]{1,8}([_-][A-Za-z0-9]{1,8})*$)"));
    return pattern.match(name).hasMatch();
}

// `eval`: the engine on its own. --calculator evaluates as the calculator does: "%" is the postfix percent,
// "**" groups to the right, unknown functions resolve to 42, and the tree is rewritten before evaluation.
// --high-precision evaluates in 38-digit decimals.
struct EvalOptions {
    bool degrees = false;
    bool calculator = false;
    bool highPrecision = false;
    QString expression;
};

// Non-finite values get words, because %.17g would print them differently per C library. Finite
// values keep 17 significant digits, so 0.1 prints "0.10000000000000001".
QString formatEngineNumber(const eq::EQNumber &number)
{
    const double value = number.toDouble();
    if (std::isnan(value))
        return QStringLiteral("nan");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-inf") : QStringLiteral("inf");
    return QString::asprintf("%.17g", value);
}

eq::EQExpressionPtr parseForEval(const EvalOptions &options, eq::EQError *error)
{
    // The operator set stays null unless --calculator is given; only then is a fresh set built
    // with the two changes below.
    eq::EQMathOperatorSetPtr operatorSet;
    if (options.calculator) {
        operatorSet = std::make_shared<eq::EQMathOperatorSet>();
        operatorSet->setInterpretsPercentSignAsModulo(false);
        operatorSet->operatorForFunction("pow")->setAssociativity(eq::EQOperatorAssociativity::Right);
    }
    // The UTF-8 copy is kept in a local because the string_view handed to the tokenizer points
    // into it.
    const QByteArray utf8 = options.expression.toUtf8();
    std::shared_ptr<eq::EQMathStringTokenizer> tokenizer = eq::EQMathStringTokenizer::tokenizerWithString(
        std::string_view(utf8.constData(), size_t(utf8.size())), error, operatorSet);
    // Each stage gets the same error pointer, and a null from the tokenizer or parser ends the
    // chain with a null expression.
    if (!tokenizer)
        return nullptr;
    std::unique_ptr<eq::EQParser> parser = eq::EQParser::parserWithTokenizer(tokenizer, error);
    return parser ? parser->parsedExpressionWithError(error) : nullptr;
}

int runEval(QTextStream &out, const EvalOptions &options)
{
    // The evaluator is set up before parsing because the calculator rewrite below needs it as
    // well.
    eq::EQMathEvaluator evaluator;
    evaluator.setAngleMeasurementMode(
        options.degrees ? eq::EQAngleMeasurementMode::Degrees : eq::EQAngleMeasurementMode::Radians);
    evaluator.setUsesHighPrecisionEvaluation(options.highPrecision);
    if (options.calculator) {
        // Any function name resolves to a function that ignores its arguments and yields 42.
        evaluator.setFunctionResolver([](const std::string &) -> eq::EQMathFunction {
            return [](const std::vector<eq::EQExpressionPtr> &,
                       const eq::EQSubstitutions &,
                       eq::EQMathEvaluator &,
                       eq::EQError *) { return eq::EQExpression::numberExpressionWithNumber(42.0); };
        });
    }
    eq::EQError error;
    eq::EQExpressionPtr expression = parseForEval(options, &error);
    if (expression && options.calculator)
        expression = eq::EQExpressionRewriter::defaultRewriter().expressionByRewritingExpression(expression, evaluator);
    std::optional<eq::EQNumber> value;
    if (expression)
        value = evaluator.evaluateExpression(*expression, eq::EQMathEvaluator::noSubstitutions(), &error);
    // A parse failure and an evaluation failure both arrive here, and both report through the same
    // error object.
    if (!value) {
        out << "error " << error.codeValue() << ": " << QString::fromStdString(error.message) << '\n';
        out.flush();
        return 1;
    }
    // High precision prints every digit of a decimal result; a result computed in double precision (log, exp,
    // …) prints as in the double mode.
    out << (options.highPrecision && value->isDecimal() ? QString::fromStdString(value->toDecimal().toString())
                                                        : formatEngineNumber(*value))
        << '\n';
    out.flush();
    return 0;
}

// The free functions' counterpart of TivoraCli::fail: same prefix, same status 2.
int argumentError(QTextStream &err, const QString &message)
{
    err << "tivora: " << message << '\n';
    err.flush();
    return TivoraCli::kUsageError;
}

/// `tivora refresh`: the refresh the app runs, one line per listed currency as it is stored, then the update
/// time as the main screen shows it. Exit status 1 when a currency failed (it keeps its stored rate).
int refreshCommand(const AppConfig &config, const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    // The argument check comes first, so a bad call never starts the services.
    if (!arguments.isEmpty())
        return argumentError(err, QStringLiteral("wrong number of arguments for refresh"));
    AppServices services(config);
    services.start();

    QEventLoop loop;
    bool anyFailed = false;
    // The loop is the context, so these prints stop once the loop is gone. A rate of -1.0 marks a
    // failed currency.
    QObject::connect(
        &services.utility, &QXUtility::currencyRateFetched, &loop, [&](const QString &shortName, double rate) {
            anyFailed = anyFailed || rate == -1.0;
            out << shortName << '\t' << (rate == -1.0 ? QStringLiteral("failed") : QXUtility::trimmedRateText(rate))
                << '\n';
        });
    // The completion may run inside updateCurrencyRate itself; the flag then skips exec(), which
    // would otherwise wait for a quit that has already happened.
    bool finished = false;
    services.utility.updateCurrencyRate([&](bool) {
        finished = true;
        loop.quit();
    });
    if (!finished)
        loop.exec();
    // The time comes from the profile, so it is the stored update time, shown in local time.
    out << QDateTime::fromSecsSinceEpoch(services.profile.rateLastUpdateTime()).toString(u"yyyy-MM-dd HH:mm") << '\n';
    out.flush();
    return anyFailed ? 1 : 0;
}

/// `tivora history FROM TO [--period P]`: the series the chart screen shows. Exit status 1 when the download
/// fails.
int historyCommand(const AppConfig &config, QStringList arguments, QTextStream &out, QTextStream &err)
{
    // The position gives the period type: type = index + 1, so "1d" is 1, "6mo" is 4 and "5y" is
    // 7. An unknown period gives 0.
    static const QStringList periods = {QStringLiteral("1d"),
        QStringLiteral("5d"),
        QStringLiteral("3mo"),
        QStringLiteral("6mo"),
        QStringLiteral("1y"),
        QStringLiteral("2y"),
        QStringLiteral("5y")};
    QString period = QStringLiteral("6mo");
    // Takes "--period P" or "--period=P"; only the first occurrence is removed, and any later one
    // remains as an extra argument.
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        if (arguments.at(i) == u"--period") {
            if (i + 1 >= arguments.size())
                return argumentError(err, QStringLiteral("--period needs a value"));
            period = arguments.at(i + 1);
            arguments.remove(i, 2);
            break;
        }
        if (arguments.at(i).startsWith(u"--period=")) {
            // mid(9) drops the nine characters of "--period=", so "--period=1y" gives "1y".
            period = arguments.at(i).mid(9);
            arguments.remove(i);
            break;
        }
    }
    if (arguments.size() != 2)
        return argumentError(err, QStringLiteral("wrong number of arguments for history"));
    const int type = int(periods.indexOf(period)) + 1;
    if (type == 0)
        return argumentError(err, QStringLiteral("unknown period \"%1\"").arg(period));

    AppServices services(config);
    services.start();
    QXCurrency pair[2];
    for (int i = 0; i < 2; ++i) {
        // Codes are trimmed and upper-cased, so " usd" finds USD; the error message quotes the
        // argument as it was given.
        const QString code = arguments.at(i).trimmed().toUpper();
        const std::optional<QXCurrency> currency = services.dbHelper.getCurrencyByShortName(code);
        if (!currency)
            return argumentError(err, QStringLiteral("unknown currency \"%1\"").arg(arguments.at(i)));
        pair[i] = *currency;
    }

    QEventLoop loop;
    bool finished = false;
    bool success = false;
    QList<QXCurrencyRate> series;
    double low = 0.0;
    double high = 0.0;
    // The completion writes into locals captured by reference, so the helper must not outlive this
    // function; the flag serves the same purpose as in refresh.
    const auto helper = QXCurrencyRateHelper::create(config.rateService);
    helper->setRateHistoryFetcheCompletionBlock(
        [&](bool fetched, const QList<QXCurrencyRate> &rateDataList, double dLowRate, double dHighRate) {
            finished = true;
            success = fetched;
            series = rateDataList;
            low = dLowRate;
            high = dHighRate;
            loop.quit();
        });
    helper->fetchExchangeRateHistory(pair[0], pair[1], type);
    if (!finished)
        loop.exec();
    if (!success) {
        err << "tivora: no rate history for " << pair[0].shortName << ' ' << pair[1].shortName << '\n';
        err.flush();
        return 1;
    }
    // Shortest round-trip text, so 1.1 prints "1.1", not "1.1000000000000001".
    const auto number = [](double value) { return QString::number(value, 'g', QLocale::FloatingPointShortest); };
    for (const QXCurrencyRate &point : std::as_const(series))
        out << point.timestamp << '\t' << number(point.rate) << '\n';
    out << number(low) << '\t' << number(high) << '\n';
    out.flush();
    return 0;
}

} // namespace

// Only references are kept, so both streams must outlive the object.
TivoraCli::TivoraCli(QTextStream &out, QTextStream &err) : m_out(out), m_err(err) { }

int TivoraCli::fail(const QString &message)
{
    m_err << "tivora: " << message << '\n';
    m_err.flush();
    return kUsageError;
}

int TivoraCli::eval(const QStringList &arguments)
{
    EvalOptions options;
    QStringList rest;
    // Flags may stand anywhere. Everything else must form a single argument, so an expression with
    // spaces has to be quoted as one.
    for (const QString &argument : arguments) {
        if (argument == u"--degrees")
            options.degrees = true;
        else if (argument == u"--calculator")
            options.calculator = true;
        else if (argument == u"--high-precision")
            options.highPrecision = true;
        else
            rest << argument;
    }
    if (rest.size() != 1)
        return fail(QStringLiteral("wrong number of arguments for eval"));
    options.expression = rest.first();
    return runEval(m_out, options);
}

int TivoraCli::calc(QStringList arguments)
{
    // The calculator as the keyboard sets it up: limits 13 and 13, degrees.
    std::optional<QString> locale;
    std::optional<QString> limits;
    // Options come out of the list first, so every remaining argument must be a key code.
    if (!takeOption(arguments, QStringLiteral("--locale"), locale))
        return fail(QStringLiteral("--locale needs a locale name"));
    if (!takeOption(arguments, QStringLiteral("--limits"), limits))
        return fail(QStringLiteral("--limits needs IN,OUT"));
    if (locale && !isLocaleName(*locale))
        return fail(QStringLiteral("not a locale name: \"%1\"").arg(*locale));
    int inputLimit = 13;
    int outputLimit = 13;
    if (limits) {
        // A failed match leaves empty captures that read as 0, but the hasMatch() test rejects it.
        // "13,200" matches and is refused for 200; "0,5" is refused for 0.
        static const QRegularExpression pair(QStringLiteral(R"(^(\d{1,3}),(\d{1,3})$)"));
        const QRegularExpressionMatch match = pair.match(*limits);
        inputLimit = match.captured(1).toInt();
        outputLimit = match.captured(2).toInt();
        if (!match.hasMatch() || inputLimit < 1 || outputLimit < 1 || inputLimit > 100 || outputLimit > 100)
            return fail(QStringLiteral("--limits takes two lengths from 1 to 100, not \"%1\"").arg(*limits));
    }
    QList<int32_t> keys;
    // Every key is checked before any is pressed, so a bad code fails with no output.
    for (const QString &argument : std::as_const(arguments)) {
        bool ok = false;
        const int key = argument.toInt(&ok);
        if (!ok || key < 1 || key > 60)
            return fail(QStringLiteral("not a key code from 1 to 60: \"%1\"").arg(argument));
        keys.append(key);
    }

    // An empty name is set when --locale is absent, as convert does.
    QXExpression::setLocale(locale.value_or(QString()));
    QXCalculatorDisplay display;
    QXCalculator calculator;
    calculator.setDelegate(&display);
    calculator.setAngleMeasurementMode(false);
    calculator.setMaxInputLength(inputLimit);
    calculator.setMaxOutputLength(outputLimit);
    for (const int32_t key : std::as_const(keys)) {
        // One line per key: the display's state right after that key.
        calculator.operateByKey(key);
        m_out << display.expression << '\t' << display.result << '\n';
    }
    m_out.flush();
    return 0;
}

int TivoraCli::run(QStringList arguments)
{
    const AppConfig config = AppConfig::fromArguments(arguments);
    // A bad shared option stops the run before any command is looked at.
    if (!config.error.isEmpty())
        return fail(config.error);
    if (arguments.isEmpty() || arguments.first() == u"--help" || arguments.first() == u"-h") {
        (arguments.isEmpty() ? m_err : m_out) << kUsage;
        return arguments.isEmpty() ? kUsageError : 0;
    }

    const QString command = arguments.takeFirst();
    if (command == u"eval")
        return eval(arguments);
    if (command == u"calc")
        return calc(arguments);
    if (command == u"refresh")
        return refreshCommand(config, arguments, m_out, m_err);
    if (command == u"history")
        return historyCommand(config, arguments, m_out, m_err);
    // -1 marks convert, whose count is checked later, after its options are removed. The other
    // commands need exactly these counts, so "move 1" fails.
    static const QHash<QString, int> argumentCounts = {
        {QStringLiteral("list"), 0},
        {QStringLiteral("convert"), -1},
        {QStringLiteral("source"), 1},
        {QStringLiteral("add"), 1},
        {QStringLiteral("remove"), 1},
        {QStringLiteral("move"), 2},
    };
    const auto expected = argumentCounts.constFind(command);
    if (expected == argumentCounts.constEnd())
        return fail(QStringLiteral("unknown command \"%1\"").arg(command));
    if (command != u"convert" && arguments.size() != *expected)
        return fail(QStringLiteral("wrong number of arguments for %1").arg(command));

    // Arguments that need no database are checked before anything is opened or written.
    std::optional<QString> locale;
    std::optional<QString> digitsText;
    int digits = -1;
    // Every convert argument is checked here, before the services start.
    if (command == u"convert") {
        if (!takeOption(arguments, QStringLiteral("--locale"), locale))
            return fail(QStringLiteral("--locale needs a locale name"));
        if (!takeOption(arguments, QStringLiteral("--digits"), digitsText))
            return fail(QStringLiteral("--digits needs a number"));
        if (locale && !isLocaleName(*locale))
            return fail(QStringLiteral("not a locale name: \"%1\"").arg(*locale));
        if (digitsText) {
            bool ok = false;
            digits = digitsText->toInt(&ok);
            if (!ok || digits < 0 || digits > 10)
                return fail(QStringLiteral("--digits takes 0 to 10, not \"%1\"").arg(*digitsText));
        }
        if (arguments.size() > 1)
            return fail(QStringLiteral("wrong number of arguments for %1").arg(command));
        // Without --locale, amounts are shown in the user's locale.
        QXExpression::setLocale(locale.value_or(QString()));
    }
    if (command == u"convert" && !arguments.isEmpty()) {
        // Accepts "12", "-3.5", ".5", "5." and "1e3"; rejects "1,5" and "abc". The test is the
        // same whatever --locale says.
        static const QRegularExpression number(QStringLiteral(R"(^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$)"));
        if (!number.match(arguments.first()).hasMatch())
            return fail(QStringLiteral("not a number: \"%1\"").arg(arguments.first()));
    }

    // From here on the data directory is opened, so each check above has already passed.
    AppServices services(config);
    services.start();
    QXMainHelper &main = services.mainHelper;

    if (command == u"list") {
        printList(m_out, services);
    } else if (command == u"convert") {
        // The amount goes in as if typed, and convertRate() then fills every row.
        if (!arguments.isEmpty())
            main.setInputText(arguments.first());
        if (digits >= 0)
            services.profile.setDecimalDigitsd(digits); // for this run only: nothing saves it
        main.convertRate();
        // One label is reused: showConvertValue rewrites its text for each currency.
        QXAmountLabel label;
        for (const QXCurrency &currency : main.arrCurrency()) {
            services.utility.showConvertValue(currency, label);
            m_out << currency.shortName << '\t' << label.text << '\n';
        }
    } else if (command == u"move") {
        int from = 0;
        int to = 0;
        const int count = int(main.arrCurrency().size());
        // Both indexes must be valid rows of the current list. The list is printed again
        // afterwards so the new order shows.
        if (!readIndex(arguments.at(0), count, from) || !readIndex(arguments.at(1), count, to))
            return fail(QStringLiteral("index out of range: the list has %1 rows").arg(count));
        main.moveCurrency(from, to);
        printList(m_out, services);
    } else {
        // The code must exist in the database before its place in the list is looked up. Adding a
        // code that is already listed changes nothing, prints the list and returns 0.
        const QString code = arguments.first().trimmed().toUpper();
        if (!services.dbHelper.getCurrencyByShortName(code))
            return fail(QStringLiteral("unknown currency \"%1\"").arg(arguments.first()));
        const int index = indexOfCode(main.arrCurrency(), code);
        if (command == u"source") {
            if (index < 0)
                return fail(QStringLiteral("%1 is not in the list").arg(code));
            main.selectCurrencyAtIndex(index);
        } else if (command == u"remove") {
            if (index < 0)
                return fail(QStringLiteral("%1 is not in the list").arg(code));
            main.deleteCurrencyAtIndex(index);
        } else if (index < 0) {
            // The same path as the add-currency screen: edit the list text, then apply it.
            const QString before = services.profile.oftenCurrency();
            // The old text is handed over first, then the new one is saved: "USD,EUR" plus JPY
            // gives "USD,EUR,JPY", and an empty list gives "JPY". addCurrencyDidCompleted() then
            // applies the edit.
            main.setTmpOftenCurrency(before);
            services.profile.setOftenCurrency(before.isEmpty() ? code : before + u',' + code);
            services.profile.savePrileInfo(QXProfile::OftenCurrency);
            main.addCurrencyDidCompleted();
        }
        printList(m_out, services);
    }
    m_out.flush();
    return 0;
}
