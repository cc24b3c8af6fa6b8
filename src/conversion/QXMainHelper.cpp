/*
 * Implements the main conversion screen as a list model over the often-used currencies, in the
 * order of the profile's comma-separated text. The amount from the number keyboard goes through
 * convertRate(), which normalises the decimal separator, stores the text as the default money,
 * asks the utility for each row's value and signals the amount roles. Deleting, moving, dragging
 * and the end of an add-currency edit write the list back to the profile and may change the source
 * currency. Start-up runs initData(), initLayout() and then viewDidAppear(). The rate refresh runs
 * through the utility, is guarded by m_updating, and starts again after a timer or a network
 * change.
 */
#include "QXMainHelper.h"

#include "ConversionLog.h"
#include "QXDBHelper.h"
#include "QXExpression.h"
#include "QXInternetCheckHelper.h"
#include "QXLanguageHelper.h"
#include "QXMessageBox.h"
#include "QXNumberKeyboard.h"
#include "QXNumberText.h"
#include "QXOneShotTimer.h"
#include "QXProfile.h"
#include "QXSoundPlayer.h"
#include "QXUtility.h"
#include "Reachability.h"

#include <QDateTime>
#include <QLocale>
#include <QQuickItem>
#include <QStringList>

#include <algorithm>

namespace
{
// The instance that share() returns; set only by setShare(), and cleared by that instance's
// destructor, so share() does not return it after destruction.
QXMainHelper *s_shared = nullptr;
} // namespace

// Starts with the event-loop timer and the expression's separator; setTimerForCurrencyRate() and
// setDecimalSeparatorProvider() can replace them.
QXMainHelper::QXMainHelper(QXUtility &utility, QXDBHelper &dbHelper, QXProfile &profile, QObject *parent)
    : QAbstractListModel(parent)
    , m_utility(utility)
    , m_dbHelper(dbHelper)
    , m_profile(profile)
    , m_timerForCurrencyRate(std::make_unique<QXQtOneShotTimer>())
    , m_decimalSeparator(&QXExpression::decimalSeparator)
{
    // A currency added on the add-currency screen gets its rate at once.
    connect(this, &QXMainHelper::rateUpdateRequested, this, &QXMainHelper::updateCurrencyRate);
    // count follows every change in the number of rows: inserts, removals and resets. Moves keep
    // the count, so they are not connected.
    connect(this, &QAbstractItemModel::rowsInserted, this, &QXMainHelper::countChanged);
    connect(this, &QAbstractItemModel::rowsRemoved, this, &QXMainHelper::countChanged);
    connect(this, &QAbstractItemModel::modelReset, this, &QXMainHelper::countChanged);
}

QXMainHelper::~QXMainHelper()
{
    if (s_shared == this)
        s_shared = nullptr;
}

QXMainHelper *QXMainHelper::share()
{
    return s_shared;
}

void QXMainHelper::setShare(QXMainHelper *instance)
{
    s_shared = instance;
}

void QXMainHelper::setLanguageHelper(QXLanguageHelper *languageHelper)
{
    m_languageHelper = languageHelper;
}

void QXMainHelper::setTimerForCurrencyRate(std::unique_ptr<QXOneShotTimer> timer)
{
    if (m_timerForCurrencyRate)
        m_timerForCurrencyRate->stop();
    m_timerForCurrencyRate = std::move(timer);
}

void QXMainHelper::setDecimalSeparatorProvider(std::function<QString()> provider)
{
    m_decimalSeparator = std::move(provider);
}

// ---- the list model -------------------------------------------------------------------------------------------

int QXMainHelper::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_arrCurrency.size());
}

QHash<int, QByteArray> QXMainHelper::roleNames() const
{
    return {
        {ShortNameRole, "shortName"},
        {NameRole, "name"},
        {AmountRole, "amount"},
        {ExponentRole, "exponent"},
        {IsSourceRole, "isSource"},
        {ChartVisibleRole, "chartVisible"},
    };
}

