/*
 * Bridges the QML key grid and a QXCalculator. Presses from the screen or a hardware keyboard
 * become key codes, and each one clicks, is announced through keyTriggered and is handed to the
 * calculator. The calculator answers through the delegate overrides. These keep the expression
 * line as a property, write the result into the host's field and set the operator highlight. The
 * layout is read and checked once, in the constructor.
 */
#include "QXNumberKeyboard.h"

#include "QXExpression.h"
#include "QXNumberKeyboardDelegate.h"
#include "QXSoundPlayer.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QSet>

namespace
{
Q_LOGGING_CATEGORY(lcKeyboard, "tivora.keyboard")

constexpr int kCreationLength = 40;
} // namespace

// When the layout cannot be read, keys and metrics stay empty and the keyboard still works.
// Without a host, the calculator starts from "0".
QXNumberKeyboard::QXNumberKeyboard(QXNumberKeyboardDelegate *delegate, const Colors &colors, QObject *parent)
    : QObject(parent), m_delegate(delegate), m_soundPlayer(std::make_unique<QXSoundPlayer>())
{
    const QVariantMap layout = loadLayout();
    m_keys = layout.value(QStringLiteral("keys")).toList();
    m_metrics = layout.value(QStringLiteral("metrics")).toMap();

    m_playSoundType = 3;
    m_keyboardHighlightType = 0;

    m_calculator.setAngleMeasurementMode(false);
    m_calculator.setDelegate(this);
    m_calculator.setMaxInputLength(kCreationLength);
    m_calculator.setMaxOutputLength(kCreationLength);
    m_calculator.loadValue(m_delegate ? m_delegate->textForNumberKeyboard(*this) : QStringLiteral("0"));

    m_hideButtonForegroundColor = colors.hideButtonForegroundColor.value_or(QColor(Qt::white));
    m_hideButtonBackgroundColor = colors.hideButtonBackgroundColor.value_or(QColor(7, 113, 252));
    m_highlightTextColor = colors.highlightTextColor.value_or(QColor(Qt::black));

    m_decimalSeparator = QXExpression::decimalSeparator();
    // The point key is code 11, the code handleKeyEvent gives to the separator, and it takes the
    // locale's separator as its label. Each map is a copy, so it is written back into the list.
    for (QVariant &key : m_keys) {
        QVariantMap map = key.toMap();
        if (map.value(QStringLiteral("code")).toInt() == 11)
            map.insert(QStringLiteral("label"), m_decimalSeparator);
        key = map;
    }
}

QXNumberKeyboard::~QXNumberKeyboard()
{
    // The calculator is a member and is destroyed after this body, so its pointer back to the
    // keyboard is cleared first.
    m_calculator.setDelegate(nullptr);
}

QVariantMap QXNumberKeyboard::loadLayout(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcKeyboard) << "cannot read the keyboard layout" << path;
        return {};
    }
    QJsonParseError error;
    const QJsonObject root = QJsonDocument::fromJson(file.readAll(), &error).object();
    if (error.error != QJsonParseError::NoError) {
        qCWarning(lcKeyboard) << "the keyboard layout" << path << "is not JSON:" << error.errorString();
        return {};
    }

    QVariantMap metrics;
    for (const char *name :
        {"columns", "rows", "spacing", "keyRadius", "keyHeight", "maxKeyHeight", "topBarHeight", "bottomStripHeight"}) {
        const QJsonValue value = root.value(QLatin1String(name));
        // Each metric must be present as a non-negative number. A single failure drops the whole
        // layout.
        if (!value.isDouble() || value.toDouble() < 0) {
            qCWarning(lcKeyboard) << "the keyboard layout" << path << "lacks" << name;
            return {};
        }
        metrics.insert(QLatin1String(name), value.toDouble());
    }
    const int columns = metrics.value(QStringLiteral("columns")).toInt();
    const int rows = metrics.value(QStringLiteral("rows")).toInt();

    // Every key in the grid, no two on the same cell, no code twice.
    QVariantList keys;
    QSet<int> codes;
    QSet<int> cells;
    const QJsonArray array = root.value(QStringLiteral("keys")).toArray();
    for (const QJsonValue &value : array) {
        QVariantMap key = value.toObject().toVariantMap();
        const int code = key.value(QStringLiteral("code")).toInt();
        const int row = key.value(QStringLiteral("row"), -1).toInt();
        const int column = key.value(QStringLiteral("column"), -1).toInt();
        // A key without columnSpan spans one cell, and that value is stored so every key carries
        // it. A key without a row or column gets -1 and fails the checks below.
        const int span = key.value(QStringLiteral("columnSpan"), 1).toInt();
        key.insert(QStringLiteral("columnSpan"), span);
        bool placed = code > 0 && !codes.contains(code) && row >= 0 && row < rows && column >= 0 && span >= 1
            && column + span <= columns && !key.value(QStringLiteral("name")).toString().isEmpty();
        // Cells are numbered row by row. With 4 columns, a key at row 2, column 1 with span 2
        // covers cells 9 and 10. Any cell already taken rejects the layout.
        for (int c = column; placed && c < column + span; ++c) {
            placed = !cells.contains(row * columns + c);
            cells.insert(row * columns + c);
        }
        if (!placed) {
            qCWarning(lcKeyboard) << "the keyboard layout" << path << "has a misplaced key" << key;
            return {};
        }
        codes.insert(code);
        keys.append(key);
    }
    return {{QStringLiteral("keys"), keys}, {QStringLiteral("metrics"), metrics}};
}

