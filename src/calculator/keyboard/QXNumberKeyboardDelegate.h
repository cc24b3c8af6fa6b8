#pragma once

#include <QString>

#include <optional>

class QXNumberKeyboard;

/// The host of a number keyboard: it owns the text field the keyboard edits (here, the main screen's amount
/// field) and decides what the field shows for each calculator result.
///
/// The first three operations are required; the others are optional and do nothing by default. Callbacks arrive
/// synchronously inside a key press.
class QXNumberKeyboardDelegate
{
public:
    virtual ~QXNumberKeyboardDelegate() = default;

    /// The field's text: what counts as the calculator's current result line.
    [[nodiscard]] virtual QString textForNumberKeyboard(QXNumberKeyboard &keyboard) = 0;
    /// Writes the field's text.
    virtual void setTextForNumberKeyboard(QXNumberKeyboard &keyboard, const QString &text) = 0;
    /// The field gives up input focus: the keyboard goes off screen.
    virtual void numberKeyboardResignTextField(QXNumberKeyboard &keyboard) = 0;

    /// The text the field shows for a new calculator result; none: the result itself.
    [[nodiscard]] virtual std::optional<QString> textForShowInNumberKeyboard(
        QXNumberKeyboard &keyboard, const QString &calculateResult)
    {
        Q_UNUSED(keyboard);
        Q_UNUSED(calculateResult);
        return std::nullopt;
    }
    /// The field's own "return" after the keyboard was dismissed.
    virtual void textFieldShouldReturn(QXNumberKeyboard &keyboard) { Q_UNUSED(keyboard); }
};
