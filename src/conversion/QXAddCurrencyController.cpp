/*
 * Implements the add-currency screen. The constructor reads every currency once into m_arrCurrency
 * and hands it to the item model, which calls back through fullName() and isOftenUsed() each time
 * a row is read. A row tap edits the profile's often-used text directly and only asks the model to
 * redraw that row's tick. Each keystroke re-arms the one-shot search timer, so only the last text
 * of a burst is searched. The result, or none, goes through setSearchResult(), which swaps the
 * model's rows. Done stops any pending search before it reports to the delegate and asks to be
 * closed.
 */
#include "QXAddCurrencyController.h"

#include "QXCurrencyItemModel.h"
#include "QXDBHelper.h"
#include "QXLanguageHelper.h"
#include "QXMainHelper.h"
#include "QXProfile.h"
#include "QXUtility.h"

#include <QStringList>

// A null searchTimer falls back to a timer on the event loop, so m_timerForSearch is never null
// and the other methods call it unchecked. The model's two lambdas capture this, and the model is
// a child of this controller, so it is destroyed with it.
QXAddCurrencyController::QXAddCurrencyController(QXDBHelper &dbHelper,
    QXProfile &profile,
    QXLanguageHelper *languageHelper,
    QXMainHelper *delegate,
    std::unique_ptr<QXOneShotTimer> searchTimer,
    QObject *parent)
    : QObject(parent)
    , m_dbHelper(dbHelper)
    , m_profile(profile)
    , m_languageHelper(languageHelper)
    , m_delegate(delegate)
    , m_timerForSearch(searchTimer ? std::move(searchTimer) : std::make_unique<QXQtOneShotTimer>())
    , m_model(new QXCurrencyItemModel([this](const QString &code) { return fullName(code); },
          [this](const QString &code) { return isOftenUsed(code); },
          this))
{
    // Only the name text depends on the language, so only the model's name role is re-announced;
    // the ticks need no signal here.
    if (m_languageHelper)
        connect(m_languageHelper, &QXLanguageHelper::languageChanged, m_model, &QXCurrencyItemModel::reloadNames);
    // Fills m_themeColor from the profile before the screen first reads the property.
    reloadForThemeChange();
    initData();
}

QXAddCurrencyController::~QXAddCurrencyController() = default;

void QXAddCurrencyController::initData()
{
    // Read from the store once; every later search filters this copy, never the store.
    m_arrCurrency = m_dbHelper.getAllCurrency();
    m_model->setCurrencies(m_arrCurrency);
}

QAbstractItemModel *QXAddCurrencyController::currencyModel() const
{
    return m_model;
}

bool QXAddCurrencyController::searchPending() const
{
    return m_timerForSearch->isActive();
}

QString QXAddCurrencyController::fullName(const QString &code) const
{
    return m_languageHelper ? m_languageHelper->currencyFullName(code) : code;
}

bool QXAddCurrencyController::isOftenUsed(const QString &code) const
{
    return QXMainHelper::listContainsCode(m_profile.oftenCurrency(), code);
}

void QXAddCurrencyController::reloadForThemeChange()
{
    const QColor color = QXUtility::themeColorByRGB(m_profile.themeColor());
    if (color == m_themeColor)
        return;
    m_themeColor = color;
    emit themeColorChanged();
}

void QXAddCurrencyController::btnDone_Click()
{
    // A search still waiting would only touch a list that is about to go.
    m_timerForSearch->stop();
    if (m_delegate)
        m_delegate->addCurrencyDidCompleted();
    emit closeRequested();
}

void QXAddCurrencyController::didSelectRowAtIndexPath(int row)
{
    // Row numbers refer to the list on display, which is the search result while a filter is in
    // force, so the same row number can name different currencies.
    const QList<QXCurrency> &shown = m_arrSearchResult ? *m_arrSearchResult : m_arrCurrency;
    if (row < 0 || row >= shown.size())
        return;
    const QString code = shown.at(row).shortName;

    // Example: the text "USD,EUR" and a tap on EUR give "USD", and a tap on JPY gives
    // "USD,EUR,JPY". Whole codes are compared, so a tap on USDT leaves USD alone. Empty pieces are
    // dropped, so an empty text gives an empty list and the first added code is written without a
    // leading comma.
    QStringList codes = m_profile.oftenCurrency().split(u',', Qt::SkipEmptyParts);
    if (!codes.removeOne(code))
        codes.append(code);
    m_profile.setOftenCurrency(codes.join(u','));
    m_profile.savePrileInfo(QXProfile::OftenCurrency);

    // The tick is read through isOftenUsed(), which reads the profile again, so signalling this
    // one row is enough.
    m_model->reloadRow(row);
}

void QXAddCurrencyController::searchBarTextDidChange(const QString &text)
{
    // Starting the timer again replaces the pending search, so in a burst of keystrokes only the
    // last text is searched, kSearchDelay after the last keystroke. The text is captured by value
    // because the search runs later. searchPendingChanged inside the callback reports that the
    // timer has stopped.
    m_timerForSearch->start(kSearchDelay, [this, text] {
        localSearch(text);
        emit searchPendingChanged();
    });
    // Emitted after arming, so a reader sees searchPending as true.
    emit searchPendingChanged();
}

void QXAddCurrencyController::localSearch(const QString &text)
{
    // An empty text removes the filter instead of matching everything, so filtering turns false.
    if (text.isEmpty()) {
        setSearchResult(std::nullopt);
        return;
    }
    QList<QXCurrency> found;
    // Walks m_arrCurrency in its stored order, so the result keeps code order; each name is looked
    // up in the current language.
    for (const QXCurrency &currency : std::as_const(m_arrCurrency)) {
        if (currency.shortName.contains(text, Qt::CaseInsensitive)
            || fullName(currency.shortName).contains(text, Qt::CaseInsensitive))
            found.append(currency);
    }
    setSearchResult(std::move(found));
}

void QXAddCurrencyController::searchBarCancelButtonClicked()
{
    // Read before stop(), because the pending state is gone once the timer stops; the signal is
    // sent only if a search was actually waiting.
    const bool wasPending = m_timerForSearch->isActive();
    m_timerForSearch->stop();
    setSearchResult(std::nullopt);
    if (wasPending)
        emit searchPendingChanged();
}

void QXAddCurrencyController::setSearchResult(std::optional<QList<QXCurrency>> result)
{
    // The model is reset on every call, even when the filter state stays the same;
    // filteringChanged fires only on a switch between filtered and unfiltered.
    const bool wasFiltering = filtering();
    m_arrSearchResult = std::move(result);
    m_model->setCurrencies(m_arrSearchResult ? *m_arrSearchResult : m_arrCurrency);
    if (wasFiltering != filtering())
        emit filteringChanged();
}
