#include "QXChartController.h"

#include "QXCurrencyRateHelper.h"
#include "QXExpression.h"
#include "QXLanguageHelper.h"
#include "QXProfile.h"
#include "QXUtility.h"

#include <QDateTime>
#include <QLocale>
#include <QPointF>
#include <QXYSeries>

#include <algorithm>
#include <cmath>

QXChartController::QXChartController(QXUtility &utility,
    QXProfile &profile,
    QXLanguageHelper *languageHelper,
    const QXCurrency &targetCurrency,
    QObject *parent)
    : QObject(parent)
    , m_utility(utility)
    , m_profile(profile)
    , m_languageHelper(languageHelper)
    , m_rateHelper(QXCurrencyRateHelper::create(utility.rateServiceSettings()))
    , m_targetCurrency(targetCurrency)
{
    if (const QXCurrency *source = m_utility.fromCurrency())
        m_sourceCode = source->shortName;
    if (m_languageHelper)
        connect(m_languageHelper, &QXLanguageHelper::languageChanged, this, &QXChartController::showLowAndHigh);
    reloadForThemeChange();
    showLowAndHigh();
}

QXChartController::~QXChartController()
{
    m_rateHelper->cancel();
}

int QXChartController::selectedSegment() const
{
    return (m_selChartType >= 1 && m_selChartType <= kSegmentCount ? m_selChartType : kDefaultChartType) - 1;
}

int QXChartController::chartTypeForSegment(int segment)
{
    return segment >= 0 && segment < kSegmentCount ? segment + 1 : kDefaultChartType;
}

void QXChartController::reloadForThemeChange()
{
    const QColor color = QXUtility::themeColorByRGB(m_profile.themeColor());
    if (color == m_themeColor)
        return;
    m_themeColor = color;
    emit themeColorChanged();
}

void QXChartController::viewDidAppear()
{
    m_selChartType = 0;
    showChartByType(kDefaultChartType, false);
}

void QXChartController::scChart_Changed(int segment)
{
    showChartByType(chartTypeForSegment(segment), false);
}

void QXChartController::btnRefresh_Click()
{
    showChartByType(m_selChartType, true);
}

void QXChartController::btnBack_Click()
{
    m_rateHelper->cancel();
    setLoading(false);
    emit closeRequested();
}

void QXChartController::showChartByType(int type, bool forRefresh)
{
    // The period on display is not loaded again. This comes before the refresh button is hidden, so a failed
    // period chosen a second time keeps its way to be reloaded.
    if (type == m_selChartType && !forRefresh)
        return;
    setRefreshVisible(false);

    const bool typeChanged = type != m_selChartType;
    m_selChartType = type;
    if (typeChanged)
        emit selChartTypeChanged();
    setChartData({}, 0.0, 0.0);
    setLoading(true);

    // One load at a time in the helper: whatever the previous load still has in flight is abandoned and never
    // reported, and the serial queue starts this one only after the previous one has returned.
    m_rateHelper->cancel();
    QPointer<QXChartController> screen(this);
    m_rateHelper->setRateHistoryFetcheCompletionBlock(
        [screen](bool success, const QList<QXCurrencyRate> &points, double low, double high) {
            if (screen)
                screen->rateHistoryFetched(success, points, low, high);
        });

    const QXCurrency *source = m_utility.fromCurrency();
    if (!source) {
        // Without a source there is no pair to ask for; the screen shows a failed load.
        rateHistoryFetched(false, {}, 0.0, 0.0);
        return;
    }
    m_rateHelper->fetchExchangeRateHistory(*source, m_targetCurrency, type);
}

void QXChartController::rateHistoryFetched(bool success, const QList<QXCurrencyRate> &points, double low, double high)
{
    if (success)
        setChartData(points, low, high);
    else
        setRefreshVisible(true);
    setLoading(false);
}

