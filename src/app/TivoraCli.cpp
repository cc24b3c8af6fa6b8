#include "TivoraCli.h"

#include "AppServices.h"

#include <QRegularExpression>

#include <memory>

namespace
{

const char kUsage[] = "usage: tivora [--data-dir DIR] [--lang LANG] COMMAND\n"
                      "  list                     the often-used list, one CODE<TAB>rate<TAB>name per line\n"
                      "  convert [AMOUNT]         AMOUNT of the source in every listed currency\n"
                      "  source CODE              make CODE the source currency\n"
                      "  add CODE                 add CODE to the list\n"
                      "  remove CODE              remove CODE from the list\n"
                      "  move FROM_INDEX TO_INDEX move a row of the list\n";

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

int indexOfCode(const QList<QXCurrency> &list, const QString &code)
{
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (list.at(i).shortName == code)
            return int(i);
    }
    return -1;
}

bool readIndex(const QString &text, int count, int &index)
{
    bool ok = false;
    index = text.toInt(&ok);
    return ok && index >= 0 && index < count;
}

} // namespace

TivoraCli::TivoraCli(QTextStream &out, QTextStream &err) : m_out(out), m_err(err) { }

int TivoraCli::fail(const QString &message)
{
    m_err << "tivora: " << message << '\n';
    m_err.flush();
    return kUsageError;
}

int TivoraCli::run(QStringList arguments)
{
    const AppConfig config = AppConfig::fromArguments(arguments);
    if (!config.error.isEmpty())
        return fail(config.error);
    if (arguments.isEmpty() || arguments.first() == u"--help" || arguments.first() == u"-h") {
        (arguments.isEmpty() ? m_err : m_out) << kUsage;
        return arguments.isEmpty() ? kUsageError : 0;
    }

    const QString command = arguments.takeFirst();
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
    if (command == u"convert" ? arguments.size() > 1 : arguments.size() != *expected)
        return fail(QStringLiteral("wrong number of arguments for %1").arg(command));

    // Arguments that need no database are checked before anything is opened or written.
    if (command == u"convert" && !arguments.isEmpty()) {
        static const QRegularExpression number(QStringLiteral(R"(^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$)"));
        if (!number.match(arguments.first()).hasMatch())
            return fail(QStringLiteral("not a number: \"%1\"").arg(arguments.first()));
    }

    AppServices services(config);
    services.start();
    QXMainHelper &main = services.mainHelper;

    if (command == u"list") {
        printList(m_out, services);
    } else if (command == u"convert") {
        if (!arguments.isEmpty())
            main.setInputText(arguments.first());
        main.convertRate();
        for (const QXCurrency &currency : main.arrCurrency())
            m_out << currency.shortName << '\t' << QString::asprintf("%.17g", currency.convertValue) << '\n';
    } else if (command == u"move") {
        int from = 0;
        int to = 0;
        const int count = int(main.arrCurrency().size());
        if (!readIndex(arguments.at(0), count, from) || !readIndex(arguments.at(1), count, to))
            return fail(QStringLiteral("index out of range: the list has %1 rows").arg(count));
        main.moveCurrency(from, to);
        printList(m_out, services);
    } else {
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
