#pragma once

#include "QXCurrency.h"
#include "QXNumberKeyboardDelegate.h"
#include "Reachability.h"

#include <QAbstractListModel>
#include <QColor>
#include <QList>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <functional>
#include <memory>

class QXDBHelper;
class QXInternetCheckHelper;
class QXLanguageHelper;
class QXOneShotTimer;
class QXProfile;
class QXUtility;

/// The main screen's logic and the often-used list as a list model.
///
/// Keeps the list and the source currency consistent under select, delete, move and the add-currency screen's
/// edits, saves each change to the profile at once, and converts the typed amount into every listed currency.
/// It also runs the screen's start-up (initData(), initLayout(), the first appearance with its database upgrade
/// under the wait overlay), the rate refresh with its triggers (the refresh button, the activation timer,
/// reachability coming back, a currency added) and the keyboard's visibility. The QML screen only lays out
/// these properties and forwards its events here. Other screens reach it through share() and are told of
/// settings changes through the reloadFor…() operations.
class QXMainHelper : public QAbstractListModel, public QXNumberKeyboardDelegate
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The main screen's controller is made by the application")

    /// The application's display name in the interface language.
    Q_PROPERTY(QString title READ title NOTIFY languageChanged)
    /// "LastUpdatedTime" followed by the last refresh as 2024-03-05 14:07, or by nothing before the first.
    Q_PROPERTY(QString lastUpdateText READ lastUpdateText NOTIFY lastUpdateTextChanged)
    /// The source currency's code; empty when the list is empty.
    Q_PROPERTY(QString fromCurrencyCode READ fromCurrencyCode NOTIFY fromCurrencyChanged)
    /// The amount field's text: the typed amount in display form.
    Q_PROPERTY(QString amountText READ amountText NOTIFY amountTextChanged)
    Q_PROPERTY(QColor themeColor READ themeColor NOTIFY themeColorChanged)
    /// True while the list is in sort (reorder) mode.
    Q_PROPERTY(bool sorting READ sorting NOTIFY sortingChanged)
    /// True while a rate refresh runs: the spinner turns in place of the refresh button.
    Q_PROPERTY(bool updating READ updating NOTIFY updatingChanged)
    /// True while the number keyboard is on screen.
    Q_PROPERTY(bool keyboardShown READ keyboardShown NOTIFY keyboardShownChanged)
    /// The number keyboard's controller; replaced when the theme or the sound setting changes.
    Q_PROPERTY(QObject *numberKeyboard READ numberKeyboard NOTIFY numberKeyboardChanged)
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)

