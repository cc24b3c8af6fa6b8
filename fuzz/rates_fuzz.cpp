// The rate-document parser against arbitrary bytes: it must never crash, and whatever it accepts must hold
// only usable points (non-zero times, finite non-zero rates) with the low and high of exactly those points.
#include "QXChart.h"
#include "QXCurrencyRateHelper.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace
{

void check(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView json(reinterpret_cast<const char *>(data), qsizetype(size));

    // The model and the parser agree on what is a document at all.
    const bool readable = QXChart::fromJson(json).has_value();

    static const RateServiceSettings settings = RateServiceSettings::defaults();
    const auto helper = QXCurrencyRateHelper::create(settings);
    const bool parsed = helper->parseJsonForChart(json);
    const QList<QXCurrencyRate> series = helper->rateDataList();
    check(!parsed || readable);
    check(parsed == !series.isEmpty());

    double low = 0.0;
    double high = 0.0;
    for (const QXCurrencyRate &point : series) {
        check(point.timestamp != 0);
        check(point.rate != 0.0 && std::isfinite(point.rate));
        if (low == 0.0 && high == 0.0) {
            low = point.rate;
            high = point.rate;
        } else {
            low = std::min(low, point.rate);
            high = std::max(high, point.rate);
        }
    }
    check(helper->dLowRate() == low && helper->dHighRate() == high);

    // Coins per dollar: positive rates inverted, the others kept; low and high untouched.
    QXCurrency coin;
    coin.shortName = QStringLiteral("BTC");
    helper->convertRateList(coin);
    const QList<QXCurrencyRate> &converted = helper->rateDataList();
    check(converted.size() == series.size());
    for (qsizetype i = 0; i < series.size(); ++i) {
        check(converted[i].timestamp == series[i].timestamp);
        check(converted[i].rate == (series[i].rate > 0.0 ? 1.0 / series[i].rate : series[i].rate));
    }
    check(helper->dLowRate() == low && helper->dHighRate() == high);

    const std::optional<QXCurrency> last = helper->fetchCurrencyLastRate(coin);
    check(last.has_value() == parsed);
    return 0;
}