void QXChartController::setChartData(QList<QXCurrencyRate> points, double low, double high)
{
    endTouch();
    m_chartDataList = std::move(points);
    m_dLowRate = low;
    m_dHighRate = high;

    // The value range comes from the points themselves, with a margin so the curve never touches the edges.
    double minimum = 0.0;
    double maximum = 0.0;
    bool first = true;
    for (const QXCurrencyRate &point : std::as_const(m_chartDataList)) {
        if (!std::isfinite(point.rate))
            continue;
        minimum = first ? point.rate : std::min(minimum, point.rate);
        maximum = first ? point.rate : std::max(maximum, point.rate);
        first = false;
    }
    double margin = (maximum - minimum) * 0.1;
    if (margin <= 0.0)
        margin = first ? 1.0 : std::max(std::abs(maximum) * 0.01, 1e-9);
    m_axisMinY = minimum - margin;
    m_axisMaxY = maximum + margin;

    showLowAndHigh();
    reloadGraph();
    emit chartDataChanged();
}

void QXChartController::showLowAndHigh()
{
    const auto text = [this](const QString &key) { return m_languageHelper ? m_languageHelper->get(key) : key; };
    m_lowText = text(QStringLiteral("Chart_Low"));
    m_highText = text(QStringLiteral("Chart_High"));
    if (m_dLowRate != 0.0 && m_dHighRate != 0.0) {
        // The number is trimmed on its own: a label text with a "." of its own ("Min.: ") must stay whole.
        m_lowText += rateText(m_dLowRate);
        m_highText += rateText(m_dHighRate);
    }
    emit lowAndHighChanged();
}

void QXChartController::setSeries(QAbstractSeries *series)
{
    m_series = qobject_cast<QXYSeries *>(series);
    reloadGraph();
}

void QXChartController::reloadGraph()
{
    if (!m_series)
        return;
    QList<QPointF> points;
    points.reserve(m_chartDataList.size());
    for (qsizetype i = 0; i < m_chartDataList.size(); ++i)
        points.append(QPointF(double(i), m_chartDataList.at(i).rate));
    // One replacement redraws once, where appending point by point would redraw for each.
    m_series->replace(points);
}

void QXChartController::touchAtValue(double x)
{
    if (m_chartDataList.isEmpty() || !std::isfinite(x))
        return;
    const double last = double(m_chartDataList.size() - 1);
    const int index = int(std::lround(std::clamp(x, 0.0, last)));
    if (index == m_touchedIndex)
        return;
    m_touchedIndex = index;
    emit touchedIndexChanged();
}

void QXChartController::endTouch()
{
    if (m_touchedIndex < 0)
        return;
    m_touchedIndex = -1;
    emit touchedIndexChanged();
}

double QXChartController::touchedRate() const
{
    return m_touchedIndex >= 0 ? m_chartDataList.at(m_touchedIndex).rate : 0.0;
}

QString QXChartController::popUpText() const
{
    return m_touchedIndex >= 0 ? popUpTextForPoint(m_chartDataList.at(m_touchedIndex)) : QString();
}

QString QXChartController::popUpTextForPoint(const QXCurrencyRate &point)
{
    const QDateTime time = QDateTime::fromSecsSinceEpoch(point.timestamp).toLocalTime();
    const QString date = QLocale(QLocale::English, QLocale::UnitedStates).toString(time, u"yyyy-MM-dd HH:mm");
    return date + u'\n' + rateText(point.rate);
}

QString QXChartController::rateText(double rate)
{
    return QXExpression::rTrimZeroWithDoubleText(QString::asprintf("%.6f", rate));
}

void QXChartController::setLoading(bool loading)
{
    if (loading == m_loading)
        return;
    m_loading = loading;
    emit loadingChanged();
}

void QXChartController::setRefreshVisible(bool visible)
{
    if (visible == m_refreshVisible)
        return;
    m_refreshVisible = visible;
    emit refreshVisibleChanged();
}