QVariant QXMainHelper::data(const QModelIndex &index, int role) const
{
    // Rejects invalid, child or out-of-range indexes before at() is used.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const QXCurrency &currency = m_arrCurrency.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case ShortNameRole:
        return currency.shortName;
    case NameRole: {
        // Without a language helper the name falls back to its key, so a row reads "USD -
        // CurrencyFullName_usd".
        const QString name = m_languageHelper ? m_languageHelper->currencyFullName(currency.shortName)
                                              : QStringLiteral("CurrencyFullName_%1").arg(currency.shortName.toLower());
        return QStringLiteral("%1 - %2").arg(currency.shortName, name);
    }
    case AmountRole:
    case ExponentRole: {
        // Both amount roles come from one label that the utility fills: the amount is the text
        // before the exponent, and the exponent is the raised part, which is empty when the value
        // is not in scientific form.
        QXAmountLabel label;
        m_utility.showConvertValue(currency, label);
        return role == AmountRole ? label.base().toString() : label.superscript().toString();
    }
    case IsSourceRole:
        return currency.shortName == m_profile.fromCurrency();
    case ChartVisibleRole:
        // The chart button is hidden while sorting and on the source row itself.
        return !m_sorting && currency.shortName != m_profile.fromCurrency();
    default:
        return {};
    }
}

void QXMainHelper::rowsChanged(const QList<int> &roles)
{
    // index(0) needs a row, so an empty list emits nothing. An empty role list reports every role
    // as changed.
    if (m_arrCurrency.isEmpty())
        return;
    emit dataChanged(index(0), index(int(m_arrCurrency.size()) - 1), roles);
}

// ---- conversion and the list ------------------------------------------------------------------------------------

bool QXMainHelper::listContainsCode(const QString &listText, const QString &code)
{
    // Compares whole codes: "USD,EUR" contains "USD" but not "US".
    return listText.split(u',').contains(code);
}

void QXMainHelper::getOftenUsedCurrency()
{
    // A reset, because the rows are rebuilt from scratch. Codes with no currency in the store are
    // skipped, so the model can have fewer rows than the text has codes.
    beginResetModel();
    m_arrCurrency.clear();
    const QString often = m_profile.oftenCurrency();
    for (const QString &code : often.split(u',', Qt::SkipEmptyParts)) {
        if (auto currency = m_dbHelper.getCurrencyByShortName(code))
            m_arrCurrency.append(std::move(*currency));
    }
    endResetModel();
}

void QXMainHelper::saveOftenCurrency()
{
    // Rewrites the text from the rows as they stand, so both order and deletions reach the
    // profile, and saves that one field at once.
    QStringList codes;
    codes.reserve(m_arrCurrency.size());
    for (const QXCurrency &currency : std::as_const(m_arrCurrency))
        codes.append(currency.shortName);
    m_profile.setOftenCurrency(codes.join(u','));
    m_profile.savePrileInfo(QXProfile::OftenCurrency);
}

void QXMainHelper::convertRate()
{
    // With no rows there is nothing to convert, and the default money is not saved either.
    if (m_arrCurrency.isEmpty())
        return;

    QString text = m_inputText;
    const QString separator = m_decimalSeparator ? m_decimalSeparator() : QStringLiteral(".");
    // The input uses the locale's separator; it becomes "." so the number can be read, and under a
    // comma locale "1,5" becomes "1.5".
    if (!separator.isEmpty() && separator != u".")
        text.replace(separator, QStringLiteral("."));

    // The user is starting to type the decimals of zero: keep what is shown.
    if ((text == u"0." || text == u"-0.") && m_arrCurrency.first().convertValue == 0.0)
        return;
    // A trailing point is dropped, so "12." is saved and converted as "12".
    if (text.endsWith(u'.'))
        text.chop(1);

    const double amount = QXNumberText::leadingDouble(text);
    // The cleaned text, always with "." as separator, is saved as the default money.
    m_profile.setDefaultMoney(text);

    // Each row's convertValue is replaced; the zero check above reads the first row's value from
    // the previous conversion.
    for (QXCurrency &currency : m_arrCurrency)
        currency.convertValue = m_utility.convertValue(amount, currency);
    rowsChanged({AmountRole, ExponentRole});
    emit currencyListChanged();
}

