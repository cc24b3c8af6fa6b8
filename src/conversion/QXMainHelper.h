#pragma once

#include "QXCurrency.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>

class QXDBHelper;
class QXProfile;
class QXUtility;

/// The often-used list and the conversion of the typed amount into every listed currency. Keeps the list
/// and the source currency consistent under select, delete, move and the add-currency screen's edits, and
/// saves each change to the profile at once.
class QXMainHelper : public QObject
{
    Q_OBJECT
public:
    QXMainHelper(QXUtility &utility, QXDBHelper &dbHelper, QXProfile &profile, QObject *parent = nullptr);
    ~QXMainHelper() override;

    static QXMainHelper *share();
    static void setShare(QXMainHelper *instance);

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
    void addCurrencyDidCompleted();

    /// A row chosen as source: a different code becomes the source (the amount text is kept).
    void selectCurrencyAtIndex(int index);
    /// A row deleted; when it was the source, the first remaining code becomes the source.
    void deleteCurrencyAtIndex(int index);
    /// A row dragged to another place; only the order changes.
    void moveCurrency(int fromIndex, int toIndex);

    /// Whether `code` is one of the whole codes of a comma-joined list text.
    [[nodiscard]] static bool listContainsCode(const QString &listText, const QString &code);

signals:
    /// The rows' contents or values changed: show the list again.
    void currencyListChanged();
    /// The source currency changed: show the source area again.
    void fromCurrencyChanged();
    /// A currency was added to the list: its rate should be refreshed.
    void rateUpdateRequested();

private:
    void changeFromCurrency(const QString &code);

    QXUtility &m_utility;
    QXDBHelper &m_dbHelper;
    QXProfile &m_profile;
    QList<QXCurrency> m_arrCurrency;
    QString m_inputText;
    QString m_tmpOftenCurrency;
    std::function<QString()> m_decimalSeparator;
};
