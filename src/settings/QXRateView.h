#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QQuickItem;

/// The review prompt's dialog (RateView.qml of Tivora.Settings): a dimmed cover over the window with a card
/// holding a title, a message and two buttons. A button fades the card out over 0.3 s; the dialog is then
/// removed and the completion runs once, with true for OK and false for cancel.
class QXRateView : public QObject
{
    Q_OBJECT
public:
    /// Shows the dialog over `parentView` (normally the window's content item). Returns the dialog's item, or
    /// null (with a log line) when it cannot be made; the completion is then never called.
    static QQuickItem *showInView(QQuickItem *parentView,
        const QString &title,
        const QString &message,
        const QString &cancelTitle,
        const QString &okTitle,
        std::function<void(bool ok)> completionBlock);

private:
    QXRateView(QQuickItem *item, std::function<void(bool)> completion);

private slots:
    void finished(bool ok);

private:
    QPointer<QQuickItem> m_item;
    std::function<void(bool)> m_completion;
};