void QXMainHelper::changeFromCurrency(const QString &code)
{
    // Saved at once; the utility then reloads its source so that later conversions use it. Callers
    // convert again when the amounts must follow.
    m_profile.setFromCurrency(code);
    m_profile.savePrileInfo(QXProfile::FromCurrency);
    m_utility.reloadFromCurrency();
    emit fromCurrencyChanged();
    rowsChanged({IsSourceRole, ChartVisibleRole});
}

void QXMainHelper::selectCurrencyAtIndex(int index)
{
    // The keyboard is dismissed even when the tap changes nothing.
    dismissNumberKeyboard();
    if (index < 0 || index >= m_arrCurrency.size())
        return;
    const QString code = m_arrCurrency.at(index).shortName;
    // A tap on the source row itself changes nothing.
    if (code == m_profile.fromCurrency())
        return;
    changeFromCurrency(code);
    convertRate();
}

void QXMainHelper::deleteCurrencyAtIndex(int index)
{
    if (index < 0 || index >= m_arrCurrency.size())
        return;
    beginRemoveRows(QModelIndex(), index, index);
    const QString deleted = m_arrCurrency.takeAt(index).shortName;
    endRemoveRows();
    saveOftenCurrency();
    emit currencyListChanged();

    // The new source stays the old one when another row was deleted. When the source itself was
    // deleted, it becomes the first code of the text that was just saved. It is empty when no rows
    // are left. Example: "USD,EUR,JPY" with source USD; deleting USD saves "EUR,JPY", so EUR
    // becomes the source.
    QString newSource;
    if (!m_arrCurrency.isEmpty())
        newSource = deleted == m_profile.fromCurrency() ? m_profile.oftenCurrency().section(u',', 0, 0)
                                                        : m_profile.fromCurrency();
    // The source is saved and the amounts converted again only when the source actually changed.
    if (newSource != m_profile.fromCurrency()) {
        changeFromCurrency(newSource);
        convertRate();
    }
}

void QXMainHelper::moveCurrency(int fromIndex, int toIndex)
{
    if (fromIndex < 0 || fromIndex >= m_arrCurrency.size() || toIndex < 0 || toIndex >= m_arrCurrency.size())
        return;
    if (fromIndex != toIndex) {
        // The model's destination is the row the moved one ends up before, counted before the move.
        beginMoveRows(QModelIndex(), fromIndex, fromIndex, QModelIndex(), toIndex > fromIndex ? toIndex + 1 : toIndex);
        // Example: moving row 1 to 3 tells the model destination 4, and moving row 3 to 1 tells it
        // 1; after the move the row sits at toIndex.
        m_arrCurrency.move(fromIndex, toIndex);
        endMoveRows();
    }
    // Saved and announced even when both indexes are equal.
    saveOftenCurrency();
    emit currencyListChanged();
}

void QXMainHelper::dragCurrency(int fromIndex, int toIndex)
{
    // Works only while sorting. Each step of a drag moves the row in the model at once, and saving
    // waits for endDragCurrency().
    if (!m_sorting || fromIndex < 0 || fromIndex >= m_arrCurrency.size() || toIndex < 0
        || toIndex >= m_arrCurrency.size() || fromIndex == toIndex)
        return;
    // Set on the first step of a drag only; it marks that a drag is open until endDragCurrency()
    // clears it.
    if (m_dragFrom < 0)
        m_dragFrom = fromIndex;
    beginMoveRows(QModelIndex(), fromIndex, fromIndex, QModelIndex(), toIndex > fromIndex ? toIndex + 1 : toIndex);
    m_arrCurrency.move(fromIndex, toIndex);
    endMoveRows();
}

