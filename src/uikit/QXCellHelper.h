#pragma once

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

/// The screen palette every screen paints with: nine colours, each with a light and a dark value.
///
/// Which set applies is chosen by `appearance`: Light (the default), Dark, or System, which follows the
/// application palette: a dark window colour means a dark appearance. Qt 6.4 has no colour-scheme query of its
/// own, so System reads whatever palette the platform theme (or the app) installed, and re-reads it when it
/// changes. `dark` is the result; every colour property changes with it.
class QXCellHelper : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(Appearance appearance READ appearance WRITE setAppearance NOTIFY appearanceChanged)
    Q_PROPERTY(bool dark READ isDark NOTIFY darkChanged)
    Q_PROPERTY(QColor backgroundColorOfTable READ backgroundColorOfTable NOTIFY darkChanged)
    Q_PROPERTY(QColor headerFooterColor READ headerFooterColor NOTIFY darkChanged)
    Q_PROPERTY(QColor backgroundColorOfCell READ backgroundColorOfCell NOTIFY darkChanged)
    Q_PROPERTY(QColor backgroundHighlightedColorOfCell READ backgroundHighlightedColorOfCell NOTIFY darkChanged)
    Q_PROPERTY(QColor titleColor READ titleColor NOTIFY darkChanged)
    Q_PROPERTY(QColor detailTitleColor READ detailTitleColor NOTIFY darkChanged)
    Q_PROPERTY(QColor buttonTitleColor READ buttonTitleColor NOTIFY darkChanged)
    Q_PROPERTY(QColor removeButtonTitleColor READ removeButtonTitleColor NOTIFY darkChanged)
    Q_PROPERTY(QColor separatorLineColor READ separatorLineColor NOTIFY darkChanged)

public:
    enum class Appearance { Light, Dark, System };
    Q_ENUM(Appearance)

    enum class Role {
        BackgroundColorOfTable,
        HeaderFooterColor,
        BackgroundColorOfCell,
        BackgroundHighlightedColorOfCell,
        TitleColor,
        DetailTitleColor,
        ButtonTitleColor,
        RemoveButtonTitleColor,
        SeparatorLineColor,
    };
    Q_ENUM(Role)

    /// No default argument: a default-constructible type would make QML 6.4 bypass create().
    explicit QXCellHelper(QObject *parent);

    /// The process-wide palette that QML's singleton hands out; it lives as long as the process.
    static QXCellHelper *share();
    /// QML's factory: the shared instance, kept in C++ ownership.
    static QXCellHelper *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);

    /// The colour of `role` in the light or dark set, whatever the appearance.
    [[nodiscard]] static QColor color(Role role, bool dark);
    /// Whether a palette reads as dark: its window colour is closer to black than to white.
    [[nodiscard]] static bool isDarkPalette(const QPalette &palette);

    [[nodiscard]] Appearance appearance() const { return m_appearance; }
    void setAppearance(Appearance appearance);
    [[nodiscard]] bool isDark() const { return m_dark; }

    /// The colour of `role` in the current appearance.
    Q_INVOKABLE [[nodiscard]] QColor colorFor(QXCellHelper::Role role) const { return color(role, m_dark); }
    /// The colour of `role` in the light or dark set, for QML (previews that show both).
    Q_INVOKABLE [[nodiscard]] QColor colorFor(QXCellHelper::Role role, bool dark) const { return color(role, dark); }

    [[nodiscard]] QColor backgroundColorOfTable() const { return colorFor(Role::BackgroundColorOfTable); }
    [[nodiscard]] QColor headerFooterColor() const { return colorFor(Role::HeaderFooterColor); }
    [[nodiscard]] QColor backgroundColorOfCell() const { return colorFor(Role::BackgroundColorOfCell); }
    [[nodiscard]] QColor backgroundHighlightedColorOfCell() const
    {
        return colorFor(Role::BackgroundHighlightedColorOfCell);
    }
    [[nodiscard]] QColor titleColor() const { return colorFor(Role::TitleColor); }
    [[nodiscard]] QColor detailTitleColor() const { return colorFor(Role::DetailTitleColor); }
    [[nodiscard]] QColor buttonTitleColor() const { return colorFor(Role::ButtonTitleColor); }
    [[nodiscard]] QColor removeButtonTitleColor() const { return colorFor(Role::RemoveButtonTitleColor); }
    [[nodiscard]] QColor separatorLineColor() const { return colorFor(Role::SeparatorLineColor); }

signals:
    void appearanceChanged();
    /// The light/dark choice flipped: every colour property has a new value.
    void darkChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void updateDark();

    Appearance m_appearance = Appearance::Light;
    bool m_dark = false;
};
