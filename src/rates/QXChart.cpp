/*
 * Validates the chart document and reads it into the QXChart records. fromJson() checks the top
 * level and then descends through readResult(), readIndicators(), readQuote(), readTimestamps()
 * and readCloses(). Each helper fills an out-parameter and returns false at the first value of the
 * wrong shape, and any false turns the whole document into none. Keys that are not read are
 * ignored.
 */
#include "QXChart.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <cmath>

namespace
{

// 2^63: the first double outside the signed 64-bit range.
constexpr double kInt64Bound = 9223372036854775808.0;

// Every timestamp must be a whole JSON number in [−2^63, 2^63); a value such as 1.5, 1e19 or a
// string makes the whole array invalid.
bool readTimestamps(const QJsonValue &value, QList<qint64> &out)
{
    if (!value.isArray())
        return false;
    const QJsonArray array = value.toArray();
    out.reserve(array.size());
    for (const QJsonValue item : array) {
        if (!item.isDouble())
            return false;
        const double number = item.toDouble();
        if (!std::isfinite(number) || std::trunc(number) != number || number >= kInt64Bound || number < -kInt64Bound)
            return false;
        // toInteger() keeps every digit of an integer the reader stored exactly; the double is only the check.
        out.append(item.toInteger(qint64(number)));
    }
    return true;
}

// A null close is kept as an empty entry, so close i still pairs with timestamp i; any other
// non-number rejects the array.
bool readCloses(const QJsonValue &value, QList<std::optional<double>> &out)
{
    if (!value.isArray())
        return false;
    const QJsonArray array = value.toArray();
    out.reserve(array.size());
    for (const QJsonValue item : array) {
        if (item.isNull()) {
            out.append(std::nullopt);
            continue;
        }
        if (!item.isDouble() || !std::isfinite(item.toDouble()))
            return false;
        out.append(item.toDouble());
    }
    return true;
}

bool readQuote(const QJsonValue &value, QXChartQuote &out)
{
    // Only "close" is read from a quote object; its other keys are ignored.
    return value.isObject() && readCloses(value.toObject().value(QLatin1String("close")), out.close);
}

bool readIndicators(const QJsonValue &value, QXChartIndicators &out)
{
    if (!value.isObject())
        return false;
    const QJsonValue quotes = value.toObject().value(QLatin1String("quote"));
    if (!quotes.isArray())
        return false;
    // One bad quote object invalidates the whole indicators object.
    for (const QJsonValue item : quotes.toArray()) {
        QXChartQuote quote;
        if (!readQuote(item, quote))
            return false;
        out.quote.append(std::move(quote));
    }
    return true;
}

bool readResult(const QJsonValue &value, QXChartResult &out)
{
    if (!value.isObject())
        return false;
    const QJsonObject object = value.toObject();
    return readTimestamps(object.value(QLatin1String("timestamp")), out.timestamp)
        && readIndicators(object.value(QLatin1String("indicators")), out.indicators);
}

} // namespace

std::optional<QXChart> QXChart::fromJson(QByteArrayView json)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json.toByteArray(), &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject root = document.object();

    QXChart chart;
    const QJsonValue error = root.value(QLatin1String("error"));
    // A string error is kept and the document still parses; a null or absent error means none.
    if (error.isString())
        chart.error = error.toString();
    else if (!error.isNull() && !error.isUndefined())
        return std::nullopt;

    const QJsonValue info = root.value(QLatin1String("chart"));
    if (!info.isObject())
        return std::nullopt;
    const QJsonObject infoObject = info.toObject();
    const QJsonValue serviceError = infoObject.value(QLatin1String("error"));
    // Any value other than null or absent rejects the document before "result" is looked at.
    if (!serviceError.isNull() && !serviceError.isUndefined())
        return std::nullopt;
    const QJsonValue results = infoObject.value(QLatin1String("result"));
    if (!results.isArray())
        return std::nullopt;
    // An empty "result" array is accepted and gives a chart with no series, but every entry that
    // is present must parse.
    for (const QJsonValue item : results.toArray()) {
        QXChartResult result;
        if (!readResult(item, result))
            return std::nullopt;
        chart.chart.result.append(std::move(result));
    }
    return chart;
}
