/*
 * Holds the nine-colour palette and decides whether its light or dark values apply. color() reads
 * the static table by Role and by the dark flag, and the header's getters pass the current flag.
 * setAppearance stores the choice, installs or removes the application event filter, and
 * recomputes the flag. updateDark emits darkChanged only when the flag flips. One instance is
 * shared with QML.
 */
#include "QXCellHelper.h"

#include <QEvent>
#include <QGuiApplication>
#include <QJSEngine>
#include <QPalette>

#include <array>

namespace
{

struct LightDark {
    QColor light;
    QColor dark;
};

// Indexed by QXCellHelper::Role.
const std::array<LightDark, 9> kPalette = {{
    {QColor(242, 242, 247), QColor(0, 0, 0)}, // backgroundColorOfTable
    {QColor(109, 109, 114), QColor(142, 142, 147)}, // headerFooterColor
    {QColor(255, 255, 255), QColor(28, 28, 30)}, // backgroundColorOfCell
    {QColor(229, 229, 234), QColor(44, 44, 46)}, // backgroundHighlightedColorOfCell
    {QColor(0, 0, 0), QColor(255, 255, 255)}, // titleColor
    {QColor(138, 138, 142), QColor(152, 152, 159)}, // detailTitleColor
    {QColor(0, 122, 255), QColor(9, 132, 255)}, // buttonTitleColor
    {QColor(255, 59, 48), QColor(255, 59, 48)}, // removeButtonTitleColor
    {QColor(198, 198, 200), QColor(62, 62, 65)}, // separatorLineColor
}};

} // namespace

QXCellHelper::QXCellHelper(QObject *parent) : QObject(parent) { }

QXCellHelper *QXCellHelper::share()
{
    // The instance is built on the first call and lives until the process exits, so C++ and QML
    // get the same object.
    static QXCellHelper instance(nullptr);
    return &instance;
}

QXCellHelper *QXCellHelper::create(QQmlEngine *, QJSEngine *)
{
    QXCellHelper *helper = share();
    // C++ ownership keeps the JS engine from deleting the static instance when its side lets go.
    QJSEngine::setObjectOwnership(helper, QJSEngine::CppOwnership);
    return helper;
}

QColor QXCellHelper::color(Role role, bool dark)
{
    const auto index = static_cast<std::size_t>(role);
    // A Role outside the table gives an invalid QColor.
    if (index >= kPalette.size())
        return {};
    return dark ? kPalette[index].dark : kPalette[index].light;
}

bool QXCellHelper::isDarkPalette(const QPalette &palette)
{
    // Lightness runs from 0 to 255, so a window colour with lightness 128 or more counts as light.
    return palette.color(QPalette::Window).lightness() < 128;
}

void QXCellHelper::setAppearance(Appearance appearance)
{
    if (m_appearance == appearance)
        return;
    m_appearance = appearance;
    // The application object receives ApplicationPaletteChange when the platform theme or the app replaces the
    // palette. Only System needs to hear of it, so only then does this filter sit on the application.
    if (QCoreApplication *app = QCoreApplication::instance()) {
        if (appearance == Appearance::System)
            app->installEventFilter(this);
        else
            app->removeEventFilter(this);
    }
    // appearanceChanged goes out before updateDark, so listeners see the new appearance before any
    // darkChanged that follows.
    emit appearanceChanged();
    updateDark();
}

bool QXCellHelper::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ApplicationPaletteChange && watched == QCoreApplication::instance()
        && m_appearance == Appearance::System)
        updateDark();
    return QObject::eventFilter(watched, event);
}

void QXCellHelper::updateDark()
{
    bool dark = false;
    switch (m_appearance) {
    case Appearance::Light:
        dark = false;
        break;
    case Appearance::Dark:
        dark = true;
        break;
    case Appearance::System:
        // Without a QGuiApplication there is no palette to read, and System falls back to light.
        dark = qobject_cast<QGuiApplication *>(QCoreApplication::instance())
            && isDarkPalette(QGuiApplication::palette());
        break;
    }
    if (dark == m_dark)
        return;
    m_dark = dark;
    emit darkChanged();
}