void QXMainHelper::endDragCurrency()
{
    if (m_dragFrom < 0)
        return;
    m_dragFrom = -1;
    QStringList codes;
    for (const QXCurrency &currency : std::as_const(m_arrCurrency))
        codes.append(currency.shortName);
    // A drag that ends in the starting order saves nothing and announces nothing.
    if (codes.join(u',') == m_profile.oftenCurrency())
        return;
    saveOftenCurrency();
    emit currencyListChanged();
}

void QXMainHelper::addCurrencyDidCompleted()
{
    const QString often = m_profile.oftenCurrency();
    // Compares with the text saved by btnAdd_Click(); an unchanged text means there is nothing to
    // apply.
    if (often != m_tmpOftenCurrency) {
        const QStringList codes = often.split(u',', Qt::SkipEmptyParts);
        // When the source was unticked, the first remaining code becomes the source, or none when
        // the list is now empty.
        if (!codes.contains(m_profile.fromCurrency()))
            changeFromCurrency(codes.isEmpty() ? QString() : codes.first());

        getOftenUsedCurrency();
        convertRate();
        emit currencyListChanged();

        const QStringList before = m_tmpOftenCurrency.split(u',', Qt::SkipEmptyParts);
        // A refresh is requested only when some code is new compared with the text before the
        // edit; removals alone need no new rates.
        const bool added
            = std::any_of(codes.begin(), codes.end(), [&](const QString &code) { return !before.contains(code); });
        if (added)
            emit rateUpdateRequested();
        // Applied once: the screen's done and the closing of its sheet both report the end of one edit.
        m_tmpOftenCurrency = often;
    }
}

// ---- start-up ---------------------------------------------------------------------------------------------------

void QXMainHelper::applyLanguage()
{
    if (!m_languageHelper)
        return;
    // The profile's language is set first, and a non-empty run language is then loaded over it.
    m_languageHelper->setLanguage(m_profile.usedLanguage());
    if (!m_runLanguage.isEmpty())
        m_languageHelper->loadLanguage(m_runLanguage);
}

void QXMainHelper::initData(DatabaseOpening opening)
{
    // The keyboard starts hidden; it is assigned directly, so no signal is sent.
    m_curOperation = 0;
    // `opening` tells whether this call opens the store or the store is already open.
    if (opening == DatabaseOpening::Open)
        m_dbHelper.openDatabase();
    m_profile.loadAllProfileInfo();
    if (m_languageHelper) {
        m_languageHelper->initLanguageList(QXLanguageHelper::kLanguageList);
        applyLanguage();
        // UniqueConnection keeps a repeated initData() from connecting the language signal twice.
        connect(m_languageHelper,
            &QXLanguageHelper::languageChanged,
            this,
            &QXMainHelper::reloadForLanguageChange,
            Qt::UniqueConnection);
    }
    // On the first run only, sendToWatch() is called and the cleared flag is saved at once, so
    // later starts skip this.
    if (m_profile.firstRun()) {
        m_utility.sendToWatch();
        m_profile.setFirstRun(false);
        m_profile.savePrileInfo(QXProfile::FirstRun);
    }
}

void QXMainHelper::initLayout()
{
    // Marks the screen state as filled; fromCurrencyCode() and
    // setupKeyboardButtonBackgroundImage() check this flag.
    m_layoutReady = true;
    m_themeColor = QXUtility::themeColorByRGB(m_profile.themeColor());
    emit themeColorChanged();
    emit languageChanged();
    setUpdating(false);
    emit lastUpdateTextChanged();
    emit fromCurrencyChanged();

    // The saved amount becomes the input and is shown in the locale's form, cut to
    // kMaxInputLength.
    m_inputText = m_profile.defaultMoney();
    setAmountText(QXExpression::formatToLocalNumberMaxLength(m_inputText, true, kMaxInputLength));
    setSorting(false);
    // The rows are built before the conversion below, which returns early without them.
    getOftenUsedCurrency();

    setupKeyboardButtonBackgroundImage();
    setCurOperation(0);
    convertRate();
}