void QXNumberKeyboard::setPlaySoundType(int type)
{
    if (m_playSoundType == type)
        return;
    m_playSoundType = type;
    emit playSoundTypeChanged();
}

void QXNumberKeyboard::keyboardClickWithKey(int calculatorKey)
{
    // Sound types 100 and 101 still click, using the sound of type 1. The click comes first, then
    // the signal, then the calculator.
    m_soundPlayer->play(m_playSoundType == 100 || m_playSoundType == 101 ? 1 : m_playSoundType);
    emit keyTriggered(calculatorKey);
    m_calculator.operateByKey(calculatorKey);
}

void QXNumberKeyboard::dismiss()
{
    if (!m_delegate)
        return;
    m_delegate->numberKeyboardResignTextField(*this);
    m_delegate->textFieldShouldReturn(*this);
}

bool QXNumberKeyboard::handleKeyEvent(int key, const QString &text, int modifiers)
{
    // Shortcuts with Ctrl, Alt or Meta belong to the window.
    if (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    // Key codes are checked before the typed text. Key_0 to Key_9 give codes 1 to 10, so Key_7
    // gives 8. Escape, Delete and Clear give 12, Backspace gives 58, and Return, Enter and = give
    // 18.
    int code = 0;
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        code = key - Qt::Key_0 + 1;
    else if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Equal)
        code = 18;
    else if (key == Qt::Key_Backspace)
        code = 58;
    else if (key == Qt::Key_Escape || key == Qt::Key_Delete || key == Qt::Key_Clear)
        code = 12;
    else if (text == u"." || text == u"," || text == m_decimalSeparator)
        code = 11;
    else if (text == u"+")
        code = 14;
    else if (text == u"-" || text == u"\u2212")
        code = 15;
    else if (text == u"*" || text == u"x" || text == u"\u00D7")
        code = 16;
    else if (text == u"/" || text == u"\u00F7")
        code = 17;
    // Unmapped keys return false, so the event goes on to other handlers.
    if (code == 0)
        return false;
    keyboardClickWithKey(code);
    return true;
}

void QXNumberKeyboard::calculatorExpression(const QString &text)
{
    if (m_expressionText == text)
        return;
    m_expressionText = text;
    emit expressionTextChanged();
}

void QXNumberKeyboard::calculatorResult(const QString &text)
{
    if (!m_delegate)
        return;
    // The host may replace the text it shows. The signal is emitted even when the field's text did
    // not change.
    const std::optional<QString> shown = m_delegate->textForShowInNumberKeyboard(*this, text);
    m_delegate->setTextForNumberKeyboard(*this, shown.value_or(text));
    emit textFieldEditingChanged();
}

QString QXNumberKeyboard::resultForCalculator()
{
    return m_delegate ? m_delegate->textForNumberKeyboard(*this) : QString();
}

// Digits, point, clear and equals (codes 1 to 12 and 18) clear the highlight. Operators 14 to 17
// set it to 1 to 4, so code 16 highlights multiply (3). Other codes, such as backspace (58), leave
// the highlight as it was.
void QXNumberKeyboard::afterOperate(QXCalculator &, int calculatorKey)
{
    if ((calculatorKey >= 1 && calculatorKey <= 12) || calculatorKey == 18)
        setKeyboardHighlightType(0);
    else if (calculatorKey >= 14 && calculatorKey <= 17)
        setKeyboardHighlightType(calculatorKey - 13);
}

void QXNumberKeyboard::operateWhenCalculateResultIsError(QXCalculator &)
{
    emit clearKeyFlashRequested();
}

void QXNumberKeyboard::setKeyboardHighlightType(int type)
{
    if (m_keyboardHighlightType == type)
        return;
    m_keyboardHighlightType = type;
    emit keyboardHighlightTypeChanged();
}