public:
    enum Role {
        ShortNameRole = Qt::UserRole + 1,
        NameRole, ///< "USD - US Dollar": the code and the localised full name
        AmountRole, ///< the converted amount as drawn: symbol, spacer, number (the exponent excluded)
        ExponentRole, ///< the raised exponent of an amount in scientific form, else empty
        IsSourceRole,
        ChartVisibleRole, ///< the chart button shows: not in sort mode, and not on the source row
    };
    Q_ENUM(Role)

    /// Refreshes start this long after the application became active.
    static constexpr std::chrono::milliseconds kActivationRefreshDelay {3000};
    /// The length limits the main screen gives the keyboard's calculator.
    static constexpr int kMaxInputLength = 13;
    static constexpr int kMaxOutputLength = 13;

    QXMainHelper(QXUtility &utility, QXDBHelper &dbHelper, QXProfile &profile, QObject *parent = nullptr);
    ~QXMainHelper() override;

    static QXMainHelper *share();
    static void setShare(QXMainHelper *instance);

    /// The interface language's helper; without one, names and titles show their keys.
    void setLanguageHelper(QXLanguageHelper *languageHelper);
    /// A language for this run only, chosen after the profile's whenever the language is applied.
    void setRunLanguage(const QString &language) { m_runLanguage = language; }
    /// Replaces the activation timer (tests fire it by hand).
    void setTimerForCurrencyRate(std::unique_ptr<QXOneShotTimer> timer);

    // ---- the list model ----
    [[nodiscard]] int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    // ---- conversion and the list ----
    [[nodiscard]] const QList<QXCurrency> &arrCurrency() const { return m_arrCurrency; }

    /// The amount typed for the source, engine form ("." as decimal point, no grouping).
    [[nodiscard]] QString inputText() const { return m_inputText; }
    void setInputText(const QString &text) { m_inputText = text; }

    /// The profile's list text as it was when the add-currency screen opened.
    [[nodiscard]] QString tmpOftenCurrency() const { return m_tmpOftenCurrency; }
    void setTmpOftenCurrency(const QString &text) { m_tmpOftenCurrency = text; }

    /// The locale's decimal separator, which convertRate() reads as ".". Defaults to QXExpression's.
    void setDecimalSeparatorProvider(std::function<QString()> provider);

    void getOftenUsedCurrency();
    void convertRate();
    void saveOftenCurrency();
    /// The add-currency screen closed: applies the list it edited in the profile, once; a second report of the
    /// same closing finds nothing left to apply.
    Q_INVOKABLE void addCurrencyDidCompleted();

    /// A row chosen as source: a different code becomes the source (the amount text is kept). The keyboard
    /// goes away first.
    Q_INVOKABLE void selectCurrencyAtIndex(int index);
    /// A row deleted; when it was the source, the first remaining code becomes the source.
    Q_INVOKABLE void deleteCurrencyAtIndex(int index);
    /// A row moved to another place; only the order changes, and it is saved.
    Q_INVOKABLE void moveCurrency(int fromIndex, int toIndex);
    /// A drag in sort mode: the row follows the pointer through the list with dragCurrency(), and the order is
    /// saved once, by endDragCurrency(), if it changed.
    Q_INVOKABLE void dragCurrency(int fromIndex, int toIndex);
    Q_INVOKABLE void endDragCurrency();

    /// Whether `code` is one of the whole codes of a comma-joined list text.
    [[nodiscard]] static bool listContainsCode(const QString &listText, const QString &code);

    // ---- start-up ----
    /// Whether initData() opens the database itself or finds it open already.
    enum class DatabaseOpening { Open, AlreadyOpen };
    /// Opens the database (unless the caller has opened it already), loads the profile, chooses the interface
    /// language and, on the very first start, hands the companion watch its state.
    void initData(DatabaseOpening opening = DatabaseOpening::Open);
    /// Fills the screen's state: theme, title, last update, source, the stored amount, the list, the keyboard,
    /// and converts.
    void initLayout();
    /// Starts watching the network (through `reachability`, or the general internet connection when null).
    /// Refreshes do nothing until a watcher exists and reports the network reachable.
    void initInternetCheckHelper(std::unique_ptr<Reachability> reachability = nullptr);
    [[nodiscard]] QXInternetCheckHelper *internetCheckHelper() const { return m_internetCheckHelper.get(); }
    /// The screen appeared; the first time, the keyboard opens and an old database is upgraded under the wait
    /// overlay laid over `rootView`.
    Q_INVOKABLE void viewDidAppear(QQuickItem *rootView);
    /// Another screen covers this one: the keyboard goes away.
    Q_INVOKABLE void viewWillDisappear();
    /// Upgrades an old database under the wait overlay, then reloads everything the upgrade may have changed.
    /// Nothing when the schema is current.
    void upgradeDB(QQuickItem *rootView);
    /// The upgrade itself, without the overlay: upgrades, reloads the profile, the language, the theme, the
    /// source and the list, converts, and dismisses the overlay if one is shown.
    void upgradeDBNow();

    // ---- the rate refresh ----
    /// Starts a refresh when the network is reachable and none is running.
    Q_INVOKABLE void updateCurrencyRate();
    Q_INVOKABLE void btnRefresh_Click() { updateCurrencyRate(); }
    /// Cancels a refresh scheduled by continueUpdateCurrencyRate().
    void stopUpdateCurrencyRate();
    /// Schedules a refresh kActivationRefreshDelay from now, replacing a scheduled one.
    Q_INVOKABLE void continueUpdateCurrencyRate();
    void internetStatusDidChanged(QXInternetCheckHelper *helper);

    // ---- navigation ----
    Q_INVOKABLE void btnAdd_Click();
    Q_INVOKABLE void btnSort_Click();
    Q_INVOKABLE void btnConfig_Click();
    Q_INVOKABLE void btnChart_Click(int index);

    // ---- the keyboard ----
    /// The amount field was tapped, or the floating keyboard button: the keyboard comes up.
    Q_INVOKABLE void btnInput_Click() { showNumberKeyboard(); }
    Q_INVOKABLE void btnKeyboard_Click() { showNumberKeyboard(); }
    Q_INVOKABLE void showNumberKeyboard();
    /// The keyboard's hide button, a drag of the list, a row chosen: the keyboard goes away.
    Q_INVOKABLE void dismissNumberKeyboard();
    /// The review prompt is about to show: the keyboard goes away.
    Q_INVOKABLE void rateViewWillShow() { dismissNumberKeyboard(); }
    /// 1 while the keyboard is on screen, 0 otherwise.
    [[nodiscard]] int curOperation() const { return m_curOperation; }

    /// The number keyboard attached to the amount field; null before initLayout().
    [[nodiscard]] QXNumberKeyboard *numberKeyboardObject() const;
    /// The field's text as the keyboard writes it.
    void setAmountText(const QString &text);
    /// (Re)builds the number keyboard with the theme colour and the sound setting; the amount field keeps its
    /// text, from which the new keyboard's calculator starts.
    void setupKeyboardButtonBackgroundImage();

    // QXNumberKeyboardDelegate: the amount field is the keyboard's text field.
    /// The text the keyboard's calculator starts from and reads its error state from: the field's text.
    QString textForNumberKeyboard(QXNumberKeyboard &keyboard) override;
    void setTextForNumberKeyboard(QXNumberKeyboard &keyboard, const QString &text) override;
    void numberKeyboardResignTextField(QXNumberKeyboard &keyboard) override;
    /// A new calculator result: it becomes the amount (engine form) and is converted; the field shows it.
    std::optional<QString> textForShowInNumberKeyboard(
        QXNumberKeyboard &keyboard, const QString &calculateResult) override;

    // ---- settings changes ----
    Q_INVOKABLE void reloadForLanguageChange();
    Q_INVOKABLE void reloadForThemeChange();
    Q_INVOKABLE void reloadForDecimal();
    Q_INVOKABLE void reloadForSoundChange();
    /// The number format's locale changed: the field and the rows are written again in it, and the keyboard is
    /// rebuilt for its separator.
    Q_INVOKABLE void reloadForLocaleChange();

    // ---- properties ----
    [[nodiscard]] QString title() const;
    [[nodiscard]] QString lastUpdateText() const;
    [[nodiscard]] QString fromCurrencyCode() const;
    [[nodiscard]] QString amountText() const { return m_amountText; }
    [[nodiscard]] QColor themeColor() const { return m_themeColor; }
    [[nodiscard]] bool sorting() const { return m_sorting; }
    [[nodiscard]] bool updating() const { return m_updating; }
    [[nodiscard]] bool keyboardShown() const { return m_curOperation == 1; }
    [[nodiscard]] QObject *numberKeyboard() const;

    /// The last-update label's date: `seconds` since 1970 in the local time zone as "2024-03-05 14:07", or
    /// empty below 1.
    [[nodiscard]] static QString lastUpdatedDateText(qint64 seconds);

