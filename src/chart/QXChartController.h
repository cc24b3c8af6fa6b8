#pragma once

#include "QXCurrency.h"
#include "QXCurrencyRate.h"

#include <QAbstractSeries>
#include <QColor>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QXYSeries>

#include <memory>

class QXCurrencyRateHelper;
class QXLanguageHelper;
class QXProfile;
class QXUtility;

/// The logic of the rate-history chart: how many units of a target currency one unit of the source currency
/// bought over a chosen period, with the lowest and highest rate of that period.
///
/// Loads: each period is downloaded by the controller's own QXCurrencyRateHelper. Opening the screen
/// (viewDidAppear()) loads six months; choosing the period on display again loads nothing; the refresh button,
/// shown only after a failed load, loads the same period again. A new load cancels the one still running before
/// it starts: the helper abandons the old request and drops whatever the old load has posted or would post, and
/// the background queue runs the new load only after the old one has returned. So the helper never runs two
/// loads at once and the screen only ever shows the period chosen last. Leaving the screen (btnBack_Click() or
/// destruction) cancels the same way, so a late result never reaches a screen that is gone.
///
/// Drawing: the screen hands over the series of its chart view (setSeries()); the controller fills it with one
/// point per rate, x being the point's index (points are evenly spaced, as in a line graph), each time the
/// points change (reloadGraph()). A touch picks the nearest point (touchAtValue()) and the pop-up shows its date
/// and rate. Main thread only.
class QXChartController : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QColor themeColor READ themeColor NOTIFY themeColorChanged)
    Q_PROPERTY(QString sourceCode READ sourceCode CONSTANT)
    Q_PROPERTY(QString targetCode READ targetCode CONSTANT)
    /// The download type on display (1 one day … 7 five years); 0 before the first load.
    Q_PROPERTY(int selChartType READ selChartType NOTIFY selChartTypeChanged)
    /// The selected segment of the period selector: type − 1; segment 3 (six months) before the first load.
    Q_PROPERTY(int selectedSegment READ selectedSegment NOTIFY selChartTypeChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(bool refreshVisible READ refreshVisible NOTIFY refreshVisibleChanged)
    Q_PROPERTY(QString lowText READ lowText NOTIFY lowAndHighChanged)
    Q_PROPERTY(QString highText READ highText NOTIFY lowAndHighChanged)
    Q_PROPERTY(double dLowRate READ dLowRate NOTIFY lowAndHighChanged)
    Q_PROPERTY(double dHighRate READ dHighRate NOTIFY lowAndHighChanged)
    Q_PROPERTY(int pointCount READ pointCount NOTIFY chartDataChanged)
    /// The value range the graph shows: the points' lowest and highest rate with a margin above and below.
    Q_PROPERTY(double axisMinY READ axisMinY NOTIFY chartDataChanged)
    Q_PROPERTY(double axisMaxY READ axisMaxY NOTIFY chartDataChanged)
    /// The index of the touched point, −1 while nothing is touched.
    Q_PROPERTY(int touchedIndex READ touchedIndex NOTIFY touchedIndexChanged)
    Q_PROPERTY(double touchedRate READ touchedRate NOTIFY touchedIndexChanged)
    /// The pop-up of the touched point: its date, a line break and its rate.
    Q_PROPERTY(QString popUpText READ popUpText NOTIFY touchedIndexChanged)

public:
    /// The number of periods of the selector.
    static constexpr int kSegmentCount = 7;
    /// The period a screen opens on: six months of daily closes.
    static constexpr int kDefaultChartType = 4;

    /// `targetCurrency` is the row's currency; the source is the converter's source currency at each load. The
    /// downloads go to the rate service of `utility`. `languageHelper` supplies the low and high texts (their
    /// keys stand in without one).
    QXChartController(QXUtility &utility,
        QXProfile &profile,
        QXLanguageHelper *languageHelper,
        const QXCurrency &targetCurrency,
        QObject *parent = nullptr);
    /// Cancels a load still running.
    ~QXChartController() override;

    [[nodiscard]] QColor themeColor() const { return m_themeColor; }
    [[nodiscard]] QString sourceCode() const { return m_sourceCode; }
    [[nodiscard]] QString targetCode() const { return m_targetCurrency.shortName; }
    [[nodiscard]] const QXCurrency &targetCurrency() const { return m_targetCurrency; }
    [[nodiscard]] int selChartType() const { return m_selChartType; }
    [[nodiscard]] int selectedSegment() const;
    [[nodiscard]] bool loading() const { return m_loading; }
    [[nodiscard]] bool refreshVisible() const { return m_refreshVisible; }
    [[nodiscard]] QString lowText() const { return m_lowText; }
    [[nodiscard]] QString highText() const { return m_highText; }
    [[nodiscard]] double dLowRate() const { return m_dLowRate; }
    [[nodiscard]] double dHighRate() const { return m_dHighRate; }
    [[nodiscard]] const QList<QXCurrencyRate> &chartDataList() const { return m_chartDataList; }
    [[nodiscard]] int pointCount() const { return int(m_chartDataList.size()); }
    [[nodiscard]] double axisMinY() const { return m_axisMinY; }
    [[nodiscard]] double axisMaxY() const { return m_axisMaxY; }
    [[nodiscard]] int touchedIndex() const { return m_touchedIndex; }
    [[nodiscard]] double touchedRate() const;
    [[nodiscard]] QString popUpText() const;
    /// The helper of this screen's downloads.
    [[nodiscard]] QXCurrencyRateHelper &rateHelper() const { return *m_rateHelper; }

    /// The download type of a segment of the selector: segment i is type i + 1; any other index is six months.
    [[nodiscard]] static int chartTypeForSegment(int segment);
    /// "%@\n%@": the point's time as local time ("2024-03-05 14:07", Gregorian, "en_US") and its rate.
    [[nodiscard]] static QString popUpTextForPoint(const QXCurrencyRate &point);
    /// "%.6f" of a rate without the surplus zeros of its decimals ("1.5", "2.0", "0.000123").
    [[nodiscard]] static QString rateText(double rate);

    /// The screen is on display: the six-month period is loaded.
    Q_INVOKABLE void viewDidAppear();
    /// The period selector moved to `segment`.
    Q_INVOKABLE void scChart_Changed(int segment);
    Q_INVOKABLE void btnRefresh_Click();
    /// Back: the running load is dropped and the screen asks to be closed.
    Q_INVOKABLE void btnBack_Click();
    /// Loads and shows the period of download type `type`; nothing when it is on display already, unless
    /// `forRefresh`.
    void showChartByType(int type, bool forRefresh);

    /// The series the graph draws; the controller keeps it filled with the points on display.
    Q_INVOKABLE void setSeries(QAbstractSeries *series);
    /// A finger at graph position `x` (a point index, fractional between points): the nearest point is touched.
    Q_INVOKABLE void touchAtValue(double x);
    /// The finger left the graph.
    Q_INVOKABLE void endTouch();
    /// Reads the theme colour of the profile again.
    Q_INVOKABLE void reloadForThemeChange();

signals:
    /// The screen should be left.
    void closeRequested();
    void themeColorChanged();
    void selChartTypeChanged();
    void loadingChanged();
    void refreshVisibleChanged();
    void lowAndHighChanged();
    void chartDataChanged();
    void touchedIndexChanged();

private:
    void showLowAndHigh();
    void reloadGraph();
    void setLoading(bool loading);
    void setRefreshVisible(bool visible);
    void setChartData(QList<QXCurrencyRate> points, double low, double high);
    void rateHistoryFetched(bool success, const QList<QXCurrencyRate> &points, double low, double high);

    QXUtility &m_utility;
    QXProfile &m_profile;
    QPointer<QXLanguageHelper> m_languageHelper;
    std::shared_ptr<QXCurrencyRateHelper> m_rateHelper;
    QXCurrency m_targetCurrency;
    QString m_sourceCode;
    QColor m_themeColor;

    QList<QXCurrencyRate> m_chartDataList;
    double m_dLowRate = 0.0;
    double m_dHighRate = 0.0;
    double m_axisMinY = 0.0;
    double m_axisMaxY = 1.0;
    int m_selChartType = 0;
    bool m_loading = false;
    bool m_refreshVisible = false;
    QString m_lowText;
    QString m_highText;
    int m_touchedIndex = -1;
    QPointer<QXYSeries> m_series;
};
