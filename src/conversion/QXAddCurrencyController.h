#pragma once

#include "QXCurrency.h"
#include "QXOneShotTimer.h"

#include <QAbstractItemModel>
#include <QColor>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

class QXCurrencyItemModel;
class QXDBHelper;
class QXLanguageHelper;
class QXMainHelper;
class QXProfile;

/// The logic of the add-currency screen: every currency of the store, ordered by code, each ticked when it is in
/// the often-used list. A tap adds or removes that one code in the profile's list text and saves it at once;
/// codes are compared whole, so USD and USDT (or AE and AED) never affect each other. A search narrows the list
/// to the codes and localised names that contain the typed text, in any letter case, once the typing has
/// paused for half a second. Done hands the edit to the main screen's logic (its delegate), which applies the
/// list and the source rules, and then asks for the screen to be closed.
///
/// The list and the filter are read by the screen through `currencyModel`. Main thread only.
class QXAddCurrencyController : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QAbstractItemModel *currencyModel READ currencyModel CONSTANT)
    Q_PROPERTY(QColor themeColor READ themeColor NOTIFY themeColorChanged)
    /// A filter is in force (the search found something or nothing); false while every currency shows.
    Q_PROPERTY(bool filtering READ filtering NOTIFY filteringChanged)
    /// A search is waiting for the typing to pause.
    Q_PROPERTY(bool searchPending READ searchPending NOTIFY searchPendingChanged)

public:
    /// The pause after the last keystroke before the search runs.
    static constexpr std::chrono::milliseconds kSearchDelay {500};

    /// `delegate` receives addCurrencyDidCompleted() from done; `languageHelper` names the currencies (codes
    /// stand for their names without one); `searchTimer` defaults to one on the event loop.
    QXAddCurrencyController(QXDBHelper &dbHelper,
        QXProfile &profile,
        QXLanguageHelper *languageHelper,
        QXMainHelper *delegate,
        std::unique_ptr<QXOneShotTimer> searchTimer = {},
        QObject *parent = nullptr);
    ~QXAddCurrencyController() override;

    /// Every currency of the store, ordered by code; read once, when the controller is made.
    [[nodiscard]] const QList<QXCurrency> &arrCurrency() const { return m_arrCurrency; }
    /// The filtered list, or none while no filter is in force.
    [[nodiscard]] const std::optional<QList<QXCurrency>> &arrSearchResult() const { return m_arrSearchResult; }

    [[nodiscard]] QAbstractItemModel *currencyModel() const;
    [[nodiscard]] QColor themeColor() const { return m_themeColor; }
    [[nodiscard]] bool filtering() const { return m_arrSearchResult.has_value(); }
    [[nodiscard]] bool searchPending() const;

    /// Whether `code` is one of the whole codes of the profile's often-used text.
    Q_INVOKABLE [[nodiscard]] bool isOftenUsed(const QString &code) const;

    /// Done: the delegate applies the edit, then closeRequested().
    Q_INVOKABLE void btnDone_Click();
    /// A tap on row `row` of the list shown: its code is removed from the often-used text when it is there, else
    /// appended; the text is saved at once and the row's tick follows.
    Q_INVOKABLE void didSelectRowAtIndexPath(int row);
    /// The user changed the search text: the search runs on `text` once the typing pauses.
    Q_INVOKABLE void searchBarTextDidChange(const QString &text);
    /// The search itself: the currencies whose code or localised name contains `text`, case-insensitively, in
    /// code order; an empty text shows every currency.
    void localSearch(const QString &text);
    /// Cancel of the search field: a pending search is dropped and every currency shows again.
    Q_INVOKABLE void searchBarCancelButtonClicked();
    /// Reads the theme colour of the profile again.
    Q_INVOKABLE void reloadForThemeChange();

signals:
    /// The screen is done and should be dismissed.
    void closeRequested();
    void themeColorChanged();
    void filteringChanged();
    void searchPendingChanged();

private:
    void initData();
    void setSearchResult(std::optional<QList<QXCurrency>> result);
    [[nodiscard]] QString fullName(const QString &code) const;

    QXDBHelper &m_dbHelper;
    QXProfile &m_profile;
    QPointer<QXLanguageHelper> m_languageHelper;
    QPointer<QXMainHelper> m_delegate;
    std::unique_ptr<QXOneShotTimer> m_timerForSearch;
    QXCurrencyItemModel *m_model;
    QList<QXCurrency> m_arrCurrency;
    std::optional<QList<QXCurrency>> m_arrSearchResult;
    QColor m_themeColor;
};