void QXMainHelper::initInternetCheckHelper(std::unique_ptr<Reachability> reachability)
{
    // A reachability passed in is used; otherwise the checker makes its own.
    m_internetCheckHelper = reachability ? std::make_unique<QXInternetCheckHelper>(std::move(reachability))
                                         : std::make_unique<QXInternetCheckHelper>();
    connect(m_internetCheckHelper.get(),
        &QXInternetCheckHelper::internetStatusDidChanged,
        this,
        &QXMainHelper::internetStatusDidChanged);
}

void QXMainHelper::viewDidAppear(QQuickItem *rootView)
{
    // Works only while m_isRun is set and clears it at once, so later appearances do nothing here.
    if (!m_isRun)
        return;
    m_isRun = false;
    btnKeyboard_Click();
    upgradeDB(rootView);
    // The key clicks load now that the screen is up, so the first press sounds at once.
    if (m_numberKeyboard)
        m_numberKeyboard->soundPlayer().prepare();
}

void QXMainHelper::viewWillDisappear()
{
    dismissNumberKeyboard();
}

void QXMainHelper::upgradeDB(QQuickItem *rootView)
{
    // Nothing is shown unless the stored database version needs an upgrade.
    if (!QXDBHelper::needUpgradeDB(m_profile.dbVersion()))
        return;
    QPointer<QXMainHelper> self(this);
    // The wait screen calls back later; the guarded pointer makes that call do nothing if this
    // helper is gone by then.
    QXMessageBox::share()->showScreenWaitInParentView(rootView, [self] {
        if (self)
            self->upgradeDBNow();
    });
}

void QXMainHelper::upgradeDBNow()
{
    // The upgrade can rewrite stored settings and currencies, so the profile, the language, the
    // theme, the source and the rows are all read again before the wait screen is dismissed.
    m_dbHelper.upgradeDB(m_profile.dbVersion());
    m_profile.loadAllProfileInfo();
    applyLanguage();
    // An upgrade can change the stored theme colour.
    reloadForThemeChange();
    m_utility.reloadFromCurrency();
    emit fromCurrencyChanged();
    getOftenUsedCurrency();
    convertRate();
    emit currencyListChanged();
    QXMessageBox::share()->dismissScreenWait();
}

// ---- the rate refresh -------------------------------------------------------------------------------------------

void QXMainHelper::updateCurrencyRate()
{
    // Without a network checker, or while offline, nothing starts and updating stays false.
    if (!m_internetCheckHelper || !m_internetCheckHelper->internetEnable())
        return;
    // The refresh that runs covers this request too.
    if (m_updating)
        return;
    // Set before the call, so any request that arrives during the refresh is dropped by the check
    // above.
    setUpdating(true);
    QPointer<QXMainHelper> self(this);
    // The result can arrive after this helper is destroyed; the guarded pointer drops it then.
    m_utility.updateCurrencyRate([self](bool finished) {
        if (self)
            self->didUpdateCurrencyRate(finished);
    });
}

void QXMainHelper::didUpdateCurrencyRate(bool success)
{
    if (success) {
        // On success, the new rates of the source and of each row are written to the store, and
        // then the amounts are converted again.
        if (QXCurrency *from = m_utility.fromCurrency())
            m_dbHelper.updateRateForCurrency(*from);
        for (QXCurrency &currency : m_arrCurrency)
            m_dbHelper.updateRateForCurrency(currency);
        emit lastUpdateTextChanged();
        convertRate();
        m_utility.sendToWatch();
    }
    // Cleared on both outcomes, so a failed refresh does not block the next one.
    setUpdating(false);
    emit currencyRateUpdated(success);
}