signals:
    /// The rows' contents or values changed.
    void currencyListChanged();
    /// The source currency changed: show the source area again.
    void fromCurrencyChanged();
    /// A currency was added to the list: its rate should be refreshed (one refresh starts).
    void rateUpdateRequested();

    void languageChanged();
    void lastUpdateTextChanged();
    void amountTextChanged();
    void themeColorChanged();
    void sortingChanged();
    void updatingChanged();
    void keyboardShownChanged();
    void numberKeyboardChanged();
    void countChanged();

    /// Navigation: the screens the main screen opens. The application answers them.
    void addCurrencyRequested();
    void chartRequested(const QString &code);
    void settingsRequested();

    /// A refresh ended; `success` is false when it could not run.
    void currencyRateUpdated(bool success);

private:
    void changeFromCurrency(const QString &code);
    void setUpdating(bool updating);
    void setSorting(bool sorting);
    void setCurOperation(int operation);
    void applyLanguage();
    void didUpdateCurrencyRate(bool success);
    void rowsChanged(const QList<int> &roles);

    QXUtility &m_utility;
    QXDBHelper &m_dbHelper;
    QXProfile &m_profile;
    QXLanguageHelper *m_languageHelper = nullptr;
    QString m_runLanguage;

    std::unique_ptr<QXOneShotTimer> m_timerForCurrencyRate;
    std::unique_ptr<QXInternetCheckHelper> m_internetCheckHelper;
    QList<QXCurrency> m_arrCurrency;
    QString m_inputText;
    QString m_amountText;
    QString m_tmpOftenCurrency;
    QColor m_themeColor;
    bool m_sorting = false;
    bool m_updating = false;
    bool m_isRun = true;
    int m_curOperation = 0;
    int m_dragFrom = -1;
    bool m_layoutReady = false;
    QPointer<QXNumberKeyboard> m_numberKeyboard;
    std::function<QString()> m_decimalSeparator;
};
