#pragma once

#include "QXCalculator.h"
#include "QXCalculatorDelegate.h"

#include <QColor>
#include <QObject>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

class QXNumberKeyboardDelegate;
class QXSoundPlayer;

/// The on-screen calculator keyboard: a top bar with the expression line and a hide button, the key grid
/// (digits, point, change sign, the four operators, equals, clear, backspace) and a bottom strip.
///
/// Each key press plays the click of the sound type and sends the key's code to the keyboard's own QXCalculator,
/// whose delegate this keyboard is. The keyboard shows the expression line itself and writes the result line
/// into its host's text field (QXNumberKeyboardDelegate). The key grid comes from the layout resource
/// ":/QXUIKit/QXNumberKeyboard.json"; the QML (NumberKeyboard.qml) lays it out and forwards the presses here.
/// Hiding the keyboard does not reset the calculator.
class QXNumberKeyboard : public QObject, public QXCalculatorDelegate
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A number keyboard is made by its host")
    Q_PROPERTY(QString expressionText READ expressionText NOTIFY expressionTextChanged)
    /// The highlighted operator: 0 none, 1 add, 2 subtract, 3 multiply, 4 divide.
    Q_PROPERTY(int keyboardHighlightType READ keyboardHighlightType NOTIFY keyboardHighlightTypeChanged)
    Q_PROPERTY(int playSoundType READ playSoundType WRITE setPlaySoundType NOTIFY playSoundTypeChanged)
    /// The point key's label: the locale's decimal separator.
    Q_PROPERTY(QString decimalSeparator READ decimalSeparator CONSTANT)
    /// The keys of the layout resource, each a map: name, code, row, column, columnSpan, style, label, icon,
    /// highlight, accessible (the key of its accessible name).
    Q_PROPERTY(QVariantList keys READ keys CONSTANT)
    /// The grid's metrics from the layout resource: columns, rows, spacing, keyRadius, keyHeight, maxKeyHeight,
    /// topBarHeight, bottomStripHeight.
    Q_PROPERTY(QVariantMap metrics READ metrics CONSTANT)
    Q_PROPERTY(QColor hideButtonForegroundColor READ hideButtonForegroundColor CONSTANT)
    Q_PROPERTY(QColor hideButtonBackgroundColor READ hideButtonBackgroundColor CONSTANT)
    Q_PROPERTY(QColor highlightTextColor READ highlightTextColor CONSTANT)

public:
    /// The appearance given at creation; colours left out take their defaults (white, RGB 7, 113, 252,
    /// black). The highlight and bottom background colours are accepted and change nothing on screen.
    struct Colors {
        std::optional<QColor> hideButtonForegroundColor;
        std::optional<QColor> hideButtonBackgroundColor;
        std::optional<QColor> highlightTextColor;
        std::optional<QColor> highlightBackgroundColor;
        std::optional<QColor> bottomBackgroundColor;
    };

    /// Where the layout resource lives.
    static constexpr auto kLayoutResource = ":/QXUIKit/QXNumberKeyboard.json";

    /// Creates the keyboard for its host's field: loads the layout, makes the calculator (degrees, limits 40 and
    /// 40) and starts it from the field's text, with sound type 3.
    explicit QXNumberKeyboard(QXNumberKeyboardDelegate *delegate, const Colors &colors = {}, QObject *parent = nullptr);
    ~QXNumberKeyboard() override;

    /// The layout resource read and checked: the keys and the metrics; empty (with a log line) when the resource
    /// is missing or malformed.
    [[nodiscard]] static QVariantMap loadLayout(const QString &path = QString::fromLatin1(kLayoutResource));

    /// A key of the grid pressed: plays the click (type 1 for sound types 100 and 101), makes the key's label pop
    /// and sends the code to the calculator.
    Q_INVOKABLE void keyboardClickWithKey(int calculatorKey);
    /// The hide button: the field gives up input focus, then the host's field returns.
    Q_INVOKABLE void dismiss();
    /// A key of a hardware keyboard: digits, the point ("." and the locale's separator), + - * / (and × ÷),
    /// = and Enter, Backspace, Escape and Delete (clear). True when it was a key of the grid.
    Q_INVOKABLE bool handleKeyEvent(int key, const QString &text, int modifiers);

    [[nodiscard]] QString expressionText() const { return m_expressionText; }
    [[nodiscard]] int keyboardHighlightType() const { return m_keyboardHighlightType; }
    [[nodiscard]] int playSoundType() const { return m_playSoundType; }
    void setPlaySoundType(int type);
    [[nodiscard]] QString decimalSeparator() const { return m_decimalSeparator; }
    [[nodiscard]] QVariantList keys() const { return m_keys; }
    [[nodiscard]] QVariantMap metrics() const { return m_metrics; }
    [[nodiscard]] QColor hideButtonForegroundColor() const { return m_hideButtonForegroundColor; }
    [[nodiscard]] QColor hideButtonBackgroundColor() const { return m_hideButtonBackgroundColor; }
    [[nodiscard]] QColor highlightTextColor() const { return m_highlightTextColor; }

    /// Pass-through limits of the calculator.
    [[nodiscard]] int maxInputLength() const { return m_calculator.maxInputLength(); }
    void setMaxInputLength(int length) { m_calculator.setMaxInputLength(length); }
    [[nodiscard]] int maxOutputLength() const { return m_calculator.maxOutputLength(); }
    void setMaxOutputLength(int length) { m_calculator.setMaxOutputLength(length); }

    [[nodiscard]] QXCalculator &calculator() { return m_calculator; }
    [[nodiscard]] QXSoundPlayer &soundPlayer() const { return *m_soundPlayer; }

    // QXCalculatorDelegate
    void calculatorExpression(const QString &text) override;
    QString expressionForCalculator() override { return m_expressionText; }
    void calculatorResult(const QString &text) override;
    QString resultForCalculator() override;
    void afterOperate(QXCalculator &calculator, int calculatorKey) override;
    void operateWhenCalculateResultIsError(QXCalculator &calculator) override;

signals:
    void expressionTextChanged();
    void keyboardHighlightTypeChanged();
    void playSoundTypeChanged();
    /// A key was pressed, on screen or on a hardware keyboard: its label pops (scale 1.7 and back, 0.2 s each).
    void keyTriggered(int calculatorKey);
    /// A key was refused because the result shows "Error": the clear key flashes three times.
    void clearKeyFlashRequested();
    /// The field's text changed through the keyboard (its editing-changed event).
    void textFieldEditingChanged();

private:
    void setKeyboardHighlightType(int type);

    QXNumberKeyboardDelegate *m_delegate;
    QXCalculator m_calculator;
    std::unique_ptr<QXSoundPlayer> m_soundPlayer;
    QString m_expressionText;
    QString m_decimalSeparator;
    QVariantList m_keys;
    QVariantMap m_metrics;
    QColor m_hideButtonForegroundColor;
    QColor m_hideButtonBackgroundColor;
    QColor m_highlightTextColor;
    int m_playSoundType = 3;
    int m_keyboardHighlightType = 0;
};