void QXMainHelper::stopUpdateCurrencyRate()
{
    if (m_timerForCurrencyRate)
        m_timerForCurrencyRate->stop();
}

void QXMainHelper::continueUpdateCurrencyRate()
{
    // Stopping first means repeated calls leave one pending refresh, kActivationRefreshDelay after
    // the last call.
    stopUpdateCurrencyRate();
    if (!m_timerForCurrencyRate)
        return;
    QPointer<QXMainHelper> self(this);
    m_timerForCurrencyRate->start(kActivationRefreshDelay, [self] {
        if (self)
            self->updateCurrencyRate();
    });
}

void QXMainHelper::internetStatusDidChanged(QXInternetCheckHelper *helper)
{
    // Only a change to online starts a refresh. A pending delayed refresh is dropped because this
    // one starts now.
    if (!helper || !helper->internetEnable())
        return;
    stopUpdateCurrencyRate();
    updateCurrencyRate();
}

void QXMainHelper::setUpdating(bool updating)
{
    if (m_updating == updating)
        return;
    m_updating = updating;
    emit updatingChanged();
}

// ---- navigation ---------------------------------------------------------------------------------------------

void QXMainHelper::btnAdd_Click()
{
    // The list text before the edit; addCurrencyDidCompleted() compares the profile against it.
    m_tmpOftenCurrency = m_profile.oftenCurrency();
    dismissNumberKeyboard();
    emit addCurrencyRequested();
}

void QXMainHelper::btnSort_Click()
{
    setSorting(!m_sorting);
}

void QXMainHelper::setSorting(bool sorting)
{
    if (m_sorting == sorting)
        return;
    m_sorting = sorting;
    // Starting to sort hides the keyboard; ending it closes a drag that is still open, so its
    // order gets saved.
    if (m_sorting)
        dismissNumberKeyboard();
    else
        endDragCurrency();
    emit sortingChanged();
    // The chart buttons depend on the sorting state.
    rowsChanged({ChartVisibleRole});
}

void QXMainHelper::btnConfig_Click()
{
    emit settingsRequested();
}

void QXMainHelper::btnChart_Click(int index)
{
    if (index < 0 || index >= m_arrCurrency.size())
        return;
    // The row's code is sent, not its index.
    emit chartRequested(m_arrCurrency.at(index).shortName);
}

// ---- the keyboard -------------------------------------------------------------------------------------------

void QXMainHelper::showNumberKeyboard()
{
    setCurOperation(1);
}

void QXMainHelper::dismissNumberKeyboard()
{
    setCurOperation(0);
}

void QXMainHelper::setCurOperation(int operation)
{
    // 0 hides the keyboard and 1 shows it; keyboardShownChanged fires only on an actual change.
    if (m_curOperation == operation)
        return;
    m_curOperation = operation;
    emit keyboardShownChanged();
}

QString QXMainHelper::textForNumberKeyboard(QXNumberKeyboard &)
{
    return m_amountText;
}

void QXMainHelper::setTextForNumberKeyboard(QXNumberKeyboard &, const QString &text)
{
    setAmountText(text);
}

void QXMainHelper::numberKeyboardResignTextField(QXNumberKeyboard &)
{
    dismissNumberKeyboard();
}

std::optional<QString> QXMainHelper::textForShowInNumberKeyboard(QXNumberKeyboard &, const QString &calculateResult)
{
    // The keyboard's result becomes the input in the local number form and is converted; the
    // result goes back unchanged for display.
    m_inputText = QXExpression::formatDecimalSeparatorAndGroupingSeparator(calculateResult);
    convertRate();
    return calculateResult;
}

QObject *QXMainHelper::numberKeyboard() const
{
    return m_numberKeyboard.data();
}

QXNumberKeyboard *QXMainHelper::numberKeyboardObject() const
{
    return m_numberKeyboard.data();
}

void QXMainHelper::setAmountText(const QString &text)
{
    if (m_amountText == text)
        return;
    m_amountText = text;
    emit amountTextChanged();
}

