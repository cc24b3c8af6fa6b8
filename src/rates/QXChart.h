#pragma once

#include <QByteArrayView>
#include <QList>
#include <QString>

#include <optional>

// The chart document of the rate service, as far as the rates need it. Keys not modelled here are ignored.
// These records form one model and are read together by QXChart::fromJson().

/// One quote set: the closing values, null where the service has none.
struct QXChartQuote {
    QList<std::optional<double>> close;
};

struct QXChartIndicators {
    QList<QXChartQuote> quote;
};

/// One series: its times and its indicators.
struct QXChartResult {
    QList<qint64> timestamp;
    QXChartIndicators indicators;
};

/// The "chart" object. The service puts its own "error" beside "result": null when all went well, an error
/// object otherwise (then "result" is null too). Any "error" there other than null makes the document invalid.
struct QXChartInfo {
    QList<QXChartResult> result;
};

/// The whole document.
struct QXChart {
    QXChartInfo chart;
    /// The document-level error text, when there is one; a null "error" counts as none.
    std::optional<QString> error;

    /// Reads a document. Not a JSON object, a required key missing ("chart", "result", "timestamp",
    /// "indicators", "quote", "close"), a value of the wrong type (a timestamp that is not a whole number in
    /// the 64-bit range, a close that is neither a number nor null, a document "error" that is neither text nor
    /// null), an "error" beside "result" that is not null, invalid UTF-8 or nesting beyond the reader's limit:
    /// none.
    [[nodiscard]] static std::optional<QXChart> fromJson(QByteArrayView json);
};
