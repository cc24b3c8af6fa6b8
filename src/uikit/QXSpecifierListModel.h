#pragma once

#include "QXUISpecifier.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

/// The rows of a sectioned settings list as a flat list model for a QML ListView, which groups them by the
/// `section` role. Rows are found by their key; a row's key is unique within the list.
class QXSpecifierListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the screen controllers")
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)

public:
    enum Role {
        KeyRole = Qt::UserRole + 1,
        TypeRole,
        TitleRole,
        ValueRole,
        ShownValueRole,
        SectionRole,
        RowInSectionRole,
        LastInSectionRole,
        EnabledRole,
    };
    Q_ENUM(Role)

    explicit QXSpecifierListModel(QObject *parent = nullptr);

    [[nodiscard]] int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    /// Replaces every row. When the keys stay the same, in the same places, the rows only report a change of
    /// their contents (the list keeps its scroll position); otherwise the model is reset.
    void setSections(const QXUISpecifierSections &sections);
    [[nodiscard]] const QXUISpecifierSections &sections() const { return m_sections; }

    /// Replaces the row with the same key; false when there is none.
    bool updateSpecifier(const QXUISpecifier &specifier);
    /// Inserts a row at `row` of `section` (0 to that section's row count).
    void insertSpecifier(int section, int row, const QXUISpecifier &specifier);
    /// Removes the row with `key`; false when there is none.
    bool removeSpecifier(const QString &key);

    /// The flat list index of the row with `key`, or −1.
    Q_INVOKABLE [[nodiscard]] int indexOfKey(const QString &key) const;
    /// The row with `key`, or null when there is none.
    [[nodiscard]] const QXUISpecifier *specifierForKey(const QString &key) const;
    /// The row at a flat list index, or null.
    [[nodiscard]] const QXUISpecifier *specifierAt(int index) const;

signals:
    void countChanged();

private:
    struct Position {
        int section = -1;
        int row = -1;
    };
    [[nodiscard]] Position positionOf(int index) const;
    [[nodiscard]] int flatIndex(int section, int row) const;
    [[nodiscard]] static QStringList shape(const QXUISpecifierSections &sections);

    QXUISpecifierSections m_sections;
};