void QXMainHelper::setupKeyboardButtonBackgroundImage()
{
    // Only the screen has a keyboard: the command line's start leaves it out.
    if (!m_layoutReady)
        return;
    QXNumberKeyboard::Colors colors;
    colors.hideButtonForegroundColor = QColor(Qt::white);
    colors.hideButtonBackgroundColor = m_themeColor;
    colors.highlightTextColor = m_themeColor;
    colors.highlightBackgroundColor = QColor(Qt::transparent);
    // A new keyboard with this helper as its delegate and parent, built from the current colour,
    // sound setting and limits. deleteLater() defers deleting the old one to the event loop, so it
    // stays valid for anything still using it during this call.
    auto *keyboard = new QXNumberKeyboard(this, colors, this);
    keyboard->setPlaySoundType(m_profile.needPlaySound() ? 1 : 0);
    keyboard->setMaxInputLength(kMaxInputLength);
    keyboard->setMaxOutputLength(kMaxOutputLength);
    QXNumberKeyboard *old = m_numberKeyboard;
    m_numberKeyboard = keyboard;
    emit numberKeyboardChanged();
    if (old)
        old->deleteLater();
}

// ---- settings changes -----------------------------------------------------------------------------------------

void QXMainHelper::reloadForLanguageChange()
{
    emit languageChanged();
    emit lastUpdateTextChanged();
    rowsChanged({NameRole});
}

void QXMainHelper::reloadForThemeChange()
{
    const QColor color = QXUtility::themeColorByRGB(m_profile.themeColor());
    if (color != m_themeColor) {
        m_themeColor = color;
        emit themeColorChanged();
    }
    // An empty role list reports every role of every row, so the rows redraw in the new colour;
    // the keyboard is rebuilt even when the colour is unchanged.
    rowsChanged({});
    setupKeyboardButtonBackgroundImage();
}

void QXMainHelper::reloadForDecimal()
{
    convertRate();
}

void QXMainHelper::reloadForSoundChange()
{
    setupKeyboardButtonBackgroundImage();
}

void QXMainHelper::reloadForLocaleChange()
{
    // The input is reformatted for the new locale before the amounts are converted again.
    setAmountText(QXExpression::formatToLocalNumberMaxLength(m_inputText, true, kMaxInputLength));
    convertRate();
    rowsChanged({AmountRole, ExponentRole});
    // The point key shows the new separator, and the calculator reads the field in the new form.
    setupKeyboardButtonBackgroundImage();
}

// ---- properties -------------------------------------------------------------------------------------------------

QString QXMainHelper::title() const
{
    return m_languageHelper ? m_languageHelper->displayName() : QString();
}

QString QXMainHelper::lastUpdatedDateText(qint64 seconds)
{
    // Zero or a negative time means no update yet: the date is empty and only the prefix shows.
    if (seconds < 1)
        return {};
    const QDateTime time = QDateTime::fromSecsSinceEpoch(seconds, Qt::LocalTime);
    // A fixed English (United States) locale keeps the date as year-month-day hours:minutes in
    // every interface language.
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(time, QStringLiteral("yyyy-MM-dd HH:mm"));
}

QString QXMainHelper::lastUpdateText() const
{
    // Without a language helper, the key itself serves as the prefix.
    const QString prefix = m_languageHelper ? m_languageHelper->get(QStringLiteral("LastUpdatedTime"))
                                            : QStringLiteral("LastUpdatedTime");
    return prefix + lastUpdatedDateText(m_profile.rateLastUpdateTime());
}

QString QXMainHelper::fromCurrencyCode() const
{
    // Before the screen's state is filled the store may still be opening: the screen shows no source yet.
    if (!m_layoutReady)
        return {};
    // The utility's source code, or empty when it has no source.
    const QXCurrency *from = m_utility.fromCurrency();
    return from ? from->shortName : QString();
}
